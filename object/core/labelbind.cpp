// Binding objects to labels and resolving a label to the object it means. A label counts its
// holders (use count), the objects bound to it and of those the ones that are not links; one
// bound object sits in the entry itself, two or more in a list of nodes, newest first.
#include "file/error.h"
#include "object/core/label.h"
#include "object/core/label_int.h"
#include "object/core/slot.h"

using namespace ylabel;

namespace {
// A bind that would break a unique label: 0 with the report and the error; 1 when the
// object may be bound; 2 when it is bound already and nothing is to change.
int checkUnique(const YLabelTable* table, const YLabelEntry& e, PK_ID object, int unique) {
    if (e.useCount == 0) return 1;
    if (unique) {
        if (e.bound == 0) return 1;
        if (e.unique && e.bound == 1 && e.first == YIdObject(object)) return 2;
        YReport('W', "label %S already exists", nameOf(table, e));
        Y_RAISE(YE_LabelExists, 0);
        return 0;
    }
    if (object && e.unique && !isLink(object)) {
        YReport('W', "label %S is not unique", nameOf(table, e));
        Y_RAISE(YE_UniqueLabel, 0);
        return 0;
    }
    return 1;
}

// The node before `node` in a bound list (END when it is the head).
uint16_t nodeBefore(YLabelTable* table, unsigned number, const YLabelEntry& e, uint16_t node) {
    uint16_t prev = YLABEL_NODE_END;
    for (uint16_t k = e.first; k != node; k = nodeAt(table, number, k).next) {
        if (k == YLABEL_NODE_END) YInternalError(kModule, __LINE__, "object not bound");
        prev = k;
    }
    return prev;
}

// Takes the node of an object out of a bound list of two or more.
void unlinkObject(YLabelTable* table, unsigned number, YLabelEntry& e, uint16_t object) {
    uint16_t node = e.first;
    while (node != YLABEL_NODE_END && nodeAt(table, number, node).object != object)
        node = nodeAt(table, number, node).next;
    if (node == YLABEL_NODE_END) YInternalError(kModule, __LINE__, "object not bound");
    uint16_t prev = nodeBefore(table, number, e, node);
    uint16_t next = nodeAt(table, number, node).next;
    if (prev == YLABEL_NODE_END)
        e.first = next;
    else
        nodeAt(table, number, prev).next = next;
    giveNode(table, number, node);
    if (e.bound == 2) { // the one left moves back into the entry
        uint16_t last = e.first;
        e.first = nodeAt(table, number, last).object;
        giveNode(table, number, last);
    }
}

// The i-th object of a bound list (1 = newest), or the earliest for i = 0; 0 past its end.
uint16_t listObject(YLabelTable* table, unsigned number, const YLabelEntry& e, int i) {
    uint16_t found = 0;
    int k = 0;
    for (uint16_t node = e.first; node != YLABEL_NODE_END;
         node = nodeAt(table, number, node).next) {
        found = nodeAt(table, number, node).object;
        if (++k == i) return found;
    }
    return i == 0 ? found : 0;
}

// The one bound object that is not a link.
uint16_t nonLinkObject(YLabelTable* table, unsigned number, const YLabelEntry& e, PK_ID bits) {
    for (uint16_t node = e.first; node != YLABEL_NODE_END;
         node = nodeAt(table, number, node).next) {
        uint16_t object = nodeAt(table, number, node).object;
        if (!isLink(bits | object)) return object;
    }
    return 0;
}
} // namespace

int YLabelBind(PK_ID label, PK_ID object, int unique) {
    if (unique && !object) YInternalError(kModule, __LINE__, "unique label without an object");
    ModuleLabels held(label);
    YLabelTable* table = held.table();
    const unsigned number = YIdObject(label);
    YLabelEntry& e = entryOf(table, number);
    if (object && YIdModuleBits(object) != YIdModuleBits(held.module()))
        YInternalError(kModule, __LINE__, "object of another module");
    const int check = checkUnique(table, e, object, unique);
    if (check != 1) return check ? 1 : 0;
    if (e.useCount == YLABEL_FREE - 1) {
        Y_RAISE(YE_XXXX, 0); // the count of holders is spent
        return 0;
    }
    if (object) {
        const auto n = static_cast<uint16_t>(YIdObject(object));
        const bool link = isLink(object);
        if (e.bound == 0) {
            e.first = n;
            e.unique = unique ? 1 : 0;
        } else {
            if (e.bound == 0xFFFF || !reserveNodes(table, number, e.bound == 1 ? 2 : 1)) {
                Y_RAISE(YE_XXXX, 1); // on top of AllocFail
                return 0;
            }
            if (e.bound == 1) e.first = takeNode(table, number, e.first, YLABEL_NODE_END);
            e.first = takeNode(table, number, n, e.first);
        }
        ++e.bound;
        if (!link) ++e.nonLink;
    }
    ++e.useCount;
    return 1;
}

int YLabelUnbind(PK_ID label, PK_ID object) {
    ModuleLabels held(label);
    YLabelTable* table = held.table();
    const unsigned number = YIdObject(label);
    YLabelEntry& e = entryOf(table, number);
    if (e.useCount == 0) YInternalError(kModule, __LINE__, "label not in use");
    if (object) {
        const auto n = static_cast<uint16_t>(YIdObject(object));
        if (e.bound == 0 || YIdModuleBits(object) != YIdModuleBits(held.module()))
            YInternalError(kModule, __LINE__, "object not bound");
        if (e.bound == 1) {
            if (e.first != n) YInternalError(kModule, __LINE__, "object not bound");
            e.first = 0;
        } else {
            unlinkObject(table, number, e, n);
        }
        --e.bound;
        if (!isLink(object)) {
            Y_ASSERT(e.nonLink > 0, kModule);
            --e.nonLink;
        }
    }
    --e.useCount;
    return 1;
}

int YLabelBoundCount(PK_ID label) {
    ModuleLabels held(label);
    return entryOf(held.table(), YIdObject(label)).bound;
}

PK_ID YLabelResolve(PK_ID label, int index) {
    ModuleLabels held(label);
    YLabelTable* table = held.table();
    const unsigned number = YIdObject(label);
    const YLabelEntry& e = entryOf(table, number);
    const PK_ID bits = YIdModuleBits(label);
    if (e.bound == 0) {
        Y_RAISE(YE_NoLabelRefs, 0);
        return 0;
    }
    uint16_t found = 0;
    if (e.bound == 1) {
        if (index == 0 || index == 1) return bits | e.first;
        if (e.nonLink == 1) return 0;
    } else if (index >= 1) {
        found = listObject(table, number, e, index);
        return found ? bits | found : 0;
    } else if (e.nonLink == 1) {
        found = nonLinkObject(table, number, e, bits);
    } else if (e.nonLink == 0) {
        found = listObject(table, number, e, 0);
    }
    if (found) return bits | found;
    Y_RAISE(YE_AmbigLabelRef, 0);
    return 0;
}
