// Parser actions of paths. A path in a value is a pending label path on the object that
// will hold the value, resolved when the load finishes; a path prefix of an item walks the
// objects that exist already and moves the path target, or ends on a member name.
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "format/script/parseact_int.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/pending.h"
#include "object/core/slot.h"
#include "object/core/types.h"

namespace {
// Largest index of a path step and largest object number; both range from 0 to 65535.
constexpr int32_t kParsepathIndexMax = 65535;

PK_ID holderOf(YParseContext* ctx) {
    // Values read while an item prefix has moved the target belong to that target; otherwise to
    // the current object.
    return ctx->target ? ctx->target : YParseCurrent(ctx);
}

// The occurrence index of a step: 0 for none; an integer 0..65535; 0 after a report.
bool parsepathStepIndex(YParseContext* ctx, const YParseVal* index, int* out) {
    *out = 0;
    // No index, or an index of type DT_void, means occurrence 0 and is no error.
    if (!index || index->type == DT_void) return true;
    if (index->type != DT_integer) {
        YScanReport(ctx->scanner, 0, "Illegal index type");
        return false;
    }
    if (index->v.i < 0 || index->v.i > kParsepathIndexMax) {
        YScanReport(ctx->scanner, 0, "Illegal index '%ld'", static_cast<long>(index->v.i));
        return false;
    }
    *out = index->v.i;
    return true;
}

// One step taken out of a pending path: its label and occurrence index.
struct ParsepathStep {
    PK_ID label;
    int index;
};

// Builds the path again with its last step changed (index >= 0) or dropped (index < 0);
// the old path goes. 0 when memory runs out.
int parsepathRebuild(YParseVal* path, int lastIndex, PK_Attribute* lastLabel) {
    PK_ID holder = path->holder;
    ParsepathStep* steps = nullptr;
    size_t count = 0, capacity = 0;
    int index = 0;
    int ok = 1;
    // Steps are drained from the pending path in the order YPendingPop yields them; the last one
    // collected is treated as the path's last step.
    while (PK_ID label = YPendingPop(holder, path->v.u, &index)) {
        // The array grows by 8 entries each time it fills: 0, 8, 16 and so on.
        if (count == capacity && !YMemResize(&steps, (capacity += 8) * sizeof(ParsepathStep))) {
            ok = 0;
            break;
        }
        steps[count++] = ParsepathStep{label, index};
    }
    // The old handle is dropped and the path marked void before any rebuilding, so a failure below
    // leaves the path holding nothing.
    YPendingDrop(holder, path->v.u);
    path->type = DT_void;
    if (!ok || count == 0) {
        YMemFree(steps);
        return 0;
    }
    // The last label is reported before a split drops it, so a caller can still name it.
    if (lastLabel) *lastLabel = steps[count - 1].label;
    if (lastIndex >= 0) steps[count - 1].index = lastIndex;
    // For a.b.c (count 3) a number keeps all 3 steps with c's index replaced; a split keeps a.b
    // and hands back c's label.
    size_t keep = lastIndex >= 0 ? count : count - 1;
    // Splitting a one-step path leaves nothing before it, so the path becomes the holder object
    // itself as DT_instance.
    if (keep == 0) { // nothing before the last step: the holder itself
        YMemFree(steps);
        path->type = DT_instance;
        path->v.id = holder;
        return 1;
    }
    uint32_t handle = YPendingNew(holder, 0);
    // The first append that fails drops the new handle and ends the loop, and the result is then
    // 0.
    for (size_t k = 0; handle && k < keep; ++k)
        if (!YPendingAppend(holder, handle, steps[k].label, steps[k].index)) {
            YPendingDrop(holder, handle);
            handle = 0;
        }
    YMemFree(steps);
    if (!handle) return 0;
    path->type = DT_pending;
    path->v.u = handle;
    return 1;
}

// The child of the path target with a label, or a member of that name; 0 after a report.
int stepTo(YParseContext* ctx, const char* name, int occurrence, const YParseVal* index) {
    // The module's label store is searched first; failing that, the target's models are asked
    // through the YA_LabelSearchModels query with the name passed as an integer.
    PK_ID label = YLabelLookup(ctx->module, name);
    if (!label)
        label = static_cast<PK_ID>(
            YObjectQuery(ctx->target, YA_LabelSearchModels, reinterpret_cast<intptr_t>(name)));
    if (!label) {
        YScanReport(ctx->scanner, 0, "Identifier '%s' not found", name);
        return 0;
    }
    // The occurrence picks which of several children with the same label is taken.
    if (PK_ID child = YObjectFindChild(ctx->target, label, 0, occurrence, 0, nullptr, 0, 0)) {
        ctx->target = child;
        return 1;
    }
    YValue type, key = YValueStr(name);
    // With no such child, a user-defined attribute of that name on the target (its type found by a
    // quiet lookup) makes the name a member; the target does not move.
    if (YObjectGetValue(ctx->target, YA_type, nullptr, &key, &type, YMODE_QUIET)) {
        ctx->member = label;
        // The member keeps its index value; YParseTargetStep then leaves the index undropped
        // because of this.
        ctx->memberIndex = index ? YParseValueGet(index) : YValue{};
        return 1;
    }
    // The quiet lookup may have left errors on the stack; they are cleared before the report.
    YErrorStackClear();
    YScanReport(ctx->scanner, 0, "$#1I has no child/user defined attribute '%s'", ctx->target,
                name);
    return 0;
}
} // namespace

PK_ID YParseLabel(YParseContext* ctx, const char* name) {
    PK_ID label = YLabelDefine(ctx->module, name, 0, 0);
    if (!label) YScanReport(ctx->scanner, 1, "cannot create label '%s'", name);
    return label;
}

int YParsePathStart(YParseContext* ctx, YParseVal* out, const char* name) {
    PK_ID holder = holderOf(ctx);
    PK_ID label = YParseLabel(ctx, name);
    if (!label) return 0;
    // A new pending path is held by the holder; its first step has occurrence 0.
    uint32_t handle = YPendingNew(holder, 0);
    if (!handle) return 0;
    // On a failed append the empty handle is dropped so the holder keeps no stray path.
    if (!YPendingAppend(holder, handle, label, 0)) {
        YPendingDrop(holder, handle);
        return 0;
    }
    out->type = DT_pending;
    out->v.u = handle;
    out->holder = holder;
    return 1;
}

int YParsePathStep(YParseContext* ctx, YParseVal* out, YParseVal* path, const char* name,
                   YParseVal* index) {
    *out = *path;
    int occurrence = 0;
    bool good = parsepathStepIndex(ctx, index, &occurrence);
    // The index value is dropped whether or not it was valid; a bad index leaves label 0 and the
    // path is dropped.
    YParseDropValue(ctx, index);
    PK_ID label = good ? YParseLabel(ctx, name) : 0;
    if (label && YPendingAppend(out->holder, out->v.u, label, occurrence)) return 1;
    YParseDropPath(ctx, out);
    return 0;
}

int YParsePathNumber(YParseContext* ctx, YParseVal* out, YParseVal* path, int32_t number) {
    *out = *path;
    if (number < 0 || number > kParsepathIndexMax) {
        YScanReport(ctx->scanner, 0, "Illegal index '%ld'", static_cast<long>(number));
        YParseDropPath(ctx, out);
        return 0;
    }
    // A trailing number replaces the last step's index: rebuild with an index of 0 or more keeps
    // every step.
    return parsepathRebuild(out, number, nullptr);
}

int YParsePathObject(YParseContext* ctx, YParseVal* out, YParseVal* path, YParseVal* step,
                     int32_t number) {
    *out = *path;
    if (number < 0 || number > kParsepathIndexMax) {
        YScanReport(ctx->scanner, 0, "Illegal object number :[%ld]", static_cast<long>(number));
        YParseDropPath(ctx, out);
        return 0;
    }
    // With no step name the number applies to the last step as in YParsePathNumber; otherwise a
    // new step with that label takes the number as its occurrence.
    if (!step->n || !*step->ident) return parsepathRebuild(out, number, nullptr);
    PK_ID label = YParseLabel(ctx, step->ident);
    if (label && YPendingAppend(out->holder, out->v.u, label, number)) return 1;
    YParseDropPath(ctx, out);
    return 0;
}

int YParsePathSplit(YParseContext* ctx, YParseVal* path, PK_Attribute* last) {
    // Only pending paths can be split; an object value gives 0 without a report.
    if (path->type != DT_pending) return 0;
    if (parsepathRebuild(path, -1, last)) return 1;
    // Rebuild writes *last only when it collected steps, so for an empty path the report depends
    // on what the caller put in *last.
    if (*last) YScanReport(ctx->scanner, 0, "Identifier '%s' not found", YLabelName(*last));
    return 0;
}

PK_ID YParsePathResolve(YParseContext* ctx, YParseVal* path) {
    // An object value is returned as it stands and nothing is dropped.
    if (YTypeIsObject(path->type)) return path->v.id;
    if (path->type != DT_pending) return 0;
    // The pending path is resolved now against its holder and dropped afterwards, found or not.
    PK_ID found = YPendingResolve(path->holder, path->v.u, 0, 0);
    YParseDropPath(ctx, path);
    return found;
}

void YParseDropPath(YParseContext*, YParseVal* path) {
    // The handle belongs to its holder, so it is dropped only while the holder is live; the path
    // is void after in every case.
    if (path->type == DT_pending && YObjectIsLive(path->holder))
        YPendingDrop(path->holder, path->v.u);
    path->type = DT_void;
}

int YParseTargetStep(YParseContext* ctx, const char* name, YParseVal* index) {
    // The prefix counts as stepped even when this step fails.
    ctx->stepped = 1;
    // A member name must be the last step of a prefix.
    if (ctx->member) {
        YScanReport(ctx->scanner, 0, "Identifier '%s' invalid after member name", name);
        YParseDropValue(ctx, index);
        return 0;
    }
    if (!*name) { // ".[n]": the child with that object number
        int number = 0;
        bool good = index && index->type == DT_integer && parsepathStepIndex(ctx, index, &number);
        if (!good) {
            // An integer index that is out of range was reported by parsepathStepIndex; only a
            // non-integer index is reported here.
            if (index && index->type != DT_integer)
                YScanReport(ctx->scanner, 0, "Illegal index type");
            YParseDropValue(ctx, index);
            return 0;
        }
        return YParseTargetNumber(ctx, "", number);
    }
    int occurrence = 0;
    // A non-integer index leaves the occurrence at 0 and is passed on, where a member step can
    // take it as the member's index.
    if (index && index->type == DT_integer && !parsepathStepIndex(ctx, index, &occurrence))
        return 0;
    int ok = stepTo(ctx, name, occurrence, index);
    // When the step ended on a member, the index stays undropped because ctx->memberIndex holds
    // its value.
    if (!ok || !ctx->member) YParseDropValue(ctx, index);
    return ok;
}

int YParseTargetNumber(YParseContext* ctx, const char* name, int32_t number) {
    ctx->stepped = 1;
    if (number < 0 || number > kParsepathIndexMax) {
        YScanReport(ctx->scanner, 0, "Illegal object number :[%ld]", static_cast<long>(number));
        return 0;
    }
    // The child id is built from the target's module and the number: number 12 names object 12 of
    // that module.
    PK_ID child = YIdMake(YIdModule(ctx->target), static_cast<unsigned>(number));
    // Number 0 never matches; the object must be live and its parent must be the target.
    bool found = number > 0 && YObjectIsLive(child) &&
                 static_cast<PK_ID>(YObjectQuery(child, YA_parent, 0)) == ctx->target;
    // With a name, the child's label must also be that name's label.
    if (found && *name) {
        PK_ID label = YLabelLookup(ctx->module, name);
        found = label && static_cast<PK_ID>(YObjectQuery(child, YA_label, 0)) == label;
    }
    if (!found) {
        YScanReport(ctx->scanner, 0, "$#1I has no child '%s'", ctx->target, name);
        return 0;
    }
    ctx->target = child;
    return 1;
}

int YParsePrefixDone(YParseContext* ctx, int exported, int item) {
    // A pending annotation or an export mark cannot stand before an item prefix.
    if (ctx->commentLength) {
        YScanReport(ctx->scanner, 0, "Illegally placed annotation '%s'", ctx->comment);
        return 0;
    }
    if (exported) {
        YScanReport(ctx->scanner, 0, "Illegally placed export");
        return 0;
    }
    // Settings on a member skip this check; an object reported as modified before is refused.
    if (item && !ctx->member && YObjectQuery(ctx->target, YA_SetModSimple, 0)) {
        YScanReport(ctx->scanner, 0, "'$I' has been modified before", ctx->target);
        return 0;
    }
    return 1;
}

void YParsePrefixEmpty(YParseContext* ctx) {
    // After each item the target goes back to the current object and the member and step marks are
    // cleared.
    ctx->target = YParseCurrent(ctx);
    ctx->member = 0;
    ctx->memberIndex = YValue{};
    ctx->stepped = 0;
}
