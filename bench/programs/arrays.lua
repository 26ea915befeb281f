-- A sieve in a 1-D array, then fill and sweep of a 2-D array (a table of rows).
local n, count = 30000, 0
local flags = {}
for rep = 0, 119 do
    for i = 0, n - 1 do flags[i] = 1 end
    for i = 2, n - 1 do
        if flags[i] == 1 then
            count = count + 1
            for j = i * 2, n - 1, i do flags[j] = 0 end
        end
    end
end
local sum = 0
local grid = {}
for rep = 0, 79 do
    for i = 0, 299 do
        local row = grid[i] or {}
        grid[i] = row
        for j = 0, 299 do row[j] = (i * j + rep) % 17 end
    end
    for i = 0, 299 do
        local row = grid[i]
        for j = 0, 299 do sum = sum + row[j] end
    end
end
print(count * 1000000 + sum)
