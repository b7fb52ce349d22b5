// The rule fixture's classes and helpers.
#include "rulefix.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "file/alloc.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "format/script/parser.h"
#include "format/script/scan.h"
#include "object/core/module.h"
#include "rule/event/evqueue.h"
#include "wsiheadless/headless.h"

namespace {
// Picks the child list by the object's class: a module object keeps its children in its module's
// Child list, and any other object is treated as a RuleOwnerObject with its own vector. Both
// fixture classes share the callbacks below, so every one of them reaches the children through
// here.
YIdVector& childrenOf(void* object) {
    if (YHeader(object)->cls == &RuleModuleClass)
        return static_cast<YModuleObject*>(object)
            ->module.lists[static_cast<unsigned>(YModuleList::Child)];
    return static_cast<RuleOwnerObject*>(object)->children;
}

// A position of YPOS_REMOVE removes the child; any other position inserts it there and writes back
// the index the insert returned, so the caller learns where the child landed. Returns 1 on success
// and 0 when the vector call returns 0.
int accept(void* object, PK_ID child, int* position, intptr_t) {
    YIdVector& vec = childrenOf(object);
    PK_ID* owner = &YHeader(object)->id;
    if (*position == YPOS_REMOVE) return YIdVecRemove(&vec, owner, child, nullptr) != 0;
    int at = YIdVecInsert(&vec, owner, child, *position);
    if (at) *position = at;
    return at != 0;
}

// Children that are the old object (or dying, when asked) are dropped; the others are told.
void remap(YMessage* msg) {
    YIdVector& vec = childrenOf(msg->object);
    // The loop walks a copy because removals change vec while it runs; walking vec itself would
    // skip the entry that follows each removed one.
    std::vector<PK_ID> snapshot(vec.data, vec.data + vec.count);
    // One local count is handed by address to every child's replace call, so whatever one call
    // takes from it is seen by the next, while msg->remaining itself stays as it was.
    int32_t left = msg->remaining;
    for (PK_ID child : snapshot) {
        // Each child removed adds one to resultWord; dying children are dropped only when mode is
        // nonzero.
        if (child == msg->oldId || (msg->mode && YObjectIsDying(child))) {
            if (YIdVecRemove(&vec, &msg->id, child, nullptr)) ++msg->resultWord;
            continue;
        }
        // Only live children that are not dying are asked to re-point their own references, and
        // their counts add to resultWord.
        if (YObjectIsLive(child) && !YObjectIsDying(child))
            msg->resultWord +=
                YObjectReplaceRef(child, msg->oldId, msg->newId, &left, 0, msg->mode ? 1 : 0);
    }
}

void dropChildren(YIdVector& vec, PK_ID owner) {
    // The owner's list is emptied before any unref runs, so code reached from YObjectUnref already
    // sees no children; the old array is freed afterwards.
    YIdVector old = vec;
    vec = YIdVector{};
    for (uint16_t k = 0; k < old.count; ++k) YObjectUnref(old.data[k], owner);
    YMemFree(old.data);
}

// Whatever the message, it goes on to YThingClassFunc afterwards, so the base class also handles
// remap, release and destroy.
int classFunc(YMessage* msg) {
    switch (msg->number) {
    case YM_REMAP: remap(msg); break;
    case YM_RELEASEREFS: dropChildren(childrenOf(msg->object), msg->id); break;
    case YM_DESTROY:
        if (YHeader(msg->object)->cls == &RuleModuleClass) {
            auto* m = static_cast<YModuleObject*>(msg->object);
            // The pointer is cleared after the free so nothing later reaches the freed table
            // through the module.
            YLabelTableFree(m->module.labels);
            m->module.labels = nullptr;
        }
        break;
    default: break;
    }
    return YThingClassFunc(msg);
}

intptr_t query(void* object, PK_Attribute q, intptr_t arg) {
    // The vector's address comes back as an integer; listOf casts it back to read the entries.
    if (q == YA_ChildVec) return reinterpret_cast<intptr_t>(&childrenOf(object));
    if (q == YA_parent && YHeader(object)->cls == &RuleOwnerClass)
        return static_cast<RuleOwnerObject*>(object)->parent;
    return YThingQuery(object, q, arg);
}

int setParent(void* object, PK_ID parent, int* position, intptr_t) {
    return YThingSetParent(object, &static_cast<RuleOwnerObject*>(object)->parent, parent,
                           position);
}

// An owner created without a parent is returned unattached; if attaching to the parent fails, the
// new object is unlocked and the caller gets null.
void* createOwner(YCreateArgs* args) {
    void* object = YThingCreate(args);
    if (!object || !args->parent) return object;
    int position = YPOS_APPEND;
    if (!setParent(object, args->parent, &position, 0)) {
        YObjectUnlock(YHeader(object)->id, object);
        return nullptr;
    }
    return object;
}
} // namespace

YClassRecord RuleOwnerClass = {
    .parent = &YThingClassRec,
    .number = 0xFFFF,
    .instanceSize = sizeof(RuleOwnerObject),
    .code = YCode('r', 'o'),
    .name = "ruleowner",
    .eventMask = kOwnerEvents,
    .createfunc = createOwner,
    .classfunc = classFunc,
    .queryfunc = query,
    .acceptfunc = accept,
    .parentfunc = setParent,
};
// This class has no create or parent callback: NewModule builds its objects by allocating them and
// setting the class by hand.
YClassRecord RuleModuleClass = {
    .parent = &YModuleClassRec,
    .number = 0xFFFF,
    .instanceSize = sizeof(YModuleObject),
    .code = YCode('r', 'M'),
    .name = "rulemodule",
    .eventMask = YEB_START | YEB_FINISH,
    .flags = YCF_LABELS,
    .classfunc = classFunc,
    .queryfunc = query,
    .acceptfunc = accept,
};

// Classes are initialised before the two fixture records inherit, and the event services are reset
// so a replacement made by an earlier test does not carry over; the module comes last because it
// needs RuleModuleClass.
void RuleTest::SetUp() {
    EngineTest::SetUp();
    YClassInit();
    YClassInherit(&RuleOwnerClass);
    YClassInherit(&RuleModuleClass);
    YiHeadlessReset();
    YEventServices = YEventServicesDefault;
    mod_ = NewModule();
}

void RuleTest::TearDown() {
    // Modules go in reverse order of creation, each deleted and then unlocked from the lock
    // NewModule kept; afterwards no module may remain.
    while (!modules_.empty()) {
        auto [id, object] = modules_.back();
        modules_.pop_back();
        YObjectDelete(id, 0, 1, 0, 1);
        YObjectUnlock(id, object);
    }
    EXPECT_EQ(YModuleCount(), 0u) << "objects left alive";
    EngineTest::TearDown();
}

PK_ID RuleTest::NewModule() {
    PK_ID bits = YModuleAlloc(0);
    EXPECT_NE(bits, 0u);
    // No create path runs here, so the class is set by hand on the zeroed object, which stays
    // locked until TearDown.
    void* object = YObjectAlloc(bits, sizeof(YModuleObject)); // zeroed, locked
    EXPECT_NE(object, nullptr);
    YHeader(object)->cls = &RuleModuleClass;
    PK_ID id = YHeader(object)->id;
    modules_.emplace_back(id, object);
    return id;
}

PK_ID RuleTest::Owner(PK_ID parent) {
    YCreateArgs args;
    args.cls = &RuleOwnerClass;
    args.module = mod_;
    args.parent = parent ? parent : mod_;
    PK_ID id = YObjectCreate(&args);
    EXPECT_NE(id, 0u);
    return id;
}

PK_ID RuleTest::EventRule(PK_ID owner) {
    YCreateArgs args;
    args.cls = &YRuleClassRec;
    args.module = mod_;
    // With no owner given, each call makes a fresh owner under the module.
    args.parent = owner ? owner : Owner();
    PK_ID id = YObjectCreate(&args);
    EXPECT_NE(id, 0u);
    return id;
}

PK_ID RuleTest::NamedRule(const char* name, PK_ID parent) {
    YCreateArgs args;
    args.cls = &YRuleClassRec;
    args.module = mod_;
    args.parent = parent ? parent : mod_;
    args.name = name;
    PK_ID id = YObjectCreate(&args);
    EXPECT_NE(id, 0u);
    return id;
}

int RuleTest::Set(PK_ID id, PK_Attribute attr, YValue value, const YValue* index) {
    return YObjectSetValue(id, attr, nullptr, index, &value, 0, 0, 0);
}

int RuleTest::Get(PK_ID id, PK_Attribute attr, YValue* out, const YValue* index) {
    return YObjectGetValue(id, attr, nullptr, index, out, 0);
}

YRulePart* RuleTest::Part(PK_ID rule) {
    void* object = YObjectLock(rule);
    // The pointer is kept after the unlock; it stays usable because the parent holds a reference.
    // A non-rule fails the expectation and yields null.
    YObjectUnlock(rule, object); // the parent's reference keeps it where it is
    YRuleObject* r = YRuleOf(object);
    EXPECT_NE(r, nullptr);
    return r ? &r->rule : nullptr;
}

PK_ID ParsedRuleTest::ReadRule(PK_ID dialog, const std::string& text) {
    YStream* s = YStreamOpenMemory(text.data(), text.size(), YSM_TEXT);
    PK_ID rule = YParseRule(s, YIdModuleObject(dialog), 0, 1);
    YStreamClose(s);
    return rule;
}

std::string inWindow(const std::string& rule) {
    return "dialog D\nwindow W\n{\n    integer M := 0;\n    pushbutton B\n    {\n    }\n" + rule +
           "}\n";
}

std::string selectRule(const std::string& statements) {
    return "on select\n{\n    variable integer A, B, C;\n" + statements + "\n}\n";
}

std::vector<PK_ID> listOf(PK_ID owner, PK_Attribute list) {
    auto* vec = reinterpret_cast<const YIdVector*>(YObjectQuery(owner, list, 0));
    return vec ? std::vector<PK_ID>(vec->data, vec->data + vec->count) : std::vector<PK_ID>{};
}

std::string dataText(const std::string& name) {
    // The path is found from this source file's own location: two levels up, then format/data. A
    // missing file gives an empty string.
    auto path = std::filesystem::path(__FILE__).parent_path().parent_path() / "format" / "data";
    std::ifstream in(path / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Show(const YValue& v) {
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    YStreamPrintf(s, "$V", &v);
    std::string text = StreamText(s);
    YStreamClose(s);
    return text;
}

YEventRecord objectEvent(PK_ID id, uint32_t bits, PK_ID accel) {
    // Starting from the template gives every field that is not set here its default.
    YEventRecord r = YEventTemplate();
    r.id = id;
    r.bits = bits;
    r.accel = accel;
    return r;
}
