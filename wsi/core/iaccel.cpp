// The accelerator tables and the key matching: tables of windows and dialogs, the builders of
// their keys, the modifier byte, the key filter of the message loop, menu mnemonics, key
// texts and the window-system half of `accelerator`. The keyboard itself is behind
// YiKeyboard(), so all of this runs the same on both sides.
#include "wsi/core/ikeys.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "file/error.h"
#include "object/controls/button.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/resources/accel.h"
#include "object/resources/varesrc.h"
#include "object/windows/statictext.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ikeyboard.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/ireplay.h"
#include "wsi/core/itext.h"
#include "wsi/visual/iobject.h"

namespace {
constexpr const char* kModule = "wsi/iaccel";
// Each time a table fills it grows by eight slots, and YiAccelTableSet refuses to grow it once the
// capacity would pass 0xFFFF.
constexpr uint16_t kIaccelGrowth = 8;

// These are the Windows key and menu-character message numbers; YiAccelKeyFilter and
// YiAccelMenuChar handle only these.
enum : uint32_t {
    kWmKeyDown = 0x100,
    kWmKeyUp = 0x101,
    kWmSysKeyDown = 0x104,
    kWmSysKeyUp = 0x105,
    kWmMenuChar = 0x120,
};
// YiAccelMenuChar returns this for a WM_MENUCHAR whose character an accelerator used, and 0
// otherwise.
constexpr intptr_t kMenuClose = 0x10000;
// In a key-down's lParam this bit is set when the key was already down, so the message is an
// auto-repeat.
constexpr intptr_t kRepeatBit = intptr_t{1} << 30;
// Bit 24 of the lParam given to keyName marks an extended key, so the navigation keys get their
// own names rather than those of the numeric-pad keys sharing their scan codes.
constexpr int32_t kExtendedKey = 0x1000000;

// The module's data.
struct Keys {
    // The cached modifier byte. It is read again on every key message except an auto-repeat, so a
    // held key keeps the modifiers of its first press.
    uint8_t modifiers = 0;
    bool held = false;      // an auto-repeated key is being handled
    bool shiftLock = false; // Caps Lock shifts every key, not only letters
    bool overwrite = false; // the Insert key's mode
    // One key scan per numeric-pad operator from YI_VK_MULTIPLY to YI_VK_DIVIDE, filled by
    // YiAccelStart; -1 means the layout has no main key for that character.
    int16_t padKeys[YI_VK_DIVIDE - YI_VK_MULTIPLY + 1] = {-1, -1, -1, -1, -1, -1};
    // There is one table per owner id. operator[] creates an empty table on first use, while find
    // leaves the map unchanged.
    std::unordered_map<PK_ID, YiAccelTable> tables;
};
Keys iaccelKeys;

PK_ID iaccelIdOf(void* object) {
    return YHeader(object)->id;
}

bool iaccelDerives(void* object, const YClassRecord* base) {
    return YClassDerives(YHeader(object)->cls, base);
}

intptr_t iaccelQuery(void* object, PK_Attribute attribute) {
    return YHeader(object)->cls->queryfunc(object, attribute, 0);
}

// The keyboard now: Shift 0x14, Alt 0x01, Ctrl 0x02; Caps Lock on a Shift-Lock keyboard
// toggles the shifted bit.
uint8_t readModifiers() {
    // In a key state, bit 0x8000 means the key is down; for Caps Lock, the low bit means it is
    // toggled on.
    const YiKeyboardOps& kb = YiKeyboard();
    uint8_t m = 0;
    if (kb.keyState(YI_VK_SHIFT) & 0x8000) m |= YI_MOD_SHIFTKEY | YI_MOD_SHIFTED;
    if (kb.keyState(YI_VK_MENU) & 0x8000) m |= YI_MOD_ALT;
    if (kb.keyState(YI_VK_CONTROL) & 0x8000) m |= YI_MOD_CTRL;
    // XOR rather than OR, so Shift held with Shift Lock on clears the shifted bit while
    // YI_MOD_SHIFTKEY stays set.
    if (iaccelKeys.shiftLock && (kb.keyState(YI_VK_CAPITAL) & 1)) m ^= YI_MOD_SHIFTED;
    return m;
}

// A key scan's key, or 0 when the layout has none.
uint8_t scanKey(int16_t scan) {
    // The low byte holds the key and the high byte the shift state; a whole scan of -1 or a key
    // byte of 0xFF both give 0.
    const auto key = static_cast<uint8_t>(scan & 0xFF);
    return scan == -1 || key == 0xFF ? 0 : key;
}

// Modifier bits for the shift state of a key scan: Shift as shifted, Ctrl, Alt.
uint8_t scanModifiers(int16_t scan) {
    const auto state = static_cast<uint8_t>((scan >> 8) & 0xFF);
    uint8_t m = 0;
    if (state & YI_KS_SHIFT) m |= YI_MOD_SHIFTED;
    if (state & YI_KS_CTRL) m |= YI_MOD_CTRL;
    if (state & YI_KS_ALT) m |= YI_MOD_ALT;
    return m;
}

// A letter whose other case is the same key with Shift toggled: its case does not matter.
bool caseFree(uint8_t ch, int16_t scan) {
    // For 'a', other is 'A', and the letter is case-free when keyScan('A') equals keyScan('a')
    // with the Shift bit of the high byte flipped. A character with no other case, such as '1',
    // gives other == ch and so false.
    const int other = std::islower(ch) ? std::toupper(ch) : std::tolower(ch);
    if (other == ch) return false;
    return YiKeyboard().keyScan(static_cast<char>(other)) == (scan ^ (YI_KS_SHIFT << 8));
}

// --- objects and their tables -------------------------------------------------------------

// The window whose table holds an object's entries: a visible object's `.window`, else the
// first visible ancestor's; 0 when the chain leaves the objects.
PK_ID iaccelWindowOf(void* object) {
    // The walk is capped at 256 steps so a parent cycle cannot loop forever. It stops with 0 at an
    // object that is not of the object class, or at a parent that is 0 or no longer live.
    for (int depth = 0; object && depth < 256; ++depth) {
        if (iaccelDerives(object, &YPlainClassRec))
            return static_cast<PK_ID>(iaccelQuery(object, YA_window));
        if (!iaccelDerives(object, &YObjectClassRec)) return 0;
        const PK_ID parent = YiObjectPart(object)->parent;
        object = parent && YObjectIsLive(parent) ? YObjectPeek(parent) : nullptr;
    }
    return 0;
}

// The mnemonic character of an object's text: 0 or 255 for none.
uint8_t mnemonicOf(void* object) {
    PK_ID text = 0;
    if (iaccelDerives(object, &YButtonClassRec))
        text = static_cast<YButtonRecord*>(object)->button.text;
    else if (iaccelDerives(object, &YStatictextClassRec))
        text = static_cast<YStatictextRecord*>(object)->statictext.text;
    if (!text) return 0;
    char buffer[YI_MENU_TEXT_MAX];
    // The value starts as 255, which the callers treat as no mnemonic, as they do 0.
    int mnemonic = 255; // none, as 0
    YiTextShown(text, buffer, sizeof buffer, 0, &mnemonic);
    return static_cast<uint8_t>(mnemonic);
}

// An accelerator's key for the current variant; false when it has none.
bool currentKey(void* accelerator, YAccelDesc* desc) {
    // This reads the accelerator's YVK_ACCEL variant entry and returns false when there is no
    // entry or reading it fails.
    const YVaresrcEntry* entry =
        YVaresrcFindEntryIn(accelerator, YVariantKey(YVK_ACCEL), YVARIANT_NONE);
    return entry && YAccelEntryRead(entry, desc);
}

void removeFrom(PK_ID owner, uint32_t accelerator, PK_ID target) {
    // An owner without a table is left alone: find never creates one.
    const auto at = iaccelKeys.tables.find(owner);
    if (at != iaccelKeys.tables.end()) YiAccelTableRemove(at->second, accelerator, target);
}

// Enters the pair in the owner's table and builds its key; an entry whose key cannot be
// built is not kept.
template <typename Build>
YiAccelEntry* enterIn(PK_ID owner, uint32_t accelerator, PK_ID target, Build build) {
    // An owner or target of 0 is refused. A pair that is already present is rebuilt in place, and
    // if the build fails it is removed, so the table keeps only entries whose keys were built.
    if (!owner || !target) return nullptr;
    YiAccelEntry* entry = YiAccelTableSet(iaccelKeys.tables[owner], accelerator, target);
    if (!entry) return nullptr;
    if (build(entry)) return entry;
    removeFrom(owner, accelerator, target);
    return nullptr;
}

// --- lookup -------------------------------------------------------------------------------

int matchOwner(PK_ID owner, YiMsg* msg, uint8_t modifiers) {
    // This gives 0 when the owner has no table.
    const YiAccelTable* table = YiAccelTableOf(owner);
    return table && YiAccelMatch(*table, msg, modifiers);
}

bool isKeyMessage(uint32_t message) {
    return message == kWmKeyDown || message == kWmKeyUp || message == kWmSysKeyDown ||
           message == kWmSysKeyUp;
}

// A numeric-pad key as the main keyboard's: digits unshifted, operators as the key that
// types their character.
void padToMain(YiMsg* msg, uint8_t* modifiers) {
    // For example, YI_VK_NUMPAD7 becomes '7' with the shifted bit cleared, so it matches the main
    // 7 key's entry. An operator becomes the main key that types its character, and the shifted
    // bit is added when that character needs Shift. YiAccelKeyFilter puts the original wParam back
    // afterwards.
    const auto key = static_cast<unsigned>(msg->wParam);
    if (key >= YI_VK_NUMPAD0 && key <= YI_VK_NUMPAD9) {
        msg->wParam = '0' + (key - YI_VK_NUMPAD0);
        *modifiers &= ~uint8_t{YI_MOD_SHIFTED};
    } else if (key >= YI_VK_MULTIPLY && key <= YI_VK_DIVIDE) {
        const int16_t scan = iaccelKeys.padKeys[key - YI_VK_MULTIPLY];
        // With no main key for the operator, the message and modifiers are left as they are.
        if (!scanKey(scan)) return;
        msg->wParam = scanKey(scan);
        if (scanModifiers(scan) & YI_MOD_SHIFTED) *modifiers |= YI_MOD_SHIFTED;
    }
}

// --- the accelerator class ----------------------------------------------------------------

// A replayed key event is queued again on its object with the accelerator's modifiers.
int iaccelReplay(YiTask* task) {
    const YParseEventRecord* record = task->record;
    // Replays other than key events go to the resource handler.
    if (!record || !(record->events & YEB_KEY)) return YiResrcHandler(task);
    YAccelDesc desc;
    YObjectLockGuard target = YObjectLockGuard::ifLive(record->target);
    // The accelerator must have a key for the current variant and its target must still be live;
    // otherwise YE_InvObjID is raised.
    if (!currentKey(task->object, &desc) || !target) return Y_RAISE(YE_InvObjID, 1);
    return YiQueueEventObject(YEB_KEY, target.object(), iaccelIdOf(task->object), desc.modifiers);
}

int iaccelResourceChanged(YiTask* task) {
    void* accelerator = task->object;
    // The entry is removed and then entered again, so the dialog's table holds a key built from
    // the changed resource; the dialog is then told that its reference changed.
    YiAccelDialogEntry(accelerator, 0);
    YiAccelDialogEntry(accelerator, 1);
    if (const auto dialog = static_cast<PK_ID>(iaccelQuery(accelerator, YA_dialog)))
        YObjectRefChanged(dialog, iaccelIdOf(accelerator));
    return 1;
}
} // namespace

// --- tables -------------------------------------------------------------------------------

YiAccelEntry* YiAccelTableSet(YiAccelTable& table, uint32_t accelerator, PK_ID target) {
    if (!target) {
        YReport('E', "YiAccelTableSet: an entry without target");
        return nullptr;
    }
    // Entries keep one order: every YI_ACCEL_MNEMONIC entry comes before every other entry. A
    // mnemonic is inserted before the first non-mnemonic and anything else is appended, so
    // YiAccelMatch tries mnemonics first. An existing pair is returned unchanged.
    uint16_t at = 0;
    for (; at < table.count; ++at) {
        YiAccelEntry& e = table.slots[at];
        if (e.accelerator == accelerator && e.target == target) return &e;
        if (accelerator == YI_ACCEL_MNEMONIC && e.accelerator != YI_ACCEL_MNEMONIC) break;
    }
    if (table.count == table.capacity) {
        // Growth stops above 0xFFFF - 8 = 65527, so the uint16_t capacity never wraps.
        if (table.capacity > 0xFFFF - kIaccelGrowth) return nullptr;
        const uint16_t capacity = table.capacity + kIaccelGrowth;
        // One slot beyond the capacity is allocated so a zeroed entry can always follow the last
        // one. For example, a full table of 8 becomes 16 slots plus 1. Allocation failure raises
        // YE_AllocFail.
        std::unique_ptr<YiAccelEntry[]> slots(new (std::nothrow) YiAccelEntry[capacity + 1]);
        if (!slots) {
            Y_RAISE(YE_AllocFail, 1);
            return nullptr;
        }
        if (table.count)
            std::memcpy(slots.get(), table.slots.get(), table.count * sizeof(YiAccelEntry));
        // Moving into table.slots frees the old array, so pointers to entries of this table become
        // stale after any insertion or removal.
        table.slots = std::move(slots);
        table.capacity = capacity;
    }
    YiAccelEntry* slots = table.slots.get();
    // The entries from at onward shift one place right to open the slot; the zeroed slot after the
    // last entry is then restored.
    std::memmove(slots + at + 1, slots + at, (table.count - at) * sizeof(YiAccelEntry));
    slots[at] = YiAccelEntry{accelerator, target, 0, 0, 0};
    ++table.count;
    slots[table.count] = YiAccelEntry{};
    return &slots[at];
}

void YiAccelTableRemove(YiAccelTable& table, uint32_t accelerator, PK_ID target) {
    YiAccelEntry* slots = table.slots.get();
    // Only the first matching pair is removed; YiAccelTableSet keeps pairs unique. The tail shifts
    // left and the slot it leaves is zeroed, and no match leaves the table as it was.
    for (uint16_t at = 0; at < table.count; ++at) {
        if (slots[at].accelerator != accelerator || slots[at].target != target) continue;
        std::memmove(slots + at, slots + at + 1, (table.count - at - 1) * sizeof(YiAccelEntry));
        --table.count;
        slots[table.count] = YiAccelEntry{};
        return;
    }
}

const YiAccelTable* YiAccelTableOf(PK_ID owner) {
    const auto at = iaccelKeys.tables.find(owner);
    // The pointer into the unordered_map stays valid across rehashing until that owner's table is
    // dropped.
    return at == iaccelKeys.tables.end() ? nullptr : &at->second;
}

YiAccelTable& YiAccelTableFor(PK_ID owner) {
    // This creates an empty table for an owner that has none.
    return iaccelKeys.tables[owner];
}

void YiAccelTableDrop(PK_ID owner) {
    // Dropping the table drops all of the owner's entries.
    iaccelKeys.tables.erase(owner);
}

// --- builders -----------------------------------------------------------------------------

void YiAccelReturnEntry(YiAccelEntry* entry) {
    entry->key = YI_VK_RETURN;
    entry->dontCare = YI_MOD_SHIFTED; // Caps Lock on a Shift-Lock keyboard
    // Both masks are the shifted bit, so the test (modifiers | SHIFTED) == SHIFTED passes only for
    // no modifiers or the shifted bit alone, which Caps Lock on a Shift-Lock keyboard gives.
    // Shift+Return carries YI_MOD_SHIFTKEY and does not match.
    entry->required = YI_MOD_SHIFTED;
}

int YiAccelFromChar(YiAccelEntry* entry, uint8_t ch) {
    // A character of 0 or 255 builds F1 with the same rule as Return: no modifier but the shifted
    // bit.
    if (!ch || ch == 255) { // the dialog's help key
        entry->key = YI_VK_F1;
        entry->dontCare = YI_MOD_SHIFTED;
        entry->required = YI_MOD_SHIFTED;
        return 1;
    }
    const int16_t scan = YiKeyboard().keyScan(static_cast<char>(ch));
    if (!scanKey(scan)) return Y_RAISE(YE_InvAscii, 1);
    entry->key = scanKey(scan);
    // Alt and the physical Shift key are ignored, and for a case-free letter so is the shifted
    // bit.
    entry->dontCare = YI_MOD_ALT | YI_MOD_SHIFTKEY;
    if (caseFree(ch, scan)) entry->dontCare |= YI_MOD_SHIFTED;
    // YI_MOD_MNEMONIC is required but never ignored, and readModifiers never sets it, so these
    // entries match only lookups from YiAccelMenuChar. For a case-free 'a', required is
    // MNEMONIC|ALT|SHIFTKEY|SHIFTED, which MNEMONIC plus the ignored bits reaches.
    entry->required =
        (scanModifiers(scan) & (YI_MOD_SHIFTED | YI_MOD_CTRL)) | YI_MOD_MNEMONIC | entry->dontCare;
    return 1;
}

int YiAccelFromKey(YiAccelEntry* entry, uint8_t kind, uint8_t modifiers, uint8_t key,
                   uint8_t targetMnemonic) {
    uint8_t required = modifiers;
    // With Alt, the mnemonic bit is ignored, so such a key matches whether or not the lookup
    // carries YI_MOD_MNEMONIC.
    uint8_t dontCare = (modifiers & YI_MOD_ALT) ? YI_MOD_MNEMONIC : 0;
    switch (kind) {
    case YACCEL_MNEMONIC:
    case YACCEL_CHAR: {
        const uint8_t ch = kind == YACCEL_CHAR ? key : targetMnemonic;
        if (!ch || ch == 255) return Y_RAISE(YE_AccelErr, 1);
        const int16_t scan = YiKeyboard().keyScan(static_cast<char>(ch));
        if (!scanKey(scan)) return Y_RAISE(YE_AccelErr, 1);
        entry->key = scanKey(scan);
        // The character's own shift state is required; for example, a character typed with Shift
        // needs the shifted bit.
        required |= scanModifiers(scan);
        // Only the shifted bit counts, whether it comes from Shift or from Caps Lock.
        dontCare |= YI_MOD_SHIFTKEY;
        if (caseFree(ch, scan)) dontCare |= YI_MOD_SHIFTED;
        break;
    }
    case YACCEL_KEY: {
        const unsigned vk = YAccelKeyToVk(key);
        // The key must map to a virtual key from 1 to 255.
        if (!vk || vk > 0xFF) return Y_RAISE(YE_AccelErr, 1);
        entry->key = static_cast<uint8_t>(vk);
        // For named keys the shifted bit is ignored but YI_MOD_SHIFTKEY is not. Ctrl+F5 gives
        // required CTRL|SHIFTED, and Ctrl+Shift+F5, which carries SHIFTKEY, does not match it.
        dontCare |= YI_MOD_SHIFTED;
        break;
    }
    default: return Y_RAISE(YE_AccelErr, 1);
    }
    entry->dontCare = dontCare;
    // required always contains dontCare, so the OR test in YiAccelMatch can equal it.
    entry->required = required | dontCare;
    return 1;
}

// --- registrations ------------------------------------------------------------------------

void YiAccelRegister(PK_ID accelerator, void* object, int enter, char* menuText) {
    const PK_ID window = iaccelWindowOf(object), target = iaccelIdOf(object);
    // An object with no window gets nothing, not even a removal.
    if (!window) return;
    if (!enter) return removeFrom(window, accelerator, target);
    YObjectLockGuard lock = YObjectLockGuard::ifLive(accelerator);
    YAccelDesc desc;
    // When the accelerator is not live or has no key, YE_AccelErr is raised and any old entry for
    // the pair is removed.
    if (!lock || !currentKey(lock.object(), &desc)) {
        Y_RAISE(YE_AccelErr, 1);
        return removeFrom(window, accelerator, target);
    }
    const uint8_t mnemonic = mnemonicOf(object);
    const YiAccelEntry* entry = enterIn(window, accelerator, target, [&](YiAccelEntry* e) {
        return YiAccelFromKey(e, desc.kind, desc.modifiers, desc.key, mnemonic);
    });
    if (!entry || !menuText) return;
    // Character kinds show the character, or the target's mnemonic; the key kind passes 0 so that
    // the key's name is shown.
    const uint8_t ch = desc.kind == YACCEL_CHAR ? desc.key : mnemonic;
    YiAccelKeyText(entry->required, desc.kind == YACCEL_KEY ? 0 : static_cast<char>(ch), entry->key,
                   menuText, YI_MENU_TEXT_MAX);
}

void YiAccelRegisterMnemonic(void* object, int enter) {
    const PK_ID window = iaccelWindowOf(object), target = iaccelIdOf(object);
    const uint8_t ch = mnemonicOf(object);
    // Leaving, or a text without a mnemonic, removes the pair, so a changed text drops its old
    // mnemonic.
    if (!enter || !ch || ch == 255) return removeFrom(window, YI_ACCEL_MNEMONIC, target);
    enterIn(window, YI_ACCEL_MNEMONIC, target,
            [ch](YiAccelEntry* e) { return YiAccelFromChar(e, ch); });
}

void YiAccelRegisterReturn(void* window, int enter) {
    // The entry goes in the table of the window's .window, and the window itself is the target.
    const PK_ID owner = static_cast<PK_ID>(iaccelQuery(window, YA_window)),
                target = iaccelIdOf(window);
    if (!enter) return removeFrom(owner, YI_ACCEL_RETURN, target);
    enterIn(owner, YI_ACCEL_RETURN, target, [](YiAccelEntry* e) {
        YiAccelReturnEntry(e);
        return 1;
    });
}

void YiAccelRegisterHelp(void* dialog, int enter) {
    const PK_ID id = iaccelIdOf(dialog);
    // The dialog is both owner and target. Because the entry uses the mnemonic slot, it sits among
    // the leading mnemonics and YiAccelForgetAccelerators keeps it. FromChar(0) builds F1.
    if (!enter) return removeFrom(id, YI_ACCEL_MNEMONIC, id);
    enterIn(id, YI_ACCEL_MNEMONIC, id, [](YiAccelEntry* e) { return YiAccelFromChar(e, 0); });
}

void YiAccelDialogEntry(void* accelerator, int enter) {
    const auto dialog = static_cast<PK_ID>(iaccelQuery(accelerator, YA_dialog));
    const PK_ID id = iaccelIdOf(accelerator);
    YAccelDesc desc;
    // The entry is keyed by the accelerator's own id, and the dialog is its target.
    if (!enter || !dialog) return removeFrom(dialog, id, dialog);
    if (!currentKey(accelerator, &desc)) {
        Y_RAISE(YE_AccelErr, 1);
        return removeFrom(dialog, id, dialog);
    }
    enterIn(dialog, id, dialog, [&desc](YiAccelEntry* e) {
        // The mnemonic passed is 0, so a YACCEL_MNEMONIC accelerator fails to build here.
        return YiAccelFromKey(e, desc.kind, desc.modifiers, desc.key, 0);
    });
}

void YiAccelForgetAccelerators(void* object) {
    const auto at = iaccelKeys.tables.find(iaccelWindowOf(object));
    if (at == iaccelKeys.tables.end()) return;
    YiAccelTable& table = at->second;
    const PK_ID target = iaccelIdOf(object);
    // The walk goes backwards and copies each entry, so a removal's shift cannot skip or change an
    // entry not yet read. Mnemonic and Return entries stay.
    for (uint16_t k = table.count; k-- > 0;) {
        const YiAccelEntry e = table.slots[k];
        if (e.target == target && e.accelerator != YI_ACCEL_MNEMONIC &&
            e.accelerator != YI_ACCEL_RETURN)
            YiAccelTableRemove(table, e.accelerator, target);
    }
}

// --- start-up and the modifier byte ---------------------------------------------------------

void YiAccelStart() {
    const YiKeyboardOps& kb = YiKeyboard();
    for (unsigned vk = YI_VK_MULTIPLY; vk <= YI_VK_DIVIDE; ++vk) {
        // Each operator gets the scan of the character that mapKey(vk, 2) reports; a character of
        // 0 gives -1.
        const auto ch = static_cast<char>(kb.mapKey(vk, 2) & 0xFF);
        iaccelKeys.padKeys[vk - YI_VK_MULTIPLY] = ch ? kb.keyScan(ch) : int16_t{-1};
    }
    // Caps Lock alone on: a keyboard that shifts the '1' key has Shift Lock.
    uint8_t state[256] = {};
    state[YI_VK_CAPITAL] = 1;
    char out[2] = {};
    // This converts the '1' key with only Caps Lock set in the state table. A result other than
    // '1' means Caps Lock shifts digits, which is Shift Lock; a failed conversion is taken as Caps
    // Lock.
    const int n = kb.toAscii('1', kb.mapKey('1', 0), state, out);
    iaccelKeys.shiftLock = n == 1 && out[0] != '1';
    if (n != 1) YReport('E', "Check for CAPS-/SHIFTLOCK failed, assuming CAPSLOCK.");
    // Start-up also clears the cached modifiers, the repeat flag and overwrite mode.
    iaccelKeys.modifiers = 0;
    iaccelKeys.held = false;
    iaccelKeys.overwrite = false;
}

uint8_t YiAccelModifiers() {
    // While an auto-repeat is held, the cached byte is returned unchanged.
    if (!iaccelKeys.held) iaccelKeys.modifiers = readModifiers();
    return iaccelKeys.modifiers;
}

int YiAccelInsertMode() {
    // The result is 1 for insert and 0 for overwrite; YiAccelKeyFilter toggles the mode.
    return iaccelKeys.overwrite ? 0 : 1;
}

// --- matching -----------------------------------------------------------------------------

int YiAccelMatch(const YiAccelTable& table, YiMsg* msg, uint8_t modifiers) {
    // Only the low byte of wParam is compared. An entry matches when modifiers | dontCare equals
    // required.
    const auto key = static_cast<uint8_t>(msg->wParam);
    // The candidates first: a target that takes the key may change the table.
    std::vector<YiAccelEntry> candidates;
    for (uint16_t k = 0; k < table.count; ++k) {
        const YiAccelEntry& e = table.slots[k];
        if (e.key == key && (modifiers | e.dontCare) == e.required) candidates.push_back(e);
    }
    // The first candidate whose live target takes the hit wins. Dead targets and refusals pass on
    // to the next candidate.
    for (const YiAccelEntry& e : candidates) {
        YObjectLockGuard lock = YObjectLockGuard::ifLive(e.target);
        if (!lock) continue;
        YiMsg send{};
        if (!YiAccelHit(lock.object(), &send, e.accelerator)) continue;
        // The target is unlocked before the message YiAccelHit filled in is sent.
        lock.unlock();
        if (send.message && send.window) YiKeyboard().send(&send);
        return 1;
    }
    return 0;
}

int YiAccelFind(PK_ID object, YiMsg* msg, uint8_t modifiers) {
    // The walk is capped at 256 steps. A plain object tries its window's table and then goes on
    // from that window's parent; a dialog's own table is the last one tried.
    for (int depth = 0; object && depth < 256; ++depth) {
        void* record = YObjectIsLive(object) ? YObjectPeek(object) : nullptr;
        if (!record) return 0;
        if (iaccelDerives(record, &YPlainClassRec)) {
            const auto window = static_cast<PK_ID>(iaccelQuery(record, YA_window));
            if (!window || !YObjectIsLive(window)) return 0;
            if (matchOwner(window, msg, modifiers)) return 1;
            object = YiObjectPart(YObjectPeek(window))->parent;
            continue;
        }
        if (iaccelDerives(record, &YDialogClassRec)) return matchOwner(object, msg, modifiers);
        const auto dialog = static_cast<PK_ID>(iaccelQuery(record, YA_dialog));
        // An object whose .dialog is itself ends the walk, which avoids a loop.
        object = dialog != object ? dialog : 0;
    }
    return 0;
}

int YiAccelKeyFilter(YiMsg* msg) {
    if (!msg || !isKeyMessage(msg->message)) return 0;
    const bool down = msg->message == kWmKeyDown || msg->message == kWmSysKeyDown;
    // Every key message, key-ups included, refreshes the cached modifiers unless it is an
    // auto-repeated down.
    iaccelKeys.held = down && (msg->lParam & kRepeatBit);
    if (!iaccelKeys.held) iaccelKeys.modifiers = readModifiers();
    if (!down) return 0;
    const uintptr_t key = msg->wParam;
    uint8_t modifiers = iaccelKeys.modifiers;
    // The numeric-pad translation works on a copy of the modifiers and on wParam, which is
    // restored right after the lookup.
    padToMain(msg, &modifiers);
    const PK_ID object = YiKeyboard().objectOf(msg->window);
    const int hit = object ? YiAccelFind(object, msg, modifiers) : 0;
    msg->wParam = key;
    if (hit) return 1;
    // A key no accelerator used toggles overwrite mode only for Insert with no modifier except the
    // shifted bit.
    if (key == YI_VK_INSERT && !(iaccelKeys.modifiers & ~uint8_t{YI_MOD_SHIFTED}))
        iaccelKeys.overwrite = !iaccelKeys.overwrite;
    return 0;
}

intptr_t YiAccelMenuChar(YiMsg* msg) {
    if (!msg || msg->message != kWmMenuChar) return 0;
    const YiKeyboardOps& kb = YiKeyboard();
    const int16_t scan = kb.keyScan(static_cast<char>(msg->wParam & 0xFF));
    if (!scanKey(scan)) {
        Y_RAISE(YE_InvAscii, 1); // Alt with a character the layout has no key for
        return 0;
    }
    // Alt is not added, since mnemonic entries ignore it; the character's shift and Ctrl bits and
    // the physical Shift key are.
    uint8_t modifiers = YI_MOD_MNEMONIC | (scanModifiers(scan) & (YI_MOD_SHIFTED | YI_MOD_CTRL));
    if (kb.keyState(YI_VK_SHIFT) & 0x8000) modifiers |= YI_MOD_SHIFTKEY;
    // A copy carries the key, so the menu message itself stays unchanged.
    YiMsg look{msg->window, msg->message, scanKey(scan), msg->lParam};
    const PK_ID object = kb.objectOf(msg->window);
    return object && YiAccelFind(object, &look, modifiers) ? kMenuClose : 0;
}

// --- key texts ----------------------------------------------------------------------------

namespace {
bool extendedKey(uint8_t key) {
    // These are Page Up through the arrows, Insert and Delete: the keys that need the extended-key
    // bit to get their own names.
    return (key >= YI_VK_PRIOR && key <= YI_VK_DOWN) || key == YI_VK_INSERT || key == YI_VK_DELETE;
}

std::string keyName(uint8_t key) {
    const YiKeyboardOps& kb = YiKeyboard();
    // The key's scan code goes in bits 16 to 23, and the name length is clamped to the buffer.
    int32_t lParam = static_cast<int32_t>((kb.mapKey(key, 0) & 0xFF) << 16);
    if (extendedKey(key)) lParam |= kExtendedKey;
    char name[64];
    const int n = kb.keyName(lParam, name, sizeof name);
    return std::string(name, static_cast<size_t>(std::clamp(n, 0, int{sizeof name} - 1)));
}
} // namespace

size_t YiAccelKeyText(uint8_t modifiers, char ch, uint8_t key, char* buffer, size_t capacity) {
    if (!buffer || !capacity) return 0;
    // The text is appended to what the buffer already holds; a buffer with no terminator within
    // capacity is left alone.
    const size_t length = strnlen(buffer, capacity);
    if (length == capacity) return length; // no room even for its end
    std::string text = "\t";
    const auto part = [&text](const std::string& name) {
        if (text.size() > 1) text += '+';
        text += name;
    };
    // Shift is named only for a named key, because for a character the shift is already part of
    // the character.
    if (!ch && (modifiers & YI_MOD_SHIFTKEY)) part(keyName(YI_VK_SHIFT));
    if (modifiers & YI_MOD_CTRL) part(keyName(YI_VK_CONTROL));
    if (modifiers & YI_MOD_ALT) part(keyName(YI_VK_MENU));
    // For example, CTRL with 'x' turns "Open" into "Open\t" followed by Ctrl's key name, '+' and
    // 'X'.
    part(ch ? std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(ch))))
            : keyName(key));
    // Text that does not fit leaves the buffer unchanged, and the old length is returned.
    if (length + text.size() + 1 > capacity) return length;
    std::memcpy(buffer + length, text.c_str(), text.size() + 1);
    return length + text.size();
}

// --- the accelerator class ----------------------------------------------------------------

int YiAcceleratorHandler(YiTask* task) {
    switch (task->code) {
    case YIT_CREATE:
    case YIT_DESTROY:
        // Entry-flagged tasks go to the resource handler; otherwise create enters the dialog entry
        // and destroy removes it.
        if (task->flags == YICF_ENTRY) return YiResrcHandler(task);
        YiAccelDialogEntry(task->object, task->code == YIT_CREATE);
        return 1;
    case YIT_ATTACH: return 1;
    case YIT_REPLAY: return iaccelReplay(task);
    case YIT_RESCHANGED: return iaccelResourceChanged(task);
    default: return YiResrcHandler(task);
    }
}
