// Finding user-defined attributes: on the object itself, along its model chain, by name
// and by an index value that names them; local copies of a model's members, new members,
// and the listing of members with the models' ones first.
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "file/strings.h"
#include "object/core/assign.h"
#include "object/core/label.h"
#include "object/core/text.h"
#include "object/core/types.h"
#include "object/core/userdata_int.h"
#include "object/core/userdef_int.h"

using namespace yuser;

namespace {
YUserAttrSearch scratch; // for callers that pass no search record

bool userfindSameName(PK_Attribute label, const char* name) {
    const char* text = YLabelName(label);
    return text && std::strcmp(text, name) == 0;
}

// The position of the member of the label (or of the name) in an object's own array, -1.
int scan(void* object, PK_Attribute attr, const char* name) {
    YUserdataPart* ud = part(object);
    for (int k = 0; k < ud->memberCount; ++k) {
        PK_Attribute a = ud->members[k].attribute;
        if (name ? userfindSameName(a, name) : (a == attr || YLabelEqual(a, attr))) return k;
    }
    return -1;
}

// The label a member of the object holds: the attribute's own label, one more use taken
// for the member, or that of a label of another module made again in the object's module.
PK_Attribute userfindOwnLabel(void* object, PK_Attribute attr) {
    PK_ID id = idOf(object);
    if (YIdModuleBits(attr) == YIdModuleBits(id)) return YLabelBind(attr, 0, 0) ? attr : 0;
    const char* name = YLabelName(attr);
    return YLabelDefine(YIdModuleObject(id), name, 0, 0);
}

// Fresh storage for a local copy of a model's member.
bool copyStorage(PK_ID owner, YUserAttrEntry* copy, YUserAttrEntry* from, PK_ID model) {
    switch (shapeOf(from)) {
    case YUA_INDEXED:
        if (!from->count) return true;
        if (!resizeSlots(copy, from->count)) return false;
        copy->count = from->count;
        for (uint16_t k = 0; k < copy->count; ++k) slots(copy)[k] = YTypedSlot{};
        return true;
    case YUA_SHADOW:
        copy->count = 1;
        if (!(copy->storage = newShadow())) return false;
        return copyShadow(owner, copy, from, model);
    default:
        copy->count = 0;
        copy->storage = newKeyed(keyed(from)->keyType);
        return copy->storage != nullptr;
    }
}

bool copyExtras(YUserAttrEntry* copy, const YUserAttrExtras* from) {
    if (!from) return true;
    auto* extras = static_cast<YUserAttrExtras*>(YMemCalloc(sizeof(YUserAttrExtras)));
    if (!extras) return false;
    copy->extras = extras;
    extras->size = from->size;
    if (from->convFormat && !(extras->convFormat = YMemStrdup(from->convFormat))) return false;
    return true;
}

// Appends to the object's array a local copy of a model's member; null after an error.
YUserAttrEntry* localCopy(void* object, YUserAttrEntry* from, PK_ID model) {
    YUserdataPart* ud = part(object);
    PK_Attribute attr = userfindOwnLabel(object, from->attribute);
    if (!attr) return nullptr;
    if (!reserveMember(ud, false)) {
        dropLabel(attr);
        return nullptr;
    }
    YUserAttrEntry copy{};
    copy.flags = (from->flags & YUA_MODIFIABLE) | YUA_FOLLOWS | YUA_LOCALCOPY;
    copy.datatype = from->datatype;
    copy.shape = shapeOf(from);
    copy.attribute = attr;
    if (!copyStorage(idOf(object), &copy, from, model) || !copyExtras(&copy, from->extras)) {
        releaseEntry(idOf(object), &copy);
        dropLabel(attr);
        return nullptr;
    }
    ud->members[ud->memberCount] = copy;
    relocate(&ud->members[ud->memberCount], 1);
    return &ud->members[ud->memberCount++];
}

void userfindFound(YUserAttrSearch* search, uint32_t where, int position, PK_ID owner) {
    search->flags = where | YUS_FOUND;
    search->position = position;
    search->owner = owner;
}
} // namespace

YUserAttrEntry* yuser::findOnModels(void* object, PK_Attribute attr, YUserAttrSearch* search,
                                    YObjectLockGuard* holder) {
    for (PK_ID model = modelOf(object); model; model = modelOf(holder->object())) {
        *holder = YObjectLockGuard::tryLock(model);
        if (!holder->object()) break;
        int at = scan(holder->object(), attr, nullptr);
        if (at >= 0) {
            userfindFound(search, YUS_ONMODEL, at, model);
            return &part(holder->object())->members[at];
        }
    }
    return nullptr;
}

namespace {
YUserAttrEntry* find(void* object, PK_Attribute attr, const char* name, YUserAttrSearch* search,
                     int makeLocal) {
    if (!search) search = &scratch;
    *search = YUserAttrSearch{0, part(object)->memberCount, idOf(object)};
    // A predefined attribute (or any number without a module) names no member: it is no label.
    if (!name && !YIdModuleBits(attr)) return nullptr;
    int at = scan(object, attr, name);
    if (at >= 0) {
        userfindFound(search, YUS_HERE, at, idOf(object));
        return &part(object)->members[at];
    }
    if (!hasModels(object)) return nullptr;
    YObjectLockGuard model;
    YUserAttrEntry* e = nullptr;
    if (name) {
        for (PK_ID m = modelOf(object); m && !e; m = modelOf(model.object())) {
            model = YObjectLockGuard::tryLock(m);
            if (!model) break;
            if ((at = scan(model.object(), 0, name)) >= 0) {
                userfindFound(search, YUS_ONMODEL, at, m);
                e = &part(model.object())->members[at];
            }
        }
    } else {
        e = findOnModels(object, attr, search, &model);
    }
    if (!e || !makeLocal) return e;
    YUserAttrEntry* copy = localCopy(object, e, model.id());
    if (copy) userfindFound(search, YUS_HERE, positionOf(object, copy), idOf(object));
    return copy;
}
} // namespace

YUserAttrEntry* YUserAttrFind(void* object, PK_Attribute attr, YUserAttrSearch* search,
                              int makeLocal) {
    return find(object, attr, nullptr, search, makeLocal);
}

YUserAttrEntry* YUserAttrFindName(void* object, const char* name, YUserAttrSearch* search,
                                  int makeLocal) {
    return find(object, 0, name, search, makeLocal);
}

namespace {
// The name an index value gives a member (without a leading '.'); null after an error.
const char* userfindIndexName(const YValue* index) {
    const char* name = nullptr;
    if (index->type == DT_string) {
        name = index->v.s;
    } else if (YTypeIsObject(index->type) && index->v.id &&
               YObjectClassRaw(index->v.id) == &YTextClassRec) {
        name = YTextGetString(index->v.id);
    } else {
        {
            Y_RAISE(YE_IndexType, 0);
            return nullptr;
        }
    }
    if (name && *name == '.') ++name;
    if (!name || !*name) {
        Y_RAISE(YE_IndexRange, 0);
        return nullptr;
    }
    return name;
}

// A new empty member of the object under a label it holds already; null after an error.
YUserAttrEntry* newMember(void* object, PK_Attribute attr) {
    YUserdataPart* ud = part(object);
    if (!reserveMember(ud, true) || !orderAppend(ud, 'A')) return nullptr;
    YUserAttrEntry& e = ud->members[ud->memberCount++];
    e = YUserAttrEntry{};
    e.flags = YUA_MODIFIABLE;
    e.datatype = DT_void;
    e.shape = YUA_INDEXED;
    e.attribute = attr;
    return &e;
}

// The label under which a missing member is made; 0 after an error.
PK_Attribute labelToMake(void* object, PK_Attribute attr, const char* name) {
    PK_ID module = YIdModuleObject(idOf(object));
    if (name && !YLabelCheckName(name)) return Y_RAISE(YE_IndexRange, 0);
    // A name the module knows already needs one more use of its label, not a second search.
    PK_Attribute label =
        name && !attr ? YLabelDefine(module, name, 0, 0) : userfindOwnLabel(object, attr);
    if (!label) return 0; // the label layer said why
    YClassRecord* cls = YHeader(object)->cls;
    if (cls->queryfunc(object, YA_CheckAttr, static_cast<intptr_t>(label))) return label;
    YReport('E', "Object '$T' has a child label %s", object, YLabelName(label));
    YLabelUnbind(label, 0);
    return Y_RAISE(YE_IndexRange, 0);
}
} // namespace

YUserAttrEntry* YUserAttrLookup(void* object, const YValue* index, YUserAttrSearch* search,
                                int create, int makeLocal) {
    if (!search) search = &scratch;
    *search = YUserAttrSearch{0, part(object)->memberCount, idOf(object)};
    PK_Attribute attr = 0;
    const char* name = nullptr;
    if (index->type == DT_attribute) {
        if (!YAttrIsUser(attr = index->v.u)) {
            Y_RAISE(YE_IndexRange, 0);
            return nullptr;
        }
    } else if (index->type == DT_void) {
        {
            Y_RAISE(YE_IndexRange, 0);
            return nullptr;
        }
    } else if (!(name = userfindIndexName(index))) {
        return nullptr;
    }
    if (name) attr = YLabelLookup(YIdModuleObject(idOf(object)), name);
    YUserAttrEntry* e = attr ? YUserAttrFind(object, attr, search, makeLocal)
                             : YUserAttrFindName(object, name, search, makeLocal);
    if (e) return e;
    if (search->flags & YUS_FOUND) return nullptr; // a local copy failed
    if (!create) {
        Y_RAISE(YE_IndexRange, 0);
        return nullptr;
    }
    PK_Attribute label = labelToMake(object, attr, name);
    if (!label) return nullptr;
    if (!(e = newMember(object, label))) {
        YLabelUnbind(label, 0);
        return nullptr;
    }
    *search = YUserAttrSearch{YUS_HERE | YUS_FOUND, positionOf(object, e), idOf(object)};
    return e;
}

int YUserAttrCount(void* object) {
    YUserdataPart* ud = part(object);
    int own = 0;
    for (int k = 0; k < ud->memberCount; ++k)
        if (!(ud->members[k].flags & YUA_LOCALCOPY)) ++own;
    PK_ID model = modelOf(object);
    YObjectLockGuard held = YObjectLockGuard::tryLock(model);
    return own + (held ? YUserAttrCount(held.object()) : 0);
}

YUserAttrEntry* YUserAttrAt(void* object, int* position, YUserAttrSearch* search) {
    if (!search) search = &scratch;
    *search = YUserAttrSearch{0, *position, idOf(object)};
    YUserdataPart* ud = part(object);
    int n = *position;
    if (n < 0) return nullptr;
    YObjectLockGuard model = YObjectLockGuard::tryLock(modelOf(object));
    if (model) {
        int listed = YUserAttrCount(model.object());
        if (n < listed) {
            YUserAttrEntry* e = YUserAttrAt(model.object(), &n, search);
            int copy = e ? scan(object, e->attribute, nullptr) : -1;
            if (copy >= 0 && (ud->members[copy].flags & YUA_LOCALCOPY)) {
                userfindFound(search, YUS_HERE, copy, idOf(object));
                e = &ud->members[copy];
            } else if (e) {
                search->flags = (search->flags & ~uint32_t{YUS_HERE}) | YUS_ONMODEL;
            }
            *position = search->position;
            return e;
        }
        n -= listed;
    }
    for (int k = 0; k < ud->memberCount; ++k) {
        if (model && (ud->members[k].flags & YUA_LOCALCOPY)) continue;
        if (n-- > 0) continue;
        userfindFound(search, YUS_HERE, k, idOf(object));
        *position = k;
        return &ud->members[k];
    }
    return nullptr;
}
