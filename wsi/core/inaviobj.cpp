// The navigation tree of the object store: the children of an aggregate in list order, the
// `object` parent, the class, and the state bits the window-system layer keeps (really
// visible, really sensitive, `.navigable`). A `control` holds its one child in a host window
// of its own: the tab order wraps at it, as at a window. Every answer locks the object it reads
// only for that answer, so a dead ID reads as an empty node.
#include <string_view>

#include "file/value.h"
#include "object/controls/control.h"
#include "object/core/class.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/visual/aggreg.h"
#include "object/visual/objbase.h"
#include "wsi/core/inavi.h"
#include "wsi/iwindata.h"
#include "wsi/visual/iaggreg.h"

namespace {
bool inaviobjDerives(void* object, const YClassRecord& base) {
    return YClassDerives(YHeader(object)->cls, &base);
}

const YIdVector* inaviobjChildrenOf(const YObjectLockGuard& lock) {
    if (!lock || !inaviobjDerives(lock.object(), YAggregClassRec)) return nullptr;
    return YAggregChildren(lock.object());
}

const YControlPart* inaviobjControlOf(const YObjectLockGuard& lock) {
    if (!lock || !inaviobjDerives(lock.object(), YControlClassRec)) return nullptr;
    return YControlPartOf(lock.object());
}

int inaviobjCount(void*, YiNaviNode container) {
    const YObjectLockGuard lock = YObjectLockGuard::ifLive(container);
    if (const YControlPart* control = inaviobjControlOf(lock)) return control->child ? 1 : 0;
    const YIdVector* list = inaviobjChildrenOf(lock);
    return list ? list->count : 0;
}

YiNaviNode inaviobjChild(void*, YiNaviNode container, int index) {
    const YObjectLockGuard lock = YObjectLockGuard::ifLive(container);
    if (const YControlPart* control = inaviobjControlOf(lock))
        return index == 0 ? control->child : 0;
    const YIdVector* list = inaviobjChildrenOf(lock);
    return list && index >= 0 && index < list->count ? list->data[index] : 0;
}

YiNaviNode parent(void*, YiNaviNode node) {
    const YObjectLockGuard lock = YObjectLockGuard::ifLive(node);
    if (const YControlPart* control = inaviobjControlOf(lock)) return control->parent;
    if (!lock || !inaviobjDerives(lock.object(), YObjectClassRec)) return 0;
    return lock.as<YObjectRecord>()->base.parent;
}

YiNaviKind inaviobjKindOf(void* object) {
    const YClassRecord* cls = YHeader(object)->cls;
    if (cls == &YLinkClassRec) return YiNaviKind::Link;
    if (cls == &YPushbuttonClassRec) return YiNaviKind::PushButton;
    if (cls == &YCheckboxClassRec) return YiNaviKind::CheckBox;
    if (cls == &YRadiobuttonClassRec) return YiNaviKind::RadioButton;
    if (inaviobjDerives(object, YWindowClassRec) || inaviobjDerives(object, YControlClassRec))
        return YiNaviKind::Window;
    if (inaviobjDerives(object, YNotebookClassRec)) return YiNaviKind::Notebook;
    if (inaviobjDerives(object, YNotepageClassRec)) return YiNaviKind::Notepage;
    if (inaviobjDerives(object, YAggregClassRec)) return YiNaviKind::Container;
    return YiNaviKind::Control;
}

YiNaviInfo info(void*, YiNaviNode node) {
    YiNaviInfo answer;
    const YObjectLockGuard lock = YObjectLockGuard::ifLive(node);
    if (!lock) return answer;
    void* object = lock.object();
    answer.kind = inaviobjKindOf(object);
    answer.cls = YHeader(object)->cls->code;
    if (!inaviobjDerives(object, YObjectClassRec)) return answer;
    const uint32_t flags = lock.as<YObjectRecord>()->base.flags;
    if (flags & YOB_NAVIGABLE_VALUE) answer.state |= YINS_TABSTOP;
    if (flags & YOB_REAL_SENSITIVE) answer.state |= YINS_SENSITIVE;
    if ((flags & YOB_REAL_VISIBLE) && (YWsiFlags(object) & YWSI_REALIZED))
        answer.state |= YINS_SHOWN;
    return answer;
}

uint8_t firstChar(void*, YiNaviNode node) {
    YValue text;
    if (!YObjectGetValue(node, YA_text, nullptr, nullptr, &text, YMODE_QUIET)) return 0;
    if (text.type == DT_string && text.v.s) return YiNaviFirstChar(text.v.s);
    if (text.type == DT_text && text.v.id) return YiNaviFirstChar(YTextGetString(text.v.id));
    return 0;
}

// The button a container's group of radio buttons or check boxes is entered at.
YiNaviNode remembered(void*, YiNaviNode container, YiNaviKind kind) {
    if (kind != YiNaviKind::RadioButton && kind != YiNaviKind::CheckBox) return 0;
    return YiAggregRemembered(container, kind == YiNaviKind::RadioButton);
}

constexpr YiNaviTree kObjects{nullptr, inaviobjCount, inaviobjChild, parent,
                              info,    firstChar,     remembered};
} // namespace

const YiNaviTree& YiNaviObjects() {
    return kObjects;
}

uintptr_t YiNaviTarget(PK_ID focus, const YiNaviStep& step) {
    const YiNaviNode target = YiNaviTake(kObjects, focus, step);
    const YObjectLockGuard lock = YObjectLockGuard::ifLive(target);
    if (!lock) return 0;
    const YiWindowData* data = YiWindowDataOf(lock.object());
    return data && (data->flags & YWSI_REALIZED) ? data->window : 0;
}
