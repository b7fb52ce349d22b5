// Applications in binary dialog files: after the parts of their parent classes, one string
// record per stored string-typed passed attribute that holds a value, tagged with the
// member's own code, in the order of the class's table. The image marks which of them
// follow; the members that are not stored take the class defaults when read.
#include <cstring>

#include "file/alloc.h"
#include "format/bile/bile.h"
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/appl.h"
#include "object/decl/passattr.h"

namespace {

template <typename T>
T* bileapplAt(void* block, uint32_t offset) {
    return reinterpret_cast<T*>(static_cast<char*>(block) + offset);
}
template <typename T>
T bileapplGet(const void* block, uint32_t offset) {
    T value{};
    if (block) std::memcpy(&value, static_cast<const char*>(block) + offset, sizeof value);
    return value;
}

// The name of the image field that holds a member's presence mark: the field whose place in
// the part is the member's slot.
const char* markOf(const YClassRecord* cls, const YPassattrEntry& e) {
    const auto slot = static_cast<uint16_t>(offsetof(YApplObject, appl) + e.slot);
    for (unsigned k = 0; k < cls->fieldCount; ++k)
        if (cls->fields[k].memOffset == slot) return cls->fields[k].name;
    return nullptr;
}

// A stored string whose mark the image sets: its record must follow, with a sound length.
int bileapplReadString(const YClassRecord* cls, const YPassattrEntry& e, char** slot) {
    const char* mark = markOf(cls, e);
    if (!mark) return YBileCorrupt(__LINE__);
    if (!YBileImageValue(cls, YBileCurrentImage(), mark)) return 1;
    if (!YBileReadString(e.code, slot)) return 0;
    return *slot ? 1 : YBileCorrupt(__LINE__);
}

} // namespace

int YPassattrRead(void* object, void* block) {
    const YClassRecord* cls = YHeader(object)->cls;
    unsigned count = 0;
    const YPassattrEntry* table = YPassattrTable(cls, &count);
    for (unsigned k = 0; k < count; ++k) {
        const YPassattrEntry& e = table[k];
        const void* defaults = cls->classdefaults;
        if (!e.stored) {
            if (e.type == DT_string) {
                const char* text = bileapplGet<const char*>(defaults, e.slot);
                char* copy = text ? YMemStrdup(text) : nullptr;
                if (text && !copy) return 0;
                *bileapplAt<char*>(block, e.slot) = copy;
            } else {
                *bileapplAt<uint32_t>(block, e.slot) = bileapplGet<uint32_t>(defaults, e.slot);
            }
        } else if (e.type == DT_string &&
                   !bileapplReadString(cls, e, bileapplAt<char*>(block, e.slot))) {
            return 0;
        }
    }
    return 1;
}

int YBileApplicationWrite(void* object, PK_ID id, int pass) {
    if (!YApplicationClassRec.parent->writefunc(object, id, pass)) return 0;
    if (pass != 0) return 1;
    const YApplPart* p = YApplPartOf(object);
    unsigned count = 0;
    const YPassattrEntry* table = YPassattrTable(YHeader(object)->cls, &count);
    for (unsigned k = 0; k < count; ++k) {
        const YPassattrEntry& e = table[k];
        if (e.type != DT_string || !e.stored) continue;
        const char* text = bileapplGet<const char*>(p, e.slot);
        if (text && !YBileWriteString(e.code, text, 1)) return 0;
    }
    return 1;
}

PK_ID YBileApplicationRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YApplicationClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    void* object = YObjectPeek(id);
    return YPassattrRead(object, YApplPartOf(object)) ? id : 0;
}
