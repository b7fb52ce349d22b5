// The `application` class: creation under its parent with its label, the messages of its
// life (defaults, copies, the two release stages, start and stop, resolving and rebasing the
// passed attributes, method calls) and its class record with the passed-attribute table.
#include "object/decl/appl.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "file/alloc.h"
#include "file/error.h"
#include "file/ffao.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/types.h"
#include "object/decl/appl_int.h"
#include "object/decl/passattr.h"

using namespace yappl;

// Every slot starts null and only a binding would fill it; applCallMethod and setExtEvent each
// check their slot before calling it.
YApplHooks YApplHook = {};

namespace {
// All-zero part: YM_CREATE copies it over an application made without a source, so a new
// application has no flags, no passed strings, no label and no parent. The class record also names
// it as the class defaults.
const YApplPart kClassDefaults = {};

// Undoes a failed creation. It unbinds any label that defineLabel bound, clears the field and
// unlocks the object. It then answers null, so YApplCreate can return its result directly.
void* applAbandon(void* object) {
    PK_ID id = ownId(object);
    YApplPart* p = part(object);
    if (p->label) YLabelUnbind(p->label, id);
    p->label = 0;
    YObjectUnlock(id, object);
    return nullptr;
}

// The label of a new application: a parent with another child of that name refuses it (a
// warning, and the application goes without); a label that cannot be made fails creation.
bool defineLabel(void* object, const YCreateArgs* args) {
    PK_ID id = ownId(object);
    PK_ID module = YIdModuleObject(id);
    YApplPart* p = part(object);
    // With no name, a label is made only when YCREATE_FLAG0 is set: a dummy label of the module,
    // bound to the new id. If making or binding it fails, the answer is whether Y_RAISE returned
    // nonzero.
    if (!args->name || !*args->name) {
        if (!(args->flags & YCREATE_FLAG0)) return true;
        PK_ID dummy = YLabelCreateDummy(module);
        if (!dummy || !YLabelBind(dummy, id, 0)) return Y_RAISE(YE_XLabelCreateFailed, 0) != 0;
        p->label = dummy;
        return true;
    }
    // The label is defined and bound before the parent is asked. If the parent's YA_CheckChild
    // query refuses it, it is unbound again and creation still succeeds.
    PK_ID label = YLabelDefine(module, args->name, id, 0);
    if (!label) return Y_RAISE(YE_XLabelCreateFailed, 0) != 0;
    if (args->parent && !YObjectQuery(args->parent, YA_CheckChild, static_cast<intptr_t>(label))) {
        YReport('W', "Object '$I' has another child or attribute with label %s, ignored label",
                args->parent, YLabelName(label));
        YLabelUnbind(label, id);
        return true;
    }
    p->label = label;
    return true;
}

char* applCopyOf(const char* text) {
    return text ? YMemStrdup(text) : nullptr;
}

// The values of the source; the copy keeps its own label and place.
int applCopy(YMessage* msg) {
    // The parent class copies first; if it fails, this part is left untouched and the copy answers
    // 0.
    if (!parentClass()->classfunc(msg)) return 0;
    YObjectLockGuard source(msg->source);
    const YApplPart& from = *part(source.object());
    YApplPart* to = part(msg->object);
    // The target's passed strings are released before the block is overwritten. YAPF_ACTIVE is
    // dropped, so a copy starts inactive while its other flags carry over.
    YPassattrFreeStrings(msg->object, to);
    to->flags = from.flags & ~uint32_t{YAPF_ACTIVE};
    to->passed = from.passed;
    // The struct copy above shares the source's pointers. Each of the eight string slots is
    // replaced by its own duplicate (null stays null), so the two objects hold separate strings;
    // the integer slots need no such step.
    for (char** s : {&to->passed.transport, &to->passed.connect, &to->passed.exec,
                     &to->passed.username, &to->passed.password, &to->passed.transaction,
                     &to->passed.abendcode, &to->passed.systemname})
        *s = applCopyOf(*s);
    return 1;
}

// The parent lets it go, and its label goes.
void applReleaseData(YMessage* msg) {
    YApplPart* p = part(msg->object);
    // The label is unbound only while the module object is still live. The field is cleared in
    // either case, so later stages see no label.
    YObjectLeaveParent(msg->id, &p->parent, true);
    if (p->label && YObjectIsLive(YIdModuleObject(msg->id))) YLabelUnbind(p->label, msg->id);
    p->label = 0;
}

void applRebase(YMessage* msg) {
    YApplPart* p = part(msg->object);
    // Only a label with a nonzero YIdModule is rebased; the parent is rebased whenever it is set,
    // and the passed attributes follow through YPassattrRebase.
    if (p->label && YIdModule(p->label)) p->label = YIdRebased(p->label, msg->moduleBits);
    if (p->parent) p->parent = YIdRebased(p->parent, msg->moduleBits);
    YPassattrRebase(msg->object, p);
}

// An exact, case-sensitive compare: a null transport or "cics" is not CICS.
bool applIsCics(const YApplPart* p) {
    return p->passed.transport && std::strcmp(p->passed.transport, "CICS") == 0;
}

// Method calls go to the CICS binding's handler; this build has none.
int applCallMethod(YMessage* msg) {
    // The result is cleared first, so every failing path leaves a void value behind.
    if (msg->result) *msg->result = YValue{};
    if (!applIsCics(part(msg->object))) {
        YReport('E', "Method calls only allowed for applications with .transport = \"CICS\".");
        return 0;
    }
    if (YApplHook.method)
        return YApplHook.method(msg->id, msg->attribute, msg->argc, msg->args, msg->result);
    YReport('E', "No CICS method handler installed, method call failed.");
    return 0;
}

// Deactivation at destruction and at stop; edit mode leaves the application alone.
bool mayActivate(YMessage* msg) {
    // YM_START uses this too: at start an application is switched on only if its .active flag was
    // already set.
    return (part(msg->object)->flags & YAPF_ACTIVE) && !editable(msg->object);
}
} // namespace

void* YApplCreate(YCreateArgs* args) {
    // Every failure after this point goes through applAbandon and answers null.
    void* object = parentClass()->createfunc(args);
    if (!object) return nullptr;
    if (!defineLabel(object, args)) return applAbandon(object);
    if (args->parent) {
        // The parent's accept step may refuse the child. The parent id is stored only after
        // acceptance, so a refused application never keeps a parent.
        int position = YPOS_APPEND;
        if (!YObjectAcceptChild(args->parent, ownId(object), &position, 0))
            return applAbandon(object);
        part(object)->parent = args->parent;
    }
    return object;
}

int YApplClassFunc(YMessage* msg) {
    YApplPart* p = part(msg->object);
    switch (msg->number) {
    case YM_CREATE:
        // Only an object made without a source is reset to the defaults. The window-system part,
        // when there is one, always starts with no connection.
        if (!msg->source) *p = kClassDefaults;
        if (YApplWsi* w = wsiOf(msg->object)) w->connection = 0;
        break;
    case YM_DESTROY:
        // Deactivation runs before the strings are released and before the parent class sees the
        // message.
        if (mayActivate(msg)) YApplActivate(msg->id, 0);
        YPassattrFreeStrings(msg->object, p);
        break;
    case YM_SETVAL: return setAttribute(msg);
    case YM_GETVAL: return getAttribute(msg);
    case YM_COPY: return applCopy(msg);
    case YM_REMAP:
        // The count YPassattrReplaceRef answers is added to resultWord, which then goes on to the
        // parent class after the break.
        msg->resultWord += static_cast<uint32_t>(YPassattrReplaceRef(
            msg->object, p, msg->newId, msg->oldId, static_cast<int>(msg->mode), 0));
        break;
    case YM_RELEASEDATA: applReleaseData(msg); break;
    case YM_RELEASEREFS:
        // The parent class releases first and its answer is dropped; this message always answers
        // 0.
        parentClass()->classfunc(msg);
        YPassattrReleaseRefs(msg->object, p);
        return 0;
    case YM_START:
        if (mayActivate(msg)) YApplActivate(msg->id, 1);
        // YM_START and YM_STOP answer 1 and never reach the parent class.
        return 1;
    case YM_STOP:
        if (mayActivate(msg)) {
            YApplActivate(msg->id, 0);
            p->flags &= ~uint32_t{YAPF_ACTIVE};
        }
        return 1;
    case YM_FINISH: {
        // Resolution runs first, and the parent class runs even when resolution fails. The message
        // succeeds only when YPassattrResolve answered 0 and the parent class answered nonzero.
        const bool resolved = YPassattrResolve(msg->object, p) == 0;
        return parentClass()->classfunc(msg) && resolved;
    }
    case YM_REBASE: applRebase(msg); break;
    case YM_CALLMETHOD: return applCallMethod(msg);
    default: break;
    }
    return parentClass()->classfunc(msg);
}

int YApplSetParent(void* object, PK_ID parent, int* position, intptr_t) {
    return YThingSetParent(object, &part(object)->parent, parent, position);
}

namespace {
// The passed attributes, in the order of their slots.
#define YPA_SLOT(f) static_cast<uint32_t>(offsetof(YApplPart, passed.f))
// Each entry's slot is its field's byte offset inside YApplPart. The entry order follows
// YApplPassed, and YPassattrFind searches this table through the class record for setAttribute and
// getAttribute.
constexpr YPassattrEntry kPassed[] = {
    {YA_transport, DT_string, YCode('t', ','), 1, 0, YPA_SLOT(transport), nullptr, 0, 0},
    {YA_connect, DT_string, YCode('o', ','), 1, 0, YPA_SLOT(connect), nullptr, 0, 0},
    {YA_exec, DT_string, YCode('e', ','), 1, 0, YPA_SLOT(exec), nullptr, 0, 0},
    {YA_username, DT_string, YCode('U', ','), 1, 0, YPA_SLOT(username), nullptr, 0, 0},
    {YA_password, DT_string, YCode('p', ','), 1, 0, YPA_SLOT(password), nullptr, 0, 0},
    {YA_transaction, DT_string, YCode('r', ','), 1, 0, YPA_SLOT(transaction), nullptr, 0, 0},
    {YA_extended, DT_boolean, 0, 0, 0, YPA_SLOT(extended), nullptr, 0, 0},
    {YA_abendcode, DT_string, YCode('b', ','), 0, 0, YPA_SLOT(abendcode), nullptr, 0, 0},
    {YA_returncode, DT_integer, 0, 0, 0, YPA_SLOT(returncode), nullptr, 0, 0},
    {YA_luwtoken, DT_integer, 0, 0, 0, YPA_SLOT(luwtoken), nullptr, 0, 0},
    {YA_systemname, DT_string, YCode('n', ','), 0, 0, YPA_SLOT(systemname), nullptr, 0, 0},
    {YA_storagemode, DT_integer, YCode('m', ','), 1, 0, YPA_SLOT(storagemode), nullptr, 0, 0},
};
#undef YPA_SLOT
// Twelve entries, one per field of YApplPassed; passCount in the class record is taken from this
// same array.
static_assert(std::size(kPassed) == 12);
} // namespace

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YApplicationClassRec = {
    .parent = &YUserdataClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YApplObject),
    .wsiSize = sizeof(YApplWsi),
    .code = YCode('A', 'P'),
    .name = "application",
    .eventMask = YEB_START | YEB_FINISH,
    .datatype = DT_application,
    .flags = YCF_TOPLEVEL | YCF_STARTSTOP,
    .fields = YApplFields,
    .fieldCount = YAPPL_FIELDS,
    .createfunc = YApplCreate,
    .classfunc = YApplClassFunc,
    .printidfunc = YApplPrintId,
    .queryfunc = YApplQuery,
    .acceptfunc = YApplAccept,
    .parentfunc = YApplSetParent,
    .classdefaults = &kClassDefaults,
    .passCount = static_cast<uint16_t>(std::size(kPassed)),
    .passTable = kPassed,
};
