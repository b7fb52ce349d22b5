// The label fixture's classes and helpers.
#include "labelfix.h"

#include <cstring>

#include "file/alloc.h"
#include "format/bile/bile.h"
#include "object/core/link.h"
#include "object/core/pending.h"
#include "object/core/slot.h"

namespace {
// Casts the object to one of two record layouts and returns its child list: the module's Child
// list when module is true, otherwise the test node's own vector, so a wrong flag reads the wrong
// layout.
YIdVector& childrenOf(void* object, bool module) {
    if (module)
        return static_cast<YModuleObject*>(object)
            ->module.lists[static_cast<unsigned>(YModuleList::Child)];
    return static_cast<TestNodeObject*>(object)->children;
}

// A position of YPOS_REMOVE removes the child. Any other position inserts it there, and a nonzero
// result is written back into *position so the caller learns where it landed. The return value is
// 1 on success and 0 on failure.
int acceptChild(YIdVector& vec, PK_ID* owner, PK_ID child, int* position) {
    if (*position == YPOS_REMOVE) return YIdVecRemove(&vec, owner, child, nullptr) != 0;
    int at = YIdVecInsert(&vec, owner, child, *position);
    if (at) *position = at;
    return at != 0;
}

// arg carries a YChildSearch pointer. Every child is offered to YThingMatchLabel with no early
// exit, and the search's found field is returned afterwards.
intptr_t namedChild(YIdVector& vec, intptr_t arg) {
    auto* search = reinterpret_cast<YChildSearch*>(arg);
    for (uint16_t k = 0; k < vec.count; ++k) YThingMatchLabel(vec.data[k], search);
    return search->found;
}

// Children are emptied first: a dying child leaves its parent while it goes.
void dropChildren(YIdVector& vec, PK_ID owner) {
    YIdVector old = vec;
    vec = YIdVector{};
    for (uint16_t k = 0; k < old.count; ++k) YObjectUnref(old.data[k], owner);
    // The old array is freed only after the loop, because the loop still reads ids from it.
    YMemFree(old.data);
}

// The owner passed on is the id field in the module's own header.
int labelModuleAccept(void* object, PK_ID child, int* position, intptr_t) {
    return acceptChild(childrenOf(object, true), &YHeader(object)->id, child, position);
}

// Only YA_NamedChild is answered from the module's children; every other attribute falls through
// to the generic thing query.
intptr_t labelModuleQuery(void* object, PK_Attribute q, intptr_t arg) {
    if (q == YA_NamedChild) return namedChild(childrenOf(object, true), arg);
    return YThingQuery(object, q, arg);
}

// Children are dropped on YM_RELEASEREFS. The label table is freed on YM_DESTROY and its pointer
// cleared, so nothing later reads freed memory. Every message then reaches YThingClassFunc.
int labelModuleClass(YMessage* msg) {
    auto* m = static_cast<YModuleObject*>(msg->object);
    if (msg->number == YM_RELEASEREFS) dropChildren(childrenOf(m, true), msg->id);
    if (msg->number == YM_DESTROY) {
        YLabelTableFree(m->module.labels);
        m->module.labels = nullptr;
    }
    return YThingClassFunc(msg);
}

int labelNodeAccept(void* object, PK_ID child, int* position, intptr_t) {
    return acceptChild(childrenOf(object, false), &YHeader(object)->id, child, position);
}

intptr_t labelNodeQuery(void* object, PK_Attribute q, intptr_t arg) {
    auto* o = static_cast<TestNodeObject*>(object);
    switch (q) {
    case YA_label: return o->label;
    case YA_parent: return o->parent;
    case YA_NamedChild: return namedChild(o->children, arg);
    default: return YThingQuery(object, q, arg);
    }
}

int labelNodeClass(YMessage* msg) {
    auto* o = static_cast<TestNodeObject*>(msg->object);
    switch (msg->number) {
    // With a parent, the node appends itself to the parent's children. If the parent refuses, 0 is
    // returned without reaching the base class, and parent is recorded only on success.
    case YM_CREATE:
        if (msg->parent) {
            int position = YPOS_APPEND;
            if (!YObjectAcceptChild(msg->parent, msg->id, &position, 0)) return 0;
            o->parent = msg->parent;
        }
        break;
    // Release undoes creation in order: the node leaves its parent, drops its children, then
    // unbinds its own label using its id.
    case YM_RELEASEREFS:
        if (o->parent) {
            int position = YPOS_REMOVE;
            YObjectAcceptChild(o->parent, msg->id, &position, 0);
            o->parent = 0;
        }
        dropChildren(o->children, msg->id);
        if (o->label) YLabelUnbind(o->label, msg->id);
        o->label = 0;
        break;
    // Each finish is counted and reports growTo as the new size. Without a pending path it returns
    // 1 at once, skipping the base class. Otherwise the path is resolved once and dropped, and the
    // result is whether anything was found.
    case YM_FINISH:
        ++o->finishCalls;
        msg->newSize = o->growTo;
        if (!o->path) return 1;
        o->found = YPendingResolve(msg->id, o->path, 0, 0);
        YPendingDrop(msg->id, o->path);
        o->path = 0;
        return o->found != 0;
    default: break;
    }
    return YThingClassFunc(msg);
}
} // namespace

// The YCF_LABELS flag is the one difference in flags from the node class below, and the module
// class hooks mirror the node's for children.
YClassRecord TestLabelModuleClass = {
    .parent = &YModuleClassRec,
    .number = 0xFFFF,
    .instanceSize = sizeof(YModuleObject),
    .code = YCode('t', 'M'),
    .name = "testlabelmodule",
    .flags = YCF_LABELS,
    .classfunc = labelModuleClass,
    .queryfunc = labelModuleQuery,
    .acceptfunc = labelModuleAccept,
};
YClassRecord TestNodeClass = {
    .parent = &YThingClassRec,
    .number = 0xFFFF,
    .instanceSize = sizeof(TestNodeObject),
    .code = YCode('t', 'n'),
    .name = "testnode",
    .classfunc = labelNodeClass,
    .queryfunc = labelNodeQuery,
    .acceptfunc = labelNodeAccept,
};

namespace {
// The record hooks dereference this pointer, so they only work while a LabelRecordFile exists; the
// newest instance replaces any earlier one.
LabelRecordFile* recordFile = nullptr;

// failWrites makes every write return 0. A record with zero value and zero length is dropped
// unless forced, yet still reported as written.
int writeRecord(uint16_t type, uint32_t value, const void* payload, uint32_t length, int force) {
    LabelRecordFile& f = *recordFile;
    if (f.failWrites) return 0;
    if (!force && !value && !length) return 1;
    const auto* bytes = static_cast<const uint8_t*>(payload);
    f.records.push_back(LabelRecord{type, value, std::vector<uint8_t>(bytes, bytes + length)});
    return 1;
}

// Reads are counted from zero, so a failReadAt of 2 makes the third read raise
// YE_XBinaryReadFailed and return null.
void* readRecord(uint16_t* type, uint32_t* value, uint32_t* length, uint16_t expected) {
    LabelRecordFile& f = *recordFile;
    if (f.reads++ == f.failReadAt) {
        YErrorRaiseCode(YErrorCode(YE_XBinaryReadFailed, YSEV_E), "test/records", __LINE__, 0);
        return nullptr;
    }
    *type = expected;
    *value = *length = 0;
    if (f.next >= f.records.size() || (expected && f.records[f.next].type != expected))
        return YMemAlloc(0); // skipped by the writer: an empty record of the type asked for
    const LabelRecord& r = f.records[f.next++];
    *type = r.type;
    *value = r.value;
    *length = static_cast<uint32_t>(r.bytes.size());
    // The caller gets a fresh block holding a copy of the payload; an empty payload still gets a
    // block, with nothing copied into it.
    void* block = YMemAlloc(r.bytes.size());
    if (block && !r.bytes.empty()) std::memcpy(block, r.bytes.data(), r.bytes.size());
    return block;
}
} // namespace

// Swaps the process-wide YLabelRecords hooks to the in-memory pair; the destructor always puts the
// bile reader and writer back.
LabelRecordFile::LabelRecordFile() {
    recordFile = this;
    YLabelRecords = YLabelRecordIO{writeRecord, readRecord};
}

LabelRecordFile::~LabelRecordFile() {
    YLabelRecords = YLabelRecordIO{YBileWriteRecord, YBileRead};
    recordFile = nullptr;
}

// Both test classes pass through YClassInherit before mod_ is made with TestLabelModuleClass.
void LabelTest::SetUp() {
    ObjectTest::SetUp();
    YClassInherit(&TestLabelModuleClass);
    YClassInherit(&TestNodeClass);
    mod_ = NewModule();
}

void LabelTest::TearDown() {
    for (auto& [id, object] : links_) { // class-less records die without messages
        YHeader(object)->cls = nullptr;
        YObjectUnlock(id, object);
    }
    links_.clear();
    while (!modules_.empty()) DropModule(modules_.back().first);
    ObjectTest::TearDown();
}

// The module record is made directly, with its class set by hand and no create message, and stays
// locked in modules_ until DropModule. The object number is expected to be 1.
PK_ID LabelTest::NewModule() {
    PK_ID bits = YModuleAlloc(0);
    EXPECT_NE(bits, 0u);
    void* object = YObjectAlloc(bits, sizeof(YModuleObject)); // zeroed, locked
    EXPECT_NE(object, nullptr);
    YHeader(object)->cls = &TestLabelModuleClass;
    PK_ID id = YHeader(object)->id;
    EXPECT_EQ(YIdObject(id), 1u);
    modules_.emplace_back(id, object);
    return id;
}

// Unknown ids are ignored. The entry is erased before deletion so the list no longer names a dying
// module.
void LabelTest::DropModule(PK_ID module) {
    for (auto it = modules_.begin(); it != modules_.end(); ++it) {
        if (it->first != module) continue;
        void* object = it->second;
        modules_.erase(it);
        YObjectDelete(module, 0, 1, 0, 1);
        YObjectUnlock(module, object);
        return;
    }
}

// The default parent is the module object. A name defines a non-unique label bound to the node and
// stores it in the node, so releasing the node unbinds it.
PK_ID LabelTest::Node(const char* name, PK_ID parent) {
    YCreateArgs args;
    args.cls = &TestNodeClass;
    args.module = mod_;
    args.parent = parent ? parent : YIdModuleObject(mod_);
    PK_ID id = YObjectCreate(&args);
    EXPECT_NE(id, 0u);
    if (id && name) {
        PK_ID label = YLabelDefine(YIdModuleObject(id), name, id, 0);
        EXPECT_NE(label, 0u) << name;
        NodeOf(id)->label = label;
    }
    return id;
}

// A bare record with the link class and a cleared link part, sent no create message, and kept
// locked in links_ until TearDown.
PK_ID LabelTest::Link(const char* name) {
    void* object = YObjectAlloc(YIdModuleBits(mod_), sizeof(YLinkObject));
    EXPECT_NE(object, nullptr);
    *YLinkPartOf(object) = YLinkPart{}; // a link's queries read its part
    YHeader(object)->cls = &YLinkClassRec;
    PK_ID id = YHeader(object)->id;
    links_.emplace_back(id, object);
    if (name) {
        EXPECT_NE(YLabelDefine(mod_, name, id, 0), 0u) << name;
    }
    return id;
}

TestNodeObject* LabelTest::NodeOf(PK_ID id) {
    // The record stays where it is while the node lives: no test resizes a node.
    void* object = YObjectLock(id);
    YObjectUnlock(id, object);
    return static_cast<TestNodeObject*>(object);
}

// A module of 0 means mod_. Only modules held in modules_ are searched, so dropped or foreign
// modules yield null.
YLabelTable* LabelTest::Table(PK_ID module) {
    PK_ID id = YIdModuleObject(module ? module : mod_);
    for (auto& [m, object] : modules_)
        if (m == id) return static_cast<YModuleObject*>(object)->module.labels;
    return nullptr;
}

// A pending path on holder gets one step per name and index pair, appended in the order given.
uint32_t LabelTest::Path(PK_ID holder, const Steps& steps) {
    uint32_t handle = YPendingNew(holder, 0);
    EXPECT_NE(handle, 0u);
    for (const auto& [name, index] : steps)
        EXPECT_EQ(YPendingAppend(holder, handle, Label(name), index), 1) << name;
    return handle;
}

PK_ErrorCode LabelTest::TopError() const {
    std::vector<PK_ErrorCode> codes = Errors();
    return codes.empty() ? 0 : codes.front();
}

// The error array is walked from its last slot down, so codes[0] is first[count-1], and TopError
// returns that code or 0 when the stack is empty.
std::vector<PK_ErrorCode> LabelTest::Errors() const {
    const YErrorRecord* first = nullptr;
    std::vector<PK_ErrorCode> codes;
    for (int k = YErrorStackCount(&first); k-- > 0;) codes.push_back(first[k].code);
    return codes;
}
