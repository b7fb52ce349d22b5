// The keys on the US layout stand-in: the tables (order, replacement, growth, removal), the
// keys the builders make, the modifier rules of a key press from the focused object out to
// the dialog (Ctrl and Shift, Shift Lock, the numeric pad, mnemonics only by WM_MENUCHAR,
// auto-repeat), key texts, the `accelerator` class's requests and messages that carry
// nothing a key needs.
#include <cstring>
#include <string>
#include <vector>

#include "file/error.h"
#include "format/script/parser.h"
#include "object/core/evservices.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/resources/accel.h"
#include "parsed_dialog.h"
#include "rule/event/evqueue.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ikeyboard.h"
#include "wsi/core/ikeys.h"
#include "wsiheadless/headless.h"
#include "wsiheadless/keyboard.h"

namespace {
constexpr uint32_t kKeysWmKeyDown = 0x100, kKeysWmKeyUp = 0x101, kKeysWmSysKeyDown = 0x104,
                   kKeysWmMenuChar = 0x120, kKeysWmChar = 0x102;
constexpr uintptr_t kKeysWindow = 0x4711; // the made-up window the key messages come to
constexpr PK_ErrorCode kKeysInvAscii = YErrorCode(YE_InvAscii, YSEV_E),
                       kKeysAccelErr = YErrorCode(YE_AccelErr, YSEV_E),
                       kKeysInvObjID = YErrorCode(YE_InvObjID, YSEV_E);

// A queued event: its bits, object and accelerator.
struct KeysQueued {
    uint32_t bits;
    PK_ID id, accel;
    bool operator==(const KeysQueued&) const = default;
};

const char* const kKeysDialog = "dialog D\n"
                                "accelerator CtrlA cntrl + 'A';\n"
                                "accelerator One '1';\n"
                                "accelerator Seven '7';\n"
                                "accelerator Plus '+';\n"
                                "accelerator CtrlDel cntrl + Delete;\n"
                                "accelerator CtrlO cntrl + 'o';\n"
                                "window W {\n"
                                "  pushbutton B { .text \"&Button\"; }\n"
                                "  statictext N { .text \"&Name\"; }\n"
                                "  pushbutton E { }\n"
                                "}\n";

class KeysTest : public StartedDialogTest {
  protected:
    void SetUp() override {
        StartedDialogTest::SetUp();
        YiHeadlessKeyboardReset();
        YiAccelStart();
        d_ = Started(kKeysDialog);
        ASSERT_NE(d_, 0u) << ErrWin();
        w_ = Find(d_, "W");
        b_ = Find(d_, "W.B");
        n_ = Find(d_, "W.N");
        e_ = Find(d_, "W.E");
        for (const char* name : {"CtrlA", "One", "Seven", "Plus", "CtrlDel", "CtrlO"}) {
            const PK_ID a = Find(d_, name);
            ASSERT_NE(a, 0u) << name;
            YObjectLockGuard lock(a);
            YiAccelDialogEntry(lock.object(), 1);
        }
        YiHeadlessConfig().focusObject = b_; // the keys come to the button's window
        Queued();
    }
    void TearDown() override {
        YiHeadlessKeyboardReset();
        YiHeadlessConfig().keyModifiers = 0;
        StartedDialogTest::TearDown();
    }
    static std::vector<KeysQueued> Queued() {
        std::vector<KeysQueued> out;
        YEventRecord r;
        while (YEvQueuePeek(YQUEUE_DIALOG) && YEvQueueGet(YQUEUE_DIALOG, &r)) {
            out.push_back({r.bits, r.id, r.accel});
            YEventRelease(&r);
        }
        return out;
    }
    static int Key(uint32_t message, uintptr_t key, intptr_t lParam = 0) {
        YiMsg msg{kKeysWindow, message, key, lParam};
        const int used = YiAccelKeyFilter(&msg);
        EXPECT_EQ(msg.wParam, key) << "the message's key is restored";
        return used;
    }
    PK_ID d_ = 0, w_ = 0, b_ = 0, n_ = 0, e_ = 0;
};

// The builders on the US layout: each accelerator kind's key, required and don't-care bits,
// and the errors of keys the layout has not.
TEST(KeysBuilders, EntriesGetTheKeyAndModifiersOfTheirKind) {
    uint8_t del = 0; // the key number of "Delete"
    for (unsigned k = YACCEL_KEY_FIRST; k <= YACCEL_KEY_LAST; ++k)
        if (std::string(YAccelKeyName(k)) == "Delete") del = static_cast<uint8_t>(k);
    ASSERT_NE(del, 0);
    struct Case {
        const char* what;
        int kind; // 0 a mnemonic character, -1 the Return entry, else the accelerator kind
        uint8_t modifiers, key, targetMnemonic;
        int built;
        uint8_t vk, required, dontCare;
        PK_ErrorCode error;
    } const cases[] = {
        {"Return", -1, 0, 0, 0, 1, 0x0D, 0x10, 0x10, 0},
        {"help key", 0, 0, 0, 0, 1, 0x70, 0x10, 0x10, 0},
        {"no mnemonic 255", 0, 0, 255, 0, 1, 0x70, 0x10, 0x10, 0},
        {"mnemonic b", 0, 0, 'b', 0, 1, 'B', 0x1D, 0x15, 0},
        {"mnemonic B", 0, 0, 'B', 0, 1, 'B', 0x1D, 0x15, 0},
        {"mnemonic 1", 0, 0, '1', 0, 1, '1', 0x0D, 0x05, 0},
        {"mnemonic !", 0, 0, '!', 0, 1, '1', 0x1D, 0x05, 0},
        {"mnemonic without key", 0, 0, 0xE9, 0, 0, 0, 0, 0, kKeysInvAscii},
        {"Ctrl+'A'", YACCEL_CHAR, 0x02, 'A', 0, 1, 'A', 0x16, 0x14, 0},
        {"'1'", YACCEL_CHAR, 0, '1', 0, 1, '1', 0x04, 0x04, 0},
        {"'+'", YACCEL_CHAR, 0, '+', 0, 1, 0xBB, 0x14, 0x04, 0},
        {"Alt+'q'", YACCEL_CHAR, 0x01, 'q', 0, 1, 'Q', 0x1D, 0x1C, 0},
        {"own mnemonic", YACCEL_MNEMONIC, 0x02, 0, 'n', 1, 'N', 0x16, 0x14, 0},
        {"own mnemonic, none", YACCEL_MNEMONIC, 0x02, 0, 0, 0, 0, 0, 0, kKeysAccelErr},
        {"char without key", YACCEL_CHAR, 0, 0xE9, 0, 0, 0, 0, 0, kKeysAccelErr},
        {"Ctrl+Delete", YACCEL_KEY, 0x02, del, 0, 1, 0x2E, 0x12, 0x10, 0},
        {"Shift+F5", YACCEL_KEY, 0x04, 5, 0, 1, 0x74, 0x14, 0x10, 0},
        {"key number of no key", YACCEL_KEY, 0, 0, 0, 0, 0, 0, 0, kKeysAccelErr},
        {"F99, no such key", YACCEL_KEY, 0, 99, 0, 0, 0, 0, 0, kKeysAccelErr},
        {"unknown key name", YACCEL_STRING, 0, 0, 0, 0, 0, 0, 0, kKeysAccelErr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        YErrorStackClear();
        YiAccelEntry e{};
        int built = 1;
        if (c.kind < 0)
            YiAccelReturnEntry(&e);
        else if (c.kind == 0)
            built = YiAccelFromChar(&e, c.key);
        else
            built = YiAccelFromKey(&e, static_cast<uint8_t>(c.kind), c.modifiers, c.key,
                                   c.targetMnemonic);
        EXPECT_EQ(built, c.built);
        EXPECT_EQ(TopErrorCode(), c.error);
        if (!built) continue;
        EXPECT_EQ(e.key, c.vk);
        EXPECT_EQ(e.required, c.required);
        EXPECT_EQ(e.dontCare, c.dontCare);
    }
    const YErrorRecord* records = nullptr;
    YErrorStackClear();
    YiAccelEntry e{};
    YiAccelFromChar(&e, 0xE9);
    ASSERT_EQ(YErrorStackCount(&records), 1);
    EXPECT_STREQ(records[0].module, "wsi/iaccel");
    YErrorStackClear();
}

// Mnemonics stand before the other entries; a pair entered again keeps its place; nine
// entries grow the table from 8 to 16, and an entry past the last always ends it.
TEST(KeysTable, OrderReplacementGrowthAndRemoval) {
    YiAccelTable t;
    const auto targets = [&t] {
        std::vector<std::pair<uint32_t, PK_ID>> out;
        for (unsigned k = 0; k < t.count; ++k) {
            const YiAccelEntry e = t.slots[k]; // packed: copied before its fields are bound
            out.emplace_back(uint32_t{e.accelerator}, PK_ID{e.target});
        }
        return out;
    };
    const auto ended = [&t] { return t.slots[t.count].target == 0 && t.slots[t.count].key == 0; };
    ASSERT_NE(YiAccelTableSet(t, 0x10005, 1), nullptr);
    ASSERT_NE(YiAccelTableSet(t, YI_ACCEL_RETURN, 2), nullptr);
    ASSERT_NE(YiAccelTableSet(t, YI_ACCEL_MNEMONIC, 3), nullptr);
    ASSERT_NE(YiAccelTableSet(t, YI_ACCEL_MNEMONIC, 4), nullptr);
    EXPECT_EQ(targets(), (std::vector<std::pair<uint32_t, PK_ID>>{
                             {0, 3}, {0, 4}, {0x10005, 1}, {YI_ACCEL_RETURN, 2}}));
    // Entered again: the same slot, its key built anew.
    YiAccelEntry* again = YiAccelTableSet(t, 0x10005, 1);
    EXPECT_EQ(again, &t.slots[2]);
    EXPECT_EQ(t.count, 4u);
    for (PK_ID id = 10; t.count < 8; ++id) ASSERT_NE(YiAccelTableSet(t, 0x10006, id), nullptr);
    EXPECT_EQ(t.capacity, 8u);
    EXPECT_TRUE(ended()) << "eight entries in eight slots still end";
    ASSERT_NE(YiAccelTableSet(t, YI_ACCEL_MNEMONIC, 99), nullptr);
    EXPECT_EQ(t.capacity, 16u);
    EXPECT_EQ(t.count, 9u);
    EXPECT_EQ(uint32_t{t.slots[2].target}, 99u) << "after the mnemonics, before the rest";
    EXPECT_TRUE(ended());
    YiAccelTableRemove(t, YI_ACCEL_MNEMONIC, 3);
    YiAccelTableRemove(t, 0x10006, 12345); // not there
    EXPECT_EQ(t.count, 8u);
    EXPECT_EQ(uint32_t{t.slots[0].target}, 4u);
    EXPECT_EQ(uint32_t{t.slots[1].target}, 99u);
    EXPECT_TRUE(ended());
    EXPECT_EQ(YiAccelTableSet(t, 7, 0), nullptr) << "an entry needs a target";
}

// A key press against the tables from the focused button out to its dialog, on the US layout
// (Shift Lock where the case says).
TEST_F(KeysTest, KeyPressesMatchByTheModifierRules) {
    const PK_ID ctrlA = Find(d_, "CtrlA"), one = Find(d_, "One"), seven = Find(d_, "Seven"),
                plus = Find(d_, "Plus"), ctrlDel = Find(d_, "CtrlDel");
    struct Case {
        const char* what;
        bool shiftLock, caps;
        uint8_t held; // the configured modifier byte: Alt 1, Ctrl 2, Shift 4
        uint32_t message;
        uintptr_t key;
        std::vector<KeysQueued> queued;
    } const cases[] = {
        {"Ctrl+A", false, false, 0x02, kKeysWmKeyDown, 'A', {{YEB_KEY, b_, ctrlA}}},
        {"Ctrl+Shift+A", false, false, 0x06, kKeysWmKeyDown, 'A', {{YEB_KEY, b_, ctrlA}}},
        {"Ctrl+Alt+A", false, false, 0x03, kKeysWmSysKeyDown, 'A', {}},
        {"A alone", false, false, 0, kKeysWmKeyDown, 'A', {}},
        {"1", false, false, 0, kKeysWmKeyDown, '1', {{YEB_KEY, b_, one}}},
        {"Shift+1 is '!'", false, false, 0x04, kKeysWmKeyDown, '1', {}},
        {"1, Caps Lock", false, true, 0, kKeysWmKeyDown, '1', {{YEB_KEY, b_, one}}},
        {"1, Shift Lock on", true, true, 0, kKeysWmKeyDown, '1', {}},
        {"Ctrl+A, Shift Lock on", true, true, 0x02, kKeysWmKeyDown, 'A', {{YEB_KEY, b_, ctrlA}}},
        {"pad 7", false, false, 0, kKeysWmKeyDown, 0x67, {{YEB_KEY, b_, seven}}},
        {"pad 7, Shift Lock on", true, true, 0, kKeysWmKeyDown, 0x67, {{YEB_KEY, b_, seven}}},
        {"pad +", false, false, 0, kKeysWmKeyDown, 0x6B, {{YEB_KEY, b_, plus}}},
        {"main + (Shift+=)", false, false, 0x04, kKeysWmKeyDown, 0xBB, {{YEB_KEY, b_, plus}}},
        {"= alone", false, false, 0, kKeysWmKeyDown, 0xBB, {}},
        {"Ctrl+Delete", false, false, 0x02, kKeysWmKeyDown, 0x2E, {{YEB_KEY, b_, ctrlDel}}},
        {"Ctrl+Shift+Delete", false, false, 0x06, kKeysWmKeyDown, 0x2E, {}},
        {"F1: help", false, false, 0, kKeysWmKeyDown, 0x70, {{YEB_HELP, b_, 0}}},
        {"Shift+F1", false, false, 0x04, kKeysWmKeyDown, 0x70, {}},
        {"mnemonic B, no Alt", false, false, 0, kKeysWmKeyDown, 'B', {}},
        {"mnemonic B, Alt", false, false, 0x01, kKeysWmSysKeyDown, 'B', {}},
        {"key up", false, false, 0x02, kKeysWmKeyUp, 'A', {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        YiHeadlessKeyboard().shiftLock = c.shiftLock;
        YiHeadlessKeyboard().capsLock = c.caps;
        YiAccelStart();
        YiHeadlessConfig().keyModifiers = c.held;
        EXPECT_EQ(Key(c.message, c.key), c.queued.empty() ? 0 : 1);
        EXPECT_EQ(Queued(), c.queued);
    }
}

// A mnemonic is reached through WM_MENUCHAR (Alt with the letter in the menu loop) only; the
// match closes the menu.
TEST_F(KeysTest, AMnemonicMatchesOnlyByMenuChar) {
    YiHeadlessKeyboard().objects[kKeysWindow] = w_;
    YiAccelTable& table = YiAccelTableFor(w_);
    YiAccelEntry* e = YiAccelTableSet(table, YI_ACCEL_MNEMONIC, d_); // the dialog takes keys
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(YiAccelFromChar(e, 'b'), 1);
    EXPECT_EQ(Key(kKeysWmKeyDown, 'B'), 0);
    YiHeadlessConfig().keyModifiers = 0x01;
    EXPECT_EQ(Key(kKeysWmSysKeyDown, 'B'), 0);
    EXPECT_TRUE(Queued().empty());
    for (uintptr_t ch : {uintptr_t{'b'}, uintptr_t{'B'}}) {
        YiMsg menuChar{kKeysWindow, kKeysWmMenuChar, ch, 0};
        EXPECT_EQ(YiAccelMenuChar(&menuChar), 0x10000);
        EXPECT_EQ(Queued(), (std::vector<KeysQueued>{{YEB_HELP, b_, 0}}));
    }
    YiMsg other{kKeysWindow, kKeysWmMenuChar, 'c', 0};
    EXPECT_EQ(YiAccelMenuChar(&other), 0);
}

// The controls' mnemonics are in their window's table at create and leave with the control;
// a registration with a menu text appends the key text.
TEST_F(KeysTest, ControlsEnterTheirMnemonicsAndMenusGetKeyTexts) {
    const auto mnemonics = [this] {
        std::vector<PK_ID> out;
        const YiAccelTable* t = YiAccelTableOf(w_);
        for (unsigned k = 0; t && k < t->count; ++k)
            if (t->slots[k].accelerator == YI_ACCEL_MNEMONIC)
                out.push_back(PK_ID{t->slots[k].target});
        return out;
    };
    EXPECT_EQ(mnemonics(), (std::vector<PK_ID>{n_, b_})) << "E has no text";
    const PK_ID ctrlO = Find(d_, "CtrlO");
    char text[YI_MENU_TEXT_MAX] = "&Open";
    YObjectLockGuard lock(e_);
    YiAccelRegister(ctrlO, lock.object(), 1, text);
    EXPECT_STREQ(text, "&Open\tCtrl+O");
    const YiAccelTable* t = YiAccelTableOf(w_);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(uint32_t{t->slots[t->count - 1].accelerator}, ctrlO);
    YiAccelForgetAccelerators(lock.object());
    EXPECT_EQ(uint32_t{t->slots[t->count - 1].accelerator}, YI_ACCEL_MNEMONIC);
    lock.unlock();
    YiDestroyById(b_);
    EXPECT_EQ(mnemonics(), (std::vector<PK_ID>{n_}));
    YiDestroyById(w_);
    EXPECT_EQ(YiAccelTableOf(w_), nullptr) << "the window's table goes with its peer";
}

// Key texts: modifier names joined by '+', the character upper-cased or the key's name;
// nothing when the buffer cannot take all of it.
TEST(KeysText, KeyTextsAndTheirBuffer) {
    struct Case {
        uint8_t modifiers;
        char ch;
        uint8_t key;
        const char* text;
    } const cases[] = {
        {0x16, 'o', 'O', "\tCtrl+O"},     {0x1F, 'q', 'Q', "\tCtrl+Alt+Q"},
        {0x12, 0, 0x2E, "\tCtrl+Delete"}, {0x14, 0, 0x74, "\tShift+F5"},
        {0x14, '+', 0xBB, "\t+"},         {0x10, 0, 0x24, "\tHome"},
        {0x10, 0, 0x0D, "\tEnter"},
    };
    for (const Case& c : cases) {
        char buffer[YI_MENU_TEXT_MAX] = "";
        EXPECT_EQ(YiAccelKeyText(c.modifiers, c.ch, c.key, buffer, sizeof buffer),
                  std::strlen(c.text));
        EXPECT_STREQ(buffer, c.text);
    }
    // "\tCtrl+O" needs 7 more characters and the end.
    for (size_t room : {size_t{6}, size_t{7}, size_t{8}}) {
        SCOPED_TRACE(room);
        std::vector<char> buffer(YI_MENU_TEXT_MAX, 'x');
        const size_t length = YI_MENU_TEXT_MAX - 1 - room;
        buffer[length] = '\0';
        const size_t after = YiAccelKeyText(0x16, 'o', 'O', buffer.data(), buffer.size());
        EXPECT_EQ(after, room >= 7 ? length + 7 : length);
        EXPECT_EQ(std::strlen(buffer.data()), after);
    }
    std::vector<char> full(16, 'x'); // no end at all: left alone
    EXPECT_EQ(YiAccelKeyText(0x16, 'o', 'O', full.data(), full.size()), 16u);
    EXPECT_EQ(full.back(), 'x');
}

// Holding a key down repeats it with the modifiers of its first press; a key up reads them
// again. A bare Insert toggles the insert mode, with a modifier it does not.
TEST_F(KeysTest, AutoRepeatKeepsTheModifiersAndInsertToggles) {
    const PK_ID ctrlA = Find(d_, "CtrlA");
    constexpr intptr_t kRepeat = intptr_t{1} << 30;
    YiHeadlessConfig().keyModifiers = 0x02;
    EXPECT_EQ(Key(kKeysWmKeyDown, 'A'), 1);
    YiHeadlessConfig().keyModifiers = 0; // Ctrl let go while A repeats
    EXPECT_EQ(Key(kKeysWmKeyDown, 'A', kRepeat | 1), 1);
    EXPECT_EQ(YiAccelModifiers(), 0x02);
    EXPECT_EQ(Queued(), (std::vector<KeysQueued>(2, {YEB_KEY, b_, ctrlA})));
    EXPECT_EQ(Key(kKeysWmKeyUp, 'A', kRepeat), 0);
    EXPECT_EQ(YiAccelModifiers(), 0);
    EXPECT_EQ(Key(kKeysWmKeyDown, 'A'), 0);

    EXPECT_EQ(YiAccelInsertMode(), 1);
    EXPECT_EQ(Key(kKeysWmKeyDown, 0x2D), 0);
    EXPECT_EQ(YiAccelInsertMode(), 0);
    YiHeadlessConfig().keyModifiers = 0x02;
    EXPECT_EQ(Key(kKeysWmKeyDown, 0x2D), 0);
    EXPECT_EQ(YiAccelInsertMode(), 0) << "Ctrl+Insert is no mode change";
    YiHeadlessConfig().keyModifiers = 0;
    Key(kKeysWmKeyDown, 0x2D);
    EXPECT_EQ(YiAccelInsertMode(), 1);
}

// The probe of the keyboard at start-up: Shift Lock when Caps Lock shifts '1'; a probe
// that gives no character writes its diagnostic and assumes Caps Lock.
TEST_F(KeysTest, TheCapsLockProbe) {
    const PK_ID one = Find(d_, "One");
    YiHeadlessKeyboard().capsLock = true;
    YiHeadlessKeyboard().shiftLock = true;
    YiHeadlessKeyboard().probeFails = true;
    YiAccelStart();
    EXPECT_NE(Log().find("Check for CAPS-/SHIFTLOCK failed, assuming CAPSLOCK."), std::string::npos)
        << Log();
    EXPECT_EQ(Key(kKeysWmKeyDown, '1'), 1) << "Caps Lock leaves digits unshifted";
    EXPECT_EQ(Queued(), (std::vector<KeysQueued>{{YEB_KEY, b_, one}}));
}

// The `accelerator` class: create and destroy enter and remove the dialog's entry (not from
// an outer entry point), a replayed key event is queued again with the accelerator's
// modifiers, and a changed resource is entered anew.
TEST_F(KeysTest, TheAcceleratorClassRequests) {
    const PK_ID ctrlA = Find(d_, "CtrlA");
    const auto entries = [this] {
        const YiAccelTable* t = YiAccelTableOf(d_);
        return t ? t->count : 0u;
    };
    const unsigned before = entries();
    YObjectLockGuard lock(ctrlA);
    YiTask destroy = YiTaskFor(YIT_DESTROY, lock.object(), 0);
    EXPECT_EQ(YiAcceleratorHandler(&destroy), 1);
    EXPECT_EQ(entries(), before - 1);
    YiTask fromOutside = YiTaskFor(YIT_CREATE, lock.object(), YICF_ENTRY);
    YiAcceleratorHandler(&fromOutside);
    EXPECT_EQ(entries(), before - 1);
    YiTask create = YiTaskFor(YIT_CREATE, lock.object(), 0);
    EXPECT_EQ(YiAcceleratorHandler(&create), 1);
    EXPECT_EQ(entries(), before);
    YiTask changed = YiTaskFor(YIT_RESCHANGED, lock.object(), 0);
    EXPECT_EQ(YiAcceleratorHandler(&changed), 1);
    EXPECT_EQ(entries(), before);

    YParseEventRecord r;
    r.events = YEB_KEY;
    r.target = n_;
    YiTask replay = YiTaskFor(YIT_REPLAY, lock.object(), 0);
    replay.record = &r;
    EXPECT_EQ(YiAcceleratorHandler(&replay), 1);
    lock.unlock();
    const std::vector<KeysQueued> queued = Queued();
    EXPECT_EQ(queued, (std::vector<KeysQueued>{{YEB_KEY, n_, ctrlA}}));

    const PK_ID empty = Parse("dialog R\naccelerator X {}\n");
    ASSERT_NE(empty, 0u);
    YObjectLockGuard x(Find(empty, "X"));
    YErrorStackClear();
    replay.object = x.object();
    EXPECT_EQ(YiAcceleratorHandler(&replay), 0);
    EXPECT_EQ(TopErrorCode(), kKeysInvObjID);
    YErrorStackClear();
}

// Messages the keys take no part in, or that point nowhere: ignored without harm.
TEST_F(KeysTest, BadMessagesAreIgnored) {
    YiHeadlessKeyboard().objects[0x999] = 0;       // a window without object
    YiHeadlessKeyboard().objects[0x998] = d_ + 77; // an object that does not exist
    struct Case {
        uintptr_t window;
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
    } const cases[] = {
        {kKeysWindow, kKeysWmChar, 'A', 0},
        {0x999, kKeysWmKeyDown, 0x70, 0},
        {0x998, kKeysWmKeyDown, 0x70, 0},
        {kKeysWindow, kKeysWmKeyDown, 0, -1},
        {kKeysWindow, kKeysWmKeyDown, ~uintptr_t{0}, 0x7FFFFFFF},
        {kKeysWindow, kKeysWmSysKeyDown, 0x6C, -1}, // the pad's separator types nothing
        {kKeysWindow, kKeysWmKeyUp, 0xFF, -1},
        {0, kKeysWmMenuChar, 'b', -1},
        {0x999, kKeysWmMenuChar, 'b', 0},
        {kKeysWindow, kKeysWmMenuChar, 0xE9, 0}, // no key for it
        {kKeysWindow, kKeysWmMenuChar, ~uintptr_t{0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window << " " << c.message << " " << c.wParam);
        YiMsg msg{c.window, c.message, c.wParam, c.lParam};
        EXPECT_EQ(YiAccelKeyFilter(&msg), 0);
        EXPECT_EQ(msg.wParam, c.wParam);
        YiMsg menu = msg;
        EXPECT_EQ(YiAccelMenuChar(&menu), 0);
    }
    EXPECT_EQ(YiAccelKeyFilter(nullptr), 0);
    EXPECT_EQ(YiAccelMenuChar(nullptr), 0);
    EXPECT_TRUE(Queued().empty());
    YErrorStackClear();
}
} // namespace
