// The labels of a binary load against the objects it placed: a label table read from a file
// is sound in itself (its reader checks that), but its bindings must also agree with the
// objects. Every label an object names must be an entry of its module's table with the
// object among its bound objects, every bound object must name the label, and each label
// must count at least the uses that the objects will give back when they die (rules give
// back the uses of the labels of their trees' member and user attribute nodes).
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "file/bileobj.h"
#include "object/label.h"
#include "object/module.h"
#include "object/slot.h"
#include "object/userdata.h"

namespace {

// Calls f(value) for each identifier field of the object's parts that has the name.
template <typename F>
void eachNamed(void* object, const char* name, F f) {
    auto* base = static_cast<uint8_t*>(object);
    for (const YClassRecord* c = YHeader(object)->cls; c; c = c->parent)
        for (unsigned k = 0; k < c->fieldCount; ++k)
            if (std::strcmp(c->fields[k].name, name) == 0) {
                PK_ID value = 0;
                std::memcpy(&value, base + c->fields[k].memOffset, sizeof value);
                f(value);
            }
}

// The label an object names as its own (0 for none).
PK_ID ownLabel(void* object) {
    PK_ID label = 0;
    eachNamed(object, "label", [&](PK_ID value) { label = value; });
    return label;
}

YLabelTable* tableOf(PK_ID label, const std::vector<PK_ID>& placed) {
    const PK_ID module = YIdModuleObject(label);
    if (std::find(placed.begin(), placed.end(), module) == placed.end()) return nullptr;
    void* object = YObjectPeek(module);
    if (!object || !YClassDerives(YHeader(object)->cls, &YModuleClassRec)) return nullptr;
    return static_cast<YModuleObject*>(object)->module.labels;
}

YLabelEntry* entryOf(PK_ID label, const std::vector<PK_ID>& placed) {
    YLabelTable* table = tableOf(label, placed);
    const unsigned n = YIdObject(label);
    if (!table || (label & 0xF0000000) || n < 1 || n > table->capacity) return nullptr;
    YLabelEntry* e = &YLabelEntries(table)[n - 1];
    return e->useCount == YLABEL_FREE ? nullptr : e;
}

// Whether the object number is among the objects bound to the label.
bool boundTo(PK_ID label, const YLabelEntry& e, unsigned object, YLabelTable* table) {
    if (e.bound == 1) return e.first == object;
    const YLabelNodePool& pool = table->nodePools[YIdObject(label) & 3];
    unsigned k = e.first;
    for (unsigned step = 0; step < e.bound && k < pool.capacity; ++step, k = pool.nodes[k].next)
        if (pool.nodes[k].object == object) return true;
    return false;
}

} // namespace

bool YBileLabelsSound(const std::vector<PK_ID>& placed, const std::vector<YBileLabelRead>& others) {
    std::map<PK_ID, unsigned> binds, uses;
    // Labels named where no field holds them (rules' trees and events).
    for (const YBileLabelRead& n : others) {
        if (!entryOf(n.label, placed)) return false;
        if (n.use) ++uses[n.label];
    }
    for (PK_ID id : placed) {
        void* object = YObjectPeek(id);
        if (!object) continue;
        if (PK_ID label = ownLabel(object)) {
            YLabelEntry* e = entryOf(label, placed);
            if (!e || YIdModuleBits(label) != YIdModuleBits(id) ||
                !boundTo(label, *e, YIdObject(id), tableOf(label, placed)))
                return false;
            ++binds[label];
            ++uses[label];
        }
        // Labels that only name (a function's parameters) must be labels of the table.
        bool named = true;
        eachNamed(object, "plabel",
                  [&](PK_ID value) { named &= !value || entryOf(value, placed); });
        if (!named) return false;
        if (!YClassDerives(YHeader(object)->cls, &YUserdataClassRec)) continue;
        const YUserdataPart& ud = static_cast<YUserdataObject*>(object)->userdata;
        for (uint16_t k = 0; k < ud.memberCount; ++k) {
            const PK_ID attr = ud.members[k].attribute;
            if (!entryOf(attr, placed)) return false;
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
