// The rule debugger as the rest of the engine sees it: its start options, the module notices
// of the loader and the event loop, the stop point the interpreter calls, and the ways of
// reaching the debugger front end.
#pragma once

#include <string>

#include "file/stream.h"
#include "pk.h"
#include "rule/interp.h"

// The start options that concern the debugger (read by PK_Initialize).
struct YDebugOptions {
    std::string connection; // `TPKdebugger` / `ROVADO`: empty = debugger off
    bool autostart = false; // `ROVADOautostart`
    std::string script;     // `ROVADOscript`
    std::string args;       // `ROVADOargs`
};
// Takes the options; a connection text switches the debugger on (rules compiled from
// then on carry stop words).
void YDebugSetOptions(const YDebugOptions& options);
const YDebugOptions& YDebugGetOptions();
// Whether the debugger is on.
bool YDebugIsOn();

// A module or dialog was loaded (connects on first use), or stopped.
void YDebugModuleStarted(PK_ID module);
void YDebugModuleStopped(PK_ID module);

// Called at a stop point with the interpreter's state: the mode for the current frame
// (1 run, 2 step), or 5 to go on as before.
int YDebugBreak(YPcodeState* st);
// Asks for a stop at the next statement of the running interpreter.
void YDebugBreakNow();

// A way to reach the front end: its prefix in the connection text ("DDE:") and the
// function that connects with the rest of it, giving the input and output streams.
using YDebugConnectFunc = int (*)(const char* rest, YStream** in, YStream** out);
struct YDebugMethod {
    const char* prefix;
    YDebugConnectFunc connect;
};
extern const YDebugMethod YDebugConnectMethod[]; // ended by a null entry
int YDebugConnect(const char* where);
int YDebugConnectVia(const char* where, YStream** in, YStream** out);
// The "DDE:" method: starts the front end when asked to, then connects to the service.
int YDebugDdeConnect(const char* service, YStream** in, YStream** out);

// What the DDE method needs of the window system. The Win32 side fills it at start; natively
// tests fill it (a memory pair); left null, every DDE connection fails.
struct YDebugDdeOps {
    // Runs a command line (show normal); 1 started.
    int (*launch)(const char* commandLine);
    // One client conversation with the service on topic "InputOutput", items "Input" and
    // "Output"; up to `attempts` tries with `waitSeconds` between them (messages pumped). 1 and
    // the two streams on success (every failure reported in the link's words).
    int (*connect)(const char* service, int attempts, int waitSeconds, YStream** in, YStream** out);
};
extern YDebugDdeOps YDebugDde;
// The connection's attempts and the wait between them (tests shorten the wait).
constexpr int YDEBUG_DDE_ATTEMPTS = 11;
extern int YDebugDdeWaitSeconds; // 5
// The front end's command line for a found program path and a service.
std::string YDebugFrontEndCommand(const char* path, const char* service);

// What the debugger needs of the programming interface (set by PK_Initialize; tests set their
// own): shutting the engine down, ending the process, and the exit notice on or off. A test's
// exit returns; the debugger then goes on as switched off.
struct YDebugHostOps {
    void (*shutdown)();
    void (*exit)(int code);
    void (*exitNotice)(bool on);
};
extern YDebugHostOps YDebugHost;
// The exit handler's notice to the front end (category 17), and the end of a session whose
// front end is lost: the debugger off, "Lost connection to debugger user interface !" and
// exit code 1 through YDebugHost.
void YDebugExitNotice();
void YDebugStop();
