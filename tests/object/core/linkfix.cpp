#include "linkfix.h"

#include "file/ffao.h"
#include "object/core/import.h"

namespace {
FakeImportObject* fakeOf(void* object) {
    return static_cast<FakeImportObject*>(object);
}

// Create, release and destroy messages update the link list and then fall through to
// YThingClassFunc. A set of `.static` is stored and answered with 1 without being passed on.
int fakeClass(YMessage* msg) {
    FakeImportObject* f = fakeOf(msg->object);
    switch (msg->number) {
    case YM_CREATE: f->links = YIdVector{}, f->definition = 0, f->isStatic = 0; break;
    case YM_SETVAL:
        if (msg->attribute != YA_static) break;
        f->isStatic = msg->value.v.i;
        return 1;
    case YM_RELEASEREFS: YObjectReleaseRefsList(&f->links); break;
    case YM_RELEASEDATA:
        // The links' data is released first, then the list itself is cleared.
        YObjectReleaseDataList(&f->links, msg->id);
        YIdVecClear(&f->links, &msg->id);
        break;
    case YM_DESTROY: YIdVecClear(&f->links, &msg->id); break;
    default: break;
    }
    return YThingClassFunc(msg);
}

intptr_t fakeQuery(void* object, PK_Attribute query, intptr_t arg) {
    return query == YA_Definition ? fakeOf(object)->definition : YThingQuery(object, query, arg);
}

// Every accepted child goes into the link list at `position`, so the list is also where the links
// hold their references.
int fakeAccept(void* object, PK_ID child, int* position, intptr_t) {
    return YIdVecUpdate(&fakeOf(object)->links, &YHeader(object)->id, child, position, nullptr);
}

int fakePrintId(void*, unsigned, YStream* s, PK_ID) {
    YStreamPuts(s, "Imp");
    return 1;
}
} // namespace

YClassRecord FakeImportClass = {
    .parent = &YImportClassRec,
    .number = 0xFFFF,
    .instanceSize = sizeof(FakeImportObject),
    .code = YCode('f', 'i'),
    .name = "fakeimport",
    .createfunc = YThingCreate,
    .classfunc = fakeClass,
    .printidfunc = fakePrintId,
    .queryfunc = fakeQuery,
    .acceptfunc = fakeAccept,
};

void LinkTest::SetUp() {
    ModuleTest::SetUp();
    YClassInherit(&FakeImportClass);
    d_ = NewModule("D");
    ASSERT_NE(d_, 0u);
    YCreateArgs args;
    args.cls = &YDefmoduleClassRec;
    args.module = d_;
    args.parent = d_;
    args.name = "NDef";
    def_ = YObjectCreate(&args);
    ASSERT_NE(def_, 0u) << TopError();
    n_ = NewModule("N", &YModuleClassRec, def_);
    ASSERT_NE(n_, 0u) << TopError();
    real_ = Kid(n_, &KidObjectClass, 3, "Button");
    ASSERT_NE(real_, 0u);

    YCreateArgs importArgs;
    importArgs.cls = &FakeImportClass;
    importArgs.module = d_;
    void* object = YThingCreate(&importArgs);
    ASSERT_NE(object, nullptr);
    imp_ = YHeader(object)->id;
    fakeOf(object)->definition = def_;
    int position = YPOS_APPEND;
    // The import is appended to D's children and then unlocked; NewLink relies on its ID.
    ASSERT_TRUE(YObjectAcceptChild(d_, imp_, &position, 0));
    YObjectUnlock(imp_, object);
    link_ = NewLink("Button", YCode('P', 'B'));
    ASSERT_NE(link_, 0u) << TopError();
}

PK_ID LinkTest::NewLink(const char* name, uint16_t code, int scope, PK_ID parent) {
    YCreateArgs args;
    args.cls = &YLinkClassRec;
    args.module = d_;
    args.parent = parent ? parent : imp_;
    args.name = name;
    args.scope = scope;
    // Calls the link class's create function directly; any failure below returns 0 instead of
    // asserting.
    void* object = YLinkClassRec.createfunc(&args);
    if (!object) return 0;
    PK_ID id = YHeader(object)->id;
    YObjectUnlock(id, object);
    // Every link's interface is the import. A zero `code` leaves `.LinkClass` unset.
    if (!Set(id, YA_Interface, YValueId(imp_, DT_import))) return 0;
    if (code && !Set(id, YA_LinkClass, YValueInt(code, DT_class))) return 0;
    return id;
}

void LinkTest::Pair(PK_ID link, PK_ID real) {
    // Writes both directions, so the link's partner is the real object and the real object's
    // partner is the link.
    for (auto [one, other] : {std::pair{link, real}, std::pair{real, link}}) {
        void* object = YObjectLock(one);
        YHeader(object)->partner = other;
        YObjectUnlock(one, object);
    }
}

PK_ID LinkTest::PartnerOf(PK_ID id) {
    return static_cast<PK_ID>(YObjectQuery(id, YA_link, 0));
}

std::string LinkTest::Id(PK_ID id, unsigned flags) {
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    YObjectPrintId(id, flags, s);
    std::string text = StreamText(s);
    YStreamClose(s);
    return text;
}
