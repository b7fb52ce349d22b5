// Object paths resolved from a dialog or module: names joined by '.', each with an optional
// "[index]" (a ':' may stand directly before the bracket). The first name is a label of the
// module unless a module argument gives the object to start under; each further name is a
// child of the object before it, or a user attribute of it whose value is an object. Links
// are replaced by the objects they stand for. Looking a path up changes nothing: a name that
// is no label of the module ends the search without entering one, so paths that come in
// from outside cannot grow a module's label table.
#include <cstddef>
#include <cstring>

#include "file/error.h"
#include "file/value.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/import.h"
#include "object/core/label.h"
#include "object/core/link.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/core/upath.h"

namespace {
constexpr const char* kModule = "binding/upath";
constexpr size_t kNameMax = YLABEL_NAME_MAX; // characters of a name, a dropped ':' counted
constexpr unsigned kDigitsMax = 10;
constexpr unsigned kUpathIndexMax = 0xFFFF;

// One name of the path with its index (0 for none).
struct Component {
    char name[kNameMax + 1];
    unsigned index;
};

// Reads the component at `*at` and moves past it and a '.' after it; false after the error.
bool readComponent(const char*& at, Component& c) {
    size_t length = std::strcspn(at, ".:[");
    bool colon = at[length] == ':';
    if (colon && at[length + 1] != '[') return Y_RAISE(YE_ObjectPath, 0);
    if (length + (colon ? 1 : 0) > kNameMax) return Y_RAISE(YE_HugeToken, 0);
    std::memcpy(c.name, at, length);
    c.name[length] = '\0';
    at += length + (colon ? 1 : 0);
    c.index = 0;
    if (*at == '[') {
        ++at;
        unsigned long long value = 0;
        unsigned digits = 0;
        for (; *at >= '0' && *at <= '9'; ++at, ++digits) {
            if (digits == kDigitsMax) return Y_RAISE(YE_ObjectPath, 0);
            value = value * 10 + static_cast<unsigned>(*at - '0');
        }
        // An index that does not fit 16 bits would name another object: refused as 0 is.
        if (*at != ']' || value == 0 || value > kUpathIndexMax) return Y_RAISE(YE_ObjectPath, 0);
        ++at;
        c.index = static_cast<unsigned>(value);
    }
    if (*at == '.') ++at;
    return true;
}

// The object a link stands for, connecting its import when it has none yet; any other
// object itself. 0 after ModNotLoaded.
PK_ID throughLink(PK_ID id) {
    if (YObjectClassRaw(id) != &YLinkClassRec) return id;
    const PK_ID target = YLinkTarget(id);
    if (!target || !YObjectIsLive(target)) Y_RAISE(YE_ModNotLoaded, 0);
    return target && YObjectIsLive(target) ? target : 0;
}

// The object a label means at the top of the path; 0 when it is bound to none.
PK_ID topObject(PK_ID label) {
    if (YLabelBoundCount(label) == 0) return 0;
    return YLabelResolve(label, 0); // AmbigLabelRef when the name means several
}

// A user attribute in the middle of the path: the object its value (at the index) holds.
PK_ID attributeObject(PK_ID object, PK_ID label, unsigned index) {
    YValue at = YValueInt(static_cast<int32_t>(index));
    YValue v{};
    if (!YObjectGetValue(object, label, nullptr, index ? &at : nullptr, &v, 0)) return 0;
    return YTypeIsObject(v.type) ? v.v.id : 0;
}
} // namespace

PK_ID YApiPathToID(PK_ID dialog, PK_ID module, const char* path, PK_Attribute* attribute) {
    bool moduleLive = module && YObjectIsLive(module);
    if (!moduleLive && !(dialog && YObjectIsLive(dialog))) return Y_RAISE(YE_InvObjID, 0);
    const PK_ID start = YIdModuleObject(moduleLive ? module : dialog);
    if (attribute) *attribute = 0;
    if (!path) return 0;
    PK_ID current = moduleLive ? module : 0;
    const char* at = path;
    while (*at) {
        Component c;
        if (!readComponent(at, c)) return 0;
        PK_ID label = YLabelLookup(current ? YIdModuleObject(current) : start, c.name);
        if (!label) return 0;
        if (!current) {
            current = topObject(label);
        } else {
            YChildSearch search;
            PK_ID child =
                YObjectFindChild(current, label, 0, static_cast<int>(c.index), 0, &search, 0, 0);
            if (!child) {
                // The label names no child; it may name a user attribute of the object.
                if (!(search.flags & YCS_DONE) || !attribute) return 0;
                if (!*at) {
                    *attribute = static_cast<PK_Attribute>(label);
                    return current;
                }
                child = attributeObject(current, label, c.index);
            }
            current = child;
        }
        if (!current || !YObjectIsLive(current) || !(current = throughLink(current))) return 0;
    }
    return current;
}
