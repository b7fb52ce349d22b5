// A dialog that uses two modules through imports, end to end on the headless window system:
// module N (a variable, a colour, a model) and module M (a C function, a text, a window; M
// imports N) get their interface files from the engine's writer, dialog D imports both and
// starts with both modules running. Unloading M sends every reference back to its links and
// stops it; the next use of a link brings it back with the same results. D prints, and reads
// back from a dialog file and from a dump with its imports in the states they were written in.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "binding/fcall.h"
#include "file/alloc.h"
#include "file/runenv.h"
#include "file/stream.h"
#include "format/bile/bile.h"
#include "format/print/oprint.h"
#include "importfiles.h"
#include "object/core/defmod.h"
#include "object/core/dispatch.h"
#include "object/core/import.h"
#include "object/core/label.h"
#include "object/core/module.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/types.h"
#include "parsed_dialog.h"
#include "pk.h"
#include "rule/event/event.h"
#include "rule/event/evqueue.h"
#include "rule/interp.h"

namespace {

uintptr_t twice(uintptr_t x) {
    return static_cast<uint32_t>(x * 2);
}

class ImportsEndToEnd : public StartedDialogTest {
  protected:
    void SetUp() override {
        StartedDialogTest::SetUp();
        if (!YScratchArena) YScratchArena = ownArena_ = YArenaNew(1, 2048);
        YFcallInstall();
        YApiSetRunState(PK_RS_Initialized);
        ASSERT_EQ(importfiles::WriteAll(dir_.path()), "") << ErrWin() << Log();
        ASSERT_EQ(YModuleCount(), 0u) << "writing the interfaces left a module";
    }
    void TearDown() override {
        for (PK_ID id : made_) StopWithModules(id);
        YPcodeServe = YPcodeServeDefault;
        YFunctionEntry = YFunctionEntryDefault;
        StartedDialogTest::TearDown();
        if (ownArena_) YArenaFree(ownArena_), YScratchArena = ownArena_ = nullptr;
    }

    // D read from its file, as the engine loads a dialog; 0 when it was refused.
    PK_ID LoadD(const char* name = "d.dlg") {
        const PK_ID d = YBileLoadDialog(dir_.file(name).c_str(), nullptr);
        if (d) made_.push_back(d);
        return d;
    }
    // D loaded, started, and M's function bound the way an application binds it.
    PK_ID StartD() {
        const PK_ID d = LoadD();
        EXPECT_NE(d, 0u) << ErrWin() << Log();
        if (!d) return 0;
        EXPECT_EQ(YEventStartDialog(d), 1) << Log();
        BindTwice(d);
        return d;
    }
    void BindTwice(PK_ID d) {
        PK_FuncMap map[] = {{"Twice", reinterpret_cast<PK_EntryFunc>(&twice)}};
        EXPECT_EQ(PK_BindFunctions(map, 1, d, Module(Import(d, "M")), 0), 1) << ErrWin();
    }

    // The imports of a dialog or module, in the order they were declared.
    static std::vector<PK_ID> Imports(PK_ID module) {
        YObjectLockGuard lock(YIdModuleObject(module));
        const YIdVector* list = YModuleListOf(lock.object(), YModuleList::Import);
        return list ? std::vector<PK_ID>(list->data, list->data + list->count)
                    : std::vector<PK_ID>{};
    }
    static std::string LabelOf(PK_ID id) {
        const char* name = YLabelName(static_cast<PK_ID>(YObjectQuery(id, YA_label, 0)));
        return name ? name : "";
    }
    static PK_ID Import(PK_ID module, const std::string& name) {
        for (PK_ID import : Imports(module))
            if (LabelOf(import) == name) return import;
        return 0;
    }
    static PK_ID Link(PK_ID import, const std::string& name) {
        YObjectLockGuard lock(import);
        const YIdVector& links = YImportPartOf(lock.object())->links;
        for (uint32_t k = 0; k < links.count; ++k)
            if (LabelOf(links.data[k]) == name) return links.data[k];
        return 0;
    }
    static unsigned State(PK_ID import) {
        YObjectLockGuard lock(import);
        return YImportPartOf(lock.object())->state;
    }
    static PK_ID Module(PK_ID import) {
        return import ? static_cast<PK_ID>(YObjectQuery(import, YA_importedmodule, 0)) : 0;
    }
    // The states of D's imports N and M.
    static std::vector<unsigned> States(PK_ID d) {
        return {State(Import(d, "N")), State(Import(d, "M"))};
    }
    // The states the imports of D take when D is read back from a dialog file: those marked
    // for connecting when bound are connected, the others wait for their first use.
    static std::vector<unsigned> BoundStates(PK_ID d) {
        std::vector<unsigned> states;
        for (const char* name : {"N", "M"}) {
            YObjectLockGuard lock(Import(d, name));
            const bool connect = YImportPartOf(lock.object())->flags & YIPF_CONNECT;
            states.push_back(connect ? YIPS_CONNECTED : YIPS_BOUND);
        }
        return states;
    }

    // A named rule of D's window W run with W as this object: its value as text.
    std::string Run(PK_ID d, const char* name) {
        const PK_ID w = Find(d, "W");
        auto* rules = reinterpret_cast<const YIdVector*>(YObjectQuery(w, YA_NamedRuleVec, 0));
        for (uint32_t k = 0; rules && k < rules->count; ++k) {
            if (LabelOf(rules->data[k]) != name) continue;
            PK_ID self = w;
            YValue result;
            if (!YEvalCallRule(rules->data[k], &self, 0, nullptr, &result)) return "(failed)";
            YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
            YStreamPrintf(s, "$V", &result);
            std::string text = StreamText(s);
            YStreamClose(s);
            if (result.type == DT_string) YMemFree(result.v.s);
            return text;
        }
        return "(no rule)";
    }
    // A select event of a push button, delivered as the event loop delivers it.
    static void Click(PK_ID button) {
        YEventRecord r = YEventTemplate();
        r.id = button;
        r.bits = YEB_SELECT;
        YEventArgs args;
        YEventSetupArgs(&r, &args);
        YEventDispatch(&r, &args);
    }
    // The text M's window shows.
    std::string Shown(PK_ID d) {
        const PK_ID m = Module(Import(d, "M"));
        const PK_ID shown = m ? Find(m, "MW.Shown") : 0;
        YValue text;
        if (!shown || YObjectGetValue(shown, YA_text, nullptr, nullptr, &text, 0) != 1 ||
            text.type != DT_text)
            return "(none)";
        const char* string = YTextGetString(text.v.id);
        return string ? string : "";
    }
    // D printed as script (a module read from a binary file prints as it was written).
    static std::string Print(PK_ID d) {
        YModuleRecordOf(d)->flags &= ~YMF_BINARY;
        YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
        YObjectPrintScript(d, s, 0, YPF_NOREPOSID, 0);
        std::string text = StreamText(s);
        YStreamClose(s);
        return text;
    }
    // One turn of the event loop: stops and deletions asked for meanwhile happen.
    static void Turn() { YEventLoop(YEL_ONETURN); }
    // Stops a dialog and the modules its imports run, and lets the stops happen. Something
    // left running would keep the fixture's closing loop going for ever: it fails the test.
    static void StopWithModules(PK_ID d) {
        if (!YObjectIsLive(d)) return;
        for (PK_ID import : Imports(d))
            if (PK_ID m = Module(import)) YEventStopDialog(m, 0);
        YEventStopDialog(d, 0);
        for (int turns = 0; YEventPendingStops() > 0 && turns < 100; ++turns) Turn();
        if (YEventRunningDialogs() > 0) {
            ADD_FAILURE() << YEventRunningDialogs() << " dialogs still run after D stopped";
            YEventLoopReset();
        }
    }
    void Drop(PK_ID d) {
        StopWithModules(d);
        YObjectDelete(d, 0, 1, 0, 1);
        std::erase(made_, d);
    }

    TempDir dir_;
    YArena* ownArena_ = nullptr;
};

// D starts with both modules connected and running; its rules and attributes reach M's
// function and text and N's variable, colour and model through the links.
TEST_F(ImportsEndToEnd, DialogRunsWithBothModules) {
    const PK_ID d = StartD();
    ASSERT_NE(d, 0u);
    EXPECT_EQ(States(d), (std::vector<unsigned>{YIPS_STARTED, YIPS_STARTED}));
    EXPECT_EQ(Log().find("THING YIINQVAL"), std::string::npos)
        << "a module loaded for an import takes its cursor from the module that imports it\n"
        << Log();
    const PK_ID n = Module(Import(d, "N")), m = Module(Import(d, "M"));
    ASSERT_NE(n, 0u);
    ASSERT_NE(m, 0u);
    EXPECT_EQ(YModuleCount(), 3u) << "D, M and N: N was read once";
    const PK_ID mImportsN = Import(m, "N");
    ASSERT_NE(mImportsN, 0u);
    EXPECT_EQ(YObjectQuery(mImportsN, YA_Definition, 0),
              YObjectQuery(Import(d, "N"), YA_Definition, 0))
        << "M's import of N shares D's definition";
    EXPECT_GE(State(mImportsN), YIPS_CONNECTED) << "M's links to N are in use";
    YValue mColour;
    ASSERT_EQ(YObjectGetValue(Find(m, "MW.Shown"), YA_fgc, nullptr, nullptr, &mColour, 0), 1);
    EXPECT_EQ(mColour.v.id, Find(n, "Shade")) << "M's text in N's colour";

    EXPECT_EQ(Run(d, "Computed"), "42") << Log();
    EXPECT_EQ(Run(d, "Said"), "\"Hello from M\"") << Log();
    YValue colour;
    ASSERT_EQ(YObjectGetValue(Find(d, "W.Says"), YA_fgc, nullptr, nullptr, &colour, 0), 1);
    EXPECT_EQ(colour.v.id, Find(n, "Shade")) << "N's colour, not its link";
    YValue width;
    ASSERT_EQ(YObjectGetValue(Find(d, "W.Go"), YA_width, nullptr, nullptr, &width, 0), 1);
    EXPECT_EQ(width.v.i, 90) << "the instance takes the width of N's model";

    EXPECT_EQ(Shown(d), "nothing yet");
    Click(Find(d, "W.Go"));
    EXPECT_EQ(Shown(d), "21") << Log();
    EXPECT_NE(Log().find("\"Go\""), std::string::npos) << Log();
}

// `.load` false on M: references go back to the links and M stops and goes; the next use
// of one of its links loads, connects and starts it again with the same results.
TEST_F(ImportsEndToEnd, UnloadedModuleComesBackOnNextUse) {
    const PK_ID d = StartD();
    ASSERT_NE(d, 0u);
    const PK_ID importM = Import(d, "M");
    const PK_ID greeting = Link(importM, "Greeting");
    ASSERT_NE(greeting, 0u);
    const int connectedRefs = YObjectRefCount(greeting);

    YValue off = YValueInt(0, DT_boolean);
    ASSERT_EQ(YObjectSetValue(importM, YA_load, nullptr, nullptr, &off, 0, 0, 0), 1) << Log();
    Turn();
    EXPECT_EQ(States(d), (std::vector<unsigned>{YIPS_STARTED, YIPS_BOUND}));
    EXPECT_EQ(Module(importM), 0u);
    EXPECT_EQ(YModuleCount(), 2u) << "M was stopped and deleted";
    EXPECT_EQ(YObjectQuery(greeting, YA_link, 0), 0) << "the link has no partner";
    EXPECT_GT(YObjectRefCount(greeting), connectedRefs) << "D's text refers to the link again";

    EXPECT_EQ(Run(d, "Computed"), "42") << Log();
    EXPECT_EQ(States(d), (std::vector<unsigned>{YIPS_STARTED, YIPS_STARTED}));
    EXPECT_EQ(YModuleCount(), 3u);
    EXPECT_EQ(YObjectRefCount(greeting), connectedRefs);
    EXPECT_EQ(Run(d, "Said"), "\"Hello from M\"");
    EXPECT_EQ(Shown(d), "nothing yet") << "a new M";
    Click(Find(d, "W.Go"));
    EXPECT_EQ(Shown(d), "21") << Log();
}

// D prints; written as a dialog file (its imports detached) and as a dump (the modules
// inside), each reads back with the same print: the file's imports are bound and connected
// again, the dump's come back in the state written (a started import is written connected).
TEST_F(ImportsEndToEnd, PrintAndBinaryFilesReadBack) {
    const PK_ID d = StartD();
    ASSERT_NE(d, 0u);
    const std::string printed = Print(d);
    const std::vector<unsigned> bound = BoundStates(d);
    EXPECT_NE(printed.find("import N \"" + dir_.file("n.if") + "\""), std::string::npos) << printed;
    EXPECT_NE(printed.find("import M \"" + dir_.file("m.if") + "\""), std::string::npos) << printed;
    // The dump first: writing the dialog file detaches the imports.
    ASSERT_EQ(YBileWriteDump(dir_.file("d3.bin").c_str(), d, 3), 1) << ErrWin() << Log();
    EXPECT_EQ(States(d), (std::vector<unsigned>{YIPS_STARTED, YIPS_STARTED}));
    ASSERT_EQ(YBileWriteDump(dir_.file("d1.bin").c_str(), d, 1), 1) << ErrWin() << Log();
    Drop(d);
    ASSERT_EQ(YModuleCount(), 0u);

    const std::vector<unsigned> dumped = {YIPS_CONNECTED, YIPS_CONNECTED};
    // An import connected when the file's imports are bound is loaded on request from then
    // on: it prints `.load true`.
    std::string connectedWhenBound = printed;
    const char* imports[][2] = {{"N", "n.if"}, {"M", "m.if"}}; // in the order of `bound`
    for (size_t k = 0; k < bound.size(); ++k) {
        const std::string block =
            "import " + std::string(imports[k][0]) + " \"" + dir_.file(imports[k][1]) + "\"\n{\n}";
        const size_t at = connectedWhenBound.find(block);
        if (bound[k] == YIPS_CONNECTED && at != std::string::npos)
            connectedWhenBound.insert(at + block.size() - 1, "  .load true;\n");
    }
    struct Case {
        const char* file;
        const std::vector<unsigned>& states;
        const std::string& print;
    } cases[] = {{"d1.bin", bound, connectedWhenBound}, {"d3.bin", dumped, printed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const PK_ID again = LoadD(c.file);
        ASSERT_NE(again, 0u) << ErrWin() << Log();
        EXPECT_EQ(States(again), c.states);
        unsigned connected = 0;
        for (unsigned state : c.states) connected += state == YIPS_CONNECTED;
        EXPECT_EQ(YModuleCount(), 1 + connected) << "D and the modules of connected imports";
        EXPECT_EQ(Print(again), c.print);
        ASSERT_EQ(YEventStartDialog(again), 1);
        BindTwice(again);
        EXPECT_EQ(Run(again, "Computed"), "42") << Log();
        EXPECT_EQ(States(again), (std::vector<unsigned>{YIPS_STARTED, YIPS_STARTED}))
            << "a bound import is started by its first use";
        Drop(again);
        EXPECT_EQ(YModuleCount(), 0u);
    }
}

// Writing D as a dialog file leaves the live D as it was: its instance of N's model is still
// there, its imports are back in their definitions and connected, and unloading M and using
// it again works as before the write; D then deletes cleanly.
TEST_F(ImportsEndToEnd, LiveDialogKeepsWorkingAfterAWrite) {
    const PK_ID d = StartD();
    ASSERT_NE(d, 0u);
    const std::string printed = Print(d);
    ASSERT_EQ(YBileWriteDump(dir_.file("d1.bin").c_str(), d, 1), 1) << ErrWin() << Log();

    EXPECT_NE(Find(d, "W.Go"), 0u) << "the write deleted the instance of N's model";
    EXPECT_EQ(Print(d), printed);
    EXPECT_EQ(States(d), (std::vector<unsigned>{YIPS_STARTED, YIPS_STARTED}));
    for (const char* name : {"N", "M"}) {
        SCOPED_TRACE(name);
        const PK_ID import = Import(d, name);
        const auto definition = static_cast<PK_ID>(YObjectQuery(import, YA_Definition, 0));
        YObjectLockGuard held(definition);
        const YIdVector& users = YDefmodPartOf(held.object())->imports;
        EXPECT_NE(std::find(users.data, users.data + users.count, import), users.data + users.count)
            << "the import is back in its definition";
    }
    EXPECT_EQ(Run(d, "Said"), "\"Hello from M\"") << Log();
    Click(Find(d, "W.Go"));
    EXPECT_EQ(Shown(d), "21") << Log();

    const PK_ID importM = Import(d, "M");
    YValue off = YValueInt(0, DT_boolean);
    ASSERT_EQ(YObjectSetValue(importM, YA_load, nullptr, nullptr, &off, 0, 0, 0), 1) << Log();
    Turn();
    EXPECT_EQ(Module(importM), 0u) << "M was stopped";
    EXPECT_EQ(Run(d, "Computed"), "42") << Log();
    EXPECT_EQ(States(d), (std::vector<unsigned>{YIPS_STARTED, YIPS_STARTED}));
    Click(Find(d, "W.Go"));
    EXPECT_EQ(Shown(d), "21") << Log();
    Drop(d);
    EXPECT_EQ(YModuleCount(), 0u);
}

} // namespace
