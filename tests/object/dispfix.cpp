// The node test classes of the dispatch tests.
#include "dispfix.h"

#include <algorithm>
#include <string>

#include "file/alloc.h"
#include "file/error.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "object/core/types.h"

namespace {
// Each message nodeClass receives is copied here before it is handled; DispClassesInit empties it,
// and DispSeen and DispSeenOf read it.
std::vector<YMessage> dispSeen;
// Ids of nodes created without a parent; each holds the reference create took for it until
// DispReleaseAnchored drops it.
std::vector<PK_ID> anchored;

DispNode* node(void* object) {
    return static_cast<DispNode*>(object);
}
YInheritPart* inherit(void* object) {
    return &node(object)->base.inherit;
}

// True only for a live class whose create function is YThingCreate and whose class function is
// this file's nodeClass; an id of 0 gives false without looking up a class.
bool isNode(PK_ID id) {
    YClassRecord* cls = id ? YObjectClassRaw(id) : nullptr;
    return cls && cls->createfunc == YThingCreate && cls->classfunc == DispNodeClass.classfunc;
}

// Returns a 1-based index, or 0 when absent, so callers can use it as a found test: for {5, 9} and
// id 9 it gives 2.
int position(const YIdVector& vec, PK_ID id) {
    for (uint16_t k = 0; k < vec.count; ++k)
        if (vec.data[k] == id) return k + 1;
    return 0;
}

// Joins or leaves the instance list of a node model; the instance holds a reference to it.
void setModel(PK_ID id, void* object, PK_ID model) {
    // The model field is cleared before the old model is touched. The id leaves the old model's
    // instance list only when that model is a node and lists it, but the reference is dropped in
    // every case.
    YInheritPart* p = inherit(object);
    if (PK_ID old = p->model) {
        p->model = 0;
        if (isNode(old)) {
            void* m = YObjectLock(old);
            if (position(inherit(m)->instances, id))
                YIdVecRemove(&inherit(m)->instances, nullptr, id, nullptr);
            YObjectUnlock(old, m);
        }
        YObjectUnref(old, id);
    }
    // A model of 0 only detaches; otherwise the reference is taken before the id is stored and
    // appended to a node model's instances.
    if (!model) return;
    YObjectRef(model, id);
    p->model = model;
    if (isNode(model)) {
        void* m = YObjectLock(model);
        YIdVecInsert(&inherit(m)->instances, nullptr, id, YPOS_APPEND);
        YObjectUnlock(model, m);
    }
}

int create(YMessage* msg) {
    DispNode* n = node(msg->object);
    // Defaults the tests may change afterwards: answer 1 and a child scope that echoes the
    // request; a scope of 0 in the message becomes 3.
    n->answer = 1;
    n->childScope = kEcho;
    inherit(n)->scope = static_cast<uint8_t>(msg->scope ? msg->scope : 3);
    if (msg->parent) {
        int at = YPOS_APPEND;
        // A parent that refuses the child makes create return 0 without reaching YThingClassFunc.
        if (!YObjectAcceptChild(msg->parent, msg->id, &at, 0)) return 0;
        n->parent = msg->parent;
    } else {
        // A node without a parent is kept alive by its own reference, recorded in anchored.
        YObjectRef(msg->id);
        anchored.push_back(msg->id);
    }
    return YThingClassFunc(msg);
}

// `.x` and `.HierModel`: 1 handled, 0 failed, -1 not one of them.
int attribute(YMessage* msg) {
    DispNode* n = node(msg->object);
    if (msg->attribute == YA_HierModel && msg->number == YM_SETVAL) {
        setModel(msg->id, msg->object, msg->value.v.id);
        return 1;
    }
    if (msg->attribute != YA_x) return -1;
    switch (msg->number) {
    case YM_GETVAL: msg->value = YValueInt(n->x); return 1;
    // Clearing `.x` marks the value changed only when it was not already 0.
    case YM_SETVOID:
        if (n->x) msg->value.flags |= YV_CHANGED;
        n->x = 0;
        return 1;
    default:
        // Every other number, YM_SETVAL included, stores an integer; any other type raises
        // TypeClash and returns 0.
        if (msg->value.type != DT_integer) {
            YErrorRaiseCode(YErrorCode(YE_TypeClash, YSEV_E), "test", __LINE__, 0);
            return 0;
        }
        if (n->x != msg->value.v.i) msg->value.flags |= YV_CHANGED;
        n->x = msg->value.v.i;
        return 1;
    }
}

void remap(YMessage* msg) {
    DispNode* n = node(msg->object);
    PK_ID id = msg->id;
    // Both branches count each dropped or re-pointed reference in resultWord.
    if (msg->mode) { // drop every reference to a dying object
        for (PK_ID& r : n->refs) {
            if (!r || !YObjectIsDying(r)) continue;
            PK_ID old = r;
            r = 0;
            YObjectUnref(old, id);
            ++msg->resultWord;
        }
        // Walks the children backwards so that removing one does not skip the next.
        for (int k = n->children.count - 1; k >= 0; --k) {
            PK_ID c = n->children.data[k];
            if (!YObjectIsDying(c)) continue;
            YIdVecRemove(&n->children, &n->base.header.id, c, nullptr);
            ++msg->resultWord;
        }
        return;
    }
    // Re-points each ref equal to oldId: the new reference is taken before the old one is dropped,
    // and a newId of 0 just clears the slot.
    for (PK_ID& r : n->refs) {
        if (!r || r != msg->oldId) continue;
        if (msg->newId) YObjectRef(msg->newId, id);
        r = msg->newId;
        YObjectUnref(msg->oldId, id);
        ++msg->resultWord;
    }
}

void releaseRefs(YMessage* msg) {
    DispNode* n = node(msg->object);
    PK_ID id = msg->id;
    // A parent that went first has dropped its children already.
    if (PK_ID parent = n->parent; parent && YObjectIsLive(parent)) {
        int at = YPOS_REMOVE;
        YObjectAcceptChild(parent, id, &at, 0);
    }
    n->parent = 0;
    // A model of 0 takes the node out of its model's instance list and drops that reference.
    setModel(id, msg->object, 0);
    for (PK_ID& r : n->refs) {
        PK_ID old = r;
        r = 0;
        if (old) YObjectUnref(old, id);
    }
    // Emptied first: a dying child leaves the vector while it goes.
    YIdVector old = n->children;
    n->children = YIdVector{};
    for (uint16_t k = 0; k < old.count; ++k) YObjectUnref(old.data[k], id);
    // The old storage is freed only after every child has been unreferenced.
    YMemFree(old.data);
}

void releaseData(DispNode* n) {
    // Both vectors are cleared without an owner id, so no references are dropped here.
    YIdVecClear(&n->rules, nullptr);
    YIdVecClear(&inherit(n)->instances, nullptr);
}

int nodeClass(YMessage* msg) {
    // Logged first, so even messages that fail or fall through to the thing class appear in the
    // log.
    dispSeen.push_back(*msg);
    DispNode* n = node(msg->object);
    switch (msg->number) {
    case YM_CREATE: return create(msg);
    case YM_SETVAL:
    case YM_SETVOID:
    case YM_GETVAL:
        // attribute answers -1 for any other attribute, and the break passes the message on to
        // YThingClassFunc.
        if (int done = attribute(msg); done >= 0) return done;
        break;
    // Vector and content share the one stored pointer, so a get returns whichever was set last.
    case YM_SETVECTOR: n->stored = msg->vector; return n->answer;
    case YM_SETCONTENT: n->stored = msg->content; return n->answer;
    case YM_GETVECTOR: msg->vector = static_cast<YValueList*>(n->stored); return n->answer;
    case YM_GETCONTENT: msg->content = n->stored; return n->answer;
    case YM_PROPAGATE:
    case YM_START:
    case YM_STOP:
    case YM_RESOURCE: return n->answer;
    case YM_CHECKPARTNER:
        msg->resultWord = n->matched;
        msg->arg3 = n->partnerItems;
        return n->answer;
    // The remap and both release stages still go on to YThingClassFunc after this class's work.
    case YM_REMAP: remap(msg); break;
    case YM_RELEASEREFS:
        releaseRefs(msg);
        // released is added after the node's own count, so a test can raise the total the
        // dispatcher sees.
        msg->resultWord += n->released;
        break;
    case YM_RELEASEDATA:
        releaseData(n);
        msg->resultWord += n->released;
        break;
    case YM_DESTROY: releaseData(n); break;
    default: break;
    }
    return YThingClassFunc(msg);
}

intptr_t nodeQuery(void* object, PK_Attribute q, intptr_t arg) {
    DispNode* n = node(object);
    switch (q) {
    case YA_scope: return inherit(n)->scope;
    case YA_model: return inherit(n)->model;
    case YA_parent: return n->parent;
    case YA_ParentVecAttr: return n->parent ? intptr_t{YA_child} : 0;
    case YA_InstVec: return reinterpret_cast<intptr_t>(&inherit(n)->instances);
    case YA_ChildVec:
    case YA_child: return reinterpret_cast<intptr_t>(&n->children);
    case YA_NamedRuleVec: return reinterpret_cast<intptr_t>(&n->rules);
    // With kEcho the requested scope comes back, or 3 when none is asked: arg 2 gives 2, arg 0
    // gives 3.
    case YA_ChildScope: return n->childScope == kEcho ? (arg ? arg : 3) : intptr_t{n->childScope};
    case YA_label:
        // The out argument is set to 0, so a label never reads as coming from a model.
        if (arg) *reinterpret_cast<intptr_t*>(arg) = 0;
        return inherit(n)->label;
    case YA_NamedChild: {
        auto* search = reinterpret_cast<YChildSearch*>(arg);
        for (uint16_t k = 0; k < n->children.count; ++k)
            YThingMatchLabel(n->children.data[k], search);
        return search->found;
    }
    case YA_ChildIndex: {
        auto* place = reinterpret_cast<YChildPlace*>(arg);
        // Kept so tests can check what argument the dispatcher passed.
        n->lastPlaceArg = place->arg;
        return position(n->children, place->child);
    }
    case YA_ChildObjIdx: {
        auto* place = reinterpret_cast<YChildPlace*>(arg);
        int at = position(n->children, place->child);
        // The attribute is set to YA_child only when the child is found.
        place->attribute = at ? uint32_t{YA_child} : 0;
        return at;
    }
    default: return YThingQuery(object, q, arg);
    }
}

int nodeAccept(void* parent, PK_ID child, int* at, intptr_t) {
    DispNode* n = node(parent);
    PK_ID* owner = &n->base.header.id;
    // Removal succeeds only for a child the node holds; an insert writes the place it took back to
    // *at, and 0 means refused.
    if (*at == YPOS_REMOVE)
        return position(n->children, child) &&
               YIdVecRemove(&n->children, owner, child, nullptr) != 0;
    int placed = YIdVecInsert(&n->children, owner, child, *at);
    if (placed) *at = placed;
    return placed != 0;
}

int nodeParent(void* object, PK_ID parent, int* at, intptr_t) {
    return YThingSetParent(object, &node(object)->parent, parent, at);
}

// The class name and the object number of the current rule.
int nodePrintId(void* object, unsigned, YStream* s, PK_ID rule) {
    std::string text =
        std::string(YHeader(object)->cls->name) + "/rule " + std::to_string(YIdObject(rule));
    YStreamPuts(s, text.c_str());
    return 1;
}
} // namespace

YClassRecord DispNodeClass = {
    .parent = &YThingClassRec,
    .number = 0xFFFF,
    .instanceSize = sizeof(DispNode),
    .code = YCode('d', 'n'),
    .name = "dispnode",
    .flags = YCF_OPERABLE | YCF_TEXTRES1 | YCF_QUERYBOX | YCF_STARTSTOP,
    .createfunc = YThingCreate,
    .classfunc = nodeClass,
    .printidfunc = nodePrintId,
    .queryfunc = nodeQuery,
    .acceptfunc = nodeAccept,
    .parentfunc = nodeParent,
};
YClassRecord DispInstClass = {
    .parent = &YInheritClassRec,
    .number = 0xFFFF,
    .instanceSize = sizeof(DispNode),
    .code = YCode('d', 'i'),
    .name = "dispinst",
    .flags = YCF_INSTANCES,
    .createfunc = YThingCreate,
    .classfunc = nodeClass,
    .printidfunc = nodePrintId,
    .queryfunc = nodeQuery,
    .acceptfunc = nodeAccept,
    .parentfunc = nodeParent,
};
// Gives no size or functions of its own; DispClassesInit passes it to YClassInherit with
// DispInstClass as parent.
YClassRecord DispInst2Class = {
    .parent = &DispInstClass,
    .number = 0xFFFF,
    .code = YCode('d', '2'),
    .name = "dispinst2",
};

void DispClassesInit() {
    // Also clears both logs, so it belongs at the start of each test.
    TestClassesInit();
    for (YClassRecord* r : {&DispNodeClass, &DispInst2Class}) YClassInherit(r);
    dispSeen.clear();
    anchored.clear();
}

std::vector<YMessage>& DispSeen() {
    return dispSeen;
}

std::vector<YMessage> DispSeenOf(int16_t number, PK_ID id) {
    std::vector<YMessage> out;
    std::copy_if(dispSeen.begin(), dispSeen.end(), std::back_inserter(out),
                 [&](const YMessage& m) { return m.number == number && (!id || m.id == id); });
    return out;
}

void DispReleaseAnchored() {
    std::vector<PK_ID> ids;
    // Swapped out first so anchored is empty before any release; ids no longer live are skipped.
    ids.swap(anchored);
    for (PK_ID id : ids)
        if (YObjectIsLive(id)) YObjectUnref(id);
}
