// What the Windows benchmarks share: a clock, the message pump, drawing a window tree now,
// medians, the engine started with its messages in a file, and a plain window class.
#pragma once

#include <windows.h>

#include <vector>

double BenchNow(); // seconds
void BenchPump();
// Dispatches what is pending and paints every window of the tree now.
void BenchDrawn(HWND top);
double BenchMedian(std::vector<double> v);
// Starts the engine with its error messages written to "bench-errors.txt".
bool BenchBoot(char* program);
// Registers "BenchPlain", a window class of the default procedure.
void BenchRegisterPlain();
