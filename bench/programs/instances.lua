-- Object fields updated for every object of a list (one object, as in the script twin).
local objects = {{px = 0.0, hp = 100.0, speed = 3.0}}
for r = 0, 1499999 do
    for _, o in ipairs(objects) do
        o.px = o.px + o.speed
        o.hp = math.fmod(o.hp + o.px, 1009)
        if o.hp < 10 then o.speed = o.speed + 1 end
    end
end
local o = objects[1]
print(string.format("%.0f", o.px + o.hp * 7 + o.speed))
