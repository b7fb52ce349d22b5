// Headless side of the window-system seam: nothing is drawn; what would be done or shown
// is recorded so that tests can look at it.
#include "wsi/wsi.h"

#include <string_view>

#include "file/runenv.h"
#include "object/class.h"
#include "object/objbase.h"
#include "object/thing.h"
#include "object/wsiupd.h"
#include "wsi/iwake.h"
#include "wsiheadless/headless.h"
#include "wsiheadless/ipump.h"

std::vector<YiShownBox>& YiHeadlessBoxes() {
    static std::vector<YiShownBox> boxes;
    return boxes;
}

std::vector<YiHeadlessCall>& YiHeadlessCalls() {
    static std::vector<YiHeadlessCall> calls;
    return calls;
}

std::vector<YiHeadlessBeep>& YiHeadlessBeeps() {
    static std::vector<YiHeadlessBeep> beeps;
    return beeps;
}

YiHeadlessAnswers& YiHeadlessConfig() {
    static YiHeadlessAnswers answers;
    return answers;
}

std::vector<YiHeadlessSetval>& YiHeadlessSetvals() {
    static std::vector<YiHeadlessSetval> updates;
    return updates;
}

void YiHeadlessReset() {
    YiHeadlessBoxes().clear();
    YiHeadlessSetvals().clear();
    YiHeadlessCalls().clear();
    YiHeadlessBeeps().clear();
    YiHeadlessConfig() = YiHeadlessAnswers{};
    YiHeadlessPumpReset();
}

namespace {
PK_ID idOf(void* object) {
    return object ? YHeader(object)->id : 0;
}

void record(const char* what, void* object, uint32_t attribute = 0, int count = 0) {
    YiHeadlessCalls().push_back({what, idOf(object), attribute, count});
}

// A peer made or gone: the realized bit, and for visible objects the really visible and
// really sensitive bits.
void markPeer(void* object, bool made) {
    if (!object) return;
    if (auto* wsi = static_cast<uint32_t*>(YHeader(object)->wsi))
        *wsi = made ? *wsi | YWSI_REALIZED : *wsi & ~uint32_t{YWSI_REALIZED};
    YClassRecord* cls = YHeader(object)->cls;
    if (!cls || !YClassDerives(cls, &YObjectClassRec)) return;
    uint32_t& flags = static_cast<YObjectRecord*>(object)->base.flags;
    constexpr uint32_t kBits = YOB_REAL_VISIBLE | YOB_REAL_SENSITIVE;
    flags = made ? flags | kBits : flags & ~kBits;
}

int eventInit() {
    return YiEventStart(YI_HEADLESS_USER_WINDOW);
}
int eventExit() {
    YiEventStop();
    return 1;
}

// The steps whose work needs no screen: after the step is recorded, it is done.
struct WorkingStep {
    std::string_view name;
    int (*work)();
};
constexpr WorkingStep kWorkingSteps[] = {{"YiEventInit", eventInit}, {"YiEventExit", eventExit}};

int step(const char* name) {
    YiHeadlessCalls().push_back({name});
    if (YiHeadlessConfig().failStep == name) return 0;
    for (const WorkingStep& s : kWorkingSteps)
        if (s.name == name) return s.work();
    return 1;
}
} // namespace

int YiMessageBox(const char* text, const char* title, YiBoxKind kind) {
    YiHeadlessBoxes().push_back({text ? text : "", title ? title : "", kind, YApiRunState()});
    return 1;
}

int YiCreate(void* object, uint32_t flags) {
    record("create", object, 0, static_cast<int>(flags));
    const int answer = YiHeadlessConfig().create;
    if (answer) markPeer(object, true);
    return answer;
}

void YiDestroy(void* object) {
    record("destroy", object);
    markPeer(object, false);
}

// Every update is recorded and marked done, or failed for the attributes the test lists.
int YiSetval(void* object, YWsiUpdate* updates, int count) {
    record("setval", object, count > 0 ? updates[0].attribute : 0, count);
    const YiHeadlessAnswers& config = YiHeadlessConfig();
    int marked = 0;
    for (int k = 0; k < count; ++k) {
        YWsiUpdate& u = updates[k];
        YiHeadlessSetvals().push_back({u.id, u.attribute, u.i, u.j});
        u.status = config.failAttributes.count(u.attribute) ? 255 : 1;
        ++marked;
    }
    // A copy: the hook may change the answers.
    if (auto hook = config.setvalHook) return hook(object, marked);
    return marked;
}

int YiGetval(void* object, PK_Attribute attr, int index, YValue* value) {
    record("getval", object, attr, index);
    if (!YiHeadlessConfig().getval) return 0;
    *value = YiHeadlessConfig().value;
    return 1;
}

int YiQueryBox(void* object, PK_ID window) {
    record("querybox", object, window);
    return YiHeadlessConfig().queryBox;
}

int YiBeep(PK_ID dialog, int code, int volume, int duration, int frequency) {
    YiHeadlessBeeps().push_back({dialog, code, volume, duration, frequency});
    return 1;
}

int YiExecute(int, int, const char*, const char*, int, PK_ID, const YValue*, const YValue*) {
    return 0; // no program is started without a screen
}

int YiResourceChanged(void* object) {
    record("reschanged", object);
    return 1;
}

// Data stored with YiSetToolkitData by object and attribute; the objects keep no windows.
uintptr_t YiGetToolkitData(void* object, PK_Attribute attr) {
    record("gettoolkitdata", object, attr);
    const auto& data = YiHeadlessConfig().toolkitData;
    auto at = data.find({idOf(object), attr});
    return at == data.end() ? 0 : at->second;
}

int YiSetToolkitData(void* object, PK_Attribute attr, uintptr_t datum, unsigned) {
    record("settoolkitdata", object, attr);
    YiHeadlessConfig().toolkitData[{idOf(object), attr}] = datum;
    return 1;
}

#define YI_STEP(name)                                                                              \
    int name() {                                                                                   \
        return step(#name);                                                                        \
    }
#define YI_VOIDSTEP(name)                                                                          \
    void name() {                                                                                  \
        step(#name);                                                                               \
    }
#include "wsi/steps.inc"
#undef YI_STEP
#undef YI_VOIDSTEP

void YiDestroyById(PK_ID id) {
    YiHeadlessCalls().push_back({"YiDestroyById", id});
}
