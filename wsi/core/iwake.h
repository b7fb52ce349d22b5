// The wake-up of the waiting message pump, the same on both sides of the seam but for the
// post itself: the engine's own input handler for the wake-up message on the user window,
// the event loop's wait in the pump and the external events' wake-up through the message.
#pragma once

#include <cstdint>

// Posts the wake-up message (YIM_WAKEUP, wParam 0, lParam 0) to the user window; nothing
// when there is none. Safe from any thread. Each side has its own.
void YiWakeUp();

// What YiEventInit and YiEventExit do on either side. Start installs the engine's handler
// for the wake-up message on `userWindow`, keeps the window, makes the event loop wait in the
// message pump and has the external events wake it: 1, or 0 when there is no window (error
// raised) or the handler cannot be installed; a second start changes nothing. Stop retracts
// the handler and puts the loop's wait and the wake function that was there before back;
// without a start it does nothing.
int YiEventStart(uintptr_t userWindow);
void YiEventStop();
// The user window kept by the start; 0 when stopped.
uintptr_t YiEventWindow();
