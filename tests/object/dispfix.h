// "Node" test classes for the message dispatch: a node keeps its parent, its children, up
// to three counted references, a list of named rules and an integer `.x`; it copies every
// message it receives into a log and answers what the tests choose. The instance-capable
// variants sit below `inherit` and keep scope, model, flags and instances in its part, but
// handle all of that themselves (they never call the `inherit` and `userdata` handlers).
#pragma once

#include <vector>

#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/inherit.h"
#include "objtest.h"

struct DispNode {
    YInheritObject base; // header, userdata part, inherit part (scope, model, flags, instances)
    PK_ID parent;
    YIdVector children; // counted references
    YIdVector rules;    // answer of `.NamedRuleVec` (not counted)
    PK_ID refs[3];      // counted references, re-pointed by YM_REMAP
    int32_t x;
    void* stored; // the last vector or content that was set
    // Answers chosen by the tests (set at creation to: 1, kEcho, 0, 0, 0).
    int answer;            // of the vector, content, start, stop, propagate, partner messages
    int32_t childScope;    // `.ChildScope`: a scope, 0 to refuse, or kEcho
    uint32_t matched;      // YM_CHECKPARTNER: items matched (result word)
    intptr_t partnerItems; // YM_CHECKPARTNER: the partner's own count (arg3)
    uint32_t released;     // added to the result word by both release stages
    intptr_t lastPlaceArg; // the argument of the last `.ChildIndex` query
};
constexpr int32_t kEcho = -1; // `.ChildScope` answers the requested scope, or 3

// dispnode: below thing, flags operable, text resource, query box, start/stop.
// dispinst: below inherit, instance-capable. dispinst2: below dispinst.
extern YClassRecord DispNodeClass, DispInstClass, DispInst2Class;
void DispClassesInit();

// Every message a node received, in order (copies, valid as numbers only).
std::vector<YMessage>& DispSeen();
// The messages of one number (and one object, when given).
std::vector<YMessage> DispSeenOf(int16_t number, PK_ID id = 0);
// Nodes created without a parent hold one reference of their own until DispReleaseAnchored.
void DispReleaseAnchored();

// Changes a node's fields while it is locked.
template <class F>
void DispEdit(PK_ID id, F change) {
    auto* node = static_cast<DispNode*>(YObjectLock(id));
    change(*node);
    YObjectUnlock(id, node);
}
