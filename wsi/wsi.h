// The engine's window-system seam. Everything the engine needs of a window system goes
// through these calls; wsimsw/ implements them for Win32, wsiheadless/ without a screen.
#pragma once

enum YiBoxKind : int {
    YIBOX_WARNING = 1, // title "Warning", warning icon
    YIBOX_PANIC = 2,   // title "PANIC", error icon
};

// A task-modal message box after a beep; returns when the user closed it.
int YiMessageBox(const char* text, const char* title, YiBoxKind kind);
// Makes the message-box stream of the runtime show its text in a warning box; the engine
// calls it at boot, before it opens its diagnostic streams.
void YiStreamBoxInstall();

// --- objects and attributes ------------------------------------------------------------
#include <cstdint>

#include "file/value.h"
#include "pk.h"
#include "wsi/itask.h"

struct YStream;
struct YWsiUpdate;
struct YiTask;

// Makes the native peer of an object under its parent's (or under window `parent`): 1, or 0
// with CreateFailed on the error stack.
int YiCreate(void* object, uintptr_t parent);
int YiDestroy(void* object);
// Hands a run of changed attributes of one object to its peer; each entry's status says what
// became of it. The number of entries the handlers marked.
int YiSetval(void* object, YWsiUpdate* updates, int count);
// What only the peer knows of an attribute: 1 and the value, or 0.
int YiGetval(void* object, PK_Attribute attr, int index, YValue* value);
int YiQueryBox(void* object, PK_ID window);
// What a resource draws has changed: its native handle is rebuilt and its users redraw.
int YiResourceChanged(void* object);
// (Re)starts the one-shot wake-up of a timer object (its locked record) `ms` ahead (below
// 0x10000); 0 stops it. 1, or 0 when no timer could be had.
int YiTimerWake(void* object, unsigned ms);
int YiSystemMessageLoop();
// A window-system datum of an object (`.WinHandle` its window handle, `.wsidata` its
// window-system data); 0 when it has none. Storing one answers 1 when it was kept.
uintptr_t YiGetToolkitData(void* object, PK_Attribute attr);
int YiSetToolkitData(void* object, PK_Attribute attr, uintptr_t datum, unsigned options);
// Makes or destroys the peer of an object given by ID; ID 0 succeeds doing nothing.
int YiCreateById(PK_ID id);
void YiDestroyById(PK_ID id);
// Puts each side's window-system class slots into the class records; called before the
// classes inherit their slots.
void YiClassSlotsApply();

// A sound for a dialog: a beep code 200..204 (error, note, ok, question, warning; any other
// code the simple beep), or a volume -100..100 with a duration in milliseconds and a
// frequency in hertz (0 where not given). 1 when it was made.
int YiBeep(PK_ID dialog, int code, int volume, int duration, int frequency);
// Starts a program: start mode (284 normal, 285 shell, 286 shell operation `command` on the
// file `params`), show mode (280..284), the command and its parameter text, whether to wait
// for its end, and the object that gets the exit event with the event and a value (object
// 0: none). 1 when it was started.
int YiExecute(int mode, int show, const char* command, const char* params, int wait, PK_ID object,
              const YValue* event, const YValue* value);

// Prints a text stream on the default printer as a document titled `title` (null:
// "TPK_Print") in the font "points.face" (null or no face: the printer's own): 1 when a job was
// printed, also when it was cancelled; 0 after "No default printer defined" on the log stream.
int YPrintTextFile(YStream* in, const char* title, const char* font);

// Start-up and shut-down steps, in the order YiInit and YiExit call them.
#define YI_STEP(name) int name();
#define YI_VOIDSTEP(name) void name();
#include "wsi/steps.inc"
#undef YI_STEP
#undef YI_VOIDSTEP

// --- the display description ---------------------------------------------------------------

// What the setup object answers about the screen and the window system.
struct YiDisplay {
    const char* winsysName;
    int winsysKind;
    int winsysVersion;
    const char* toolkitName;
    int toolkitKind;
    int toolkitVersion;
    int screenWidth, screenHeight;
    int pointerWidth, pointerHeight;
    int mouseButtons;
    int xdpi, ydpi;
    int colorKind;
    int colorCount;
    int opsysKind;
};
// Fills the description of the display the engine runs on.
void YiDisplayDescribe(YiDisplay* display);
