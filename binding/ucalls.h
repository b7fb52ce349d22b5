// Engine-internal side of the programming interface. The run-state word, the environment
// table (TPKenv variables) and the progress switch are the runtime's; this header gathers
// them for the interface's calls, with the interface settings and the start options.
#pragma once

#include <cstdint>
#include <string>

#include "file/progress.h"
#include "file/runenv.h"
#include "pk.h"

struct YOptArgs;

// Interface settings of PK_Control (the fill character of handed-over fixed-length fields
// is the function-call layer's, YFcallCobolFill).
struct YApiSettings {
    uint8_t codePage = 0;   // strings at the interface; 0: no conversion
    uint8_t fieldEnd = '@'; // end character of returned fixed-length fields
    uint32_t trim = 1;      // trim trailing blanks of returned fixed-length fields
    uint32_t switch15 = 0;  // stored only
};
extern YApiSettings YApiSetting;

// Start values of the setup object's settings, in this order (0: not given).
enum YApiStartSlot : int {
    YSTART_LANGUAGE,
    YSTART_KEYBOARD,
    YSTART_COLOR,
    YSTART_CURSOR,
    YSTART_SOURCE,
    YSTART_TARGET,
    YSTART_FONT,
    YSTART_FORMAT,
    YSTART_TILE,
    YSTART_COUNT
};
// What the start options ask of other parts: the setup object's start values, the rule
// debugger, the dialog editor link, and event recording and replay.
struct YApiStartOptions {
    uint16_t start[YSTART_COUNT] = {};
    bool debugger = false;
    std::string debugArgument, debugScript, debugArgs;
    int debugAutostart = 0;
    bool editorLink = false;
    std::string recordFile, replayFile;
    int replayWait = 0;
};
extern YApiStartOptions YApiStart;

// Reads the start options of PK_Initialize; 0 after an option syntax error.
int YApiReadOptions(YOptArgs* args);
// The "TPK" module object of PK_Initialize, or 0.
PK_ID YApiEngineModule();
// Whether PK_Initialize started the window system.
bool YApiWsiStarted();
// Shuts the window system down when PK_Initialize started it (PK_ShutDown).
void YApiWsiStop();
// The end of what PK_Initialize made: the window system, the setup, clipboard and
// current-event objects, and the "TPK" module.
void YApiEngineEnd();
// The network handler installed with PK_NetHandler, or null.
PK_NetFunc YApiNetHandler();
