// The `module` class: object 1 of a module of the object store. It owns the module's label
// table and string table and keeps the module's top-level objects in one list per kind. Its
// subclass `dialog` shares all of it.
// Halves: object/core/mod*.cpp, wsi/core/imodule.*, format/print/oprintmod.cpp,
// format/bile/bilemod.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/label.h"
#include "object/core/text.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/userdata.h"
#include "pk.h"
#include "wsi/iwindata.h"

// Flags of the module part.
enum : uint32_t {
    YMF_VISIBLE = 0x1,
    YMF_REALVISIBLE = 0x2, // read only
    YMF_SENSITIVE = 0x4,
    YMF_EDITABLE = 0x8,
    YMF_IGNORECURSOR = 0x10,
    YMF_BINDLOADER = 0x20,
    YMF_IMPORTSBOUND = 0x40, // set when the imports are bound, cleared while loading
    YMF_EDITTOOLHELP = 0x100,
};

// The module's object lists, in the order they lie in the part.
enum class YModuleList : uint8_t {
    Defmod,
    Import,
    Child,
    Default,
    Model,
    Color,
    Cursor,
    Source,
    Target,
    Tile,
    Font,
    Text,
    Variable,
    Accelerator,
    Timer,
    Application,
    Database,
    Form,
    Format,
    Message,
};
constexpr unsigned YMODULE_LISTS = 20;

struct YModulePart {
    uint32_t flags;
    PK_ID parent; // the defmodule that holds the module, 0 at top level
    uint8_t xraster;
    uint8_t yraster;
    PK_ID reffont; // a referenced font, or a pending path until finished (reffontPending)
    PK_ID help;    // a referenced text
    uint16_t options;
    PK_ID* defaults;     // one default object per class of the first class table, or null
    YLabelTable* labels; // null until the first label
    PK_ID label;         // the module's own label
    YIdVector lists[YMODULE_LISTS];
    YStringTable strings;   // the module's unnamed texts, sorted by string
    uint32_t spare;         // the last word of the image, always 0
    uint8_t reffontPending; // reffont holds a pending path handle, not an ID
    // The application's function maps (`.FuncMap`), made when first asked for; not part of
    // the image.
    struct YFuncMapTable* funcMap;
};

struct YModuleObject {
    YObjectHeader header;
    YUserdataPart userdata;
    YModulePart module;
};

// The module part in the 32-bit image: 204 bytes after the header (24) and the userdata
// part (53), 281 bytes in all. Offsets in the image count from the start of the part.
constexpr uint16_t YMODULE_IMAGE_SIZE = 204;
constexpr uint16_t YMODULE_FIELDS = 10 + 3 * YMODULE_LISTS + 3 + 1;
extern const YFieldDesc YModuleFields[YMODULE_FIELDS];

// The typed attributes the class adds.
constexpr uint16_t YMODULE_ATTRS = 3;
inline constexpr YTypedAttr YModuleAttrs[YMODULE_ATTRS] = {
    {YA_options, DT_integer, 0},
    {YA_help, DT_string, 0},
    {YA_ignorecursor, DT_boolean, 0},
};

// Class slots of `module`.
void* YModuleCreate(YCreateArgs* args);
int YModuleClassFunc(YMessage* msg);
int YModulePrintId(void* object, unsigned flags, YStream* s, PK_ID rule);
intptr_t YModuleQuery(void* object, PK_Attribute query, intptr_t arg);
int YModuleAccept(void* parent, PK_ID child, int* position, intptr_t arg);
// The class defaults of the module part (the `classdefaults` slot of `module`).
extern const YModulePart YModuleClassDefaults;

// The two engine-wide switches that, both set, make a new module without parent editable.
struct YModuleEditSwitches {
    bool editor;
    bool editing;
};
extern YModuleEditSwitches YModuleEditing;

// Names the module in its own label table; 1 on success (also when unchanged).
int YModuleSetLabel(void* object, const char* name, YMessage* msg);
// Makes the module and its children (but message boxes) visible and unloads its imports.
void YModuleShowAll(PK_ID module);
// The module's list of one kind (for the dialog class and the loaders).
YIdVector* YModuleListOf(void* object, YModuleList list);
