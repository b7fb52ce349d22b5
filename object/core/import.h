// Imports: a dialog's or module's use of another module. The `import` object names the module,
// holds one `link` per export (made from the module's interface file) and shares a `defmodule`
// definition with every import of the same name in the tree of nested modules; the module is
// loaded, matched against the links and started when first needed, and unloaded again with
// every stored reference going back to the links.
// Halves: object/core/import*.cpp, object/core/modimport.cpp, format/bile/bileimport.cpp (its
// record), format/print/oprintimp.cpp (its printer), format/script/if*.cpp (the interface-file
// reader and writer).
#pragma once

#include <cstdint>

#include "object/core/defmod.h"
#include "object/core/idvec.h"
#include "object/core/link.h"
#include "object/core/userdata.h"
#include "pk.h"

// Flags of the import part. YIPF_WANTS: the import wants loading; YIPF_CONNECT: connect it
// when the module's imports are bound.
enum : uint32_t {
    YIPF_OWNDEF = 0x1, // the import created its definition
    YIPF_STATIC = 0x4,
    YIPF_LOAD = 0x10,          // `.load`: loaded on request
    YIPF_LOADATSTART = 0x20,   // also set when a link needs the import
    YIPF_LOADIMMEDIATE = 0x40, // `.LoadImmediate`
    YIPF_WASIMMEDIATE = 0x80,  // `.LoadImmediate` was true once
    YIPF_WANTS = 0xF0,
    YIPF_CONNECT = 0xE0,
    // The bits the word holds; a file may carry others, which are dropped when it is read.
    YIPF_STORED = YIPF_OWNDEF | YIPF_STATIC | YIPF_WANTS,
};

// Import states.
enum : uint16_t {
    YIPS_BOUND = 1,     // the definition is known, the module is not loaded
    YIPS_MODULE = 2,    // the implementation module exists
    YIPS_MATCHED = 3,   // its exports are paired with the links
    YIPS_CONNECTED = 4, // stored references rebound to the exported objects
    YIPS_STARTED = 5,   // the module runs with the importing dialog
};

struct YImportPart {
    PK_ID label;
    PK_ID parent;             // the module or dialog that holds the import
    PK_ID definition;         // the shared `defmodule`
    PK_ID application;        // referenced
    YIdVector links;          // in interface-file order
    char* interfaceName;      // owned; copied to a definition made at binding
    char* implementationName; // owned; likewise
    uint32_t flags;           // YIPF_*
    uint16_t state;           // YIPS_*
    // In memory only, after the fields of the image.
    bool counted; // raised its definition's count when it connected (loaded without force)
    bool noPrint; // prints nothing in a saved script
};

struct YImportObject {
    YObjectHeader header;
    YUserdataPart userdata;
    YImportPart import;
};

inline YImportPart* YImportPartOf(void* object) {
    return &static_cast<YImportObject*>(object)->import;
}

struct YCreateArgs;
struct YMessage;
struct YStream;
// The class slots.
void* YImportCreate(YCreateArgs* args);
int YImportClassFunc(YMessage* msg);
int YImportPrintId(void* object, unsigned flags, YStream* s, PK_ID rule);
intptr_t YImportQuery(void* object, PK_Attribute query, intptr_t arg);
int YImportAccept(void* parent, PK_ID child, int* position, intptr_t arg);
// `.label` of an import (module tag "object/import"); 1 on success.
int YImportSetLabel(PK_ID import, const char* name, YMessage* msg);

// Loading and connecting; each answers 1 on success, 0 on failure.
// Loads, activates and (when the importing module runs) starts the module of an import.
// The one entry point of every user of a link.
int YImportConnect(PK_ID import, int immediate = 0);
int YImportLoad(PK_ID import, int force);         // to state 4
PK_ID YImportLoadModule(PK_ID import, int force); // to state 3; the module or 0
int YImportUnload(PK_ID import, int deleteFlag);  // back to state 1
int YImportMatch(PK_ID import, PK_ID module);     // pairs exports with links
int YImportPropagate(PK_ID module, int connect);  // models and defaults pass values on
// YM_CHECKPARTNER's pairing step: pairs an exported object with the entry of the interface list
// at *index when the class codes agree; 1 while the walk may go on.
int YExportMatch(PK_ID object, const YIdVector* interfaceList, int* index);
// The same with YM_CHECKPARTNER's arguments: the interface list is the `.link` list of the partner
// link whose record arg2 holds, the running index is the result word, and arg3 takes the
// list's length, which the sender compares with the index at the end.
int YExportMatch(PK_ID object, YMessage* msg);

// The imports of one module.
int YModuleBindImports(PK_ID module); // after a binary dialog file was read
int YModuleLoadImports(PK_ID module); // those that want loading, recursively
int YModuleActivate(PK_ID module, int pass);
int YModuleStartImports(PK_ID module);  // from the start of a dialog
int YModuleDetachImports(PK_ID module); // before a binary dialog file is written
// After the write: the detached imports go back into their definitions and those that were
// connected are rebound to their module again, so that the live module runs on as before.
int YModuleAttachImports(PK_ID module);
// Whether imports are being detached for a write: the objects of the module stay where
// YM_REBIND would otherwise delete them (an instance whose model went back to a link).
bool YModuleDetaching();

// --- loading ---------------------------------------------------------------------------------
// What loading needs of the layers above.
// Reading a module file (the loader of the binary-file layer: text or binary by its first
// bytes) and starting and stopping a module as a dialog (the event layer). The event layer
// fills the table (rule/event/evimport.cpp); tests may watch or replace it.
struct YImportOps {
    PK_ID (*loadModule)(const char* name, const char* path, PK_ID importer, PK_ID owner);
    int (*startDialog)(PK_ID module);
    int (*stopDialog)(PK_ID module, int del);
};
extern YImportOps YImportServices;
extern const YImportOps YImportServicesDefault;

// The reader of interface files, which the script reader supplies (format/script): reads the
// file on an open stream under an import, making its links, and closes the stream. The
// import answered on success, 0 after an error.
struct YImportReaderOps {
    PK_ID (*read)(YStream* stream, const char* fileName, PK_ID import);
};
extern YImportReaderOps YImportReader;

// The import part in the 32-bit image of binary dialog files (38 bytes; with the header and
// the userdata part an import's image is 115 bytes).
#define YIP_OFF(f) static_cast<uint16_t>(offsetof(YImportObject, import.f))
constexpr uint16_t YIMPORT_FIELDS = 11;
inline constexpr YFieldDesc YImportFields[YIMPORT_FIELDS] = {
    {"label", YIP_OFF(label), 0, 4, YFieldKind::Id},
    {"parent", YIP_OFF(parent), 4, 4, YFieldKind::Id},
    {"definition", YIP_OFF(definition), 8, 4, YFieldKind::Id},
    {"application", YIP_OFF(application), 12, 4, YFieldKind::Id},
    {"links", YIP_OFF(links.data), 16, 4, YFieldKind::Pointer},
    {"links.cap", YIP_OFF(links.capacity), 20, 2, YFieldKind::Int},
    {"links.count", YIP_OFF(links.count), 22, 2, YFieldKind::Int},
    {"interfacename", YIP_OFF(interfaceName), 24, 4, YFieldKind::Pointer},
    {"implementationname", YIP_OFF(implementationName), 28, 4, YFieldKind::Pointer},
    {"flags", YIP_OFF(flags), 32, 4, YFieldKind::Int},
    {"state", YIP_OFF(state), 36, 2, YFieldKind::Int},
};
#undef YIP_OFF
static_assert(YFieldImageSize(YThingFields, YTHING_FIELDS) +
                  YFieldImageSize(YUserdataFields, YUSERDATA_FIELDS) +
                  YFieldImageSize(YImportFields, YIMPORT_FIELDS) ==
              115);
