-- Twin of the text project beside it: one ParticleSystem fountain at (400, 560)
-- in 800 x 600, N particles alive once full: N / 100 made a frame, each living
-- 100 frames, 4..6 pixels a frame upwards within 10 degrees of vertical, gravity
-- 0.2 pixels a frame squared, white to blue, a 6 x 6 disk (6/64 of the 64-pixel
-- disk). One frame is 1/60 s of particle time. After a warm-up it times FRAMES
-- frames and prints the wall-clock and processor milliseconds per frame (every
-- thread, Mesa's too); with DRAW 0 the particles are updated but not drawn.
--     love bench/particles N DRAW [WARMUP FRAMES]
local n, draw, warmup, frames = 10000, 1, 120, 100
local system

function love.load(args)
    n = tonumber(args[1]) or n
    draw = tonumber(args[2]) or draw
    warmup = tonumber(args[3]) or warmup
    frames = tonumber(args[4]) or frames
    local size = 6
    local data = love.image.newImageData(size, size)
    local half = size / 2
    data:mapPixel(function(px, py)
        local dx, dy = px + 0.5 - half, py + 0.5 - half
        if dx * dx + dy * dy > half * half then return 1, 1, 1, 0 end
        return 1, 1, 1, 1
    end)
    local image = love.graphics.newImage(data)
    system = love.graphics.newParticleSystem(image, math.floor(n * 1.05) + 100)
    system:setPosition(400, 560)
    system:setEmissionRate(n / 100 * 60)
    system:setParticleLifetime(100 / 60)
    system:setDirection(-math.pi / 2)
    system:setSpread(math.rad(20))
    system:setSpeed(4 * 60, 6 * 60)
    system:setLinearAcceleration(0, 0.2 * 3600, 0, 0.2 * 3600)
    system:setColors(1, 1, 1, 1, 0, 0, 1, 1)
end

function love.run()
    love.load(love.arg.parseGameArguments(arg), arg)
    local g = love.graphics
    local start, start_cpu
    for frame = 1, warmup + frames do
        if frame == warmup + 1 then start, start_cpu = love.timer.getTime(), os.clock() end
        love.event.pump()
        for name in love.event.poll() do
            if name == "quit" then return 0 end
        end
        system:update(1 / 60)
        g.origin()
        g.clear(0, 0, 0)
        if draw == 1 then g.draw(system) end
        g.present()
    end
    local wall, cpu = love.timer.getTime() - start, os.clock() - start_cpu
    io.write(string.format("%.2f %.2f %d\n", wall * 1000 / frames, cpu * 1000 / frames, system:getCount()))
    return function() return 0 end
end
