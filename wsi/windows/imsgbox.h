// The message box's window half, portable: from a `messagebox` object's fields to the native
// box's flags, caption and text, and from the native answer back to a button value. The side
// shows the box (wsimsw/windows/imsgbox.cpp; the headless side answers as configured).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "wsi/itask.h"

struct YMessageboxPart;

// The native box's flags, as the system defines them.
enum : uint32_t {
    YI_MB_OK = 0x0,
    YI_MB_OKCANCEL = 0x1,
    YI_MB_ABORTRETRYIGNORE = 0x2,
    YI_MB_YESNOCANCEL = 0x3,
    YI_MB_YESNO = 0x4,
    YI_MB_RETRYCANCEL = 0x5,
    YI_MB_ICONHAND = 0x10,
    YI_MB_ICONQUESTION = 0x20,
    YI_MB_ICONEXCLAMATION = 0x30,
    YI_MB_ICONASTERISK = 0x40,
    YI_MB_DEFBUTTON2 = 0x100,
    YI_MB_DEFBUTTON3 = 0x200,
    YI_MB_SYSTEMMODAL = 0x1000,
    YI_MB_TASKMODAL = 0x2000,
};

// A native answer and the button value it stands for (IDOK 1 .. IDNO 7).
struct YiMsgboxAnswerRow {
    int native;
    uint16_t button;
};
extern const YiMsgboxAnswerRow YiMsgboxAnswers[7];

// The box's texts: the caption at the start of the buffer; the message behind it in the
// buffer for a reliable box (nothing allocated while the system may be short of memory),
// else in `message`.
constexpr size_t YI_MSGBOX_BUFFER = 512;
struct YiMsgboxCall {
    uint32_t flags = 0;
    uintptr_t owner = 0; // the native owner window, 0 for none
    char buffer[YI_MSGBOX_BUFFER] = {};
    std::string message;
    const char* caption() const { return buffer; }
    const char* text() const;
    bool inBuffer = false; // the message lies behind the caption
};

// The type and default flags of three button slots with `defslot` (1..3) naming the default;
// false when the slots form no combination the system offers.
bool YiMsgboxButtons(const uint16_t (&slots)[3], int defslot, uint32_t* flags);
// The icon flag of an icon value (a reliable box always has the hand); false for a value
// outside the icons.
bool YiMsgboxIcon(int icon, bool reliable, uint32_t* flags);
// The button value of a native answer (`nobutton` for 0 and anything unknown).
int YiMsgboxAnswer(int native);
// Places caption and message in the call as the box's reliability asks.
void YiMsgboxTexts(std::string_view caption, std::string_view message, bool reliable,
                   YiMsgboxCall* call);
// The flags of a box from its part; false after the 'E' report of what is wrong.
bool YiMsgboxFlags(const YMessageboxPart& part, uint32_t* flags);

// The side: shows the box modally and answers the native answer (0 when it could not).
int YiMsgboxShow(const YiMsgboxCall& call);

// YIT_QUERYBOX: the box shown while the windows it covers are disabled, answered with the
// button value; every other request goes to `object`'s handler.
int YiMessageboxHandler(YiTask* task);
