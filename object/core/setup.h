// The `setupclass` class and the engine's standard objects. The one setup object answers
// the display description, switches resource variants and tracing, sets the trace layout
// and reads and writes the engine's and the process's environment.
// Halves: object/core/setup*.cpp, wsi/core/isetup.cpp.
#pragma once

#include <cstdint>

#include "object/core/thing.h"
#include "pk.h"
#include "wsi/wsi.h"

struct YSetupRecord {
    YObjectHeader header;
    uint32_t options;     // bit 0 tracing on; bits 1 and 2 the two `.options`
    PK_ID overrideCursor; // a counted reference, or 0
    YiDisplay display;
    uint16_t traceIndent;     // 0..9
    uint16_t traceWrapIndent; // 1..255
    int16_t toolhelp;
};

enum : uint32_t {
    YSETUP_TRACING = 0x1,
    YSETUP_OPT_3D = 0x2,
    YSETUP_OPT_SIZING = 0x4,
};

// The setup object (0 while there is none) and its creation.
PK_ID YSetupObject();
PK_ID YSetupCreate(PK_ID module);
void YSetupReset(); // the engine's end: tracing restored, the object forgotten

// Creates the setup, clipboard and current-event objects in the engine's module: the
// setup object, or 0 when one of them could not be made.
PK_ID YEngineObjectsCreate(PK_ID module);
// Forgets the three objects and frees what the engine kept for them.
void YEngineObjectsReset();
// Ends the three objects (their own references dropped, then deleted) and resets.
void YEngineObjectsEnd();

// The answer of the display description (and the fixed texts) about `attribute`: 1, or 0 when
// the attribute is none of them.
int YSetupDisplayValue(const YSetupRecord* setup, uint32_t attribute, YValue* value);

int YSetupClassFunc(YMessage* msg);
intptr_t YSetupQuery(void* object, PK_Attribute query, intptr_t arg);
