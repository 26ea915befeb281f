-- Object fields updated for every object of a list of 1000, as in the script twin.
local objects = {}
for i = 1, 1000 do objects[i] = {px = 0, hp = 100, speed = 3} end
for r = 0, 14999 do
    for _, o in ipairs(objects) do
        o.px = o.px + o.speed
        o.hp = (o.hp + o.px) % 1009
        if o.hp < 10 then o.speed = o.speed + 1 end
    end
end
local total = 0
for _, o in ipairs(objects) do total = total + o.px + o.hp * 7 + o.speed end
print(total)
