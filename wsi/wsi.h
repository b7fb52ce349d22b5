// The engine's window-system seam. Everything the engine needs of a window system goes
// through these calls; wsimsw/ implements them for Win32, wsiheadless/ without a screen.
#pragma once

enum YiBoxKind : int {
    YIBOX_WARNING = 1, // title "Warning", warning icon
    YIBOX_PANIC = 2,   // title "PANIC", error icon
};

// A task-modal message box after a beep; returns when the user closed it.
int YiMessageBox(const char* text, const char* title, YiBoxKind kind);

// --- objects and attributes ------------------------------------------------------------
#include <cstdint>

#include "file/value.h"
#include "pk.h"

struct YWsiUpdate;

// Request codes of YiTask.
enum : uint16_t {
    YIT_CREATE = 1,
    YIT_ATTACH,
    YIT_UNMAP,
    YIT_DESTROY,
    YIT_SETVAL,
    YIT_GETVAL,
    YIT_GEOMETRY,
    YIT_MOVED,
    YIT_NOTIFY,
    YIT_REPLAY,
    YIT_ACCEL,
    YIT_RESCHANGED,
    YIT_QUERYBOX,
    YIT_SETTOOLKITDATA,
    YIT_GETTOOLKITDATA,
};

// A request to a class's window-system handler.
struct YiTask {
    uint16_t code;
    void* object; // locked
    uint32_t flags;
    YWsiUpdate* updates; // setval
    int count;
    uint32_t attribute; // getval, toolkit data
    uint32_t index;
    YValue value;
    intptr_t window; // querybox
};

struct YiFilterArgs;

int YiCreate(void* object, uint32_t flags);
void YiDestroy(void* object);
int YiSetval(void* object, YWsiUpdate* updates, int count);
int YiGetval(void* object, PK_Attribute attr, int index, YValue* value);
int YiQueryBox(void* object, PK_ID window);
// What a resource draws has changed: its native handle is rebuilt and its users redraw.
int YiResourceChanged(void* object);
int YiSystemMessageLoop();
// A window-system datum of an object (`.WinHandle` its window handle, `.wsidata` its
// window-system data); 0 when it has none. Storing one answers 1 when it was kept.
uintptr_t YiGetToolkitData(void* object, PK_Attribute attr);
int YiSetToolkitData(void* object, PK_Attribute attr, uintptr_t datum, unsigned options);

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

// Start-up and shut-down steps, in the order YiInit and YiExit call them.
#define YI_STEP(name) int name();
#define YI_VOIDSTEP(name) void name();
#include "wsi/steps.inc"
#undef YI_STEP
#undef YI_VOIDSTEP
void YiDestroyById(PK_ID id);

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
