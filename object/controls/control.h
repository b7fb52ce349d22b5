// The class `control`: a placeholder for a control whose behaviour a pluggable implementation
// supplies. It holds one visible child, carries the identifiers under which the control is
// published (class and interface identifiers, program name) and, in client mode, hands the
// user-defined attributes and methods of the dialog script through to the embedded control
// (its class's `controlfunc`, requests YCTL_REQ_*).
// Halves: object/controls/control*.cpp, wsi/controls/icontrol*, wsimsw/controls/icontrol.*,
// format/print/controlprint.cpp (its printer), format/bile/bilecontrol.cpp (its records),
// object/controls/ole*.cpp (publication).
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/count.h"
#include "file/value.h"
#include "object/core/inherit.h"
#include "object/core/types.h"
#include "pk.h"

// Flags of the control part: inherited bits, then the two boolean values.
enum : uint32_t {
    YCTL_MODE_INH = 0x1,
    YCTL_UUID_INH = 0x2,
    YCTL_INTERFACEID_INH = 0x4,
    YCTL_NAME_INH = 0x8,
    YCTL_PICTURE_INH = 0x10,
    YCTL_CHILD_SHARED = 0x20, // the child is the model's
    YCTL_CONNECT_INH = 0x40,
    YCTL_ACTIVE = 0x80,   // the value of `.active`
    YCTL_CONNECT = 0x100, // the value of `.connect`
    YCTL_DEFAULT_FLAGS = 0x7F,
};

// The modes (`.mode`, enumeration values without script names); 0 means none.
enum : uint32_t {
    YCTL_MODE_NONE = 430,
    YCTL_MODE_SERVER = 431,
    YCTL_MODE_CLIENT = 432,
};

struct YControlPart {
    uint32_t flags;    // YCTL_*
    uint32_t mode;     // YCTL_MODE_*
    char* uuid;        // `.uuid`, the class identifier, owned (null: none)
    char* interfaceid; // `.interfaceid`, owned
    char* name;        // `.name`, the program name, owned
    PK_ID picture;     // `.picture`, a tile, counted
    PK_ID child;       // the one visible object the control holds
    PK_ID parent;
    uintptr_t container; // `.container`: written by the window system only
};

struct YControlObject {
    YObjectHeader header;
    YUserdataPart userdata;
    YInheritPart inherit;
    YControlPart control;
};

// The typed attributes the class adds.
inline constexpr YTypedAttr YControlAttrs[] = {
    {YA_child, DT_object, 0x2},      {YA_active, DT_boolean, 0xf},
    {YA_container, DT_pointer, 0xe}, {YA_mode, DT_enum, 0x3},
    {YA_name, DT_string, 0x7},       {YA_picture, DT_tile, 0x7},
    {YA_uuid, DT_string, 0x7},       {YA_interfaceid, DT_string, 0x7},
    {YA_window, DT_object, 0xa},     {YA_groupbox, DT_object, 0xa},
    {YA_notepage, DT_object, 0xa},   {YA_control, DT_object, 0xa},
    {YA_connect, DT_boolean, 0xa},   {YA_parent, DT_object, 0xf},
};

// The part in the 32-bit image (36 bytes): the strings as presence marks (their records
// follow the image), the container as a mark that is read back as none.
#define YCT_OFF(f) static_cast<uint16_t>(offsetof(YControlObject, control.f))
inline constexpr YFieldDesc YControlFields[] = {
    {"flags", YCT_OFF(flags), 0, 4, YFieldKind::Int},
    {"mode", YCT_OFF(mode), 4, 4, YFieldKind::Int},
    {"uuid", YCT_OFF(uuid), 8, 4, YFieldKind::Pointer},
    {"interfaceid", YCT_OFF(interfaceid), 12, 4, YFieldKind::Pointer},
    {"name", YCT_OFF(name), 16, 4, YFieldKind::Pointer},
    {"picture", YCT_OFF(picture), 20, 4, YFieldKind::Id},
    {"child", YCT_OFF(child), 24, 4, YFieldKind::Id},
    {"parent", YCT_OFF(parent), 28, 4, YFieldKind::Id},
    {"container", YCT_OFF(container), 32, 4, YFieldKind::Pointer},
};
#undef YCT_OFF
static_assert(YFieldImageSize(YControlFields, YCount(YControlFields)) == 36);

// The scalar attributes the part kit keeps (`.mode`, `.connect`, `.picture`).
struct YKitPart;
extern const YKitPart YControlKit;

inline YControlPart* YControlPartOf(void* object) {
    return &static_cast<YControlObject*>(object)->control;
}
inline const YControlPart* YControlPartOf(const void* object) {
    return &static_cast<const YControlObject*>(object)->control;
}

// The requests of the client-mode hand-through to the class's `controlfunc`
// (object, request, the address of a YControlCall as its argument).
enum : int {
    YCTL_REQ_METHOD = 8, // {method (datatype 15), the arguments} -> the result value
    YCTL_REQ_SET = 26,   // {attribute (datatype 11), index?, value}
    YCTL_REQ_GET = 27,   // {attribute, index?} -> the value
    YCTL_REQ_RESET = 28, // {attribute, index?}
};

// The argument list of a hand-through request and the value that comes back. The control
// function answers nonzero when the control took the request.
struct YControlCall {
    const YValue* args;
    int count;
    YValue result;
};

struct YMessage;
struct YStream;
// The printer (format/print/controlprint.cpp) and the binary records of the identifiers
// (format/bile/bilecontrol.cpp).
int YPrintControl(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YBileControlWrite(void* object, PK_ID id, int pass);
PK_ID YBileControlRead(YClassRecord* cls, PK_ID parent);

// The class slots.
int YControlClassFunc(YMessage* msg);
intptr_t YControlQuery(void* object, PK_Attribute query, intptr_t arg);
int YControlAccept(void* parent, PK_ID child, int* position, intptr_t arg);
int YControlSetParent(void* object, PK_ID parent, int* position, intptr_t arg);
