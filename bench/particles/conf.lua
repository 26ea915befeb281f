-- The particle benchmark's window: 800 x 600, no vsync, and only the modules it uses.
function love.conf(t)
    t.window.title = "particles"
    t.window.width = 800
    t.window.height = 600
    t.window.vsync = 0
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
    t.modules.video = false
end
