// Input handlers of the engine's hidden user window, the same on both sides of the seam: the
// list of application callbacks sorted by message number, their installation, retraction,
// enabling and disabling, the proposal of a free message number, the run of one message's
// handlers for the window procedure, and the message a wait for input is waiting for.
// The window handle is the caller's; nothing here talks to the window system.
#pragma once

#include <cstdint>

#include "pk.h"

// Handler kinds: a notify handler only runs, an answering one also gives the window
// procedure's answer. At most one answering handler per message.
constexpr unsigned YI_IH_NOTIFY = 16;
constexpr unsigned YI_IH_ANSWER = 32;

// Actions of YiInputHandler.
enum : int { YI_IH_INSTALL = 1, YI_IH_RETRACT = 2, YI_IH_ENABLE = 3, YI_IH_DISABLE = 4 };

// Options of YiInputHandler.
constexpr unsigned YI_IH_MATCHUSER = 0x2; // retract, enable, disable: the user argument must match
constexpr unsigned YI_IH_UNTRACED = 0x800;
constexpr unsigned YI_IH_QUIET = 0x1000; // handler errors are not raised (0 is still answered)

constexpr unsigned YI_IH_ANYMESSAGE = 0xFFFFFFFFu; // retract, enable, disable: every message

// What a handler is called with, and the handler: the application's own (pk.h).
using YiInputCall = PK_InputCall;
using YiInputFunc = PK_InputFunc;

// Installs (kind 16 or 32), retracts, enables or disables handlers; answers `window` on
// success, else 0 with the error raised unless YI_IH_QUIET. Retract, enable and disable act
// on every handler that matches: the callback when not null, the user argument with
// YI_IH_MATCHUSER, the kind when not 0, the message unless YI_IH_ANYMESSAGE.
uintptr_t YiInputHandler(YiInputFunc callback, uintptr_t userArg, unsigned message, unsigned kind,
                         int action, unsigned options, uintptr_t window);

// Proposes a free message number for an application's handler, in 1024..0x7FFF less the
// window system's private 0x6FFA..0x6FFF: the caller's `message` when it is free, else the
// next free one above it, then the first free one from 1024. A `message` out of range starts
// at 1024. `window` goes to args->window. Answers 1, or 0 with the error raised.
int YiProposeInputHandlerArgs(PK_InputHandlerArgs* args, uintptr_t window);

// What the run of one message's handlers found.
struct YiInputOutcome {
    bool answered;  // an answering handler ran: `result` is the window procedure's answer
    int32_t result; // else the window's default processing answers
    bool arrived;   // it was the awaited message (now cleared): the waiting pump is woken
};

// Runs the enabled handlers of `message` in list order in the input-handler run state. A
// handler that answers 0 is removed. Handlers may install and retract handlers meanwhile:
// one installed during the run first runs for the next message, one retracted before its
// turn is not called.
YiInputOutcome YiInputDispatch(uintptr_t window, unsigned message, uintptr_t wParam,
                               intptr_t lParam);

// The message a wait for input is waiting for (0: none); its dispatch clears it.
void YiSetAwaitedMessage(unsigned message);
unsigned YiAwaitedMessage();

// Retracts every handler, quietly and untraced (window-system end).
void YiInputHandlersClear();
