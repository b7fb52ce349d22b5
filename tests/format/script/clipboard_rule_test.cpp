// Event rules on the engine's clipboard: read from a dialog file they hang under the
// clipboard object, print back at the dialog's top level, travel in binary dialog files
// (the module lists them, as no object of the file holds them), and leave the clipboard
// when their dialog goes.
#include <cstring>
#include <string>

#include "../bile_fixture.h"
#include "file/lebytes.h"
#include "format/bile/bileobj.h"
#include "object/core/clipboard.h"
#include "object/core/modsvc.h"
#include "object/core/setup.h"
#include "object/core/types.h"

namespace {

constexpr const char* kClipScript = "dialog D\n"
                                    "variable integer N := 0;\n"
                                    "window W\n{\n}\n"
                                    "on clipboard activate, select before\n{\n    N := N + 1;\n}\n"
                                    "on clipboard deactivate\n{\n    N := 0;\n}\n";

constexpr const char* kClipPrinted = "dialog D\n"
                                     "{\n"
                                     "  .xraster 0;\n"
                                     "  .yraster 0;\n"
                                     "}\n"
                                     "variable integer N := 0;\n"
                                     "window W\n"
                                     "{\n"
                                     "}\n"
                                     "on clipboard activate, select before\n"
                                     "{\n"
                                     "    N := (N + 1);\n"
                                     "}\n"
                                     "on clipboard deactivate\n"
                                     "{\n"
                                     "    N := 0;\n"
                                     "}\n";

constexpr uint16_t kClipListTag = YTag('$', 'b');

class ClipboardRuleTest : public BileFileTest {
  protected:
    void SetUp() override {
        BileFileTest::SetUp();
        // The clipboard alone of the engine's objects: the setup would set the rasters.
        ASSERT_NE(YClipboardCreate(YModuleAlloc(0)), 0u);
        engineModules_ = YModuleCount();
    }
    void TearDown() override {
        for (PK_ID id : made_)
            if (YObjectIsLive(id)) YObjectDelete(id, 1, 1, 0, 1);
        made_.clear();
        YEngineObjectsEnd();
        BileFileTest::TearDown();
    }
    // The rules the clipboard holds.
    static std::vector<PK_ID> ClipboardRules() {
        const auto* rules = static_cast<const YIdVector*>(YObjectValueRef(YClipboardObject()));
        return rules ? std::vector<PK_ID>(rules->data, rules->data + rules->count)
                     : std::vector<PK_ID>{};
    }
    // The clipboard's rules all belong to the dialog and name the clipboard as their parent.
    static void ExpectHeldByClipboard(PK_ID dialog, size_t count) {
        const std::vector<PK_ID> rules = ClipboardRules();
        ASSERT_EQ(rules.size(), count);
        for (PK_ID rule : rules) {
            EXPECT_EQ(YIdModuleBits(rule), YIdModuleBits(dialog));
            EXPECT_EQ(static_cast<PK_ID>(YObjectQuery(rule, YA_parent, 0)), YClipboardObject());
            EXPECT_EQ(YObjectRefCount(rule), 1) << "the clipboard's reference alone";
        }
    }
    // No dialog left: only the engine's own module.
    void ExpectNothingLeft(const std::string& what) {
        EXPECT_EQ(YModuleCount(), engineModules_) << what;
        EXPECT_TRUE(ClipboardRules().empty()) << what;
    }
    unsigned engineModules_ = 0;
};

// The rules print at the top level after the dialog's definitions, and that text reads back
// into the same rules.
TEST_F(ClipboardRuleTest, PrintReadsBack) {
    PK_ID first = Parse(kClipScript);
    ASSERT_NE(first, 0u) << ErrWin();
    ExpectHeldByClipboard(first, 2);
    EXPECT_EQ(Print(first), kClipPrinted);
    PK_ID second = Parse(Print(first), YPARSE_DIALOG, "u.dlg");
    ASSERT_NE(second, 0u) << ErrWin();
    EXPECT_EQ(ClipboardRules().size(), 4u);
    EXPECT_EQ(Print(second), kClipPrinted) << "each dialog prints its own rules only";
    Drop(first);
    ExpectHeldByClipboard(second, 2);
    Drop(second);
    ExpectNothingLeft("after both dialogs");
}

// The clipboard raises activate, deactivate and select only: another event is refused with
// the parser's message, and the dialog is not made.
TEST_F(ClipboardRuleTest, EventsTheClipboardDoesNotRaiseAreRefused) {
    for (const char* event : {"start", "paste", "charinput"}) {
        const std::string said = ErrWin();
        EXPECT_EQ(Parse(std::string("dialog D\non clipboard ") + event + " { }\n"), 0u) << event;
        EXPECT_NE(ErrWin().find(std::string("Event ") + event + "[", said.size()),
                  std::string::npos)
            << ErrWin();
        EXPECT_NE(ErrWin().find("invalid for this object", said.size()), std::string::npos);
        Drop(failed_);
        failed_ = 0;
        ExpectNothingLeft(event);
    }
}

// A file of each kind carries the rules: they come back under the clipboard, print as they
// did, and the dialog they came from keeps its rules under the clipboard while it is saved.
TEST_F(ClipboardRuleTest, BinaryFilesCarryTheRules) {
    for (int kind : {1, 3}) {
        SCOPED_TRACE(kind);
        PK_ID dialog = Parse(kClipScript);
        ASSERT_NE(dialog, 0u) << ErrWin();
        const std::string bytes = Dump(dialog, kind);
        EXPECT_NE(recordAt(bytes, kClipListTag), std::string::npos);
        ExpectHeldByClipboard(dialog, 2);
        Drop(dialog);
        ExpectNothingLeft("the saved dialog deleted");
        PK_ID again = Load(bytes);
        ASSERT_NE(again, 0u) << ErrWin() << Log();
        ExpectHeldByClipboard(again, 2);
        EXPECT_EQ(Print(again), kClipPrinted);
        const std::string second = Dump(again, kind);
        Drop(again);
        ExpectNothingLeft("the loaded dialog deleted");
        PK_ID third = Load(second);
        ASSERT_NE(third, 0u) << ErrWin() << Log();
        ExpectHeldByClipboard(third, 2);
        EXPECT_TRUE(Dump(third, kind) == second) << "a loaded dialog writes the same file";
        Drop(third);
    }
}

// A file whose clipboard list names what is no clipboard rule of its own is refused, and a
// file with such rules needs a clipboard to hang them under; neither leaves anything.
TEST_F(ClipboardRuleTest, DamagedListsAndNoClipboardAreRefused) {
    PK_ID dialog = Parse(kClipScript);
    ASSERT_NE(dialog, 0u) << ErrWin();
    const PK_ID window = Find(dialog, "W");
    const PK_ID rule = ClipboardRules().at(0);
    const std::string bytes = Dump(dialog);
    Drop(dialog);
    const size_t at = recordAt(bytes, kClipListTag);
    ASSERT_NE(at, std::string::npos);
    struct Row {
        const char* what;
        PK_ID first, second;
    };
    const Row rows[] = {
        {"a window", window, rule},
        {"a rule twice", rule, rule},
        {"no object", YIdMake(YIdModule(rule), 999), rule},
    };
    for (const Row& row : rows) {
        std::string damaged = bytes;
        YStore32(reinterpret_cast<uint8_t*>(damaged.data() + at + 10), row.first);
        YStore32(reinterpret_cast<uint8_t*>(damaged.data() + at + 14), row.second);
        EXPECT_EQ(Load(damaged), 0u) << row.what;
        EXPECT_EQ(Top(), YErrorCode(YE_XBinaryReadFailed, YSEV_E)) << row.what;
        YErrorStackClear();
        ExpectNothingLeft(row.what);
    }
    YEngineObjectsEnd();
    EXPECT_EQ(Load(bytes), 0u);
    EXPECT_NE((Log() + ErrWin()).find("No clipboard for the clipboard's event rules"),
              std::string::npos)
        << Log() << ErrWin();
    YErrorStackClear();
    EXPECT_EQ(YModuleCount(), 0u);
    ASSERT_NE(YClipboardCreate(YModuleAlloc(0)), 0u);
}

} // namespace
