// Waiting for input: the GUI thread pumps messages until the user window receives a given
// message, a time runs out or an external event breaks the wait.
#pragma once

// Results of a wait for input.
enum : int {
    YI_INPUT_ARRIVED = 0,
    YI_INPUT_TIMEOUT = 1,
    YI_INPUT_BROKEN = 2,    // an external event came (MsgBroken raised)
    YI_INPUT_WRONGSTATE = 3 // a pump already runs (WrongRunState raised)
};

// Waits for `message` on the user window, at most `seconds` (0: no limit). With `keepOn`
// external events do not end the wait. A `message` of 0 raises InvalidArg_1 and answers 0; a
// negative time raises InvalidArg_2 and answers 1; a message loop that ends (the quit
// message) answers 2 with MsgBroken whatever `keepOn` says.
int YiWaitForInput(unsigned message, int seconds, bool keepOn);

// The pump a wait runs, with the time to wait (0: until an engine event or a wake-up). The
// message pump in the system loop's run state; tests put another.
extern int (*YiWaitPump)(int seconds);
int YiWaitPumpDefault(int seconds);
