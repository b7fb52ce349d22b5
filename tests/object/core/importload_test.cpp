// Loading, matching, connecting and unloading imported modules: module files written into a
// temporary folder and read by the real loader, imports and links made by hand under a dialog
// read from text, the module reads and the starts and stops of modules watched.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "file/error.h"
#include "format/bile/bile.h"
#include "object/core/defmod.h"
#include "object/core/dispatch.h"
#include "object/core/import.h"
#include "object/core/label.h"
#include "object/core/link.h"
#include "object/core/module.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "parsed_dialog.h"
#include "rule/event/event.h"

namespace {

// What the loading asked of the layers above.
struct LoadWatch {
    std::map<std::string, int> reads; // module file -> times read
    std::vector<PK_ID> started, stopped;
    // Run after a module file was read (the module, its file name).
    std::function<void(PK_ID, const std::string&)> afterRead;
};
LoadWatch* loadWatch = nullptr;

PK_ID loadWatched(const char* name, const char* path, PK_ID importer, PK_ID owner) {
    PK_ID module = YBileLoadModule(name, path, importer, owner);
    std::string file = name;
    file = file.substr(file.find_last_of('/') + 1);
    ++loadWatch->reads[file];
    if (module && loadWatch->afterRead) loadWatch->afterRead(module, file);
    return module;
}
int startWatched(PK_ID module) {
    loadWatch->started.push_back(module);
    return 1;
}
int stopWatched(PK_ID module, int) {
    loadWatch->stopped.push_back(module);
    return 1;
}

const char* const kImportedN =
    "module N\nexport color Ink \"blue\";\nexport font Face \"Courier\";\n";
const char* const kImportedM = "module M\nexport color Pen \"red\";\n";

class ImportLoadTest : public StartedDialogTest {
  protected:
    void SetUp() override {
        StartedDialogTest::SetUp();
        loadWatch = &seen_;
        YImportServices = {loadWatched, startWatched, stopWatched};
    }
    void TearDown() override {
        StartedDialogTest::TearDown();
        YImportServices = YImportServicesDefault;
        loadWatch = nullptr;
    }

    // A module file in the temporary folder; its full name.
    std::string Module(const std::string& file, const std::string& text) {
        dir_.write(file, text);
        return dir_.file(file);
    }
    // An import of the module file under a module, named after it.
    static PK_ID Import(PK_ID module, const char* name, const std::string& file) {
        YCreateArgs args;
        args.cls = &YImportClassRec;
        args.module = YIdModuleObject(module);
        args.parent = module;
        args.name = name;
        const PK_ID import = YObjectCreate(&args);
        EXPECT_NE(import, 0u) << name;
        const std::string iface = std::string(name) + ".if";
        SetString(import, YA_InterfaceName, iface.c_str());
        SetString(import, YA_ImplementationName, file.c_str());
        return import;
    }
    // A link of the import for an exported object of the class.
    static PK_ID Link(PK_ID import, const char* name, const YClassRecord* cls) {
        YCreateArgs args;
        args.cls = &YLinkClassRec;
        args.module = YIdModuleObject(import);
        args.parent = import;
        args.name = name;
        args.scope = YLS_INSTANCE;
        const PK_ID link = YObjectCreate(&args);
        EXPECT_NE(link, 0u) << name;
        YValue code;
        YValueSetWord(&code, DT_class, cls->code);
        EXPECT_EQ(YObjectSetValue(link, YA_LinkClass, nullptr, nullptr, &code, 0, 0, 0), 1);
        YValue owner = YValueId(import, DT_object);
        EXPECT_EQ(YObjectSetValue(link, YA_Interface, nullptr, nullptr, &owner, 0, 0, 0), 1);
        return link;
    }
    static void SetString(PK_ID id, PK_Attribute attr, const char* text) {
        YValue value = YValueStr(text);
        EXPECT_EQ(YObjectSetValue(id, attr, nullptr, nullptr, &value, 0, 0, 0), 1);
    }
    static void SetLoad(PK_ID import) {
        YValue on = YValueInt(1, DT_boolean);
        EXPECT_EQ(YObjectSetValue(import, YA_load, nullptr, nullptr, &on, 0, 0, 0), 1);
    }

    static uint16_t State(PK_ID import) {
        YObjectLockGuard held(import);
        return YImportPartOf(held.object())->state;
    }
    static PK_ID Definition(PK_ID import) {
        return static_cast<PK_ID>(YObjectQuery(import, YA_Definition, 0));
    }
    static PK_ID Implementation(PK_ID import) {
        return static_cast<PK_ID>(YObjectQuery(Definition(import), YA_Implementation, 0));
    }
    static uint32_t Count(PK_ID import) {
        YObjectLockGuard held(Definition(import));
        return YDefmodPartOf(held.object())->count;
    }
    static PK_ID Partner(PK_ID id) {
        YObjectLockGuard held(id);
        return YHeader(held.object())->partner;
    }
    // The object a module binds to a name.
    static PK_ID Named(PK_ID module, const char* name) {
        return YLabelResolve(YLabelLookup(YIdModuleObject(module), name), 0);
    }
    // Marks a module started, as the event layer's start message does, or clears the mark.
    static void MarkStarted(PK_ID module, bool on = true) {
        YObjectLockGuard held(module);
        auto* flags = static_cast<uint32_t*>(YHeader(held.object())->wsi);
        *flags = on ? *flags | YWSI_STARTED : *flags & ~uint32_t{YWSI_STARTED};
    }

    // Dialog D with window W, an import of module N (colour Ink, font Face) and W's border
    // colour set to the link Ink. All 0 after a failure.
    struct BorderScene {
        PK_ID d = 0, import = 0, ink = 0, w = 0;
    };
    BorderScene MakeBorderScene() {
        BorderScene scene;
        const std::string fileN = Module("n.mod", kImportedN);
        if (!(scene.d = Parse("dialog D\nwindow W {}\n"))) return {};
        scene.import = Import(scene.d, "N", fileN);
        scene.ink = Link(scene.import, "Ink", &YColorClassRec);
        Link(scene.import, "Face", &YFontClassRec);
        scene.w = Named(scene.d, "W");
        YValue colour = YValueId(scene.ink, DT_color);
        if (!YObjectSetValue(scene.w, YA_bordercolor, nullptr, nullptr, &colour, 0, 0, 0))
            scene.w = 0;
        return scene;
    }
    static PK_ID Border(PK_ID w) {
        YValue got;
        EXPECT_EQ(YObjectGetValue(w, YA_bordercolor, nullptr, nullptr, &got, 0), 1);
        return got.v.id;
    }

    TempDir dir_;
    LoadWatch seen_;
};

// D imports M and N, and M imports N: one definition of N, N read once and counted twice;
// the module stops with the last import that unloads.
TEST_F(ImportLoadTest, SharedModuleIsReadOnceAndStopsWithTheLastImport) {
    const std::string fileN = Module("n.mod", kImportedN), fileM = Module("m.mod", kImportedM);
    const PK_ID d = Parse("dialog D\nwindow W {}\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID dm = Import(d, "M", fileM), dn = Import(d, "N", fileN);
    Link(dm, "Pen", &YColorClassRec);
    Link(dn, "Ink", &YColorClassRec);
    Link(dn, "Face", &YFontClassRec);
    PK_ID mn = 0;
    seen_.afterRead = [&](PK_ID module, const std::string& file) {
        if (file != "m.mod") return;
        mn = Import(module, "N", fileN);
        Link(mn, "Ink", &YColorClassRec);
        Link(mn, "Face", &YFontClassRec);
        SetLoad(mn);
    };
    MarkStarted(d);

    ASSERT_EQ(YImportConnect(dm), 1) << Log() << ErrWin();
    ASSERT_NE(mn, 0u);
    EXPECT_EQ(Definition(mn), Definition(dn)) << "M's import shares D's definition";
    EXPECT_EQ(State(mn), YIPS_CONNECTED);
    ASSERT_EQ(YImportConnect(dn), 1) << Log();
    EXPECT_EQ(seen_.reads["n.mod"], 1);
    EXPECT_EQ(seen_.reads["m.mod"], 1);
    EXPECT_EQ(Count(dn), 2u);
    EXPECT_EQ(State(dm), YIPS_STARTED);
    EXPECT_EQ(State(dn), YIPS_STARTED);
    const PK_ID n = Implementation(dn);
    ASSERT_NE(n, 0u);
    EXPECT_EQ(std::count(seen_.started.begin(), seen_.started.end(), n), 1);

    CaptureTrace();
    ASSERT_EQ(YImportUnload(dn, 0), 1);
    EXPECT_EQ(State(dn), YIPS_BOUND);
    EXPECT_EQ(Count(mn), 1u);
    EXPECT_TRUE(std::find(seen_.stopped.begin(), seen_.stopped.end(), n) == seen_.stopped.end())
        << "N still runs for M";
    ASSERT_EQ(YImportUnload(mn, 0), 1);
    EXPECT_EQ(Count(mn), 0u);
    EXPECT_EQ(seen_.stopped, std::vector<PK_ID>{n});
    const std::string trace = Trace();
    EXPECT_EQ(trace.find("[MU] module "), trace.rfind("[MU] module ")) << trace;
    EXPECT_NE(trace.find("[MU] module "), std::string::npos) << trace;
    MarkStarted(d, false); // a started dialog is not deleted
}

// A module whose exports no longer come in the interface file's order: the text link is
// skipped for the font, which takes the font link, and the text then finds no link left.
// The report names both files, and the font's pair does not stay behind.
TEST_F(ImportLoadTest, MismatchNamesBothFilesAndLeavesNoPair) {
    const std::string file =
        Module("t.mod", "module T\nexport font Face \"Courier\";\nexport text Hello \"Hi\";\n");
    const PK_ID d = Parse("dialog D\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID import = Import(d, "T", file);
    const PK_ID text = Link(import, "Hello", &YTextClassRec);
    const PK_ID font = Link(import, "Face", &YFontClassRec);

    EXPECT_EQ(YImportConnect(import), 0);
    EXPECT_NE(Log().find("\"T.if\" does not represent \"" + file +
                         "\", interface file has to be rebuilt"),
              std::string::npos)
        << Log();
    const PK_ID t = Implementation(import);
    ASSERT_NE(t, 0u);
    EXPECT_EQ(Partner(font), 0u);
    EXPECT_EQ(Partner(text), 0u);
    EXPECT_EQ(Partner(Named(t, "Face")), 0u);
    EXPECT_EQ(Partner(Named(t, "Hello")), 0u);
    EXPECT_EQ(State(import), YIPS_MODULE);
}

// A module file that cannot be read leaves the import bound, with the line on the error
// window.
TEST_F(ImportLoadTest, UnreadableModuleLeavesTheImportBound) {
    const PK_ID d = Parse("dialog D\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID import = Import(d, "Gone", dir_.file("gone.mod"));
    EXPECT_EQ(YImportConnect(import), 0);
    EXPECT_NE(ErrWin().find("Error: Unable to load module \"" + dir_.file("gone.mod") + "\"\n"),
              std::string::npos)
        << ErrWin();
    EXPECT_EQ(State(import), YIPS_BOUND);
}

TEST_F(ImportLoadTest, ConnectAndUnloadRefuseWhatIsNoImport) {
    const PK_ID d = Parse("dialog D\nwindow W {}\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID w = Named(d, "W");
    for (auto op : {+[](PK_ID id) { return YImportConnect(id); },
                    +[](PK_ID id) { return YImportUnload(id, 0); }}) {
        YErrorStackClear();
        EXPECT_EQ(op(w), 0);
        EXPECT_EQ(TopErrorCode(), YErrorCode(YE_NotClassImport, YSEV_E));
    }
}

// Each module takes part in at most two activations.
TEST_F(ImportLoadTest, ActivationWorksTwicePerModule) {
    const PK_ID d = Parse("dialog D\n");
    ASSERT_NE(d, 0u) << ErrWin();
    auto activations = [&] {
        YObjectLockGuard held(d);
        return static_cast<YModuleWsi*>(YHeader(held.object())->wsi)->activations;
    };
    for (uint32_t k = 1; k <= 3; ++k) {
        EXPECT_EQ(YModuleActivate(d, k & 1), 1);
        EXPECT_EQ(activations(), std::min(k, 2u));
    }
    EXPECT_EQ(YModuleActivate(0, 1), 1);
}

// M imports N and N imports M: loading the imports ends, each module read once.
TEST_F(ImportLoadTest, ImportCycleEnds) {
    const std::string fileN = Module("n.mod", kImportedN), fileM = Module("m.mod", kImportedM);
    const PK_ID d = Parse("dialog D\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID dm = Import(d, "M", fileM);
    Link(dm, "Pen", &YColorClassRec);
    SetLoad(dm);
    seen_.afterRead = [&](PK_ID module, const std::string& file) {
        const bool m = file == "m.mod";
        const PK_ID import = Import(module, m ? "N" : "M", m ? fileN : fileM);
        if (m) {
            Link(import, "Ink", &YColorClassRec);
            Link(import, "Face", &YFontClassRec);
        } else {
            Link(import, "Pen", &YColorClassRec);
        }
        SetLoad(import);
    };
    EXPECT_EQ(YModuleLoadImports(d), 1) << Log() << ErrWin();
    EXPECT_EQ(seen_.reads["m.mod"], 1);
    EXPECT_EQ(seen_.reads["n.mod"], 1);
    EXPECT_EQ(State(dm), YIPS_CONNECTED);
}

// A stored reference to a link becomes one to the object behind it when the import connects
// (the reference count moves with it), goes back to the link on the unload and comes again
// on the next connect.
TEST_F(ImportLoadTest, ReferencesFollowConnectUnloadAndReconnect) {
    const BorderScene scene = MakeBorderScene();
    ASSERT_NE(scene.w, 0u) << ErrWin() << Log();
    const auto [d, import, ink, w] = scene;
    auto border = [&] { return Border(w); };
    const int linkRefs = YObjectRefCount(ink);
    ASSERT_EQ(border(), ink);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(YImportConnect(import), 1) << Log();
        const PK_ID real = Named(Implementation(import), "Ink");
        ASSERT_NE(real, 0u);
        EXPECT_EQ(border(), real);
        EXPECT_EQ(Partner(ink), real);
        EXPECT_EQ(YObjectRefCount(ink), linkRefs - 1);
        ASSERT_EQ(YImportUnload(import, 0), 1);
        EXPECT_EQ(border(), ink);
        EXPECT_EQ(YObjectRefCount(ink), linkRefs);
        EXPECT_EQ(Partner(ink), 0u);
    }
    EXPECT_EQ(seen_.reads["n.mod"], 1);
}

// Starting the dialog starts the modules of its connected imports; an import that connects
// while the dialog runs starts its module at once.
TEST_F(ImportLoadTest, StartingTheDialogStartsConnectedImports) {
    const std::string fileN = Module("n.mod", kImportedN), fileM = Module("m.mod", kImportedM);
    const PK_ID d = Parse("dialog D\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID dm = Import(d, "M", fileM), dn = Import(d, "N", fileN);
    Link(dm, "Pen", &YColorClassRec);
    Link(dn, "Ink", &YColorClassRec);
    Link(dn, "Face", &YFontClassRec);
    ASSERT_EQ(YImportConnect(dm), 1) << Log();
    EXPECT_EQ(State(dm), YIPS_CONNECTED);
    EXPECT_TRUE(seen_.started.empty());

    ASSERT_EQ(YEventStartDialog(d), 1) << Log();
    EXPECT_EQ(State(dm), YIPS_STARTED);
    EXPECT_EQ(seen_.started, std::vector<PK_ID>{Implementation(dm)});
    EXPECT_EQ(State(dn), YIPS_BOUND);
    ASSERT_EQ(YImportConnect(dn), 1) << Log();
    EXPECT_EQ(State(dn), YIPS_STARTED);
    EXPECT_EQ(seen_.started.back(), Implementation(dn));
}

// Before a write the references go back to the links and the imports leave their
// definitions; binding them again makes new definitions and connects the imports that were
// wanted, with the references on the real objects again.
TEST_F(ImportLoadTest, DetachAndBindAgain) {
    const BorderScene scene = MakeBorderScene();
    ASSERT_NE(scene.w, 0u) << ErrWin() << Log();
    const auto [d, import, ink, w] = scene;
    auto border = [&] { return Border(w); };
    SetLoad(import);
    ASSERT_EQ(YModuleLoadImports(d), 1) << Log();
    ASSERT_EQ(State(import), YIPS_CONNECTED);
    const PK_ID before = Definition(import);
    EXPECT_NE(border(), ink);

    ASSERT_EQ(YModuleDetachImports(d), 1);
    EXPECT_EQ(border(), ink);
    {
        YObjectLockGuard held(before);
        EXPECT_EQ(YDefmodPartOf(held.object())->imports.count, 0);
    }
    // What a read of the written file leaves: the import carries the file names, and the
    // definition it had is not there.
    {
        YObjectLockGuard held(import);
        YImportPart* p = YImportPartOf(held.object());
        p->interfaceName = YMemStrdup("N.if");
        p->implementationName = YMemStrdup(dir_.file("n.mod").c_str());
    }
    YObjectDelete(before, 0, 1, 0, 1);

    ASSERT_EQ(YModuleBindImports(d), 1) << Log() << ErrWin();
    const PK_ID after = Definition(import);
    EXPECT_NE(after, 0u);
    EXPECT_NE(after, before);
    EXPECT_EQ(State(import), YIPS_CONNECTED);
    EXPECT_EQ(border(), Named(Implementation(import), "Ink"));
    EXPECT_EQ(seen_.reads["n.mod"], 2) << "the new definition reads the module again";
}

// A write needs every connected import matched again to turn the references back into
// links; when the module no longer matches, the write fails with the mismatch reported and
// the live dialog keeps its import connected and in its definition.
TEST_F(ImportLoadTest, WriteFailsWhenAnImportCannotBeDetached) {
    const BorderScene scene = MakeBorderScene();
    ASSERT_NE(scene.w, 0u) << ErrWin() << Log();
    const auto [d, import, ink, w] = scene;
    SetLoad(import);
    ASSERT_EQ(YModuleLoadImports(d), 1) << Log();
    ASSERT_EQ(State(import), YIPS_CONNECTED);
    const PK_ID real = Named(Implementation(import), "Ink");
    // The link now stands for a font: the module's colour finds no link of its class.
    YValue code;
    YValueSetWord(&code, DT_class, YFontClassRec.code);
    ASSERT_EQ(YObjectSetValue(ink, YA_LinkClass, nullptr, nullptr, &code, 0, 0, 0), 1);

    EXPECT_EQ(YBileWriteDump(dir_.file("d.bin").c_str(), d, 1), 0);
    EXPECT_NE(Log().find("does not represent"), std::string::npos) << Log();
    EXPECT_GT(YErrorStackCount(), 0);
    YValue got;
    ASSERT_EQ(YObjectGetValue(w, YA_bordercolor, nullptr, nullptr, &got, 0), 1);
    EXPECT_EQ(got.v.id, real);
    EXPECT_EQ(State(import), YIPS_CONNECTED);
    YObjectLockGuard held(Definition(import));
    const YIdVector& users = YDefmodPartOf(held.object())->imports;
    EXPECT_EQ(std::count(users.data, users.data + users.count, import), 1);
}

// A push button's function that stands behind a link: asking for it connects the import.
TEST_F(ImportLoadTest, FunctionBehindALinkConnectsItsImport) {
    const std::string file =
        Module("f.mod", "module F\nexport function callback Hit() for select;\n");
    const PK_ID d = Parse("dialog D\nwindow W { pushbutton B {} }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID import = Import(d, "F", file);
    const PK_ID hit = Link(import, "Hit", &YFunctionClassRec);
    const PK_ID b = Find(d, "W.B");
    YValue function = YValueId(hit, DT_function);
    ASSERT_EQ(YObjectSetValue(b, YA_function, nullptr, nullptr, &function, 0, 0, 0), 1) << Log();

    YValue got;
    ASSERT_EQ(YObjectGetValue(b, YA_function, nullptr, nullptr, &got, 0), 1) << Log() << ErrWin();
    EXPECT_EQ(State(import), YIPS_CONNECTED);
    const PK_ID real = Named(Implementation(import), "Hit");
    ASSERT_NE(real, 0u);
    EXPECT_EQ(got.v.id, real);
}

} // namespace
