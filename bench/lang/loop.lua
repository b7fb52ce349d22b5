-- 10,000,000 iterations of an integer sum with a branch; prints the sum.
local function loop(n)
    local sum = 0
    for i = 0, n - 1 do
        sum = sum + i * 2 + 1
        if i % 3 == 0 then
            sum = sum + 1
        end
    end
    return sum
end
print(loop(10000000))
