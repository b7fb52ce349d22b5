// Parser actions of user attribute items: declarations of an object's own attributes (type,
// size, count, conversion format, repository id, value, shadow) and assignments to a member
// that a path prefix ended on.
#include <algorithm>
#include <cstring>

#include "file/error.h"
#include "format/script/parseact_int.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/pending.h"
#include "object/core/slot.h"
#include "object/core/types.h"

namespace {
// Sets a meta attribute of the declared member (indexed by its name).
int setMeta(YParseContext* ctx, PK_ID object, const char* name, PK_Attribute attr, YValue value) {
    // Keying by the member name keeps the meta attributes of different declared members of one
    // object apart.
    YValue index = YValueStr(name);
    return YParseSetAttr(ctx, object, attr, &index, &value);
}

int parseuserSetValue(YParseContext* ctx, PK_ID object, PK_ID member, const YValue* index,
                      YParseVal* value) {
    // A void value means no value was given. That counts as success, nothing is set, and the value
    // is left as it is.
    if (value->type == DT_void) return 1;
    YValue v = YParseValueGet(value);
    int ok = YParseSetAttr(ctx, object, member, index, &v);
    YParseValueDone(ctx, value, ok);
    return ok;
}

PK_ID memberOf(YParseContext* ctx) {
    // The saved member name is looked up as a label of the module of the head's object, giving 0
    // when there is no such label.
    return YLabelLookup(YIdModuleObject(ctx->userAttrObject), ctx->userAttr);
}

// The shadow settings of a member: object, attribute, index and the instance flag.
int setShadow(YParseContext* ctx, PK_ID object, const char* name, int instance, YParseVal* shadow,
              PK_Attribute attr, YParseVal* index) {
    // The shadow value is released right after its set. If an earlier set fails, the later ones
    // are skipped.
    int ok = setMeta(ctx, object, name, YA_shadowobject, YParseValueGet(shadow));
    YParseValueDone(ctx, shadow, ok);
    ok = ok && setMeta(ctx, object, name, YA_shadowattr, YValueInt(attr, DT_attribute));
    // A null or void index writes no YA_shadowindex.
    if (ok && index && index->type != DT_void)
        ok = setMeta(ctx, object, name, YA_shadowindex, YParseValueGet(index));
    // A given index is dropped even when an earlier step failed, so callers need not release it.
    if (index) YParseDropValue(ctx, index);
    // Any nonzero instance is stored as boolean 1.
    return ok &&
           setMeta(ctx, object, name, YA_shadowinstance, YValueInt(instance ? 1 : 0, DT_boolean));
}

// A shadow named by an attribute path: its last step is the member of the object that the
// steps before it name.
int setShadowMember(YParseContext* ctx, PK_ID object, const char* name, int instance,
                    YParseVal* path) {
    PK_Attribute member = 0;
    // When the split fails, nothing is set. No index is passed, so no YA_shadowindex is written
    // for a path shadow.
    if (!YParsePathSplit(ctx, path, &member)) return 0;
    return setShadow(ctx, object, name, instance, path, member, nullptr);
}

bool memberTarget(YParseContext* ctx, bool noIndex) {
    if (!ctx->member) {
        YScanReport(ctx->scanner, 0, "missing member name");
        return false;
    }
    // Shadow targets take no index. Plain assignments pass the index through.
    if (noIndex && ctx->memberIndex.type != DT_void) {
        YScanReport(ctx->scanner, 0, "index not allowed in shadow specification");
        return false;
    }
    return true;
}
} // namespace

int YParseUserHead(YParseContext* ctx, int32_t type, int32_t size, const char* name) {
    PK_ID object = YParseCurrent(ctx);
    ctx->userAttrObject = object;
    // The copy is capped at the buffer size minus one and then NUL-terminated. The meta attributes
    // below are keyed by the full name, while later actions use this copy.
    size_t length = std::min<size_t>(std::strlen(name), sizeof ctx->userAttr - 1);
    std::memcpy(ctx->userAttr, name, length);
    ctx->userAttr[length] = 0;
    if (!setMeta(ctx, object, name, YA_type, YValueInt(type, DT_type))) return 0;
    // A size of 0 means no size was given, and YA_size is not set.
    return !size || setMeta(ctx, object, name, YA_size, YValueInt(size));
}

int YParseUserString(YParseContext* ctx, PK_Attribute attr, const char* text) {
    int ok = setMeta(ctx, ctx->userAttrObject, ctx->userAttr, attr, YValueStr(text));
    return ok;
}

int YParseUserValue(YParseContext* ctx, YParseVal* value) {
    // The value goes to the object under the member's label as attribute. The prefix is emptied
    // whether or not the set succeeded.
    int ok = parseuserSetValue(ctx, ctx->userAttrObject, memberOf(ctx), nullptr, value);
    YParsePrefixEmpty(ctx);
    return ok;
}

int YParseUserCount(YParseContext* ctx, PK_Type type, int32_t count, YParseVal* value) {
    // The count is stored with the given type. On failure the value is dropped here, because
    // YParseUserValue, which would release it, is not reached.
    if (!setMeta(ctx, ctx->userAttrObject, ctx->userAttr, YA_count, YValueInt(count, type))) {
        YParseDropValue(ctx, value);
        return 0;
    }
    return YParseUserValue(ctx, value);
}

int YParseUserShadow(YParseContext* ctx, int instance, YParseVal* object, PK_Attribute attr,
                     YParseVal* index) {
    int ok = setShadow(ctx, ctx->userAttrObject, ctx->userAttr, instance, object, attr, index);
    YParsePrefixEmpty(ctx);
    return ok;
}

int YParseUserShadowMember(YParseContext* ctx, int instance, YParseVal* path) {
    int ok = setShadowMember(ctx, ctx->userAttrObject, ctx->userAttr, instance, path);
    YParsePrefixEmpty(ctx);
    return ok;
}

int YParseTargetAssign(YParseContext* ctx, YParseVal* value) {
    // The target object, member label and index come from the path prefix. The index may be void.
    int ok = memberTarget(ctx, false) &&
             parseuserSetValue(ctx, ctx->target, ctx->member, &ctx->memberIndex, value);
    // parseuserSetValue has already released the value, so this drop only matters when
    // memberTarget failed.
    YParseDropValue(ctx, value);
    YParsePrefixEmpty(ctx);
    return ok;
}

int YParseTargetShadow(YParseContext* ctx, int instance, YParseVal* object, PK_Attribute attr,
                       YParseVal* index) {
    int ok = memberTarget(ctx, true) &&
             setShadow(ctx, ctx->target, YLabelName(ctx->member), instance, object, attr, index);
    // setShadow releases object and index itself. These drops cover a memberTarget failure, and a
    // value already made void is left untouched.
    YParseDropValue(ctx, object);
    YParseDropValue(ctx, index);
    YParsePrefixEmpty(ctx);
    return ok;
}

int YParseTargetShadowMember(YParseContext* ctx, int instance, YParseVal* path) {
    int ok = memberTarget(ctx, true) &&
             setShadowMember(ctx, ctx->target, YLabelName(ctx->member), instance, path);
    // setShadowMember passes the path to setShadow, which releases it. This drop covers a
    // memberTarget failure.
    YParseDropValue(ctx, path);
    YParsePrefixEmpty(ctx);
    return ok;
}
