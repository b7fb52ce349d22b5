// Imports, links and definitions in binary dialog files and in printed scripts: a dialog
// with an import and its links travels in a file of its own (unconnected, bound again when
// it is loaded by name) and in a dump (as it was, a started import as connected); damaged
// images of them are refused. External names ("=repository(argument)") go to the external
// repository, which this system does not have.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "../bile_fixture.h"
#include "file/extrepos.h"
#include "file/lebytes.h"
#include "format/bile/bileobj.h"
#include "format/script/iface.h"
#include "object/core/import.h"
#include "object/core/link.h"
#include "object/core/types.h"

namespace {

class BileImportTest : public BileFileTest {
  protected:
    void TearDown() override {
        YExtRepos = YExtReposStubs;
        BileFileTest::TearDown();
    }
    static int Set(PK_ID id, PK_Attribute attr, YValue value) {
        return YObjectSetValue(id, attr, nullptr, nullptr, &value, 0, 0, 0);
    }
    static PK_ID Create(YClassRecord* cls, PK_ID module, PK_ID parent, const char* name,
                        int scope = 3) {
        YCreateArgs args;
        args.cls = cls;
        args.module = module;
        args.parent = parent;
        args.name = name;
        args.scope = scope;
        return YObjectCreate(&args);
    }
    // An import of module M under the dialog, its interface "m.if", its module "m.mod".
    static PK_ID MakeImport(PK_ID dialog, const char* name = "M") {
        PK_ID import = Create(&YImportClassRec, dialog, dialog, name);
        EXPECT_NE(import, 0u);
        EXPECT_EQ(Set(import, YA_InterfaceName, YValueStr("m.if")), 1);
        EXPECT_EQ(Set(import, YA_ImplementationName, YValueStr("m.mod")), 1);
        return import;
    }
    // A link under a parent (the import or another link) standing for an object of a class.
    static PK_ID MakeLink(PK_ID dialog, PK_ID parent, PK_ID import, const char* name, uint16_t code,
                          int scope = YLS_INSTANCE) {
        PK_ID link = Create(&YLinkClassRec, dialog, parent, name, scope);
        EXPECT_NE(link, 0u) << name;
        EXPECT_EQ(Set(link, YA_LinkClass, YValueInt(code, DT_class)), 1) << name;
        EXPECT_EQ(Set(link, YA_Interface, YValueId(import, DT_import)), 1) << name;
        return link;
    }
    // A dialog with a window, an import of M with a variable V, a window MW (with a link of
    // its own) and a function F; a rule of the dialog's window uses V.
    PK_ID MakeDialog() {
        PK_ID dialog = Parse("dialog D\nwindow W { }\n");
        EXPECT_NE(dialog, 0u) << ErrWin();
        PK_ID import = MakeImport(dialog);
        MakeLink(dialog, import, import, "V", YCode('V', 'A'));
        PK_ID window = MakeLink(dialog, import, import, "MW", YCode('W', 'N'));
        MakeLink(dialog, window, import, "T", YCode('S', 'T'));
        MakeLink(dialog, import, import, "F", YCode('F', 'U'));
        return dialog;
    }
    static YImportPart* ImportOf(PK_ID id) { return YImportPartOf(YObjectPeek(id)); }
    static YLinkPart* LinkOf(PK_ID id) { return YLinkPartOf(YObjectPeek(id)); }
    // The offset in the file of the image of the object with an ID.
    static size_t ImageOf(const std::string& bytes, PK_ID id) {
        auto word = [&](size_t at) {
            return YLoad32(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
        };
        for (size_t at = 130; at + 10 <= bytes.size(); at += 10 + word(at))
            if (word(at) >= 24 && at + 30 <= bytes.size() && word(at + 26) == id) return at + 10;
        return std::string::npos;
    }
};

// --- printing ----------------------------------------------------------------------------------

TEST_F(BileImportTest, AnImportPrintsItsDeclarationSettingsAndLinkUses) {
    PK_ID dialog = MakeDialog();
    PK_ID import = Find(dialog, "M");
    ASSERT_NE(import, 0u);
    EXPECT_EQ(Set(import, YA_load, YValueInt(1, DT_boolean)), 1);
    EXPECT_EQ(PrintOne(import, 0), "import M \"m.if\"\n{\n  .load true;\n}\n");
    // The block takes exactly the attributes pass: forced lines come from a forced pass.
    EXPECT_EQ(PrintOne(import, YPF_FORCE), PrintOne(import, 0));
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    void* object = YObjectLock(import);
    YHeader(object)->cls->printfunc(object, s, import, YPF_ATTRS | YPF_FORCE, 0);
    YObjectUnlock(import, object);
    const std::string forced = YStreamStringText(s, nullptr);
    YStreamClose(s);
    EXPECT_NE(forced.find(".load true;\n.static false;\n.application "), std::string::npos)
        << forced;
    // In an interface file an exported import is one declaration.
    YHeader(YObjectPeek(import))->flags |= YOH_EXPORTED;
    EXPECT_EQ(PrintOne(import, YPF_INTERFACE), "import M \"m.if\";\n\n");
    EXPECT_EQ(PrintOne(import, 0), "export import M \"m.if\"\n{\n  .load true;\n}\n");
    ImportOf(import)->noPrint = true;
    EXPECT_EQ(PrintOne(import, 0), "");
    ImportOf(import)->noPrint = false;
    PK_ID v = Find(dialog, "M.V");
    ASSERT_NE(v, 0u);
    EXPECT_EQ(PrintOne(v, 0), "use child M.V;\n");
    EXPECT_EQ(PrintOne(v, YPF_INTERFACE), "");
    // A definition prints nothing of its own.
    const PK_ID definition = ImportOf(import)->definition;
    ASSERT_NE(definition, 0u);
    EXPECT_EQ(PrintOne(definition, 0), "");
    Drop(dialog);
}

// A link used under a window of the dialog is printed there.
TEST_F(BileImportTest, ALinkUsedUnderAParentPrintsAsAUse) {
    PK_ID dialog = MakeDialog();
    PK_ID window = Find(dialog, "W"), link = Find(dialog, "M.MW");
    ASSERT_TRUE(window && link);
    EXPECT_EQ(Set(link, YA_UseParent, YValueId(window, DT_object)), 1);
    const std::string printed = Print(dialog);
    EXPECT_NE(printed.find("  use child M.MW;\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("import M \"m.if\"\n{\n  .static true;\n}\n"), std::string::npos)
        << printed;
    Drop(dialog);
}

// --- binary files ------------------------------------------------------------------------------

// A file of the dialog carries no definition (binding makes it again), so its objects are
// those of the dialog but one; from the second file on the bytes stay.
TEST_F(BileImportTest, ADialogWithAnImportRoundTripsInBothKinds) {
    for (bool used : {false, true}) {
        PK_ID dialog = MakeDialog();
        if (used) {
            ASSERT_EQ(Set(Find(dialog, "M.MW"), YA_UseParent, YValueId(Find(dialog, "W"))), 1);
        }
        const std::string printed = Print(dialog);
        const std::string first = Dump(dialog, 1);
        ExpectRoundTrip(dialog, 3, used ? "a dump, a link used" : "a dump");
        PK_ID again = Load(first);
        ASSERT_NE(again, 0u) << ErrWin() << Log();
        EXPECT_EQ(Print(again), printed);
        const std::string second = Dump(again, 1);
        Drop(again);
        PK_ID third = Load(second);
        ASSERT_NE(third, 0u) << ErrWin();
        EXPECT_EQ(Print(third), printed);
        EXPECT_TRUE(Dump(third, 1) == second);
        Drop(third);
        EXPECT_EQ(YModuleCount(), 0u);
    }
}

TEST_F(BileImportTest, ImportsTravelWithTheirLinksAndNames) {
    PK_ID dialog = MakeDialog();
    const std::string printed = Print(dialog);
    for (int kind : {1, 3}) {
        const std::string bytes = Dump(dialog, kind);
        EXPECT_NE(recordAt(bytes, YCode('@', 'i')), std::string::npos) << kind;
        EXPECT_NE(recordAt(bytes, YCode(':', 'f')), std::string::npos) << kind;
        EXPECT_NE(recordAt(bytes, YCode(':', 'm')), std::string::npos) << kind;
        EXPECT_NE(recordAt(bytes, YCode('@', 'l')), std::string::npos) << kind;
        // A definition travels in a dump only.
        EXPECT_EQ(recordAt(bytes, 0x444D) != std::string::npos, kind == 3) << kind;
    }
    Drop(dialog);
}

// A started import is written as connected in a dump; the live import stays started. In a
// file of its own the import is written unconnected, and loading it by name binds it anew.
TEST_F(BileImportTest, ImportStatesAsTheFileKindsSay) {
    PK_ID dialog = MakeDialog();
    PK_ID import = Find(dialog, "M");
    const std::string printed = Print(dialog);
    // As a connected import leaves it: its definition counts it.
    YDefmodPart* shared = YDefmodPartOf(YObjectPeek(ImportOf(import)->definition));
    ImportOf(import)->state = YIPS_STARTED;
    shared->count = 1;
    const std::string dump = Dump(dialog, 3);
    EXPECT_EQ(ImportOf(import)->state, YIPS_STARTED);
    ImportOf(import)->state = YIPS_BOUND;
    shared->count = 0;
    const std::string path = dir_.file("d.bin");
    ASSERT_EQ(YBileWriteDump(path.c_str(), dialog, 1), 1) << ErrWin();
    Drop(dialog);

    PK_ID again = Load(dump);
    ASSERT_NE(again, 0u) << ErrWin() << Log();
    const PK_ID connected = Find(again, "M");
    EXPECT_EQ(ImportOf(connected)->state, YIPS_CONNECTED);
    EXPECT_EQ(Print(again), printed);
    ImportOf(connected)->state = YIPS_BOUND;
    YDefmodPartOf(YObjectPeek(ImportOf(connected)->definition))->count = 0;
    Drop(again);

    PK_ID bound = YBileLoadDialog(path.c_str(), nullptr);
    ASSERT_NE(bound, 0u) << ErrWin() << Log();
    made_.push_back(bound);
    const PK_ID loaded = Find(bound, "M");
    ASSERT_NE(loaded, 0u);
    EXPECT_EQ(ImportOf(loaded)->state, YIPS_BOUND);
    const PK_ID definition = ImportOf(loaded)->definition;
    ASSERT_NE(definition, 0u) << "binding made a definition";
    EXPECT_STREQ(YDefmodPartOf(YObjectPeek(definition))->interfaceName, "m.if");
    EXPECT_STREQ(YDefmodPartOf(YObjectPeek(definition))->implementationName, "m.mod");
    EXPECT_EQ(Print(bound), printed);
}

// A dialog whose import of M is connected: M (a text and a variable) is read from a module
// file of the test folder, matched against the links and hangs under the definition.
class BileConnectedTest : public BileImportTest {
  protected:
    PK_ID MakeConnected() {
        dir_.write("m.mod", "module M\nexport text T \"t\";\nexport variable integer V := 3;\n");
        PK_ID dialog = Parse("dialog D\nwindow W { }\n");
        EXPECT_NE(dialog, 0u) << ErrWin();
        PK_ID import = Create(&YImportClassRec, dialog, dialog, "M");
        EXPECT_EQ(Set(import, YA_InterfaceName, YValueStr("m.if")), 1);
        EXPECT_EQ(Set(import, YA_ImplementationName, YValueStr(dir_.file("m.mod").c_str())), 1);
        MakeLink(dialog, import, import, "T", YCode('T', 'X'));
        MakeLink(dialog, import, import, "V", YCode('V', 'A'));
        EXPECT_EQ(YImportConnect(import), 1) << ErrWin() << Log();
        EXPECT_EQ(ImportOf(import)->state, YIPS_CONNECTED);
        return dialog;
    }
    // The module of the import's definition, or 0.
    static PK_ID ModuleOf(PK_ID import) {
        const PK_ID definition = ImportOf(import)->definition;
        return definition ? YDefmodPartOf(YObjectPeek(definition))->child : 0;
    }
};

// A dump carries the module of a connected import after its definition, and the links come
// back paired with its objects.
TEST_F(BileConnectedTest, ADumpCarriesTheModuleOfAConnectedImport) {
    PK_ID dialog = MakeConnected();
    const PK_ID module = ModuleOf(Find(dialog, "M"));
    ASSERT_NE(module, 0u);
    const std::string printed = Print(dialog);
    const std::string bytes = Dump(dialog, 3);
    EXPECT_NE(recordAt(bytes, YCode('M', 'O')), std::string::npos);
    Drop(dialog);
    EXPECT_EQ(YModuleCount(), 0u) << "the module went with the dialog";
    PK_ID again = Load(bytes);
    ASSERT_NE(again, 0u) << ErrWin() << Log();
    const PK_ID import = Find(again, "M"), link = Find(again, "M.V");
    ASSERT_TRUE(import && link);
    EXPECT_EQ(ImportOf(import)->state, YIPS_CONNECTED);
    const PK_ID loaded = ModuleOf(import);
    ASSERT_NE(loaded, 0u);
    const PK_ID real = YHeader(YObjectPeek(link))->partner;
    ASSERT_NE(real, 0u);
    EXPECT_EQ(YIdModuleObject(real), loaded);
    EXPECT_EQ(YHeader(YObjectPeek(real))->partner, link);
    EXPECT_EQ(GetInt(real, YA_value), 3);
    EXPECT_EQ(Print(again), printed);
    EXPECT_EQ(YModuleCount(), 2u);
    Drop(again);
    EXPECT_EQ(YModuleCount(), 0u);
    if (std::getenv("PK_WRITE_FUZZ_SEEDS")) {
        std::ofstream(DataPath("../../../fuzz/corpus/bileload/imports_connected.bin"),
                      std::ios::binary)
            << bytes;
    }
    EveryDamageLeavesNothing(bytes);
    EveryAllocationFailureFailsCleanly(bytes);
    Drop(made_.back());
}

// The flags word of a dumped import holds only the bits of its image: whether the import
// entered its definition's count is kept beside it. Read back, the definition's count marks
// the import again, also from a file of an older build whose word carries the bits kept
// beside it now (3: counted, 1: not printed), and the unload takes the count back to 0.
TEST_F(BileConnectedTest, ADumpedImportCarriesOnlyItsOwnFlags) {
    PK_ID dialog = MakeConnected();
    const PK_ID import = Find(dialog, "M");
    ASSERT_TRUE(ImportOf(import)->counted);
    const uint32_t flags = ImportOf(import)->flags;
    EXPECT_EQ(flags, YIPF_OWNDEF | YIPF_LOAD) << std::hex << flags;
    const std::string bytes = Dump(dialog, 3);
    Drop(dialog);
    const size_t image = ImageOf(bytes, import);
    ASSERT_NE(image, std::string::npos);
    constexpr size_t kFlags = 24 + 53 + 32;
    const auto* at = reinterpret_cast<const uint8_t*>(bytes.data()) + image;
    EXPECT_EQ(YLoad32(at + kFlags), flags) << std::hex << YLoad32(at + kFlags);
    for (uint32_t older : {0u, 0x8u, 0xAu}) {
        SCOPED_TRACE(older);
        std::string file = bytes;
        for (size_t k = 0; k < 4; ++k)
            file[image + kFlags + k] = static_cast<char>((flags | older) >> (8 * k));
        const PK_ID again = Load(file);
        ASSERT_NE(again, 0u) << ErrWin() << Log();
        const PK_ID m = Find(again, "M");
        const YImportPart read = *ImportOf(m);
        EXPECT_EQ(read.flags, flags) << std::hex << read.flags;
        EXPECT_EQ(read.state, YIPS_CONNECTED);
        EXPECT_TRUE(read.counted);
        EXPECT_FALSE(read.noPrint);
        const YDefmodPart* definition = YDefmodPartOf(YObjectPeek(read.definition));
        EXPECT_EQ(definition->count, 1u);
        EXPECT_EQ(YImportUnload(m, 0), 1) << ErrWin() << Log();
        EXPECT_EQ(definition->count, 0u);
        EXPECT_FALSE(ImportOf(m)->counted);
        Drop(again);
        EXPECT_EQ(YModuleCount(), 0u);
    }
}

// Two connected imports that share a definition are both paired with its module, whose
// objects name the links of the one matched last: the dump reads back all the same.
TEST_F(BileConnectedTest, ImportsSharingADefinitionTravelConnectedInADump) {
    PK_ID dialog = MakeConnected();
    const PK_ID first = Find(dialog, "M");
    const PK_ID definition = ImportOf(first)->definition;
    const PK_ID second = Create(&YImportClassRec, dialog, dialog, "M2");
    ASSERT_NE(second, 0u);
    ImportOf(second)->definition = definition; // as an import of a nested module finds it
    YIdVecInsert(&YDefmodPartOf(YObjectPeek(definition))->imports, nullptr, second, YPOS_APPEND);
    MakeLink(dialog, second, second, "T2", YCode('T', 'X'));
    const PK_ID v2 = MakeLink(dialog, second, second, "V2", YCode('V', 'A'));
    ASSERT_EQ(YImportConnect(second), 1) << ErrWin() << Log();
    ASSERT_EQ(ImportOf(second)->state, YIPS_CONNECTED);
    const PK_ID real = YHeader(YObjectPeek(Find(dialog, "M.V")))->partner;
    ASSERT_EQ(YHeader(YObjectPeek(real))->partner, v2) << "the object names the last link";

    const std::string bytes = Dump(dialog, 3);
    Drop(dialog);
    PK_ID again = Load(bytes);
    ASSERT_NE(again, 0u) << ErrWin() << Log();
    made_.push_back(again);
    for (const char* name : {"M", "M2"})
        EXPECT_EQ(ImportOf(Find(again, name))->state, YIPS_CONNECTED) << name;
}

// A file of the dialog holds the import unconnected; loaded by name it is bound, and
// connected again when it was marked for loading.
TEST_F(BileConnectedTest, AFileOfTheDialogIsBoundAndConnectedWhenMarked) {
    for (bool marked : {false, true}) {
        PK_ID dialog = MakeConnected();
        PK_ID import = Find(dialog, "M");
        if (marked) ImportOf(import)->flags |= YIPF_LOADATSTART;
        const std::string printed = Print(dialog);
        const std::string path = dir_.file("d.bin");
        ASSERT_EQ(YBileWriteDump(path.c_str(), dialog, 1), 1) << ErrWin();
        const std::string bytes = readFile(path);
        EXPECT_EQ(recordAt(bytes, YCode('M', 'O')), std::string::npos) << "no module of M";
        EXPECT_EQ(recordAt(bytes, 0x444D), std::string::npos) << "no definition";
        Drop(dialog);
        PK_ID again = YBileLoadDialog(path.c_str(), nullptr);
        ASSERT_NE(again, 0u) << ErrWin() << Log();
        made_.push_back(again);
        import = Find(again, "M");
        ASSERT_NE(import, 0u);
        EXPECT_EQ(ImportOf(import)->state, marked ? YIPS_CONNECTED : YIPS_BOUND) << marked;
        EXPECT_EQ(ModuleOf(import) != 0, marked) << marked;
        EXPECT_EQ(Print(again), printed) << marked;
        Drop(again);
        EXPECT_EQ(YModuleCount(), 0u) << marked;
    }
}

// A dialog script importing the interface file the writer made of module M, with `.load`
// set, connected: its print reads back; a dump and a file of the dialog give it back
// connected and printing the same.
TEST_F(BileConnectedTest, AnImportFromAnInterfaceFileTravelsConnected) {
    const std::string module = "module M\nexport window MW\n{\n    export statictext T\n    {\n    "
                               "}\n}\nexport variable integer V := 3;\n";
    dir_.write("m.mod", module);
    PK_ID m = Parse(module, YPARSE_MODULE, "m.mod");
    ASSERT_NE(m, 0u) << ErrWin();
    const std::string face = dir_.file("m.if");
    ASSERT_EQ(YBileWriteInterface(m, face.c_str(), nullptr, dir_.file("m.mod").c_str()), 1);
    Drop(m);
    const std::string script =
        "dialog D\nimport M \"" + face + "\"\n{\n    .load true;\n}\nwindow W\n{\n}\n";
    PK_ID dialog = Parse(script);
    ASSERT_NE(dialog, 0u) << ErrWin();
    ASSERT_NE(Find(dialog, "M.V"), 0u);
    ASSERT_NE(Find(dialog, "M.MW.T"), 0u);
    ASSERT_EQ(YImportConnect(Find(dialog, "M")), 1) << ErrWin() << Log();
    EXPECT_EQ(ImportOf(Find(dialog, "M"))->state, YIPS_CONNECTED);
    const std::string printed = Print(dialog);
    EXPECT_NE(printed.find("import M \"" + face + "\"\n{\n  .load true;\n}\n"), std::string::npos)
        << printed;
    PK_ID reread = Parse(printed, YPARSE_DIALOG, "u.dlg");
    ASSERT_NE(reread, 0u) << ErrWin() << printed;
    EXPECT_EQ(Print(reread), printed);
    Drop(reread);

    const std::string path = dir_.file("d.bin");
    const std::string dump = Dump(dialog, 3);
    ASSERT_EQ(YBileWriteDump(path.c_str(), dialog, 1), 1) << ErrWin();
    Drop(dialog);
    PK_ID fromDump = Load(dump);
    ASSERT_NE(fromDump, 0u) << ErrWin() << Log();
    EXPECT_EQ(ImportOf(Find(fromDump, "M"))->state, YIPS_CONNECTED);
    EXPECT_EQ(Print(fromDump), printed);
    Drop(fromDump);
    PK_ID fromFile = YBileLoadDialog(path.c_str(), nullptr);
    ASSERT_NE(fromFile, 0u) << ErrWin() << Log();
    made_.push_back(fromFile);
    EXPECT_EQ(ImportOf(Find(fromFile, "M"))->state, YIPS_CONNECTED);
    EXPECT_EQ(Print(fromFile), printed);
}

// A window of M used under the dialog's window: while connected the real window hangs there
// in its link's place. A dump keeps it so, and the window goes back to M when M unloads.
TEST_F(BileConnectedTest, AModuleWindowUsedUnderADialogWindowTravelsInADump) {
    dir_.write("m.mod", "module M\nexport window MW\n{\n}\n");
    PK_ID dialog = Parse("dialog D\nwindow W { }\n");
    ASSERT_NE(dialog, 0u) << ErrWin();
    PK_ID import = Create(&YImportClassRec, dialog, dialog, "M");
    ASSERT_EQ(Set(import, YA_ImplementationName, YValueStr(dir_.file("m.mod").c_str())), 1);
    PK_ID link = MakeLink(dialog, import, import, "MW", YCode('W', 'N'));
    ASSERT_EQ(Set(link, YA_UseParent, YValueId(Find(dialog, "W"), DT_object)), 1);
    ASSERT_EQ(YImportConnect(import), 1) << ErrWin() << Log();
    const PK_ID real = YHeader(YObjectPeek(link))->partner;
    ASSERT_NE(real, 0u);
    EXPECT_EQ(YObjectQuery(real, YA_parent, 0), static_cast<intptr_t>(Find(dialog, "W")));
    const std::string printed = Print(dialog);
    const std::string bytes = Dump(dialog, 3);
    Drop(dialog);
    PK_ID again = Load(bytes);
    ASSERT_NE(again, 0u) << ErrWin() << Log();
    const PK_ID loaded = Find(again, "M"), window = Find(again, "W");
    const PK_ID moved = YHeader(YObjectPeek(Find(again, "M.MW")))->partner;
    ASSERT_NE(moved, 0u);
    YModuleRecordOf(moved)->flags &= ~YMF_BINARY; // M was read from the dump too
    EXPECT_EQ(Print(again), printed);
    EXPECT_EQ(YObjectQuery(moved, YA_parent, 0), static_cast<intptr_t>(window));
    ASSERT_EQ(YImportUnload(loaded, 0), 1) << ErrWin();
    EXPECT_EQ(YObjectQuery(moved, YA_parent, 0), static_cast<intptr_t>(YIdModuleObject(moved)));
}

// Images of imports, links and definitions that disagree with the file are refused.
TEST_F(BileImportTest, DamagedImportsAndLinksAreRefused) {
    PK_ID dialog = MakeDialog();
    const PK_ID import = Find(dialog, "M"), v = Find(dialog, "M.V"), mw = Find(dialog, "M.MW");
    const PK_ID window = Find(dialog, "W");
    ASSERT_TRUE(import && v && mw && window);
    const PK_ID definition = ImportOf(import)->definition;
    // The dump first: writing a file of the dialog leaves its imports detached from their
    // definition.
    const std::string dump = Dump(dialog, 3), single = Dump(dialog, 1);
    Drop(dialog);
    constexpr size_t kLink = 24, kImport = 24 + 53;
    struct Case {
        const char* what;
        bool inDump;
        PK_ID object;   // whose image is damaged (0: a record of the tag)
        uint16_t tag;   // the record damaged when object is 0
        size_t offset;  // in the image, or in the record header
        uint32_t value; // written there (32 bits)
    } cases[] = {
        {"an import's link list naming a window", false, 0, YCode('@', 'i'), 10, window},
        {"a link's link list naming a window", false, 0, YCode('@', 'l'), 10, window},
        {"a definition's import list naming a window", true, 0, YCode(':', 'I'), 10, window},
        {"an interface name whose value is not its length", false, 0, YCode(':', 'f'), 4, 99},
        {"a definition's name whose value is not its length", true, 0, YCode(':', 'F'), 4, 99},
        {"a link partnered with an object that does not name it", false, v, 0, 12, window},
        {"a link partnered with another link", false, v, 0, 12, mw},
        {"a link standing for no class", false, v, 0, kLink + 20, 0x7A7A},
        {"a link belonging to a window", false, v, 0, kLink + 23, window},
        {"an import in no state", false, import, 0, kImport + 36, 0},
        {"an import started in a dump", true, import, 0, kImport + 36, YIPS_STARTED},
        {"an import whose definition is a window", true, import, 0, kImport + 8, window},
    };
    for (const Case& c : cases) {
        std::string damaged = c.inDump ? dump : single;
        size_t at = c.object ? ImageOf(damaged, c.object) : recordAt(damaged, c.tag);
        ASSERT_NE(at, std::string::npos) << c.what;
        // A state is 16 bits wide: the word after it stays.
        const size_t width = c.offset == kImport + 36 ? 2 : 4;
        for (size_t k = 0; k < width; ++k)
            damaged[at + c.offset + k] = static_cast<char>(c.value >> (8 * k));
        if (c.inDump) {
            EXPECT_EQ(Load(damaged), 0u) << c.what;
            YErrorStackClear();
            EXPECT_EQ(YModuleCount(), 0u) << c.what;
        } else {
            ExpectRefused(damaged, c.what);
        }
    }
    (void)definition;
}

// With PK_WRITE_FUZZ_SEEDS set, both files are written as seeds of the binary load fuzz
// target (fuzz/corpus/bileload).
TEST_F(BileImportTest, EveryDamagedByteOfADialogWithImportsLeavesNothing) {
    PK_ID dialog = MakeDialog();
    const std::string single = Dump(dialog, 1), dump = Dump(dialog, 3);
    Drop(dialog);
    if (std::getenv("PK_WRITE_FUZZ_SEEDS")) {
        const std::string corpus = DataPath("../../../fuzz/corpus/bileload/");
        std::ofstream(corpus + "imports.bin", std::ios::binary) << single;
        std::ofstream(corpus + "imports_dump.bin", std::ios::binary) << dump;
    }
    EveryDamageLeavesNothing(single);
    EveryDamageLeavesNothing(dump);
}

// --- external names ----------------------------------------------------------------------------

namespace repo {
std::string opened, saved;
int closes = 0;
PK_ID loaded = 0;
const char* name() {
    return "Store";
}
int open(const char* text, int write) {
    opened = std::string(write ? "w:" : "r:") + text;
    return 1;
}
void close() {
    ++closes;
}
PK_ID load() {
    return loaded;
}
int save(PK_ID id) {
    saved = std::to_string(id);
    return 1;
}
} // namespace repo

TEST_F(BileImportTest, AnExternalNameNamesTheRepositoryAndItsArgument) {
    YExtRepos = {repo::name, repo::open, repo::close, repo::load, repo::save};
    struct Case {
        const char* name;
        const char* argument; // null: not an external name of this repository
    } cases[] = {
        {"=Store(dialogs/main)", "dialogs/main"},
        {"=store(x)", "x"},
        {"=STORE", ""},
        {"=Store(a(b))", "a(b)"},
        {"=Store(open", "open"},
        {"=Store()", ""},
        {"=Other(x)", nullptr},
        {"=Stor(x)", nullptr},
        {"=Stores", nullptr},
        {"Store(x)", nullptr},
        {"=", nullptr},
    };
    for (const Case& c : cases) {
        char buffer[64];
        const char* argument = YBileExtName(c.name, buffer, sizeof buffer);
        if (!c.argument) {
            EXPECT_EQ(argument, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(argument, nullptr) << c.name;
        EXPECT_STREQ(argument, c.argument) << c.name;
    }
    char small[6];
    EXPECT_EQ(YBileExtName("=Store(long)", small, sizeof small), nullptr) << "does not fit";
}

TEST_F(BileImportTest, TheRepositoryLoadsAndSavesThroughItsTable) {
    YExtRepos = {repo::name, repo::open, repo::close, repo::load, repo::save};
    repo::closes = 0;
    repo::loaded = 0;
    EXPECT_EQ(YBileExtLoad("=Store(d)", 0), 0u);
    EXPECT_EQ(repo::opened, "r:d");
    EXPECT_EQ(repo::closes, 1) << "closed when nothing was loaded";
    PK_ID dialog = Parse("dialog E\n");
    ASSERT_NE(dialog, 0u);
    repo::loaded = dialog;
    EXPECT_EQ(YBileExtLoad("=Store(d)", 0), dialog);
    EXPECT_EQ(repo::closes, 1) << "left open";
    EXPECT_EQ(YBileExtLoad("=Store(d)", 1), dialog);
    EXPECT_EQ(repo::closes, 2);
    EXPECT_EQ(YBileSaveText(dialog, "=Store(s)", 0), 1);
    EXPECT_EQ(repo::opened, "w:s");
    EXPECT_EQ(repo::saved, std::to_string(dialog));
    EXPECT_EQ(repo::closes, 3);
    EXPECT_EQ(YBileSaveText(dialog, "=Other(s)", 0), 0);
}

// This system has no repository: every external load fails with OpenDileFail, every save
// answers 0.
TEST_F(BileImportTest, WithoutARepositoryExternalNamesFail) {
    EXPECT_EQ(YBileLoadDialog("=Store(d)", nullptr), 0u);
    EXPECT_EQ(Top(), YErrorCode(YE_OpenDileFail, YSEV_E));
    YErrorStackClear();
    EXPECT_EQ(YBileLoadModule("=Store(m)", nullptr, 0, 0), 0u);
    EXPECT_EQ(Top(), YErrorCode(YE_OpenDileFail, YSEV_E));
    YErrorStackClear();
    PK_ID dialog = Parse("dialog E\n");
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(YBileExtSave(dialog, "=Store(s)"), 0);
    EXPECT_EQ(YBileSaveText(dialog, "=Store(s)", 0), 0);
    char buffer[32];
    EXPECT_EQ(YBileExtName("=Store(x)", buffer, sizeof buffer), nullptr);
}

} // namespace
