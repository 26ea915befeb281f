-- Twin of bench/games/movers: 2000 tables with the fields the runner keeps, the
-- step code with the runner's coupled setters (direction and speed give the
-- components, snapped to integers within 0.0001), then the move, for 1000 steps.
local cos, sin, floor, abs, pi = math.cos, math.sin, math.floor, math.abs, math.pi

local function round_even(v)
    local f = floor(v)
    local d = v - f
    if d > 0.5 then return f + 1 elseif d < 0.5 then return f end
    return (f % 2 == 0) and f or f + 1
end
local function snap(v)
    local r = round_even(v)
    if abs(v - r) < 0.0001 then return r end
    return v
end
local function components(o)
    local a = o.direction * pi / 180
    o.hspeed = snap(cos(a) * o.speed)
    o.vspeed = snap(-sin(a) * o.speed)
end
local function set_direction(o, d)
    if d == o.direction then return end
    o.direction = d - 360 * floor(d / 360)
    components(o)
end
local function set_speed(o, v)
    if v == o.speed then return end
    o.speed = v
    components(o)
end

local movers = {}
for i = 0, 1999 do
    local id = 100002 + i
    local o = {id = id, x = math.fmod(i * 37, 800), y = math.fmod(i * 53, 600), direction = 0, speed = 0,
               hspeed = 0, vspeed = 0, xprevious = 0, yprevious = 0, image_index = 0, image_speed = 1}
    set_direction(o, math.fmod(id * 7, 360))
    set_speed(o, 1 + math.fmod(id, 5) * 0.5)
    movers[#movers + 1] = o
end

for step = 1, 1000 do
    for _, o in ipairs(movers) do
        o.xprevious = o.x
        o.yprevious = o.y
    end
    for _, o in ipairs(movers) do
        set_direction(o, o.direction + 2)
        set_speed(o, o.speed + 0.01)
        if o.speed > 4 then set_speed(o, 1) end
        if o.x < 0 then o.x = o.x + 800 end
        if o.x > 800 then o.x = o.x - 800 end
        if o.y < 0 then o.y = o.y + 600 end
        if o.y > 600 then o.y = o.y - 600 end
    end
    for _, o in ipairs(movers) do
        o.x = o.x + o.hspeed
        o.y = o.y + o.vspeed
    end
    for _, o in ipairs(movers) do o.image_index = o.image_index + o.image_speed end
end

local s = 0
for _, o in ipairs(movers) do s = s + o.x * 3 + o.y end
print(string.format("%d %.0f", #movers, floor(s * 100)))
