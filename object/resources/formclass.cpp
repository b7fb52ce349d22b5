// The `format` class: its window-system part (the users with a state, the format record, the
// parsed format), its messages, the gets of a variant's string and function, the change of a
// variant in use (users told before and after), its printed identification and queries.
#include "file/error.h"
#include "file/ffao.h"
#include "file/file.h"
#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/import.h"
#include "object/core/resrc.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/resources/format.h"
#include "object/resources/varesrc_int.h"

using namespace yvaresrc;

namespace {
constexpr const char* kModule = "object/format";

YFormatWsi* formclassWsiOf(void* object) {
    return static_cast<YFormatWsi*>(YWsiPart(object));
}

YFormatEntry* formclassFormatEntry(YVaresrcEntry* e) {
    return reinterpret_cast<YFormatEntry*>(e);
}

PK_ID formclassFunctionOf(const YFormatEntry* e) {
    // Neither DT_void nor DT_pending carries a function id; both read as 0, which means the
    // built-in procedure.
    if (!e || e->procedure.type == DT_void || e->procedure.type == DT_pending) return 0;
    return e->procedure.v.id;
}

const YFormatEntry* formclassEntryInUse(void* object) {
    return reinterpret_cast<const YFormatEntry*>(
        YVaresrcFindEntryIn(object, YVariantKey(YVK_FORMAT), 0));
}

// The objects of the format's module are told through a remap of the format onto itself
// (the module hands it to every object it lists); its users end or rebuild their states.
void tellUsers(PK_ID format) {
    const PK_ID module = YIdModuleObject(format);
    // The module is told only when it is live and is not the format itself.
    if (module && module != format && YObjectIsLive(module)) YObjectRefChanged(module, format);
}

// --- the gets -------------------------------------------------------------------------------

const YFormatEntry* indexedEntry(YMessage* msg) {
    // A variant index must be an integer; other types raise YE_IndexType and the get fails.
    if (msg->index.type != DT_integer) {
        Y_RAISE(YE_IndexType, 0);
        return nullptr;
    }
    const int k = msg->index.v.i;
    // Negative indexes and indexes at or above YVARIANT_NONE never reach the lookup. They, and
    // variants with no entry, raise YE_IndexRange.
    const YVaresrcEntry* e = k >= 0 && static_cast<unsigned>(k) < YVARIANT_NONE
                                 ? YVaresrcFindEntryIn(msg->object, static_cast<unsigned>(k), 0)
                                 : nullptr;
    if (!e) Y_RAISE(YE_IndexRange, 0);
    return reinterpret_cast<const YFormatEntry*>(e);
}

int formclassGetValue(YMessage* msg) {
    const YFormatEntry* e = indexedEntry(msg);
    if (!e) return 0;
    // Only YA_format and YA_formatfunc get here; YA_formatfunc gets the function as a DT_function
    // id, 0 for the built-in procedure.
    if (msg->attribute == YA_format)
        msg->value = YValueStr(e->format);
    else
        msg->value = YValueId(formclassFunctionOf(e), DT_function);
    return 1;
}

// --- messages -------------------------------------------------------------------------------

// Whether a replacement of `msg->oldId` touches the function of the variant in use.
bool remapTouchesUse(YMessage* msg) {
    if (msg->oldId == msg->newId) return false; // a change notice, nothing replaced
    const PK_ID fn = formclassFunctionOf(formclassEntryInUse(msg->object));
    // The variant in use is touched when its function is the id being replaced or, when the
    // message has a mode, when the function is no longer live.
    return fn && (fn == msg->oldId || (msg->mode && !YObjectIsLive(fn)));
}

int formclassRemap(YMessage* msg) {
    // The check runs before the parent replaces anything, because afterwards the entry would
    // already hold the new id.
    const bool touches = remapTouchesUse(msg);
    if (touches) {
        tellUsers(msg->id);
        // The parsed format is dropped while the entry still holds the function that made it, so
        // that function gets the free request for its own handle.
        YFormatDropParsed(msg->object);
    }
    const int result = YFormatClassRec.parent->classfunc(msg);
    // The users are told a second time, after the replacement, so they can rebuild their states
    // with the new function.
    if (touches) tellUsers(msg->id);
    return result;
}

void formclassRebase(YMessage* msg) {
    // A rebase is only expected while no user holds a state.
    Y_ASSERT(formclassWsiOf(msg->object)->users == 0, kModule);
    for (YVaresrcEntry* e = YVaresrcFirstEntry(msg->object); e;
         e = YVaresrcNextEntry(msg->object, e)) {
        YTypedSlot& slot = formclassFormatEntry(e)->procedure;
        // Ids with zero module bits stay as they are; the others take the module bits of
        // `msg->moduleBits` and keep their object part.
        if (slot.type != DT_void && slot.type != DT_pending && YIdModuleBits(slot.v.id))
            slot.v.id = YIdModuleBits(msg->moduleBits) | YIdObject(slot.v.id);
    }
}

void formclassRebind(YMessage* msg) {
    for (YVaresrcEntry* e = YVaresrcFirstEntry(msg->object); e;
         e = YVaresrcNextEntry(msg->object, e)) {
        YTypedSlot& slot = formclassFormatEntry(e)->procedure;
        if (slot.type == DT_void || slot.type == DT_pending) continue;
        // When the rebind leaves a nonzero id, that function's own links are rebound with the same
        // message arguments.
        if (YLinkRebind(&slot.v.id, msg->id, msg) && slot.v.id)
            YObjectRebindLinks(slot.v.id, msg->arg1, msg->arg2, msg->arg3);
    }
}

void formclassMarkImports(YMessage* msg) {
    for (YVaresrcEntry* e = YVaresrcFirstEntry(msg->object); e;
         e = YVaresrcNextEntry(msg->object, e)) {
        const YTypedSlot& slot = formclassFormatEntry(e)->procedure;
        // Every variant's function is marked, not just the one in use.
        if (slot.type != DT_void && slot.type != DT_pending) YLinkMarkImport(slot.v.id);
    }
}
} // namespace

void YFormatDropParsed(void* object) {
    YFormatWsi* wsi = formclassWsiOf(object);
    // There is nothing to free when the object has no window-system part or no user has asked for
    // a state yet.
    if (!wsi || !wsi->handle) return;
    PK_FmtRequest request{};
    request.code = PKFMT_FreeFormat;
    const PK_ID function = formclassFunctionOf(formclassEntryInUse(object));
    // The free request goes first to the function of the variant in use, with no content, state or
    // display.
    YFormatCallProc(function, &request, &wsi->format, &wsi->handle, nullptr, nullptr, nullptr);
    // A format function that keeps its handle leaves the built-in procedure's own to free.
    if (wsi->handle)
        YFormatDefaultProc(&request, &wsi->format, &wsi->handle, nullptr, nullptr, nullptr);
    // Clearing the record lets the next state request (11) parse the format again.
    wsi->format = PK_FmtFormat{};
}

int YFormatClassFunc(YMessage* msg) {
    YClassRecord* parent = YFormatClassRec.parent;
    switch (msg->number) {
    case YM_CREATE:
        // Creation starts with no users, an empty format record and no parsed handle.
        if (YFormatWsi* wsi = formclassWsiOf(msg->object)) *wsi = YFormatWsi{};
        return parent->classfunc(msg);
    // The parsed format is freed before the parent destroys the object.
    case YM_DESTROY: YFormatDropParsed(msg->object); return parent->classfunc(msg);
    case YM_GETVAL:
        if (msg->attribute == YA_format || msg->attribute == YA_formatfunc)
            return formclassGetValue(msg);
        return parent->classfunc(msg);
    case YM_REMAP: return formclassRemap(msg);
    // The parent's result is ignored; a release of data always succeeds here.
    case YM_RELEASEDATA: parent->classfunc(msg); return 1;
    case YM_RELEASEREFS: {
        const int result = parent->classfunc(msg);
        // The parsed format is dropped only after the parent has released the references.
        YFormatDropParsed(msg->object);
        return result;
    }
    case YM_FINISH:
        // The parent's finish runs in both cases, but a failure to finish the entries makes the
        // whole message return 0.
        if (!YFormatFinishEntries(msg)) {
            parent->classfunc(msg);
            return 0;
        }
        return parent->classfunc(msg);
    case YM_REBASE: formclassRebase(msg); return parent->classfunc(msg);
    case YM_REBIND: formclassRebind(msg); return parent->classfunc(msg);
    case YM_MARKIMPORTS: formclassMarkImports(msg); return parent->classfunc(msg);
    default: return parent->classfunc(msg);
    }
}

intptr_t YFormatQuery(void* object, PK_Attribute query, intptr_t arg) {
    // The class answers the parent-vector query itself with YA_FormatVec; every other query goes
    // to the parent.
    if (query == YA_ParentVecAttr) return YA_FormatVec;
    return YFormatClassRec.parent->queryfunc(object, query, arg);
}

int YFormatPrintId(void* object, unsigned flags, YStream* s, PK_ID rule) {
    // A resource with a parent is printed the parent's way.
    if (reinterpret_cast<const YResrcObject*>(object)->resrc.parent)
        return YResrcPrintId(object, flags, s, rule);
    // With bit 0x4 of `flags` set, the class name comes first.
    if (flags & 0x4) YStreamPrintf(s, "%s ", YHeader(object)->cls->name);
    // Variant 0 identifies the format: its string (empty when there is no entry), then its
    // function when it has one.
    const auto* e = reinterpret_cast<const YFormatEntry*>(YVaresrcFindEntryIn(object, 0, 0));
    YStreamPrintf(s, "%S", e ? e->format : "");
    if (const PK_ID fn = formclassFunctionOf(e)) YStreamPrintf(s, " (for $#6I)", fn);
    return 1;
}

int YFormatSetVariant(PK_ID id, void* locked, unsigned variant, const char* string,
                      const YValue* procedure) {
    ClassRecord held(id, locked, &YFormatClassRec, "object/varesrc", __LINE__);
    if (!held.object()) return 0;
    // The index is checked only after the object is held; a failed hold returns 0 without raising.
    if (variant >= YVARIANT_NONE) return Y_RAISE(YE_IndexRange, 0);
    void* object = held.object();
    const PK_ID self = YHeader(object)->id;
    const unsigned current = YVariantKey(YVK_FORMAT);
    // Variant 0 also counts as in use when the current variant key finds no entry with
    // YVARIANT_NONE as the second key.
    const bool inUse = variant == current ||
                       (variant == 0 && !YVaresrcFindEntryIn(object, current, YVARIANT_NONE));
    // The same bracket as a remap: users are told and the parsed format is dropped before the
    // store, and the users are told again after it.
    if (inUse) {
        tellUsers(self);
        YFormatDropParsed(object);
    }
    const int ok = YFormatStoreVariant(self, object, variant, string, procedure);
    if (inUse) tellUsers(self);
    return ok;
}

const YFormatEntry* YFormatFindEntry(PK_ID id, unsigned key1, unsigned key2) {
    // Only a live object of exactly the format class is searched; 0, dead ids and objects of other
    // classes give null.
    if (!id || !YObjectIsLive(id) || YObjectClassRaw(id) != &YFormatClassRec) return nullptr;
    return reinterpret_cast<const YFormatEntry*>(YVaresrcFindEntry(id, key1, key2));
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YFormatClassRec = {
    .parent = &YVaresrcClassRec,
    .number = YCLASS_UNNUMBERED,
    .wsiSize = sizeof(YFormatWsi),
    .code = YCode('F', 'M'),
    .name = "format",
    .datatype = DT_format,
    .classfunc = YFormatClassFunc,
    .printidfunc = YFormatPrintId,
    .queryfunc = YFormatQuery,
};
