// The labels of a binary load against the objects it placed: a label table read from a file
// is sound in itself (its reader checks that), but its bindings must also agree with the
// objects. Every label an object names must be an entry of its module's table with the
// object among its bound objects, every bound object must name the label, and each label
// must count at least the uses that the objects will give back when they die (rules give
// back the uses of the labels of their trees' member and user attribute nodes).
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "file/bileobj.h"
#include "object/inherit.h"
#include "object/label.h"
#include "object/module.h"
#include "object/slot.h"
#include "object/userdata.h"

namespace {

// The label an object names as its own (0 for none).
PK_ID ownLabel(void* object) {
    const YBileClassFacts& facts = YBileFactsOf(YHeader(object)->cls);
    return facts.label < 0 ? 0 : YBileFieldId(object, static_cast<uint16_t>(facts.label));
}

// Whether the object's label is its model's, taken over rather than bound to it: the
// children built for a hierarchical instance, and objects that keep their model's label.
bool takesModelLabel(void* object) {
    return YClassDerives(YHeader(object)->cls, &YInheritClassRec) &&
           (static_cast<YInheritObject*>(object)->inherit.flags & (YIF_LABELMODEL | YIF_HIERCHILD));
}

// The module objects among the objects placed.
using Modules = std::unordered_set<PK_ID>;

YLabelTable* tableOf(PK_ID label, const Modules& modules) {
    const PK_ID module = YIdModuleObject(label);
    if (!modules.count(module)) return nullptr;
    void* object = YObjectPeek(module);
    if (!object || !YClassDerives(YHeader(object)->cls, &YModuleClassRec)) return nullptr;
    return static_cast<YModuleObject*>(object)->module.labels;
}

YLabelEntry* entryOf(PK_ID label, const Modules& modules) {
    YLabelTable* table = tableOf(label, modules);
    const unsigned n = YIdObject(label);
    if (!table || (label & 0xF0000000) || n < 1 || n > table->capacity) return nullptr;
    YLabelEntry* e = &YLabelEntries(table)[n - 1];
    return e->useCount == YLABEL_FREE ? nullptr : e;
}

// Each (label, object number) that the label tables of the modules placed bind, walked once.
using Binds = std::unordered_set<uint64_t>;

uint64_t bindKey(PK_ID label, unsigned object) {
    return uint64_t{label} << 32 | object;
}

Binds bindsOf(const Modules& modules) {
    Binds binds;
    for (PK_ID module : modules) {
        YLabelTable* table = static_cast<YModuleObject*>(YObjectPeek(module))->module.labels;
        for (unsigned n = 1; table && n <= table->capacity; ++n) {
            const YLabelEntry& e = YLabelEntries(table)[n - 1];
            const PK_ID label = YIdModuleBits(module) | n;
            if (e.useCount == YLABEL_FREE || e.bound == 0) continue;
            if (e.bound == 1) {
                binds.insert(bindKey(label, e.first));
                continue;
            }
            const YLabelNodePool& pool = table->nodePools[n & 3];
            unsigned k = e.first;
            for (unsigned step = 0; step < e.bound && k < pool.capacity;
                 ++step, k = pool.nodes[k].next)
                binds.insert(bindKey(label, pool.nodes[k].object));
        }
    }
    return binds;
}

} // namespace

bool YBileLabelsSound(const std::vector<PK_ID>& placed, const std::vector<YBileLabelRead>& others) {
    std::unordered_map<PK_ID, unsigned> binds, uses;
    Modules modules;
    for (PK_ID id : placed)
        if (void* object = YObjectPeek(id);
            object && YClassDerives(YHeader(object)->cls, &YModuleClassRec))
            modules.insert(id);
    const Binds bound = bindsOf(modules);
    // Labels named where no field holds them (rules' trees and events).
    for (const YBileLabelRead& n : others) {
        if (!entryOf(n.label, modules)) return false;
        if (n.use) ++uses[n.label];
    }
    for (PK_ID id : placed) {
        void* object = YObjectPeek(id);
        if (!object) continue;
        if (PK_ID label = ownLabel(object); label && takesModelLabel(object)) {
            // A label taken over from the model names the object without binding it.
            if (!entryOf(label, modules)) return false;
        } else if (label) {
            YLabelEntry* e = entryOf(label, modules);
            if (!e || YIdModuleBits(label) != YIdModuleBits(id) ||
                !bound.count(bindKey(label, YIdObject(id))))
                return false;
            ++binds[label];
            ++uses[label];
        }
        // Labels that only name (a function's parameters) must be labels of the table.
        for (uint16_t at : YBileFactsOf(YHeader(object)->cls).names)
            if (PK_ID value = YBileFieldId(object, at); value && !entryOf(value, modules))
                return false;
        if (!YClassDerives(YHeader(object)->cls, &YUserdataClassRec)) continue;
        const YUserdataPart& ud = static_cast<YUserdataObject*>(object)->userdata;
        for (uint16_t k = 0; k < ud.memberCount; ++k) {
            const PK_ID attr = ud.members[k].attribute;
            if (!entryOf(attr, modules)) return false;
            ++uses[attr];
        }
    }
    // Each bound object names its label: as many binds as the entry counts.
    for (PK_ID id : placed) {
        void* object = YObjectPeek(id);
        if (!object || !YClassDerives(YHeader(object)->cls, &YModuleClassRec)) continue;
        YLabelTable* table = static_cast<YModuleObject*>(object)->module.labels;
        for (unsigned n = 1; table && n <= table->capacity; ++n) {
            const YLabelEntry& e = YLabelEntries(table)[n - 1];
            const PK_ID label = YIdModuleBits(id) | n;
            if (e.useCount == YLABEL_FREE) continue;
            if (e.bound != binds[label] || e.nonLink != e.bound || e.useCount < uses[label])
                return false;
        }
    }
    return true;
}
