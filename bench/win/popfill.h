// The pop-up text case of the fill benchmark (bench/win/popfill.cpp).
#pragma once

// Runs the alternated rounds of `count` entries and prints the medians; false when the engine's
// pop-up text did not come on screen.
bool BenchPopFill(int rounds, int count);
