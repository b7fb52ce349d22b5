// The imports a dialog uses are loaded when it is read: module X exports one object of each
// kind a dialog can hold a reference to; each dialog of the table imports X without asking
// for it to load and uses one export in one kind of slot. Reading the dialog marks the import
// through that use and loads X. An import whose module file is missing fails the read with
// the engine's error line.
#include <string>

#include "file/alloc.h"
#include "file/runenv.h"
#include "format/bile/bile.h"
#include "importfiles.h"
#include "object/core/dispatch.h"
#include "object/core/import.h"
#include "object/core/label.h"
#include "object/core/module.h"
#include "parsed_dialog.h"
#include "pk.h"

namespace {

constexpr const char* kModuleX = R"(module X
export color Shade "blue";
export font Face "Courier";
export text Word "Hello";
export tile Dots 4, 2, "#..#", ".##.";
export function canvasfunc Paint();
export function callback Picked() for select;
export format Phone { 0: "=999-9999"; }
export accelerator Keys cntrl + 'O';
export model pushbutton Knob { .width 90; }
)";

struct UseCase {
    const char* slot; // what the case shows
    const char* body; // the dialog after its import statement
};

// One use of X each: without it, nothing would load X.
constexpr UseCase kUses[] = {
    {"colour of a child", "window W { statictext S { .fgc Shade; } }"},
    {"colour of a window", "window W { .bgc Shade; }"},
    {"font of a child", "window W { statictext S { .font Face; } }"},
    {"text of a child", "window W { pushbutton B { .text Word; } }"},
    {"text of a grandchild", "window W { groupbox G { statictext S { .text Word; } } }"},
    {"picture of an image", "window W { image I { .picture Dots; } }"},
    {"title of a notebook page", "window W { notebook N { notepage P { .title Word; } } }"},
    {"tool help of a child", "window W { pushbutton B { .toolhelp Word; } }"},
    {"model of an instance", "window W { Knob K { } }"},
    {"function of a canvas", "window W { canvas V { .canvasfunc Paint; } }"},
    {"item of a pop-up text", "window W { poptext P { .text[1] \"a\"; .text[2] Word; } }"},
    {"item of a spin box",
     "window W { spinbox S { .style string; .text[1] Word; statictext T { } } }"},
    {"picture of a tree item", "window W { treeview T { .content[1] \"a\"; .picture[1] Dots; } }"},
    {"colour of a table cell",
     "window W { tablefield T { .rowcount 3; .colcount 3; .fgc[2,2] Shade; } }"},
    {"font of a table cell",
     "window W { tablefield T { .rowcount 3; .colcount 3; .font[2,2] Face; } }"},
    {"format of an edit text", "window W { edittext E { .format Phone; } }"},
    {"accelerator of a menu item", "window W { menubox M { .title \"File\"; menuitem I { .text "
                                   "\"Open\"; .accelerator Keys; } } }"},
    {"text of a menu item",
     "window W { menubox M { .title \"File\"; menuitem I { .text Word; } } }"},
    {"text of a message box", "messagebox Q { .text Word; }"},
    {"colour of a default object", "default statictext { .fgc Shade; }"},
    {"colour of a model", "model statictext Tag { .fgc Shade; }"},
};

class ImportUse : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        YApiSetRunState(PK_RS_Initialized);
        dir_.write("x.mod", kModuleX);
        ASSERT_TRUE(importfiles::WriteInterface(dir_.file("x.mod"), dir_.file("x.if")))
            << ErrWin() << Log();
    }
    // D read with PK_LoadDialog from a file that imports X and goes on with the body.
    PK_ID Load(const std::string& body) {
        dir_.write("d.dlg", "dialog D\nimport X \"" + dir_.file("x.if") + "\";\n" + body + "\n");
        const PK_ID d = PK_LoadDialog(dir_.file("d.dlg").c_str(), 0);
        if (d) made_.push_back(d);
        return d;
    }
    static PK_ID ImportX(PK_ID d) {
        YObjectLockGuard lock(YIdModuleObject(d));
        const YIdVector* list = YModuleListOf(lock.object(), YModuleList::Import);
        return list && list->count ? list->data[0] : 0;
    }
    // The import's part as it is now.
    static YImportPart Part(PK_ID import) {
        YObjectLockGuard lock(import);
        return *YImportPartOf(lock.object());
    }
    static unsigned State(PK_ID import) { return Part(import).state; }
    static unsigned Flags(PK_ID import) { return Part(import).flags; }
    TempDir dir_;
};

TEST_F(ImportUse, EveryUseLoadsTheImport) {
    for (const UseCase& use : kUses) {
        SCOPED_TRACE(use.slot);
        const PK_ID d = Load(use.body);
        ASSERT_NE(d, 0u) << ErrWin() << Log();
        const PK_ID x = ImportX(d);
        ASSERT_NE(x, 0u);
        EXPECT_EQ(State(x), YIPS_CONNECTED);
        // The word holds the import's own bits only: it made its definition, a use marks it
        // (an instance's model is connected while the dialog is read, which marks `.load`).
        EXPECT_EQ(Flags(x) & ~uint32_t{YIPF_LOAD}, YIPF_OWNDEF | YIPF_LOADATSTART)
            << std::hex << Flags(x);
        EXPECT_EQ(YObjectQuery(x, YA_LoadAtStart, 0), 1);
    }
}

// Without a use, X stays unloaded.
TEST_F(ImportUse, UnusedImportStaysUnloaded) {
    const PK_ID d = Load("window W { statictext S { .text \"plain\"; } }");
    ASSERT_NE(d, 0u) << ErrWin() << Log();
    EXPECT_EQ(State(ImportX(d)), YIPS_BOUND);
    EXPECT_EQ(Flags(ImportX(d)) & YIPF_WANTS, 0u);
}

// The function of an operable object keeps its link until it is asked for: reading the dialog
// leaves X alone, the first use loads it.
TEST_F(ImportUse, FunctionOfAControlLoadsOnFirstUse) {
    const PK_ID d = Load("window W { listbox L { .function Picked; } }");
    ASSERT_NE(d, 0u) << ErrWin() << Log();
    const PK_ID x = ImportX(d);
    EXPECT_EQ(State(x), YIPS_BOUND);
    YValue function;
    ASSERT_EQ(YObjectGetValue(Find(d, "W.L"), YA_function, nullptr, nullptr, &function, 0), 1);
    EXPECT_GE(State(x), YIPS_CONNECTED);
    EXPECT_EQ(YObjectClassRaw(function.v.id), &YFunctionClassRec) << "the function, not its link";
}

// A dialog file keeps the marks: read back, its used import is connected again; when the
// module file is gone by then, that is reported as for a dialog read from script.
TEST_F(ImportUse, DialogFileConnectsTheUsedImport) {
    const PK_ID d = Load(kUses[0].body);
    ASSERT_NE(d, 0u) << ErrWin() << Log();
    EXPECT_EQ(State(ImportX(d)), YIPS_CONNECTED);
    EXPECT_EQ(Flags(ImportX(d)), YIPF_OWNDEF | YIPF_LOADATSTART) << std::hex << Flags(ImportX(d));
    ASSERT_EQ(YBileWriteDump(dir_.file("d.bin").c_str(), d, 1), 1) << ErrWin() << Log();
    YObjectDelete(d, 0, 1, 0, 1);
    made_.clear();
    const PK_ID again = PK_LoadDialog(dir_.file("d.bin").c_str(), 0);
    ASSERT_NE(again, 0u) << ErrWin() << Log();
    made_.push_back(again);
    EXPECT_EQ(State(ImportX(again)), YIPS_CONNECTED);

    made_.pop_back();
    YObjectDelete(again, 0, 1, 0, 1);
    ASSERT_EQ(std::remove(dir_.file("x.mod").c_str()), 0);
    if (const PK_ID bound = PK_LoadDialog(dir_.file("d.bin").c_str(), 0)) made_.push_back(bound);
    EXPECT_EQ(ErrWin(), "Error: Unable to load module \"" + dir_.file("x.mod") + "\"\n");
}

// A used import whose module file is gone: the read reports it and fails.
TEST_F(ImportUse, MissingModuleFailsTheLoad) {
    ASSERT_EQ(std::remove(dir_.file("x.mod").c_str()), 0);
    EXPECT_EQ(Load(kUses[0].body), 0u);
    EXPECT_EQ(ErrWin(), "Error: Unable to load module \"" + dir_.file("x.mod") + "\"\n");
    EXPECT_EQ(YModuleCount(), 0u) << "the dialog read was deleted";
}

} // namespace
