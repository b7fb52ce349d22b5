// Counting the heap calls of a benchmark program: heapcount.cpp replaces malloc, calloc,
// realloc and free by the C library's own, counting the first three while counting is on.
#pragma once

// Starts counting from 0.
void YBenchCountStart();
// Stops counting; the calls counted since the start.
long YBenchCountStop();
