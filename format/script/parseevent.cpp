// Parser actions of the event statements of replay files: the target object (a loaded
// dialog and a path of its children), the event words, the position, the index and the
// attribute settings of one recorded event.
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "format/script/parseact_int.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/pending.h"
#include "object/core/root.h"
#include "object/core/slot.h"
#include "object/core/types.h"

namespace {
// A copy of a value for the record: strings are copied, paths resolved; false when memory
// runs out.
bool keep(YParseContext* ctx, YParseVal* from, YValue* to) {
    *to = YParseValueGet(from);
    // A pending path is replaced by the id it resolves to, so the record keeps an object rather
    // than a path of the rule.
    if (from->type == DT_pending) {
        *to = YValueId(YParsePathResolve(ctx, from));
    } else if (from->type == DT_string) {
        // A null string is copied as an empty one, so the record owns a string of its own that
        // parseeventRelease can always free.
        to->v.s = YMemStrdup(from->v.s ? from->v.s : "");
        if (!to->v.s) {
            *to = YValue{};
            return false;
        }
    }
    return true;
}

// Frees only string payloads, which keep copied, and leaves an empty value behind.
void parseeventRelease(YValue* value) {
    if (value->type == DT_string) YMemFree(value->v.s);
    *value = YValue{};
}
} // namespace

// Only the first count settings are released: YParseEventAttr raises count only after both copies
// of a setting succeeded, and it releases a failed setting itself.
void YParseEventClear(YParseEventRecord* record) {
    parseeventRelease(&record->argument);
    parseeventRelease(&record->index);
    for (unsigned k = 0; k < record->count; ++k) {
        parseeventRelease(&record->attrs[k].index);
        parseeventRelease(&record->attrs[k].value);
    }
    *record = YParseEventRecord{};
}

// The first top-level object whose label name equals name wins. It becomes the file object, the
// only entry of the object stack and the target.
int YParseEventDialog(YParseContext* ctx, const char* name) {
    const YIdVector* dialogs = YRootTopObjects();
    for (unsigned k = 0; dialogs && k < dialogs->count; ++k) {
        PK_ID dialog = dialogs->data[k];
        // An object without a label can never match and is skipped.
        PK_ID label = static_cast<PK_ID>(YObjectQuery(dialog, YA_label, 0));
        if (label && std::strcmp(YLabelName(label), name) == 0) {
            ctx->fileObject = dialog;
            ctx->module = YIdModuleObject(dialog);
            ctx->objects[0] = dialog;
            ctx->objectCount = 1;
            ctx->target = dialog;
            // The dialog's module keeps the paths of the statement until it is read.
            if (YModuleSetParseContext(dialog, &ctx->scanner->info)) ctx->eventModule = dialog;
            return 1;
        }
    }
    // Reached when no object matches or the root has no list of top objects.
    YScanReport(ctx->scanner, 0, "Dialog %s not found", name);
    return 0;
}

// The class code is looked up in the object classes first, then in the resource classes. The !want
// condition stops both loops at the first match.
int YParseEventTarget(YParseContext* ctx, const YParseVal* cls) {
    PK_ID target = ctx->target;
    YClassRecord* want = nullptr;
    for (unsigned k = 0; !want && k < YCLASS_OBJECTS; ++k)
        if (YClassTable1[k]->code == cls->v.u) want = YClassTable1[k];
    for (unsigned k = 0; !want && k < YCLASS_RESOURCES; ++k)
        if (YClassTable2[k]->code == cls->v.u) want = YClassTable2[k];
    // An unknown code (want stays null) is reported the same way as a target that does not derive
    // from the class.
    if (!want || !YClassDerives(YObjectClass(target), want)) {
        YScanReport(ctx->scanner, 0, "$I is not a $C", target, want);
        return 0;
    }
    // The record gets the target only after the check passed.
    ctx->event->target = target;
    return 1;
}

void YParseEventWord(YParseContext* ctx, const YParseVal* word, int first) {
    // Words count from 1: word 1 gives bit 0x1 and word 3 gives 0x4, while 0 or a negative word
    // gives no bit.
    uint32_t bit = word->v.i >= 1 ? uint32_t{1} << (word->v.i - 1) : 0;
    // The first word replaces the mask and later words OR into it, so words 1 then 3 give 0x5.
    ctx->event->events = first ? bit : ctx->event->events | bit;
}

int YParseEventSource(YParseContext* ctx, YParseVal* source) {
    // Only a source of kind 0 is copied into the argument. Any other kind leaves the argument as
    // it is and succeeds.
    if (source->m == 0) return keep(ctx, source, &ctx->event->argument);
    return 1;
}

void YParseEventPos(YParseContext* ctx, int32_t x, int32_t y) {
    // The flag, not the values, tells that a position was given, so 0,0 is a position like any
    // other.
    ctx->event->flags |= YPEV_POS;
    ctx->event->x = x;
    ctx->event->y = y;
}

int YParseEventIndex(YParseContext* ctx, int32_t type, YParseVal* value) {
    if (type != DT_index) {
        YScanReport(ctx->scanner, 0, "found '$D' instead of '$D'", type, DT_index);
        // The caller gets 0, so the value is dropped here.
        YParseDropValue(ctx, value);
        return 0;
    }
    YParseEventRecord* record = ctx->event;
    if (value->type == DT_integer || value->type == DT_index) {
        // An integer value marks a single index and an index-typed value marks a pair.
        record->flags |= value->type == DT_integer ? YPEV_INDEX : YPEV_PAIR;
        record->index = YParseValueGet(value);
        return 1;
    }
    YValue v = YParseValueGet(value);
    YScanReport(ctx->scanner, 0, "wrong datatype of index '$V'", &v);
    YParseDropValue(ctx, value);
    return 0;
}

void YParseEventAttr(YParseContext* ctx, PK_Attribute attr, YParseVal* index, YParseVal* value) {
    YParseEventRecord* record = ctx->event;
    // The record holds at most YPARSE_EVENT_ATTRS settings. Extra ones are reported and their
    // values dropped, and the statement goes on.
    if (record->count >= YPARSE_EVENT_ATTRS) {
        YScanReport(ctx->scanner, 0, "Excess attributes ignored");
        YParseDropValue(ctx, index);
        YParseDropValue(ctx, value);
        return;
    }
    // The entry is filled in place past count. It only becomes part of the record when count is
    // raised.
    YParseEventSetting& entry = record->attrs[record->count];
    entry.attribute = attr;
    if (keep(ctx, index, &entry.index) && keep(ctx, value, &entry.value)) {
        ++record->count;
        return;
    }
    // After a failed copy the entry stays outside count, so whatever was copied into it is
    // released here.
    parseeventRelease(&entry.index);
    parseeventRelease(&entry.value);
}

void YParseEventDone(YParseContext* ctx, int filled) {
    // An incomplete statement leaves nothing behind: the record's copies are freed and the record
    // is zeroed.
    if (!filled) YParseEventClear(ctx->event);
}
