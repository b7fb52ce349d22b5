// Slot calls: lock the object, call one slot of its class record, unlock. Queries, the
// printing of identities and scripts, children and parents, binary writing, the child
// search and clipboard actions.
#include "file/error.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "object/core/clipboard.h"
#include "object/core/dispatch_int.h"
#include "object/core/evservices.h"
#include "object/core/label.h"
#include "object/core/types.h"

using namespace ydispatch;

namespace {
YPrintIdHook printHook = nullptr;
// Set by YChildSearchNewLabel and read by the child search.
PK_ID dispcallNewLabel = 0; // a label no object carries yet (one engine thread)

constexpr unsigned kQuickModules = 16; // more modules: the walk is cheaper than the look
// When one of these bits is set and a hook is installed, the hook prints around the identity and
// the bits are stripped for the class.
constexpr unsigned kPrintHookBits = 0x180;
// Partial print: only exported objects, modules and applications are printed, each followed by a
// newline.
constexpr unsigned kPartialPrint = 0x400;
} // namespace

// Plain lock by ID, not tryLock.
intptr_t YObjectQuery(PK_ID id, PK_Attribute query, intptr_t arg) {
    YObjectLockGuard held(id);
    return classOf(held)->queryfunc(held.object(), query, arg);
}

// Returns the previous hook, so the caller can put it back.
YPrintIdHook YObjectSetPrintHook(YPrintIdHook hook) {
    YPrintIdHook old = printHook;
    printHook = hook;
    return old;
}

void YObjectPrintId(PK_ID id, unsigned flags, YStream* s) {
    YObjectLockGuard held = YObjectLockGuard::tryLock(id);
    if (!held) {
        YStreamPuts(s, "<Unknown ID>");
        return;
    }
    bool hooked = (flags & kPrintHookBits) && printHook;
    if (hooked) printHook(id, flags, s, 0);
    // The hook is called with `after` 0 before and 1 after the class's print. The current rule is
    // passed to the class.
    classOf(held)->printidfunc(held.object(), hooked ? flags & ~kPrintHookBits : flags, s,
                               YCurrentRule());
    if (hooked) printHook(id, flags, s, 1);
}

int YObjectPrintScript(PK_ID id, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    bool full = !(flags & kPartialPrint);
    // An object of a binary module prints only a placeholder, and only in full mode.
    if (YModuleIsBinary(id)) {
        if (full) YStreamPrintf(s, "<binary object $#2I>\n", id);
        return 1;
    }
    YObjectLockGuard held(id);
    YClassRecord* cls = classOf(held);
    bool exported = YHeader(held.object())->flags & YOH_EXPORTED;
    if (!full && !exported && cls != &YModuleClassRec && cls != &YApplicationClassRec) return 1;
    // Bits 1 to 4 are cleared and bit 0 is set for every print that follows.
    flags = (flags & ~0x1Eu) | 1;
    PK_ID own = YIdModuleObject(id);
    if (!module) module = own;
    if (module == own) {
        int result = cls->printfunc(held.object(), s, context ? context : id, flags, module);
        if (!full) YStreamPutc(s, '\n');
        return result;
    }
    if (!full) return 1;
    // An object printed from another module is printed in full unless its class has instances;
    // such an object is written as a `use child` reference instead.
    if (!(cls->flags & YCF_INSTANCES))
        return cls->printfunc(held.object(), s, context ? context : id, flags, module);
    YStreamPuts(s, "use child ");
    YObjectPrintId(id, 34, s);
    YStreamPuts(s, ";\n");
    return 1;
}

int YObjectAcceptChild(PK_ID parent, PK_ID child, int* position, intptr_t arg) {
    Y_ASSERT(position, kModule);
    YObjectLockGuard held(parent);
    return classOf(held)->acceptfunc(held.object(), child, position, arg);
}

// The stored parent word is cleared even when that parent is gone, and only a live parent is sent
// the removal at YPOS_REMOVE.
void YObjectLeaveParent(PK_ID child, PK_ID* parent, bool skipDying) {
    PK_ID from = *parent;
    *parent = 0;
    if (!from || !YObjectIsLive(from) || (skipDying && YObjectIsDying(from))) return;
    int position = YPOS_REMOVE;
    YObjectAcceptChild(from, child, &position, 0);
}

int YObjectSetParent(PK_ID id, PK_ID parent, int* position, intptr_t arg) {
    Y_ASSERT(position, kModule);
    YObjectLockGuard held(id);
    return classOf(held)->parentfunc(held.object(), parent, position, arg);
}

void* YObjectValueRef(PK_ID id) {
    YObjectLockGuard held(id);
    return classOf(held)->valuefunc(held.object());
}

// Objects of other modules count as written. Pass 0 and pass 1 run in order, and a failure in pass
// 0 skips pass 1.
int YModuleBinWrite(PK_ID id, PK_ID module) {
    if (module != YIdModuleObject(id)) return 1;
    YObjectLockGuard held(id);
    for (int pass = 0; pass < 2; ++pass) {
        if (!classOf(held)->writefunc(held.object(), id, pass)) {
            YReport('E', "Failed to binwrite $T", held.object());
            return 0;
        }
    }
    return 1;
}

PK_ID YObjectFindChild(PK_ID parent, PK_ID label, PK_ID module, int index, int exact,
                       YChildSearch* result, intptr_t arg, uint32_t flags) {
    if (!parent) {
        Y_RAISE(YE_InvObjID, 0);
        return 0;
    }
    YChildSearch search;
    search.label = label;
    search.module = module ? module : YIdModuleObject(parent);
    search.occurrence = static_cast<uint16_t>(index);
    search.arg = arg;
    // Only the by-text bit is taken from the caller. The new-label bit is added only for the label
    // named by YChildSearchNewLabel.
    search.flags = flags & YCS_BYTEXT;
    if (label && label == dispcallNewLabel) search.flags |= YCS_NEWLABEL;
    auto answer = static_cast<PK_ID>(
        YObjectQuery(parent, YA_NamedChild, reinterpret_cast<intptr_t>(&search)));
    // More than one match withdraws `done`, and the new-label bit is not handed back to the
    // caller.
    if (search.matches > 1) search.flags &= ~YCS_DONE;
    search.flags &= ~YCS_NEWLABEL;
    if (result) *result = search;
    // With `exact`, only a found child counts. Otherwise the query's answer serves when nothing
    // was found.
    if (exact && !search.found) return 0;
    return search.found ? search.found : answer;
}

PK_ID YChildSearchNewLabel(PK_ID label) {
    PK_ID old = dispcallNewLabel;
    dispcallNewLabel = label;
    return old;
}

bool YChildSearchMissesAll(PK_ID label) {
    if (!label || label != dispcallNewLabel) return false;
    PK_ID modules[kQuickModules];
    unsigned count = 0;
    // When the modules cannot be listed within 16 slots, the answer is false and the full walk
    // runs.
    if (!YModulesPlain(modules, kQuickModules, &count)) return false;
    const char* text = nullptr;
    for (unsigned k = 0; k < count; ++k) {
        PK_ID module = modules[k];
        // The label's own module and dead modules are skipped. The label text is looked up once,
        // at the first module with a label table.
        if (YIdModuleBits(module) == YIdModuleBits(label) || !YObjectIsLive(module)) continue;
        YClassRecord* cls = YObjectClassRaw(module);
        if (!cls || !(cls->flags & YCF_LABELS)) continue; // no label table
        if (!text) text = YLabelName(label);
        if (YLabelLookup(module, text)) return false;
    }
    return true;
}

int YObjectChildIndex(PK_ID parent, PK_ID child, intptr_t arg) {
    YChildPlace place{child, 0, arg};
    return static_cast<int>(
        YObjectQuery(parent, YA_ChildIndex, reinterpret_cast<intptr_t>(&place)));
}

int YObjectChildNumber(PK_ID parent, PK_ID child, int* second) {
    YChildPlace place{child, 0, 0};
    auto answer =
        static_cast<int>(YObjectQuery(parent, YA_ChildObjIdx, reinterpret_cast<intptr_t>(&place)));
    // The query writes the attribute under which the parent holds the child into
    // `place.attribute`.
    if (second) *second = static_cast<int>(place.attribute);
    return answer;
}

int YObjectExchange(void* object, int action, YValueList** list, int i, int j, intptr_t a, int b,
                    int c) {
    YObjectHeader* header = YHeader(object);
    // Flag bit 0 comes from `c` and bit 1 from `b`.
    YExchange exchange{static_cast<uint32_t>((c ? 1 : 0) | (b ? 2 : 0)),
                       action,
                       a,
                       i,
                       j,
                       header->id,
                       object,
                       list ? *list : nullptr};
    int result = header->cls->exchangefunc(&exchange);
    if (list) *list = exchange.list;
    // A successful action 4 or 5 queues a cut or a paste event with negative indices clamped to 0.
    // When queueing fails, the list is freed and the caller's pointer is set to null.
    if (result && (action == 4 || action == 5)) {
        YObjectEvent event;
        event.bits = action == 4 ? YEB_CUT : YEB_PASTE;
        event.id = header->id;
        event.i = static_cast<int16_t>(i < 0 ? 0 : i);
        event.j = static_cast<int16_t>(j < 0 ? 0 : j);
        event.block = exchange.list; // the event owns the list from here
        if (!YEvQueueAdd(YQUEUE_DIALOG, &event, 0, nullptr)) {
            YReport('E', "queueing event failed");
            YValueListFree(exchange.list);
            if (list) *list = nullptr;
        }
    }
    return result;
}
