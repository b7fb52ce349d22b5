// Headless side of the window-system seam: nothing is drawn; what would be done or shown
// is recorded so that tests can look at it.
#include "wsi/wsi.h"

#include "object/thing.h"
#include "object/wsiupd.h"
#include "wsiheadless/headless.h"

std::vector<YiShownBox>& YiHeadlessBoxes() {
    static std::vector<YiShownBox> boxes;
    return boxes;
}

std::vector<YiHeadlessCall>& YiHeadlessCalls() {
    static std::vector<YiHeadlessCall> calls;
    return calls;
}

YiHeadlessAnswers& YiHeadlessConfig() {
    static YiHeadlessAnswers answers;
    return answers;
}

void YiHeadlessReset() {
    YiHeadlessBoxes().clear();
    YiHeadlessCalls().clear();
    YiHeadlessConfig() = YiHeadlessAnswers{};
}

namespace {
PK_ID idOf(void* object) {
    return object ? YHeader(object)->id : 0;
}

void record(const char* what, void* object, uint32_t attribute = 0, int count = 0) {
    YiHeadlessCalls().push_back({what, idOf(object), attribute, count});
}

int step(const char* name) {
    YiHeadlessCalls().push_back({name});
    return YiHeadlessConfig().failStep == name ? 0 : 1;
}
} // namespace

int YiMessageBox(const char* text, const char* title, YiBoxKind kind) {
    YiHeadlessBoxes().push_back({text ? text : "", title ? title : "", kind});
    return 1;
}

int YiCreate(void* object, uint32_t flags) {
    record("create", object, 0, static_cast<int>(flags));
    return YiHeadlessConfig().create;
}

void YiDestroy(void* object) {
    record("destroy", object);
}

int YiSetval(void* object, YWsiUpdate* updates, int count) {
    record("setval", object, count > 0 ? updates[0].attribute : 0, count);
    for (int k = 0; k < count; ++k) updates[k].status = 1;
    return count;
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

int YiSystemMessageLoop() {
    YiHeadlessCalls().push_back({"messageloop"});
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
YI_STEP(YiFontInit)
YI_STEP(YiWindowRegister)
YI_STEP(YiNodeboxRegister)
YI_STEP(YiCanvasRegister)
YI_STEP(YiTableRegister)
YI_STEP(YiUserRegister)
YI_STEP(YiSpinboxRegister)
YI_STEP(YiScrollRegister)
YI_STEP(YiControlRegister)
YI_STEP(YiOleInit)
YI_STEP(YiUserCreateWindow)
YI_VOIDSTEP(YiAccelInit)
YI_STEP(YiEventInit)
YI_VOIDSTEP(YiPlainInit)
YI_VOIDSTEP(YiButtonInit)
YI_STEP(YiColorInit)
YI_STEP(YiWindowInit)
YI_STEP(YiDataExcInit)
YI_STEP(YiTableInit)
YI_STEP(YiPoptextInit)
YI_STEP(YiExecInit)
YI_VOIDSTEP(YiDialogDestroyAll)
YI_VOIDSTEP(YiTableExit)
YI_VOIDSTEP(YiWindowExit)
YI_VOIDSTEP(YiColorExit)
YI_VOIDSTEP(YiTileExit)
YI_VOIDSTEP(YiExecExit)
YI_VOIDSTEP(YiPlainExit)
YI_VOIDSTEP(YiPoptextExit)
YI_VOIDSTEP(YiControlExit)
YI_VOIDSTEP(YiEventExit)
YI_VOIDSTEP(YiUserExit)
YI_VOIDSTEP(YiWsiIdTableFree)
YI_VOIDSTEP(YiOleExit)

void YiDestroyById(PK_ID id) {
    YiHeadlessCalls().push_back({"YiDestroyById", id});
}
