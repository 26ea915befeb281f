-- Numeric loop: arithmetic, comparison and mod on floats (the script language has only doubles).
local s, n = 0.0, 4000000.0
for i = 0.0, n - 1 do
    s = (s + i * 7 + math.fmod(i, 13) * 3) % 1000003
end
print(string.format("%.0f", s))
