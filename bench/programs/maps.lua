-- Inventories and save data as the script twin keeps them: a table of item
-- name to count, an array of the latest pickups, items spent by name, the
-- inventory walked in key order, and every tenth round saved to a string and
-- parsed back.
local names = {}
for i = 0, 59 do names[i] = "item" .. i end

local function save(inv)
    local parts = {}
    for name, count in pairs(inv) do parts[#parts + 1] = name .. "=" .. count end
    return table.concat(parts, ";")
end

local function load(text)
    local inv = {}
    for name, count in text:gmatch("([^=;]+)=([^;]+)") do inv[name] = tonumber(count) end
    return inv
end

local total = 0
for r = 0, 1199 do
    local inv, recent = {}, {}
    for i = 0, 399 do
        local name = names[(i * 7 + r) % 60]
        inv[name] = (inv[name] or 0) + 1
        recent[#recent + 1] = name
        if #recent > 20 then table.remove(recent, 1) end
    end
    for i = 0, 59, 4 do
        local name = names[i]
        if inv[name] then
            total = total + inv[name] * i
            inv[name] = nil
        end
    end
    local keys = {}
    for name in pairs(inv) do keys[#keys + 1] = name end
    table.sort(keys)
    for _, name in ipairs(keys) do total = total + inv[name] end
    if r % 10 == 0 then
        local back = load(save(inv))
        local size = 0
        for _ in pairs(back) do size = size + 1 end
        total = total + size * 1000 + (back["item1"] or 0)
    end
    local found = -1
    for k = 1, #recent do
        if recent[k] == "item5" then found = k - 1; break end
    end
    total = total + #recent + found
end
print(total)
