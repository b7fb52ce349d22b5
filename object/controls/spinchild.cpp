// A spin box and its text child keep each other in step: a new value of the box is written
// into the child, a new text of the child is read back into the value. The box takes one
// child only, an edit text or a static text, placed over its whole area.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "file/error.h"
#include "object/controls/spinbox.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/link.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/userdata.h"
#include "object/visual/spinchild.h"

namespace {
constexpr const char* kModule = "object/spinbox";

bool isEntryClass(const YClassRecord* cls) {
    return cls &&
           (YClassDerives(cls, &YEdittextClassRec) || YClassDerives(cls, &YStatictextClassRec));
}

// The attribute a child shows the value in: an edit text's `.content`, a static text's
// `.text`; 0 for a child of another class (an internal error).
PK_Attribute shownIn(PK_ID child) {
    const YClassRecord* cls = YObjectClassRaw(child);
    if (cls && YClassDerives(cls, &YEdittextClassRec)) return YA_content;
    if (cls && YClassDerives(cls, &YStatictextClassRec)) return YA_text;
    Y_RAISE(YE_XXXX, 1);
    return 0;
}

// The text a child shows (its string in the current language); false when the get fails.
bool childText(PK_ID child, PK_Attribute attribute, std::string* out) {
    YValue v;
    if (!YObjectGetValue(child, attribute, nullptr, nullptr, &v, YMODE_QUIET)) return false;
    if (v.type == DT_string) {
        *out = v.v.s ? v.v.s : "";
        return true;
    }
    const char* s = v.v.id ? YTextGetString(v.v.id, -1) : "";
    *out = s ? s : "";
    return true;
}

// A decimal number as the C library reads one: leading white space, one sign, the digits up
// to the first other character; none give 0.
int32_t spinchildDecimal(const std::string& text) {
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int32_t>(v);
}

// The style, or -1 for a spin box that is none (an internal error raised).
int styleOf(PK_ID spinbox, PK_ID* child, uint16_t* count) {
    YObjectLockGuard guard = YObjectLockGuard::ifLive(spinbox);
    void* object = guard.object();
    if (!object || !YClassDerives(YHeader(object)->cls, &YSpinboxClassRec))
        return Y_RAISE(YE_XXXX, 1) - 1;
    const YSpinboxPart& p = static_cast<YSpinboxRecord*>(object)->spinbox;
    if (child) *child = YSpinboxChild(object);
    if (count) *count = p.count;
    return p.style;
}
} // namespace

PK_ID YSpinboxChild(void* object) {
    const YIdVector* kids = YAggregChildren(object);
    return kids && kids->count ? kids->data[0] : 0;
}

int YSpinboxReadChild(PK_ID spinbox, PK_ID child, bool) {
    const int style = styleOf(spinbox, nullptr, nullptr);
    if (style < 0) return 0;
    const PK_Attribute attribute = shownIn(child);
    if (!attribute) return 0;
    std::string text;
    const bool got = childText(child, attribute, &text);
    if (style == YSP_STYLE_VOID) return 1;
    YValue value;
    if (style == YSP_STYLE_STRING) {
        if (!got) return 0;
        YObjectLockGuard guard(spinbox);
        YSpinboxPart* p = &static_cast<YSpinboxRecord*>(guard.object())->spinbox;
        const int found = YPoptextFind(YSpinboxList(p), text.c_str(), YEN_match_first, false);
        if (found < 0) return 0;
        value = YValueInt(found);
        guard = YObjectLockGuard();
        return YObjectSetValue(spinbox, YA_activeitem, nullptr, nullptr, &value, 0, 0, 0);
    }
    if (style != YSP_STYLE_INTEGER) return Y_RAISE(YE_XXXX, 1);
    value = YValueInt(spinchildDecimal(text));
    return YObjectSetValue(spinbox, YA_curvalue, nullptr, nullptr, &value, 0, 0, 0);
}

int YSpinboxWriteChild(PK_ID spinbox, PK_Attribute attribute) {
    PK_ID child = 0;
    uint16_t count = 0;
    const int style = styleOf(spinbox, &child, &count);
    if (style < 0) return 0;
    if (!child) return 1;
    const PK_Attribute shown = shownIn(child);
    if (!shown) return 0;
    if (style == YSP_STYLE_VOID) return 1;
    YValue value;
    char digits[16];
    if (style == YSP_STYLE_STRING) {
        if ((attribute != YA_activeitem && attribute != YA_text) || count == 0) return 1;
        YValue active;
        if (!YObjectGetValue(spinbox, YA_text, nullptr, nullptr, &active, 0)) return 0;
        value = YValueId(active.v.id, DT_text);
    } else if (style == YSP_STYLE_INTEGER) {
        if (attribute != YA_curvalue) return 1;
        YValue current;
        if (!YObjectGetValue(spinbox, YA_curvalue, nullptr, nullptr, &current, 0)) return 0;
        std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(current.v.i));
        value = YValueStr(digits);
    } else {
        return Y_RAISE(YE_XXXX, 1);
    }
    return YObjectSetValue(child, shown, nullptr, nullptr, &value, 0, 0, 0);
}

// A new entry child: the only one, placed at 0, 0 with no size of its own (the box gives it
// its area); an edit text keeps one line.
int YSpinboxAcceptChild(void* object, PK_ID child, int* position, intptr_t arg) {
    const YClassRecord* cls = YObjectClass(child);
    if (*position != YPOS_REMOVE && isEntryClass(cls)) {
        const PK_ID present = YSpinboxChild(object);
        if (present && present != child) return Y_RAISE(YE_OnlyOneChild, 0);
        if (void* kid = YObjectPeek(child)) {
            YPlainPart& geo = static_cast<YPlainRecord*>(kid)->plain;
            geo.xleft = geo.xright = geo.ytop = geo.ybottom = 0;
            geo.width = geo.height = 0;
            geo.flags &=
                ~uint32_t{YPL_XLEFT | YPL_XRIGHT | YPL_YTOP | YPL_YBOTTOM | YPL_WIDTH | YPL_HEIGHT};
        }
        if (YClassDerives(cls, &YEdittextClassRec)) {
            YValue single = YValueInt(0, DT_boolean);
            YObjectSetValue(child, YA_multiline, nullptr, nullptr, &single, YMODE_NOUPDATE, 0, 0);
        }
    }
    return YAggregAccept(object, child, position, arg);
}

intptr_t YSpinboxQuery(void* object, PK_Attribute query, intptr_t arg) {
    switch (query) {
    case YA_AcceptAsChild: return isEntryClass(reinterpret_cast<const YClassRecord*>(arg));
    case YA_VectorLen: {
        auto* args = reinterpret_cast<YVectorLenArgs*>(arg);
        const int n = YPoptextVectorLen(object, YSpinboxItemOps, args);
        if (n >= 0) return n;
        break;
    }
    case YA_Memory:
        *reinterpret_cast<YMemoryCounter*>(arg) += static_cast<YMemoryCounter>(
            YPoptextMemory(YSpinboxList(&static_cast<YSpinboxRecord*>(object)->spinbox)));
        break;
    default: break;
    }
    return YSpinboxClassRec.parent->queryfunc(object, query, arg);
}
