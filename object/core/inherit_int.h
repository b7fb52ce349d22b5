// Helpers shared by the modules of the `inherit` class: the part of a locked object, the
// model link and the instance lists.
#pragma once

#include <cstdint>
#include <vector>

#include "object/core/class.h"
#include "object/core/idvec.h"
#include "object/core/inherit.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"

namespace yinherit {

constexpr const char* kModule = "object/inherit";

inline YInheritPart* part(void* object) {
    return &static_cast<YInheritObject*>(object)->inherit;
}
inline PK_ID idOf(void* object) {
    return YHeader(object)->id;
}
inline YClassRecord* classOf(void* object) {
    return YHeader(object)->cls;
}
inline PK_ID moduleOf(void* object) {
    return YIdModuleObject(idOf(object));
}
inline intptr_t ask(void* object, PK_Attribute query, intptr_t arg = 0) {
    return classOf(object)->queryfunc(object, query, arg);
}
inline PK_ID parentOf(void* object) {
    return static_cast<PK_ID>(ask(object, YA_parent));
}
inline bool isInherit(PK_ID id) {
    return id && YObjectIsLive(id) && YClassDerives(YObjectClassRaw(id), &YInheritClassRec);
}
inline bool isLink(PK_ID id) {
    return id && YObjectClassRaw(id) == &YLinkClassRec;
}
// The object owns its label (bound to it): neither taken from the model nor that of a
// hierarchical child.
inline bool ownsLabel(const YInheritPart* p) {
    return p->label && !(p->flags & (YIF_LABELMODEL | YIF_HIERCHILD));
}
// An object of another module than the object's that carries the export mark.
inline bool foreignExported(void* object, PK_ID other) {
    return other && YIdModuleBits(other) != YIdModuleBits(idOf(object)) &&
           YObjectQuery(other, YA_export, 0);
}
// A copy of a list, so that a walk survives changes of the list.
inline std::vector<PK_ID> snapshot(const YIdVector& vec) {
    return vec.count ? std::vector<PK_ID>(vec.data, vec.data + vec.count) : std::vector<PK_ID>();
}

// The label of a name in a module, made when the module has none, without a holder (the
// entry stays, labels are never given back); 0 after an error.
PK_ID labelOfName(PK_ID module, const char* name);
// The label of an exported model of another module as a label of the object's module; any
// other label as it is.
PK_ID labelHere(void* object, PK_ID model, PK_ID label);

// Makes `model` the object's model: the object joins its instance list (not for a link)
// and holds a reference to it; the old model is left. 0 after an error, nothing changed.
int switchModel(void* object, PK_ID model);
// The object's model with its reference and instance-list entry dropped.
void leaveModel(void* object);

// Set, set void and get of the attributes of this class: 1 handled, 0 failed, -1 not one
// of them.
int attributes(YMessage* msg);

} // namespace yinherit
