-- 1000 objects, each calling three small methods per step, as in the script
-- twin; the controller is the first object and keeps the kills and the tally.
local Obj = {}
Obj.__index = Obj

function Obj:move()
    self.x = self.x + self.hs
    self.y = self.y + self.vs
    if self.x < 0 or self.x > 800 then self.hs = -self.hs end
    if self.y < 0 or self.y > 600 then self.vs = -self.vs end
end

function Obj:hit(damage, controller)
    self.hp = self.hp - damage
    if self.hp <= 0 then
        self.hp = self.hp + 100
        controller.kills = controller.kills + 1
    end
end

function Obj:score(a, b, controller)
    controller.tally = (controller.tally + a + b) % 1000003
end

local objects = {}
for k = 0, 999 do
    objects[k + 1] = setmetatable({
        k = k, x = k * 37 % 800, y = k * 53 % 600,
        hs = 1 + k % 5, vs = 2 - k % 4, hp = 50 + k % 50,
    }, Obj)
end
local controller = objects[1]
controller.kills, controller.tally = 0, 0

for step = 0, 999 do
    for i = 1, #objects do
        local o = objects[i]
        o:move()
        o:hit(1 + o.k % 3, controller)
        o:score(o.hp, o.k, controller)
    end
end
local total = 0
for i = 1, #objects do
    local o = objects[i]
    total = total + o.x + o.y * 3 + o.hp * 7
end
print(total + controller.kills * 1000 + controller.tally)
