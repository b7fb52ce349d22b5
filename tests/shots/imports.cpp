// The "imports" scene: dialog D with modules M and N imported (tests/support/importfiles.h).
// M's window shows beside D's; a click on D's push button, sent to the control from outside
// the engine, runs D's rule, which writes N's variable into M's static text through links.
// M unloaded while D runs takes its window away; the next click, whose rule uses M's links,
// connects M again and brings the window back with the text written anew.
#include <windows.h>

#include <cstdio>
#include <string>

#include "../support/importfiles.h"
#include "object/core/dispatch.h"
#include "object/core/import.h"
#include "object/core/label.h"
#include "object/core/module.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "pk.h"
#include "shots.h"
#include "stage.h"

namespace {

bool writeModules() {
    const std::string failed = importfiles::WriteAll("");
    if (!failed.empty()) std::fprintf(stderr, "imports: %s\n", failed.c_str());
    return failed.empty();
}

// The dialog's import of that name, or 0.
PK_ID importNamed(PK_ID dialog, const char* name) {
    YObjectLockGuard lock(dialog);
    const YIdVector* list = YModuleListOf(lock.object(), YModuleList::Import);
    for (uint32_t k = 0; list && k < list->count; ++k) {
        const char* label =
            YLabelName(static_cast<PK_ID>(YObjectQuery(list->data[k], YA_label, 0)));
        if (label && std::string(label) == name) return list->data[k];
    }
    return 0;
}

// Clicks D's push button as the window system would and lets the engine run the rule.
void click(ShotStage& s, HWND w) {
    const HWND go = ShotStage::control(w, "Go");
    s.expect(go != nullptr, "D's push button Go shows");
    if (go) SendMessageA(go, BM_CLICK, 0, 0);
    ShotStage::run(300);
}

} // namespace

int sceneImports(int, char** argv) {
    ShotStage s;
    const std::string text = importfiles::InFolder(importfiles::kDialogD, "");
    const HWND w = s.start(argv[0], "imports", text.c_str(), "Dialog D", writeModules);
    if (!w) return 1;
    HWND m = ShotStage::windowTitled("Module M");
    s.expect(m && IsWindowVisible(m), "M's window shows with D's");
    RECT rd{}, rm{};
    GetWindowRect(w, &rd);
    if (m) GetWindowRect(m, &rm);
    s.expect(rm.left >= rd.right, "M's window stands beside D's");
    s.expect(m && ShotStage::control(m, "nothing yet"), "M's static text shows its own text");

    click(s, w);
    s.expectEvents({"Go"}, "the click runs D's rule");
    s.expect(m && ShotStage::control(m, "21"), "N's variable shows in M's static text");
    ShotPause("both");

    const PK_ID importM = importNamed(s.dialog, "M");
    s.expect(importM != 0, "D imports M");
    PK_Value off{};
    off.type = DT_boolean;
    off.v.i = 0;
    s.expect(importM && PK_SetValue(importM, YA_load, 0, &off, 0), "M unloaded (.load false)");
    ShotStage::run(300);
    s.expect(!ShotStage::windowTitled("Module M"), "M's window went with M");

    click(s, w);
    s.expectEvents({"Go"}, "the click runs D's rule again");
    m = ShotStage::windowTitled("Module M");
    s.expect(m && IsWindowVisible(m), "the rule's use of M's links brings M's window back");
    s.expect(m && ShotStage::control(m, "21"), "and the rule wrote into the new M's text");

    PK_StopDialog(s.dialog, 1);
    return s.ok ? 0 : 1;
}
