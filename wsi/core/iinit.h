// Start and end of the window system, shared by both sides of the seam: the one-time boot
// guard, the instance record, the Windows version and shell decision, the start-up and
// shut-down chains of the window-system modules, the engine's two message boxes and the
// command-line splitter offered to applications.
#pragma once

#include <cstddef>
#include <cstdint>

// --- instance record -----------------------------------------------------------------------
constexpr unsigned YI_OLDSHELL = 0x100; // added to the platform identifier in the flags
constexpr unsigned YI_NEWSHELL = 0x200;
constexpr unsigned YI_PLATFORM_WIN95 = 1; // the Windows 95 line
constexpr unsigned YI_PLATFORM_NT = 2;

void YiSetInstance(intptr_t instance, intptr_t previous);
intptr_t YiInstance();
intptr_t YiPrevInstance();
// An application value kept with the instance handles; YiExit clears it.
void YiSetAppData(intptr_t value);
intptr_t YiAppData();
unsigned YiVersionWord();   // minor | major << 8
unsigned YiPlatformFlags(); // platform identifier | YI_OLDSHELL or YI_NEWSHELL

// What the version probe reports of the running Windows.
struct YiVersion {
    unsigned platform = 0;
    unsigned major = 0;
    unsigned minor = 0;
};
using YiVersionProbe = int (*)(YiVersion* out); // 1 when `out` was filled
// Replaces the probe (null: the side's own); returns the previous one.
YiVersionProbe YiSetVersionProbe(YiVersionProbe probe);
// The platform flags for a probed version.
unsigned YiShellFlags(const YiVersion& v);
// Runs the probe and stores the version word and platform flags.
void YiProbeVersion();

// --- start and end -------------------------------------------------------------------------
// Window-system start: 1 on success, 0 after an error (on the error stack).
int YiInit();
// Window-system end: the modules' exit steps, then the editor link and the 3-D control library.
void YiExit();

// --- message boxes -------------------------------------------------------------------------
// The "PANIC" (error icon) and "Warning" (warning icon) boxes; while one is open the run
// state is the system message loop's.
int YiPanicBox(const char* text);
int YiWarningBox(const char* text);

// --- command-line splitter ------------------------------------------------------------------
enum : size_t { YI_MODULE_NAME_SIZE = 256 };
// Stores the instance handles and splits `line` in place into words: blanks, tabs and newlines
// separate them outside quotes; a single or double quote starts a quoted part that the same
// quote ends, the quotes themselves are dropped. Entry 0 of the answer is the program's file
// name; the vector ends with a null entry and lives in one PK_Malloc block (PK_Free). The
// word count, program included, goes to `count`. Null when the block cannot be had.
char** YiSplitCommandLine(intptr_t instance, intptr_t previous, char* line, int* count);

// --- what each side of the seam provides to the above --------------------------------------
int YiSystemVersion(YiVersion* out);           // the side's own version probe
void YiCommonControlsInit();                   // the common controls of Windows
void YiEditorDisconnect();                     // ends the editor link when it is up
void YiCtl3dFree();                            // unregisters and frees ctl3d32.dll when loaded
void YiTextBufferFree();                       // the layer's text conversion buffer
void YiModuleFileName(char* buf, size_t size); // always terminated within `size`
int YiEditorConnect();                         // opens the link to the dialog editor
int YiCtl3dLoad();                             // loads ctl3d32.dll once; 1 when in use
int YiCtl3dSubclass(uintptr_t window);         // gives a control the 3-D look when loaded
