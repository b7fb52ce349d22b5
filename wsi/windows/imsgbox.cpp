// The message box's window half, portable (see wsi/windows/imsgbox.h).
#include "wsi/windows/imsgbox.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/codepage.h"
#include "object/core/enums.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/windows/messagebox.h"
#include "wsi/visual/iobject.h"
#include "wsi/windows/iwindow.h"

// YiMsgboxAnswer scans these rows in order; a native answer with no row, such as 0 when the box
// could not be shown, gives `nobutton`.
const YiMsgboxAnswerRow YiMsgboxAnswers[7] = {
    {1, YEN_button_ok},     {2, YEN_button_cancel}, {3, YEN_button_abort}, {4, YEN_button_retry},
    {5, YEN_button_ignore}, {6, YEN_button_yes},    {7, YEN_button_no},
};

namespace {
// A button value's bit in a set of slot values.
constexpr uint8_t imsgboxBit(int button) {
    // Bits count from `YEN_nobutton`, so an empty slot sets bit 0 and each button its own higher
    // bit. The slots' order is lost in the set.
    return static_cast<uint8_t>(1u << (button - YEN_nobutton));
}

// The combinations the system offers: the set of slot values, the type and the buttons in
// the box's order.
struct Combination {
    // Compared for equality with the set of the three slots. `kNone` in it means the combination
    // leaves at least one slot empty.
    uint8_t set;
    uint32_t type;
    // The unused entries are 0; YiMsgboxButtons matches the default button against the second and
    // third entries.
    uint16_t order[3];
};
constexpr uint8_t kNone = imsgboxBit(YEN_nobutton);
constexpr Combination kCombinations[] = {
    {static_cast<uint8_t>(imsgboxBit(YEN_button_ok) | kNone), YI_MB_OK, {YEN_button_ok}},
    {static_cast<uint8_t>(imsgboxBit(YEN_button_ok) | imsgboxBit(YEN_button_cancel) | kNone),
     YI_MB_OKCANCEL,
     {YEN_button_ok, YEN_button_cancel}},
    {static_cast<uint8_t>(imsgboxBit(YEN_button_abort) | imsgboxBit(YEN_button_retry) |
                          imsgboxBit(YEN_button_ignore)),
     YI_MB_ABORTRETRYIGNORE,
     {YEN_button_abort, YEN_button_retry, YEN_button_ignore}},
    {static_cast<uint8_t>(imsgboxBit(YEN_button_yes) | imsgboxBit(YEN_button_no) |
                          imsgboxBit(YEN_button_cancel)),
     YI_MB_YESNOCANCEL,
     {YEN_button_yes, YEN_button_no, YEN_button_cancel}},
    {static_cast<uint8_t>(imsgboxBit(YEN_button_yes) | imsgboxBit(YEN_button_no) | kNone),
     YI_MB_YESNO,
     {YEN_button_yes, YEN_button_no}},
    {static_cast<uint8_t>(imsgboxBit(YEN_button_retry) | imsgboxBit(YEN_button_cancel) | kNone),
     YI_MB_RETRYCANCEL,
     {YEN_button_retry, YEN_button_cancel}},
};

// The icon flag of each icon value, `noicon` first.
constexpr uint32_t kIcons[] = {
    0,                     // noicon
    YI_MB_ICONHAND,        // icon_hand
    YI_MB_ICONQUESTION,    // icon_question
    YI_MB_ICONEXCLAMATION, // icon_exclamation
    YI_MB_ICONASTERISK,    // icon_asterisk
    YI_MB_ICONASTERISK,    // icon_information
    YI_MB_ICONQUESTION,    // icon_query
    YI_MB_ICONEXCLAMATION, // icon_warning
    YI_MB_ICONHAND,        // icon_error
};
// Keeps one flag for each icon value from `noicon` to `icon_error`, so `icon - YEN_noicon` always
// indexes inside the table.
static_assert(std::size(kIcons) == YEN_icon_error - YEN_noicon + 1);

constexpr std::string_view kEllipsis = "...";

// A text object's text in the window code page, the mnemonic marker kept as written.
std::string imsgboxShown(PK_ID text) {
    // A missing or dead text object shows as an empty string.
    if (!text || !YObjectIsLive(text)) return {};
    const char* internal = YTextGetString(text);
    if (!internal) return {};
    // Falls back to page 2 when no code page is active.
    const int page = YCodePageActive() ? YCodePageActive() : 2;
    char* converted = YTextConvert(internal, nullptr, 0, 0, page);
    // When the conversion fails, the internal text is shown unconverted. Otherwise the converted
    // copy is freed once it has been copied into the result.
    if (!converted) return internal;
    std::string shown = converted;
    YMemFree(converted);
    return shown;
}

int imsgboxQuery(void* object) {
    const YMessageboxPart& part = static_cast<YMessageboxRecord*>(object)->box;
    YiMsgboxCall call;
    // YiMsgboxFlags has already reported what is wrong, so the box is not shown and the answer is
    // `nobutton`.
    if (!YiMsgboxFlags(part, &call.flags)) return YEN_nobutton;
    YiMsgboxTexts(imsgboxShown(part.title), imsgboxShown(part.text),
                  part.flags & YMG_RELIABLE_VALUE, &call);
    // A system-modal box stands above everything: it has no owner and disables nothing.
    const bool covers = !(call.flags & YI_MB_SYSTEMMODAL);
    // The end call is paired with the begin call and made only after YiMsgboxShow returns, so the
    // covered windows stay disabled exactly while the box is up.
    if (covers) call.owner = YiWindowBeginModalBox();
    const int native = YiMsgboxShow(call);
    if (covers) YiWindowEndModalBox();
    return YiMsgboxAnswer(native);
}
} // namespace

const char* YiMsgboxCall::text() const {
    // The message of a reliable box starts one byte past the caption's NUL.
    return inBuffer ? buffer + std::strlen(buffer) + 1 : message.c_str();
}

// The default is found by button value, not slot position. For slots {no, yes, cancel} with
// defslot 1, the set matches YESNOCANCEL and the wanted value `no` is order[1], giving DEFBUTTON2.
bool YiMsgboxButtons(const uint16_t (&slots)[3], int defslot, uint32_t* flags) {
    uint8_t set = 0;
    for (uint16_t v : slots) {
        // Any slot outside `nobutton`..`button_no` rejects the whole set before the table is
        // searched.
        if (v < YEN_nobutton || v > YEN_button_no) return false;
        set |= imsgboxBit(v);
    }
    const Combination* row = std::find_if(std::begin(kCombinations), std::end(kCombinations),
                                          [&](const Combination& c) { return c.set == set; });
    if (row == std::end(kCombinations)) return false;
    *flags = row->type;
    // A defslot outside 1..3 still succeeds, leaving the first button of the combination as the
    // default.
    if (defslot < 1 || defslot > 3) return true;
    const uint16_t wanted = slots[defslot - 1];
    if (wanted == row->order[1]) *flags |= YI_MB_DEFBUTTON2;
    if (wanted == row->order[2]) *flags |= YI_MB_DEFBUTTON3;
    return true;
}

bool YiMsgboxIcon(int icon, bool reliable, uint32_t* flags) {
    // A reliable box takes the hand whatever its icon value, even one out of range.
    if (reliable) {
        *flags = YI_MB_ICONHAND;
        return true;
    }
    if (icon < int{YEN_noicon} || icon > int{YEN_icon_error}) return false;
    *flags = kIcons[icon - YEN_noicon];
    return true;
}

int YiMsgboxAnswer(int native) {
    for (const YiMsgboxAnswerRow& row : YiMsgboxAnswers)
        if (row.native == native) return row.button;
    return YEN_nobutton;
}

void YiMsgboxTexts(std::string_view caption, std::string_view message, bool reliable,
                   YiMsgboxCall* call) {
    // A reliable box keeps room behind its caption for at least the ellipsis.
    const size_t captionMax = YI_MSGBOX_BUFFER - 1 - (reliable ? kEllipsis.size() + 1 : 0);
    // The caption is cut without an ellipsis. For a non-reliable box it may use 511 of the 512
    // bytes.
    const size_t length = std::min(caption.size(), captionMax);
    std::copy_n(caption.data(), length, call->buffer);
    call->buffer[length] = '\0';
    // This decides where text() reads the message from.
    call->inBuffer = reliable;
    if (!reliable) {
        call->message = message;
        return;
    }
    char* text = call->buffer + length + 1;
    // Example for a reliable box: a 10-byte caption puts the text at byte 11 with room 500. A
    // 600-byte message becomes 497 bytes plus "...", and its NUL lands on byte 511, the buffer's
    // last.
    const size_t room = YI_MSGBOX_BUFFER - (length + 1) - 1; // characters behind the caption
    std::string_view shown = message;
    std::string_view tail;
    // A caption cut to 507 bytes leaves just enough room for "..." and a NUL, so the whole message
    // becomes the ellipsis.
    if (length >= captionMax) {
        shown = {};
        tail = kEllipsis;
    } else if (message.size() > room) {
        shown = message.substr(0, room - kEllipsis.size());
        tail = kEllipsis;
    }
    std::copy_n(shown.data(), shown.size(), text);
    std::copy_n(tail.data(), tail.size(), text + shown.size());
    text[shown.size() + tail.size()] = '\0';
}

bool YiMsgboxFlags(const YMessageboxPart& part, uint32_t* flags) {
    const bool reliable = part.flags & YMG_RELIABLE_VALUE;
    // A reliable box is always system-modal.
    const bool system = reliable || (part.flags & YMG_SYSMODAL_VALUE);
    uint32_t buttons = 0, icon = 0;
    if (!YiMsgboxButtons(part.buttons, part.defbutton, &buttons)) {
        YReport('E', "No correct Button combination");
        return false;
    }
    if (!YiMsgboxIcon(part.icon, reliable, &icon)) {
        YReport('E', "No correct Icon specified");
        return false;
    }
    *flags = buttons | icon | (system ? YI_MB_SYSTEMMODAL : YI_MB_TASKMODAL);
    return true;
}

int YiMessageboxHandler(YiTask* task) {
    // The answer's button value is the handler's result.
    if (task->code == YIT_QUERYBOX) return imsgboxQuery(task->object);
    return YiObjectHandler(task);
}
