// Data exchange, the shared part: the format, type and effect tables, the choice of a drop
// effect, file lists in dropped-files blocks both ways, values read from blocks another
// program filled, and the exchange steps of a clipboard cut, copy and paste.
#include <cstring>
#include <string>
#include <vector>

#include "file/alloc.h"
#include "object/core/class.h"
#include "object/core/clipboard.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/evservices.h"
#include "object/core/slot.h"
#include "object/core/wsiupd.h"
#include "object/resources/dataexch.h"
#include "object/visual/plain.h"
#include "parsed_dialog.h"
#include "rule/event/evqueue.h"
#include "wsi/core/ientries.h"
#include "wsi/iwindata.h"
#include "wsi/resources/idataexch.h"
#include "wsi/wsi.h"
#include "wsiheadless/headless.h"

namespace {
// These are passed to every call that maps formats. An empty YiExchFormats means neither format is
// registered, as the "not registered" check shows.
constexpr YiExchFormats kFormats{0xC101, 0xC102};

// Using std::string lets EXPECT_EQ compare embedded NULs and print both sides when they differ.
std::string dataexchBytes(const uint8_t* block, size_t size) {
    return std::string(reinterpret_cast<const char*>(block), size);
}

// --- tables -------------------------------------------------------------------------------

TEST(DataexchTables, TypesFormatsAndEffects) {
    // Text and files map to fixed formats, while object and user data map to the registered ones.
    // Tiles, numbers outside the types and actions map to 0.
    struct Case {
        int32_t type;
        uint32_t format;
    } const types[] = {{YEN_type_text, YI_CF_TEXT},
                       {YEN_type_object, kFormats.object},
                       {YEN_type_user, kFormats.user},
                       {YEN_type_file, YI_CF_HDROP},
                       {YEN_type_tile, 0},
                       {YEN_type_text - 1, 0},
                       {YEN_action_paste, 0}};
    for (const Case& c : types) {
        EXPECT_EQ(YiFormatOfType(c.type, kFormats), c.format) << c.type;
        // The reverse mapping is checked only for nonzero formats, since 0 maps back to no type.
        if (c.format) {
            EXPECT_EQ(YiTypeOfFormat(c.format, kFormats), c.type) << c.format;
        }
    }
    EXPECT_EQ(YiTypeOfFormat(2, kFormats), 0) << "a bitmap is no value";
    EXPECT_EQ(YiTypeOfFormat(kFormats.object, YiExchFormats{}), 0) << "not registered";
    EXPECT_EQ(YiTypeOfFormat(0, YiExchFormats{}), 0) << "0 is never a format";

    // Only the three actions have an effect. Paste gives 3, the copy bit (1) and the cut bit (2)
    // together.
    struct Effect {
        uint32_t action, effect;
    } const effects[] = {{YEN_action_paste, 3},    {YEN_action_cut, 2}, {YEN_action_copy, 1},
                         {YEN_action_copy + 1, 0}, {YEN_type_text, 0},  {0, 0}};
    for (const Effect& e : effects) EXPECT_EQ(YiEffectOfAction(e.action), e.effect) << e.action;
}

// Reading the cases: with no keys, the last list entry the source allows wins, so {C, M} gives M
// and {M, C} gives C. Control picks copy. Control with shift picks link when both the list and
// `allowed` have it, and otherwise falls back to that default. An entry may hold several effects,
// and `allowed` trims {C | M} down to C. Mouse button bits are ignored.
TEST(DataexchTables, TheKeysChooseTheEffect) {
    constexpr uint32_t C = YI_DROP_COPY, M = YI_DROP_MOVE, L = YI_DROP_LINK;
    constexpr uint32_t ctrl = YI_MK_CONTROL, shift = YI_MK_SHIFT, button = 0x1;
    struct Case {
        std::vector<uint32_t> target; // without the final 0
        uint32_t allowed, keys, effect;
    } const cases[] = {
        {{C, M}, C | M, 0, M},
        {{C, M}, C | M, button, M}, // only shift and control count
        {{C, M}, C | M, ctrl, C},
        {{C, M}, C | M, shift, M},
        {{C, M}, C | M, ctrl | shift, M},
        {{C, M, L}, C | M | L, ctrl | shift, L},
        {{C, M, L}, C | M | L, 0, L},
        {{C | M}, C | M, 0, M},
        {{C | M}, C | M, ctrl, C},
        {{C | M}, C, 0, C}, // the source allows copy only
        {{M}, C, 0, 0},     // nothing in common
        {{}, C | M, 0, 0},
        {{M, C}, C | M, 0, C}, // the last match is the default
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> list = c.target;
        // YiChooseEffect reads the list up to a 0 entry.
        list.push_back(0);
        EXPECT_EQ(YiChooseEffect(c.allowed, c.keys, list.data()), c.effect)
            << "allowed " << c.allowed << " keys " << c.keys;
    }
}

// --- file lists -----------------------------------------------------------------------------

TEST(DataexchFiles, ANamesListGoesIntoADroppedFilesBlockAndBack) {
    char names[] = "C:/a/b.txt;d.txt";
    const YValueList value{static_cast<int32_t>(sizeof names), YVL_FILES, names};
    // 20 header bytes, plus the 17 bytes of the names with their NUL, plus one more zero for the
    // list's double-zero end.
    ASSERT_EQ(YiValueBlockSize(value), 20u + 17u + 1u);
    // Filling with 0xEE first means every byte compared below was written by YiValueToBlock.
    std::vector<uint8_t> block(YiValueBlockSize(value), 0xEE);
    // A block one byte too small is refused rather than filled part way.
    EXPECT_FALSE(YiValueToBlock(value, block.data(), block.size() - 1)) << "too small";
    ASSERT_TRUE(YiValueToBlock(value, block.data(), block.size()));
    // Only the first byte is nonzero: 20, the offset where the names start.
    const uint8_t header[20] = {20};
    EXPECT_EQ(dataexchBytes(block.data(), 20), dataexchBytes(header, 20))
        << "offset 20, point 0,0, ANSI";
    // '/' becomes '\\' and ';' becomes a NUL, and the list ends with two zeros.
    EXPECT_EQ(dataexchBytes(block.data() + 20, 18), std::string("C:\\a\\b.txt\0d.txt\0\0", 18));

    YValueList back{};
    // The way back keeps the backslashes and joins the names with ';'. The size of 17 counts the
    // terminating NUL.
    ASSERT_EQ(YiValueFromBlock(YI_CF_HDROP, kFormats, block.data(), block.size(), YiWideToAnsiAscii,
                               &back),
              YiMedium::Converted);
    EXPECT_EQ(back.type, YVL_FILES);
    EXPECT_STREQ(static_cast<const char*>(back.data), "C:\\a\\b.txt;d.txt");
    EXPECT_EQ(back.size, 17);
    YiValueFree(&back);
}

// Wide names go through the side's converter; the separators stay ';'.
TEST(DataexchFiles, WideNamesAreConverted) {
    // The literal's own terminator after the explicit "\0" gives the list its double zero, and
    // sizeof counts both.
    const char16_t names[] = u"C:\\\u00e9t\u00e9.txt\0d.txt\0";
    std::vector<uint8_t> block(20 + sizeof names);
    block[0] = 20;
    block[16] = 1; // wide
    std::memcpy(block.data() + 20, names, sizeof names);
    int32_t size = 0;
    // Each non-ASCII é comes back as '?'. The size 17 counts the NUL of "C:\\?t?.txt;d.txt".
    char* text = YiHdropParse(block.data(), block.size(), YiWideToAnsiAscii, &size);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "C:\\?t?.txt;d.txt");
    EXPECT_EQ(size, 17);
    // The text is allocated by the engine's allocator, so it is released with YMemFree.
    YMemFree(text);
    EXPECT_EQ(YiHdropParse(block.data(), block.size(), nullptr, &size), nullptr)
        << "wide names need a converter";
}

// Blocks from other programs are read within their size whatever they hold.
TEST(DataexchFiles, UnsoundBlocksAreReadWithinTheirSize) {
    // Worked cases: offset 0x30 (48) and offset 0x17 (23) both reach past a 23-byte block. A names
    // area holding only zeros is refused. "ab\0cd" without an ending is read up to the block's end
    // as "ab;cd". A wide list of 3 bytes yields one whole character, "a", and the odd byte is
    // dropped. Text gets a NUL appended, or is cut at its first zero. Objects need 4 bytes naming
    // a live object.
    struct Case {
        const char* what;
        uint32_t format;
        std::string block;
        YiMedium result;
        int32_t type, size;
        std::string text; // of a converted text or file list
    } const cases[] = {
        {"list beyond the block", YI_CF_HDROP,
         std::string("\x30\0\0\0", 4) + std::string(16, '\0') + "a\0\0", YiMedium::Refused, 0, 0,
         ""},
        {"list at the block's end", YI_CF_HDROP,
         std::string("\x17\0\0\0", 4) + std::string(16, '\0') + "a\0\0", YiMedium::Refused, 0, 0,
         ""},
        {"short header", YI_CF_HDROP, std::string("\x14\0\0\0", 4), YiMedium::Refused, 0, 0, ""},
        {"no names", YI_CF_HDROP, std::string("\x14", 1) + std::string(21, '\0'), YiMedium::Refused,
         0, 0, ""},
        {"no double zero", YI_CF_HDROP,
         std::string("\x14", 1) + std::string(19, '\0') + std::string("ab\0cd", 5),
         YiMedium::Converted, YVL_FILES, 6, "ab;cd"},
        {"odd wide tail", YI_CF_HDROP,
         std::string("\x14", 1) + std::string(15, '\0') + std::string("\x01\0\0\0", 4) +
             std::string("a\0b", 3),
         YiMedium::Converted, YVL_FILES, 2, "a"},
        {"text without zero", YI_CF_TEXT, "abc", YiMedium::Converted, YVL_TEXT, 4, "abc"},
        {"text with zero", YI_CF_TEXT, std::string("ab\0cd", 5), YiMedium::Converted, YVL_TEXT, 3,
         "ab"},
        {"empty text", YI_CF_TEXT, "", YiMedium::Converted, YVL_TEXT, 1, ""},
        {"short object", kFormats.object, std::string("\x01\0\0", 3), YiMedium::Refused, 0, 0, ""},
        {"no object", kFormats.object, std::string("\0\0\0\0", 4), YiMedium::Refused, 0, 0, ""},
        {"dead object", kFormats.object, std::string("\x07\x07\x07\x07", 4), YiMedium::Refused, 0,
         0, ""},
        {"empty user data", kFormats.user, "", YiMedium::Refused, 0, 0, ""},
        {"a format of nobody's", 2, "abc", YiMedium::Refused, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An exact copy: ASan finds a read past it.
        std::vector<uint8_t> exact(c.block.begin(), c.block.end());
        // v starts with nonzero fields and a non-null data pointer, so the checks show that a
        // refusal resets type, size and data, and YiValueFree then has nothing to free.
        YValueList v{1, 1, &v};
        // An empty vector's data() may be null, so the empty block points at a literal's byte
        // instead and passes size 0.
        const uint8_t* at = exact.empty() ? reinterpret_cast<const uint8_t*>("") : exact.data();
        ASSERT_EQ(YiValueFromBlock(c.format, kFormats, at, exact.size(), YiWideToAnsiAscii, &v),
                  c.result);
        EXPECT_EQ(v.type, c.type);
        EXPECT_EQ(v.size, c.size);
        // Only a converted value has text; a refused one must leave data null.
        if (c.result == YiMedium::Converted) {
            EXPECT_EQ(static_cast<const char*>(v.data), c.text);
        } else {
            EXPECT_EQ(v.data, nullptr);
        }
        YiValueFree(&v);
    }
}

// User data is copied byte for byte with its size (4 here), so its zeros do not end it as they end
// text. It converts back into a 4-byte block unchanged, and no converter is needed.
TEST(DataexchFiles, UserBytesAreCopiedWhole) {
    const uint8_t bytes[] = {0, 1, 0, 2};
    YValueList v{};
    ASSERT_EQ(YiValueFromBlock(kFormats.user, kFormats, bytes, sizeof bytes, nullptr, &v),
              YiMedium::Converted);
    EXPECT_EQ(v.type, YVL_USERDATA);
    ASSERT_EQ(v.size, 4);
    EXPECT_EQ(std::memcmp(v.data, bytes, 4), 0);
    uint8_t out[4] = {};
    EXPECT_TRUE(YiValueToBlock(v, out, sizeof out));
    EXPECT_EQ(std::memcmp(out, bytes, 4), 0);
    YiValueFree(&v);
}

// Values of a type no format carries leave the list (their data freed); the order stays.
TEST(DataexchFiles, ValuesWithoutAFormatAreDropped) {
    // Each append adds a 2-byte copy of "x" and returns 1. YiValueListKeepExchanged returns the
    // count kept, 2, and leaves YVL_END right after the kept values.
    YValueList* list = nullptr;
    for (int32_t type :
         {int32_t{YVL_TEXT}, int32_t{YEN_type_tile}, int32_t{YVL_FILES}, int32_t{YEN_type_tile}})
        ASSERT_EQ(YValueListAppend(&list, 2, type, YMemStrdup("x")), 1);
    EXPECT_EQ(YiValueListKeepExchanged(list, kFormats), 2);
    EXPECT_EQ(list[0].type, YVL_TEXT);
    EXPECT_EQ(list[1].type, YVL_FILES);
    EXPECT_EQ(list[2].type, YVL_END);
    YValueListFree(list);
}

// --- the exchange steps ---------------------------------------------------------------------

// One exchange call a button saw: action, position, keyboard flag.
struct Seen {
    int action, x, y;
    bool keyboard;
    bool operator==(const Seen&) const = default;
};
// These are globals because the class's exchangefunc is a plain function pointer. The recorder
// forwards each call to the saved function, so the exchange itself runs as usual.
std::vector<Seen> exchSeen;
YExchangeFunc exchOriginal = nullptr;

int exchRecorder(YExchange* ex) {
    // Bit 0 of the flags is recorded as the keyboard flag, and i, j as the position.
    exchSeen.push_back({ex->action, ex->i, ex->j, (ex->flags & 1) != 0});
    return exchOriginal(ex);
}

// The dialog gives B a source offering text and tiles for cut and copy, and gives P a target
// taking files and text for paste. The other resources exist only for SetRef. The class record is
// taken from W.B, but P's paste calls are recorded too, so both buttons share it.
class DataexchStepsTest : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        // The event queue is started before the dialog is parsed; TearDown frees it after the
        // window is destroyed.
        ASSERT_TRUE(YEvQueueInit());
        dialog_ = Parse("dialog D\n"
                        "source S { 0: .type type_text, type_tile; .action action_cut, "
                        "action_copy; }\n"
                        "source C { 0: .type type_text; .action action_copy; }\n"
                        "source Tile { 0: .type type_tile; .action action_copy; }\n"
                        "target T { 0: .type type_file, type_text; .action action_paste; }\n"
                        "target F { 0: .type type_file; .action action_paste; }\n"
                        "window W {\n"
                        "  pushbutton B { .text \"Label\"; .source S; }\n"
                        "  pushbutton P { .target T; }\n"
                        "}\n");
        // ErrWin() adds the parser's messages to the failure output.
        ASSERT_NE(dialog_, 0u) << ErrWin();
        {
            // The lock is scoped to the native creation, so it is released before the objects are
            // looked up below.
            YObjectLockGuard lock(Find(dialog_, "W"));
            ASSERT_EQ(YiCreateNative(lock.object(), 0, 0), 1);
        }
        cls_ = YObjectClassRaw(Find(dialog_, "W.B"));
        // Saved so that TearDown can put it back; exchSeen is emptied so that each test sees only
        // its own calls.
        exchOriginal = cls_->exchangefunc;
        cls_->exchangefunc = exchRecorder;
        exchSeen.clear();
    }
    void TearDown() override {
        // Restored first, so later tests see the class's own function.
        cls_->exchangefunc = exchOriginal;
        YiDestroyById(Find(dialog_, "W"));
        YEvQueueFree();
        ParsedDialogTest::TearDown();
    }
    // The resource's id is typed DT_source or DT_target to match the attribute. YWsiFlushUpdates
    // then applies the change on the window side before the test goes on, which is where drop
    // registration happens.
    void SetRef(const char* path, PK_Attribute attr, const char* resource) {
        YValue v = YValueId(Find(dialog_, resource), attr == YA_source ? DT_source : DT_target);
        ASSERT_EQ(YObjectSetValue(Find(dialog_, path), attr, nullptr, nullptr, &v, 0, 0, 1), 1);
        YWsiFlushUpdates();
    }
    // The paste events waiting, as "object: text of the first value".
    std::vector<std::string> Pastes() {
        std::vector<std::string> out;
        YEventRecord r;
        while (YEvQueuePeek(YQUEUE_DIALOG) && YEvQueueGet(YQUEUE_DIALOG, &r)) {
            if (r.bits == 0x4000000) {
                const auto* list = static_cast<const YValueList*>(r.block);
                // "?" stands for a record with no list, or one whose first value is not text.
                out.push_back(
                    std::to_string(r.id) + ": " +
                    (list && list->type == YVL_TEXT ? static_cast<char*>(list->data) : "?"));
            }
            YEventRelease(&r);
        }
        return out;
    }
    PK_ID dialog_ = 0;
    YClassRecord* cls_ = nullptr;
};

// From the keyboard the values are taken at the object's index, the cut reported at -1, -1;
// a paste hands the clipboard's text to the target, which gets its paste event.
TEST_F(DataexchStepsTest, CutFromTheKeyboardAndPaste) {
    const PK_ID b = Find(dialog_, "W.B"), p = Find(dialog_, "W.P");
    // Pressing cut records one exchange call at the object's index, 0, 0, and a final one at -1,
    // -1, both from the keyboard.
    EXPECT_EQ(YiNotify(b, 0x300, 0, 0), 1); // WM_CUT
    EXPECT_EQ(exchSeen, (std::vector<Seen>{{1, 0, 0, true}, {4, -1, -1, true}}));
    ASSERT_NE(YiHeadlessExchangeClipboard(), nullptr);
    EXPECT_EQ(YiHeadlessExchangeClipboard()[0].type, YVL_TEXT);
    // The tile value was dropped when the values were put on the clipboard, so only the text
    // remains.
    EXPECT_EQ(YiHeadlessExchangeClipboard()[1].type, YVL_END) << "the tile had no format";
    {
        YObjectLockGuard lock(b);
        const YiPlainData* data = YiPlainDataOf(lock.object());
        EXPECT_EQ(data->dragX, 0) << "the start point is reset";
        EXPECT_EQ(data->dragY, 0);
    }
    // This empties whatever the cut queued, so the later check sees only the paste's event.
    Pastes();
    exchSeen.clear();
    EXPECT_EQ(YiNotify(p, 0x302, 0, 0), 1); // WM_PASTE
    EXPECT_EQ(exchSeen, (std::vector<Seen>{{2, 0, 0, true}, {5, 0, 0, true}}));
    // The pasted text is B's .text, "Label", carried through the clipboard to P.
    EXPECT_EQ(Pastes(), std::vector<std::string>{std::to_string(p) + ": Label"});
    // An accepted paste must not beep; RefusedExchanges expects the beep.
    bool beeped = false;
    for (const YiHeadlessNativeCall& n : YiHeadlessNative()) beeped |= n.what == "beep";
    EXPECT_FALSE(beeped);
}

// A mask the source's actions do not allow takes nothing; a source whose values have no
// format offers nothing and is told the exchange was cancelled; a target that takes none of
// the clipboard's types refuses the paste.
TEST_F(DataexchStepsTest, RefusedExchanges) {
    const PK_ID b = Find(dialog_, "W.B"), p = Find(dialog_, "W.P");
    // Source C allows copy only.
    SetRef("W.B", YA_source, "C");
    {
        YObjectLockGuard lock(b);
        // Mask 2 asks for the cut bit only, which C lacks, so nothing is taken and no exchange
        // call is made. Mask 3 includes copy, and its final call is action 3, where the cut before
        // ended with 4.
        EXPECT_FALSE(YiClipboardPut(lock.object(), 2)) << "copy only";
        EXPECT_TRUE(exchSeen.empty());
        EXPECT_TRUE(YiClipboardPut(lock.object(), 3));
        EXPECT_EQ(exchSeen.back(), (Seen{3, -1, -1, true})) << "a copy";
    }
    // Target F takes files only, and the clipboard holds text. The native log is cleared first so
    // that only this paste's beep counts.
    SetRef("W.P", YA_target, "F");
    exchSeen.clear();
    YiHeadlessNative().clear();
    EXPECT_EQ(YiNotify(p, 0x302, 0, 0), 1);
    EXPECT_TRUE(exchSeen.empty()) << "no file list to give";
    bool beeped = false;
    for (const YiHeadlessNativeCall& n : YiHeadlessNative()) beeped |= n.what == "beep";
    EXPECT_TRUE(beeped);

    // Tile's only type has no format, so nothing is offered. The source still sees action 1, then
    // 6 at -1, -1.
    SetRef("W.B", YA_source, "Tile");
    exchSeen.clear();
    YObjectLockGuard lock(b);
    EXPECT_FALSE(YiClipboardPut(lock.object(), 1));
    EXPECT_EQ(exchSeen, (std::vector<Seen>{{1, 0, 0, true}, {6, -1, -1, true}}));
}

// The drop target of `.target` is registered at attach, again when `.target` changes, and
// revoked at destroy.
TEST_F(DataexchStepsTest, DropTargetFollowsTheTarget) {
    const PK_ID p = Find(dialog_, "W.P");
    // This keeps P's calls whose name starts with "drop" (rfind at 0 is a prefix test). It clears
    // the log so each check sees only the calls since the last one.
    const auto registrations = [&] {
        std::vector<std::string> out;
        for (const YiHeadlessCall& c : YiHeadlessCalls())
            if (c.id == p && c.what.rfind("drop", 0) == 0) out.push_back(c.what);
        YiHeadlessCalls().clear();
        return out;
    };
    EXPECT_EQ(registrations(), std::vector<std::string>{"dropregister"});
    // A changed .target first revokes the old drop target, then registers the new one.
    SetRef("W.P", YA_target, "F");
    EXPECT_EQ(registrations(), (std::vector<std::string>{"droprevoke", "dropregister"}));
    YiDestroyById(p);
    EXPECT_EQ(registrations(), std::vector<std::string>{"droprevoke"});
}
} // namespace
