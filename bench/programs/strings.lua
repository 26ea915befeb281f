-- String building with string.char and .., then a sweep with string.sub and string.byte.
local total = 0
for r = 0, 899 do
    local s = ""
    for i = 0, 999 do s = s .. string.char(65 + (i + r) % 26) end
    for i = 1, 1000 do total = total + string.byte(string.sub(s, i, i)) end
end
print(total)
