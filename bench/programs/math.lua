-- Many calls of math library functions.
local s = 0.0
local sqrt, abs, sin, floor, max = math.sqrt, math.abs, math.sin, math.floor, math.max
for i = 1, 2000000 do
    s = s + (sqrt(i) + abs(sin(i)) + i // 7 + max(i % 5, 2) + 1.5 ^ 3)
end
print(string.format("%.0f", floor(s)))
