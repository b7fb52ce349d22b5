# 10,000,000 iterations of an integer sum with a branch; prints the sum.
proc loop {n} {
    set sum 0
    for {set i 0} {$i < $n} {incr i} {
        set sum [expr {$sum + $i * 2 + 1}]
        if {$i % 3 == 0} {
            incr sum
        }
    }
    return $sum
}
puts [loop 10000000]
