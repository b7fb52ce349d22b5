// Replay of a recorded event log: the file is read one event statement per turn of the event
// loop; each event goes to the window-system part of its object, which performs it and then
// checks and sets the recorded values with YReplayApply.
#pragma once

#include <cstdint>

#include "format/script/parser.h"

// One recorded event statement, as the parser reads it. It stays in memory.
using YReplayEvent = YParseEventRecord;

// What the window system does for a replay; the engine without one replays nothing.
struct YReplayHooks {
    // Performs a recorded event on its (locked) object: 0 when it could not.
    int (*perform)(void* object, YReplayEvent* event);
    // Runs the system's message loop for a number of seconds.
    int (*waitTimed)(int seconds);
};
extern YReplayHooks YReplayHook;

int YReplayOpen(const char* name);
int YReplayIsOpen();
void YReplaySetWait(int seconds);
int YReplayNext();
int YReplayRead(YReplayEvent* event);
void YReplayTrace(const YReplayEvent* event);
void YReplayApply(YReplayEvent* event, int expectedFlags, const uint16_t* expected);
// Closes an open replay file without reading it to its end (engine shut-down, tests).
void YReplayClose();
