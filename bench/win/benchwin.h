// What the Windows benchmarks share: a clock, the message pump, drawing a window tree now,
// medians, the engine started with its messages in a file, and a plain window class.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

double BenchNow(); // seconds
void BenchPump();
// Dispatches what is pending and paints every window of the tree now.
void BenchDrawn(HWND top);
double BenchMedian(std::vector<double> v);
// Starts the engine with its error messages written to "bench-errors.txt".
bool BenchBoot(char* program);
// Registers a window class of `proc` with the arrow cursor and the window colour.
void BenchRegisterClass(const char* name, WNDPROC proc);
// Registers "BenchPlain", a window class of the default procedure.
void BenchRegisterPlain();

// The texts of one round of a fill: "<prefix>1" to "<prefix>count"; rounds alternate two
// prefixes, so each shows other texts than the one before.
struct BenchTexts {
    std::vector<std::string> store;
    std::vector<char*> items;
    BenchTexts(const char* prefix, int count);
};
// The engine's part of a fill round: the set (the model) and the flush (control, drawing).
struct BenchSplit {
    double set, flush;
};
struct BenchFillMedians {
    double engine, set, flush, plain;
};
// Runs the engine's and the plain fill alternately `rounds` times over two sets of `count`
// texts, after a warming round of each, and answers the medians.
BenchFillMedians BenchAlternate(int rounds, int count, BenchSplit (*engine)(BenchTexts&),
                                double (*plain)(const BenchTexts&));
