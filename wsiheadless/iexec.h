// Test access to the headless process interface: programs are not started but recorded, and
// tests say when which of them ends. There is no worker thread: a test runs the worker's
// rounds itself (YiExecWorkerRound), for example from the pump of a wait.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct YiHeadlessProcess {
    std::string commandLine;
    int show = 0;
    uintptr_t handle = 0;
    bool closed = false;
};

struct YiHeadlessShell {
    std::string operation, file;
    int show = 0;
};

// One wait of the worker: how many processes it waited on and its time-out (-1: none).
struct YiHeadlessWorkerWait {
    int count = 0;
    int timeoutMs = -1;
};

struct YiHeadlessExecState {
    std::vector<YiHeadlessProcess> started; // in start order; handles from 0x100 up
    std::vector<YiHeadlessShell> shells;
    intptr_t shellAnswer = 42; // what the shell answers
    bool startFails = false;
    bool workerFails = false;
    bool workerRuns = false;
    int wakes = 0;
    // The ends still to come, in order: a process handle and its exit code. A wait takes the
    // first one whose process it waits on; with none it times out when it has a time-out, else
    // nothing will come and the worker stops.
    std::deque<std::pair<uintptr_t, int32_t>> ends;
    std::vector<YiHeadlessWorkerWait> waits;
    std::vector<unsigned> posts; // messages posted to the user window
};
YiHeadlessExecState& YiHeadlessExec();
