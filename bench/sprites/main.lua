-- Twin of the text project beside it: N balls of SIZE x SIZE pixels (the pixels of
-- make_sprite.py) move and bounce in 800 x 600 and are drawn every frame. After a
-- warm-up it times FRAMES frames and prints the wall-clock and the processor
-- milliseconds per frame (processor time of every thread, Mesa's too).
--     love bench/sprites N SIZE [WARMUP FRAMES]
local n, size, warmup, frames = 1000, 32, 30, 150
local image
local xs, ys, dxs, dys = {}, {}, {}, {}

function love.load(args)
    n = tonumber(args[1]) or n
    size = tonumber(args[2]) or size
    warmup = tonumber(args[3]) or warmup
    frames = tonumber(args[4]) or frames
    local data = love.image.newImageData(size, size)
    local half = size / 2
    data:mapPixel(function(px, py)
        local dx, dy = px + 0.5 - half, py + 0.5 - half
        if dx * dx + dy * dy > half * half then return 0, 0, 0, 0 end
        return 1, math.floor(255 * px / (size - 1)) / 255, math.floor(255 * py / (size - 1)) / 255, 1
    end)
    image = love.graphics.newImage(data)
    image:setFilter("nearest", "nearest")
    local w, h = 800 - size, 600 - size
    for i = 0, n - 1 do
        xs[i + 1] = (i * 37) % w
        ys[i + 1] = (i * 53) % h
        dxs[i + 1] = ((i % 7) + 1) * 0.5 * (1 - 2 * (i % 2))
        dys[i + 1] = ((i % 5) + 1) * 0.5 * (1 - 2 * (math.floor(i / 2) % 2))
    end
end

local function step()
    local w, h = 800 - size, 600 - size
    for i = 1, n do
        local x, y = xs[i] + dxs[i], ys[i] + dys[i]
        if x < 0 then x = -x; dxs[i] = -dxs[i]
        elseif x > w then x = 2 * w - x; dxs[i] = -dxs[i] end
        if y < 0 then y = -y; dys[i] = -dys[i]
        elseif y > h then y = 2 * h - y; dys[i] = -dys[i] end
        xs[i], ys[i] = x, y
    end
end

local function draw()
    local g = love.graphics
    for i = 1, n do g.draw(image, xs[i], ys[i]) end
end

-- The default loop sleeps a millisecond every frame; this one never waits.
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
        step()
        g.origin()
        g.clear(0, 0, 0)
        draw()
        g.present()
    end
    local wall, cpu = love.timer.getTime() - start, os.clock() - start_cpu
    io.write(string.format("%.2f %.2f\n", wall * 1000 / frames, cpu * 1000 / frames))
    return function() return 0 end
end
