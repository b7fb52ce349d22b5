// Models and instances: the `inherit` part with an object's scope (default, model,
// instance), its model, the list of its instances, the label taken over from the model and
// hierarchical models whose children are built from the model's children.
// Halves: object/core/inherit*.cpp, format/print/oprintobj.cpp, format/bile/bilemod.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/core/class.h"
#include "object/core/idvec.h"
#include "object/core/thing.h"
#include "object/core/userdata.h"
#include "pk.h"

// Flags of an object's inherit part.
enum : uint32_t {
    YIF_DEFINED = 0x1,    // a default object that has been defined
    YIF_LABELMODEL = 0x2, // the label is taken over from the model (none of its own)
    YIF_HIERMODEL = 0x4,  // its children are built from its model's
    YIF_HIERCHILD = 0x8,  // built as a child of a hierarchical instance
    YIF_MODSIMPLE = 0x10, // `.SetModSimple` answered
    YIF_MODCOMPLEX = 0x20,
    YIF_VISITED = 0x40,   // visited mark of YInheritSortList
    YIF_LABELXMOD = 0x80, // its label was taken over from an exported model in another module
};

// Scopes.
enum : uint8_t { YSCOPE_DEFAULT = 1, YSCOPE_MODEL = 2, YSCOPE_INSTANCE = 3 };

struct YInheritPart {
    uint32_t flags;
    uint8_t scope;
    PK_ID label; // label ID, 0 when none
    PK_ID model; // 0 when none
    YIdVector instances;
};

struct YInheritObject {
    YObjectHeader header;
    YUserdataPart userdata;
    YInheritPart inherit;
};

// The part's fields in the 32-bit image (21 bytes). Memory offsets are offsets in the
// object record; image offsets count from the start of the part.
#define YIH_OFF(f) static_cast<uint16_t>(offsetof(YInheritObject, inherit.f))
constexpr uint16_t YINHERIT_FIELDS = 7;
inline constexpr YFieldDesc YInheritFields[YINHERIT_FIELDS] = {
    {"flags", YIH_OFF(flags), 0, 4, YFieldKind::Int},
    {"scope", YIH_OFF(scope), 4, 1, YFieldKind::Int},
    {"label", YIH_OFF(label), 5, 4, YFieldKind::Id},
    {"model", YIH_OFF(model), 9, 4, YFieldKind::Id},
    {"instances", YIH_OFF(instances.data), 13, 4, YFieldKind::Pointer},
    {"instances.cap", YIH_OFF(instances.capacity), 17, 2, YFieldKind::Int},
    {"instances.count", YIH_OFF(instances.count), 19, 2, YFieldKind::Int},
};
#undef YIH_OFF
static_assert(YFieldImageSize(YInheritFields, YINHERIT_FIELDS) == 21);

// The caller's list of the `.GetChildLabels` and `.CheckChildLabels` queries (their
// argument): the labels a model's children and members carry, each marked by its kind.
enum : uint8_t { YCL_CHILD = 1, YCL_MEMBER = 2 };
struct YChildLabel {
    PK_ID label;
    uint8_t kind;
};
struct YChildLabelList {
    YChildLabel* items = nullptr;
    uint16_t capacity = 0;
    uint16_t count = 0;
};
// Appends a label (the list grows 16 entries at a time); 0 after AllocFail.
int YChildLabelAdd(YChildLabelList* list, PK_ID label, uint8_t kind);
// Whether the list holds a label equal to this one (YLabelEqual).
bool YChildLabelHas(const YChildLabelList* list, PK_ID label);
void YChildLabelFree(YChildLabelList* list);

// Class slots of `inherit`.
void* YInheritCreate(YCreateArgs* args);
int YInheritClassFunc(YMessage* msg);
intptr_t YInheritQuery(void* object, PK_Attribute query, intptr_t arg);
int YInheritSetParent(void* object, PK_ID parent, int* position, intptr_t arg);
// The same for a subclass that keeps the parent in `slot`; `checked` refuses to move a
// hierarchical child.
int YInheritSetParentSlot(void* object, PK_ID* slot, PK_ID parent, int* position, intptr_t checked);
int YInheritPrintId(void* object, unsigned flags, YStream* s, PK_ID rule);

// Defines a default object under a name; 0 on failure.
int YInheritDefine(PK_ID id, const char* name);
// The inherit flags of an object of an instance-capable class (0 for others).
uint32_t YInheritFlags(PK_ID id);
// Gives a new instance-capable object without a model its order of user attributes.
void YUserAttrInitOrder(PK_ID id);

// Sets the label of a locked object: a text to define (or look up, with `search`), or a
// label ID; neither reverts to the label of the model. 1 or 0.
int YInheritSetLabel(void* object, const char* text, PK_ID label, int fromModel, YMessage* msg,
                     int search);
// Turns a name or a pending identifier into a model for the object; 0 after an error.
PK_ID YInheritResolveModel(void* object, const YValue* name);
// Orders a list so that every top-level model follows the models it derives from; 1 when
// the order changed.
int YInheritSortList(PK_ID** list, uint16_t capacity, uint16_t count);
// 1 for 0, 0 for an exported object, the model's answer when the label is taken from it.
int YInheritChainExported(PK_ID id);
