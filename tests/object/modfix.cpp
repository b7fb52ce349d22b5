// The module fixture and the kid test classes.
#include "modfix.h"

#include "object/core/types.h"
#include "wsiheadless/headless.h"

namespace {
// Shared by every kid class; ModuleTest::SetUp empties it and KidLog hands it to the tests.
std::vector<std::string> kidLog;

KidObject* kid(void* object) {
    return static_cast<KidObject*>(object);
}

// Defines the label only when a name is given and the create succeeded, with the new object as its
// holder, in the module object its id belongs to; otherwise the object comes back as YThingCreate
// made it.
void* kidCreate(YCreateArgs* args) {
    void* object = YThingCreate(args);
    if (!object || !args->name) return object;
    PK_ID id = YHeader(object)->id;
    kid(object)->label = YLabelDefine(YIdModuleObject(id), args->name, id, 0);
    return object;
}

int kidClass(YMessage* msg) {
    KidObject* k = kid(msg->object);
    const char* name = YHeader(msg->object)->cls->name;
    switch (msg->number) {
    case YM_CREATE:
        // A scope of 0 is stored as 3.
        k->scope = msg->scope ? msg->scope : 3;
        if (msg->parent) {
            int position = YPOS_APPEND;
            // A parent that refuses the child makes the whole create fail.
            if (!YObjectAcceptChild(msg->parent, msg->id, &position, 0)) return 0;
            k->parent = msg->parent;
        }
        break;
    case YM_RELEASEDATA:
        // Children are deleted before the vector is cleared, then the kid leaves its parent and
        // drops its label holder.
        YObjectDeleteList(&k->children);
        YIdVecClear(&k->children, &msg->id);
        if (k->parent) {
            int position = YPOS_REMOVE;
            YObjectAcceptChild(k->parent, msg->id, &position, 0);
            k->parent = 0;
        }
        if (k->label) YLabelUnbind(k->label, msg->id);
        k->label = 0;
        break;
    // These three messages are logged and answered here, so the thing class never receives them.
    case YM_START: kidLog.push_back(std::string("start ") + name); return 1;
    case YM_STOP: kidLog.push_back(std::string("stop ") + name); return 1;
    case YM_RESOURCE: kidLog.push_back(std::string("resource ") + name); return 1;
    default: break;
    }
    return YThingClassFunc(msg);
}

intptr_t kidQuery(void* object, PK_Attribute q, intptr_t arg) {
    KidObject* k = kid(object);
    switch (q) {
    case YA_scope: return k->scope;
    case YA_parent: return k->parent;
    case YA_label:
        // When `arg` is given, it is taken as the address of a word that receives
        // `labelFromModel`; the label itself is the result.
        if (arg) *reinterpret_cast<intptr_t*>(arg) = k->labelFromModel;
        return k->label;
    case YA_MasterImport: return k->master;
    case YA_NamedImport: // a default module asks the module it belongs to
        return YObjectQuery(YIdModuleObject(k->header.id), q, arg);
    default: return YThingQuery(object, q, arg);
    }
}

// Insertion and removal both go through YIdVecUpdate, which reads the requested position from
// `position`.
int kidAccept(void* object, PK_ID child, int* position, intptr_t) {
    KidObject* k = kid(object);
    return YIdVecUpdate(&k->children, &k->header.id, child, position, nullptr);
}

int kidParent(void* object, PK_ID parent, int* position, intptr_t) {
    return YThingSetParent(object, &kid(object)->parent, parent, position);
}

// The kid classes share every function and differ only in name, code and datatype; all of them are
// flagged for start and stop messages.
constexpr YClassRecord kidClassOf(const char* name, uint16_t code, uint8_t datatype) {
    return YClassRecord{
        .parent = &YThingClassRec,
        .number = 0xFFFF,
        .instanceSize = sizeof(KidObject),
        .code = code,
        .name = name,
        .datatype = datatype,
        .flags = YCF_STARTSTOP,
        .createfunc = kidCreate,
        .classfunc = kidClass,
        .queryfunc = kidQuery,
        .acceptfunc = kidAccept,
        .parentfunc = kidParent,
    };
}
} // namespace

YClassRecord KidObjectClass = kidClassOf("kidobject", YCode('k', 'o'), 33);
YClassRecord KidTimerClass = kidClassOf("kidtimer", YCode('k', 't'), 43);
YClassRecord KidRecordClass = kidClassOf("kidrecord", YCode('k', 'r'), 47);
YClassRecord KidFormClass = kidClassOf("kidform", YCode('k', 'f'), 59);
YClassRecord KidColorClass = kidClassOf("kidcolor", YCode('k', 'c'), 34);
YClassRecord KidTextClass = kidClassOf("kidtext", YCode('k', 'x'), 40);
YClassRecord KidImportClass = kidClassOf("kidimport", YCode('k', 'i'), 51);
YClassRecord KidDefmodClass = kidClassOf("kiddefmod", YCode('k', 'd'), 53);
YClassRecord KidMessageClass = kidClassOf("kidmessage", YCode('k', 'm'), 60);
YClassRecord KidFontClass = kidClassOf("kidfont", YCode('k', 'n'), 36);

std::vector<std::string>& KidLog() {
    return kidLog;
}

// Each kid class is passed through YClassInherit after the base setup, and every test starts with
// an empty log.
void ModuleTest::SetUp() {
    ObjectTest::SetUp();
    for (YClassRecord* r :
         {&KidObjectClass, &KidTimerClass, &KidRecordClass, &KidFormClass, &KidColorClass,
          &KidTextClass, &KidImportClass, &KidDefmodClass, &KidMessageClass, &KidFontClass})
        YClassInherit(r);
    kidLog.clear();
}

// The last entry is deleted on each pass until the list is empty, so each delete must take the
// object off its list for the loop to end.
void ModuleTest::TearDown() {
    // Whatever a test left listed goes, as the engine's shut-down would take it.
    for (const YIdVector* vec : {YRootTopObjects(), YRootModules()})
        while (vec->count) YObjectDelete(vec->data[vec->count - 1], 0, 1, 0, 1);
    ObjectTest::TearDown();
}

PK_ID ModuleTest::NewModule(const char* name, YClassRecord* cls, PK_ID parent) {
    YCreateArgs args;
    args.cls = cls;
    args.name = name;
    args.parent = parent;
    return YObjectCreate(&args);
}

PK_ID ModuleTest::Kid(PK_ID parent, YClassRecord* cls, int scope, const char* name) {
    YCreateArgs args;
    args.cls = cls;
    args.module = YIdModuleObject(parent);
    args.parent = parent;
    args.scope = scope;
    args.name = name;
    // Any scope other than 1 goes through the generic create.
    if (scope != 1) return YObjectCreate(&args);
    // The generic create asks the module for its default of a registered class; a kid's
    // default is made the way the module makes one.
    void* object = cls->createfunc(&args);
    if (!object) return 0;
    PK_ID id = YHeader(object)->id;
    YObjectUnlock(id, object);
    // An id that is no longer live after the unlock gives 0.
    return YObjectIsLive(id) ? id : 0;
}

// The pointer is returned after the unlock, so it stays usable only while references keep the
// object alive.
KidObject* ModuleTest::KidOf(PK_ID id) {
    void* object = YObjectLock(id);
    YObjectUnlock(id, object); // alive through its references
    return kid(object);
}

// Same lock-and-release pattern as KidOf; the object must belong to the module class for the cast
// to hold.
YModulePart* ModuleTest::PartOf(PK_ID module) {
    void* object = YObjectLock(module);
    YObjectUnlock(module, object);
    return &static_cast<YModuleObject*>(object)->module;
}

const YIdVector* ModuleTest::Vec(PK_ID module, PK_Attribute query) {
    return reinterpret_cast<const YIdVector*>(YObjectQuery(module, query, 0));
}

// The setter gets the address of this local copy, so `out` receives whatever it wrote back, such
// as changed flags.
int ModuleTest::Set(PK_ID id, PK_Attribute attr, YValue value, const YValue* index, YValue* out) {
    int ok = YObjectSetValue(id, attr, nullptr, index, &value, 0, 0, 0);
    if (out) *out = value;
    return ok;
}

int ModuleTest::Get(PK_ID id, PK_Attribute attr, YValue* out, const YValue* index) {
    return YObjectGetValue(id, attr, nullptr, index, out, 0);
}

// At most one code is asked for; when the stack is empty, the code stays 0.
PK_ErrorCode ModuleTest::TopError() const {
    PK_ErrorCode code = 0;
    YErrorStackCodes(&code, 1);
    return code;
}
