-- Numeric loop: arithmetic, comparison and remainder on integers.
local s, n = 0, 4000000
for i = 0, n - 1 do
    s = (s + i * 7 + (i % 13) * 3) % 1000003
end
print(s)
