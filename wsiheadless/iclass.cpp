// Headless class slots and native calls: the portable request code runs as on Win32, over
// made-up window handles; what the entries were asked is recorded, and the answers that only
// a screen could give come from the test's configuration.
#include <iterator>
#include <utility>

#include "object/core/class.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "wsi/core/inative.h"
#include "wsi/core/ireplay.h"
#include "wsi/resources/icolor.h"
#include "wsi/resources/ifont.h"
#include "wsi/visual/iobject.h"
#include "wsi/visual/iplain.h"
#include "wsi/windows/iwinrect.h"
#include "wsi/wsi.h"
#include "wsiheadless/headless.h"

namespace {
PK_ID idOf(void* object) {
    return YHeader(object)->id;
}

void record(const char* what, YiTask* task, uint32_t attribute = 0, int count = 0) {
    YiHeadlessCalls().push_back({what, idOf(task->object), attribute, count});
}

void native(const char* what, uintptr_t window, uintptr_t arg = 0) {
    YiHeadlessNative().push_back({what, window, arg});
}

// The request being handled by a portable handler: when that handler passes it on to its
// parent class, it comes back here (the headless handler stands in `thing`'s place too) and
// goes to the root.
const YiTask* passing = nullptr;

int portable(YiTask* task) {
    auto handler = YiPortableHandlerOf(YHeader(task->object)->cls);
    if (!handler) return YiThingHandler(task);
    const YiTask* outer = std::exchange(passing, task);
    const int result = handler(task);
    passing = outer;
    return result;
}

// Every update is recorded; the attributes the test lists fail, the portable handlers see
// the rest, and what none of them marked is done.
int setval(YiTask* task) {
    const YiHeadlessAnswers& config = YiHeadlessConfig();
    record("setval", task, task->count > 0 ? task->updates[0].attribute : 0, task->count);
    int marked = 0;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        YiHeadlessSetvals().push_back({u.id, u.attribute, u.i, u.j});
        if (u.status || !config.failAttributes.count(u.attribute)) continue;
        u.status = YUPD_FAILED;
        ++marked;
    }
    marked += portable(task);
    if (task->flags & YISF_RECREATE) return marked;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status) continue;
        u.status = YUPD_DONE;
        ++marked;
    }
    // A copy: the hook may change the answers.
    if (auto hook = config.setvalHook) return hook(task->object, marked);
    return marked;
}

// Tiles keep their pictures on this side too (wsiheadless/ipicture.cpp): their changes and
// toolkit data are their portable handler's.
bool ownPeer(const YiTask* task) {
    return YClassDerives(YHeader(task->object)->cls, &YTileClassRec);
}

// A message box is shown by its portable handler, which asks this side's YiMsgboxShow.
bool ownBox(const YiTask* task) {
    return YClassDerives(YHeader(task->object)->cls, &YMessageboxClassRec);
}

// A canvas keeps its user word (`.CanvasData`) in its object; tiles keep theirs as above.
bool ownToolkitData(const YiTask* task) {
    return ownPeer(task) || YClassDerives(YHeader(task->object)->cls, &YCanvasClassRec);
}

int handler(YiTask* task) {
    if (task == passing) return YiThingHandler(task);
    YiHeadlessAnswers& config = YiHeadlessConfig();
    switch (task->code) {
    case YIT_CREATE: record("create", task); return config.create ? portable(task) : 0;
    case YIT_DESTROY: record("destroy", task); return portable(task);
    case YIT_REPLAY: {
        // The class's own replay step, as its native handler calls it.
        record("replay", task);
        auto step = YiReplayRowOf(YHeader(task->object)->cls).step;
        return step && step(task) ? 1 : portable(task);
    }
    case YIT_SETVAL: return setval(task);
    case YIT_GETVAL:
        record("getval", task, task->attribute, static_cast<int>(task->index));
        if (config.getval) {
            task->value = config.value;
            return 1;
        }
        return portable(task);
    case YIT_QUERYBOX:
        record("querybox", task, static_cast<uint32_t>(task->window));
        return ownBox(task) ? portable(task) : config.queryBox;
    case YIT_RESCHANGED: record("reschanged", task); return ownPeer(task) ? portable(task) : 1;
    case YIT_SETTOOLKITDATA:
        record("settoolkitdata", task, task->attribute);
        if (ownToolkitData(task)) return portable(task);
        config.toolkitData[{idOf(task->object), task->attribute}] = task->datum;
        return 1;
    case YIT_GETTOOLKITDATA: {
        record("gettoolkitdata", task, task->attribute);
        if (ownToolkitData(task)) return portable(task);
        auto at = config.toolkitData.find({idOf(task->object), task->attribute});
        if (at != config.toolkitData.end()) {
            task->datum = at->second;
            return 1;
        }
        return portable(task);
    }
    default: return portable(task);
    }
}

uintptr_t lastWindow = 0x10000;

uintptr_t iclassCreate(const YiCreateBody* body, bool mdi, uint16_t controlId) {
    const uintptr_t window = ++lastWindow;
    native(mdi ? "mdicreate" : "create", window, controlId);
    (void)body;
    return window;
}
void iclassDestroy(uintptr_t window, uintptr_t client) {
    native("destroy", window, client);
}
void enable(uintptr_t window, bool on) {
    native("enable", window, on);
}
void invalidate(uintptr_t window) {
    native("invalidate", window);
}
void place(uintptr_t window, uintptr_t after, int, int, int, int, unsigned flags) {
    native("place", window, flags);
    (void)after;
}
uintptr_t subclass(uintptr_t window) {
    native("subclass", window);
    return 0;
}
uintptr_t instance() {
    return 0;
}
void look3d(uintptr_t window) {
    native("look3d", window);
}
uint8_t keyModifiers() {
    return YiHeadlessConfig().keyModifiers;
}
bool measure(uintptr_t window, int32_t rect[4]) {
    const auto& answer = YiHeadlessConfig().measure;
    return answer && answer(window, rect);
}
bool focus(uintptr_t window) {
    native("focus", window);
    return true;
}
void show(uintptr_t window, bool on) {
    native(on ? "show" : "hide", window);
}
void style(uintptr_t window, uint32_t bits, bool on) {
    native(on ? "style+" : "style-", window, bits);
}
void refreshCursor() {
    native("cursor", 0);
}
// Frame parts of a plain system look: one-pixel borders, a 19-pixel caption and menu bar.
void frameMetrics(YiFrameMetrics* m) {
    *m = YiFrameMetrics{1, 1, 3, 3, 4, 4, 19, 19, 17, 17, true};
}
void activate(uintptr_t window) {
    native("activate", window);
}
uintptr_t owner(uintptr_t window) {
    const auto& owners = YiHeadlessConfig().owners;
    const auto at = owners.find(window);
    return at == owners.end() ? 0 : at->second;
}
void setOwner(uintptr_t window, uintptr_t owner) {
    native("owner", window, owner);
    if (owner)
        YiHeadlessConfig().owners[window] = owner;
    else
        YiHeadlessConfig().owners.erase(window);
}

PK_ID focusObject(uintptr_t) {
    return YiHeadlessConfig().focusObject;
}
bool toClient(uintptr_t window, int32_t[2]) {
    return window != 0; // every made-up window sits at the screen's origin
}
void workArea(int32_t size[2]) {
    size[0] = YiHeadlessConfig().workArea[0];
    size[1] = YiHeadlessConfig().workArea[1];
}

constexpr YiNativeOps kIclassOps = {
    iclassCreate, iclassDestroy, enable,  invalidate, place,       subclass, instance,
    look3d,       keyModifiers,  measure, focus,      show,        style,    refreshCursor,
    frameMetrics, activate,      owner,   setOwner,   focusObject, toClient, workArea};
} // namespace

const YiNativeOps& YiNative() {
    return kIclassOps;
}

std::vector<YiHeadlessNativeCall>& YiHeadlessNative() {
    static std::vector<YiHeadlessNativeCall> calls;
    return calls;
}

// The recording handler stands in front of every class the portable table gives a handler,
// and of `thing`, so that every request of every class is seen.
void YiClassSlotsApply() {
    YiClassSlotsPortable();
    unsigned count = 0;
    const YiClassSlots* rows = YiPortableSlots(&count);
    for (unsigned k = 0; k < count; ++k)
        if (rows[k].handler) rows[k].cls->wsiHandler = handler;
    YThingClassRec.wsiHandler = handler;
}

// Fonts and colours reach no screen.
void YiFontApplyTo(uintptr_t window, PK_ID font, bool) {
    native("font", window, font);
}

uintptr_t YiColorSetDC(uintptr_t, PK_ID, PK_ID, bool) {
    return 0;
}

intptr_t YiObjFrameMonitor(PK_ID, YiMsg*) {
    return 0; // no frame window sends messages here
}

intptr_t YiObjectFilter(void*, YiFilterArgs*) {
    return 0; // no native control sends messages here
}

intptr_t YiPlainFilter(void* object, YiFilterArgs* args) {
    return YiObjectFilter(object, args);
}

// No tooltip window: tools and their texts are the Win32 side's.
void YiPlainTool(void*, YiTool) {}

bool YiPlainTipText(void*, uint32_t, intptr_t) {
    return false;
}

void YiPlainRefuse() {
    native("beep", 0);
}
