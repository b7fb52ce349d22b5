// Test access to the headless window-system side: what it was asked to do and show, and
// the answers it gives.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "file/value.h"
#include "object/core/clipboard.h"
#include "pk.h"

struct YiShownBox {
    std::string text;
    std::string title;
    int kind;
    unsigned runState = 0; // the run state while the box was open
};
std::vector<YiShownBox>& YiHeadlessBoxes();

// One `messagebox` shown (wsi/windows/imsgbox.h): the native flags, owner and texts, and the
// run state while it was open. It is answered with the native answer of the configured
// `queryBox` button value (0, a failed box, for a value that is no button).
struct YiShownMsgbox {
    uint32_t flags = 0;
    uintptr_t owner = 0;
    std::string caption, text;
    unsigned runState = 0;
};
std::vector<YiShownMsgbox>& YiHeadlessMsgboxes();

// One request: its name ("create", "destroy", "setval", "getval", "querybox",
// "messageloop" (the message pump found the input queue empty), "reschanged", or the name
// of a start-up or shut-down step), the object's ID, the attribute and a count (setval run
// length, getval index).
struct YiHeadlessCall {
    std::string what;
    PK_ID id = 0;
    uint32_t attribute = 0;
    int count = 0;
};
std::vector<YiHeadlessCall>& YiHeadlessCalls();

// One sound asked for: the dialog, the beep code, volume, duration and frequency.
struct YiHeadlessBeep {
    PK_ID dialog = 0;
    int code = 0, volume = 0, duration = 0, frequency = 0;
};
std::vector<YiHeadlessBeep>& YiHeadlessBeeps();

// One update YiSetval was handed: the object, the attribute and the index pair.
struct YiHeadlessSetval {
    PK_ID id = 0;
    uint32_t attribute = 0;
    int i = 0, j = 0;
};
std::vector<YiHeadlessSetval>& YiHeadlessSetvals();

// One native call of the portable request code: "create", "mdicreate", "destroy",
// "enable", "invalidate", "place", "subclass", "activate" or "owner", the made-up window and
// an argument (the control ID, the MDI client, on/off, the position flags, the new owner);
// of the cell editor: "forward" (a message handed to its control, with its wParam) and
// "celleditproc" (its window procedure put on the control).
struct YiHeadlessNativeCall {
    std::string what;
    uintptr_t window = 0;
    uintptr_t arg = 0;
};
std::vector<YiHeadlessNativeCall>& YiHeadlessNative();

struct YiHeadlessAnswers {
    int create = 1; // 0: every create request fails
    int getval = 0; // non-zero: YiGetval answers with `value`
    YValue value;
    uint8_t keyModifiers = 0; // the keyboard's modifier byte
    // Where a peer is (left, top, width, height); false, or none, when it cannot be measured.
    std::function<bool(uintptr_t window, int32_t rect[4])> measure;
    int queryBox = 1;                                            // YiQueryBox's answer
    std::string failStep;                                        // a start-up step that answers 0
    std::map<std::pair<PK_ID, uint32_t>, uintptr_t> toolkitData; // by object and attribute
    std::set<uint32_t> failAttributes; // YiSetval marks the updates of these failed, the rest done
    // Called by YiSetval after it marked a run: its answer replaces the count marked.
    std::function<int(void* object, int marked)> setvalHook;
    std::map<uintptr_t, uintptr_t> owners; // the owner of each owned peer
    PK_ID focusObject = 0;                 // the object behind the focus window, 0 for none
    int32_t workArea[2] = {1024, 768};     // the room for top-level windows
    // The program's icon and bitmap resources by name (a bitmap with its size); icons are
    // 32 x 32.
    std::set<std::string> icons;
    std::map<std::string, std::pair<int, int>> bitmaps;
};
YiHeadlessAnswers& YiHeadlessConfig();
void YiHeadlessReset(); // calls, boxes, updates and answers back to their start

// The made-up pictures alive, by handle: their kind (itile.h) and size; the bitmaps an
// application may hand in are added by the test.
struct YiHeadlessPicture {
    uint16_t kind = 0;
    int width = 0, height = 0;
};
std::map<uintptr_t, YiHeadlessPicture>& YiHeadlessPictures();

// The simulated native edit controls of edit fields, by window: what the engine last wrote.
struct YiHeadlessEdit {
    std::string text;
    int start = 0, end = 0;
    int limit = 0;
    bool readOnly = false;
    int margins = -1; // -1: never set
    int scrolls = 0;  // caret scrolled into view
};
std::map<uintptr_t, YiHeadlessEdit>& YiHeadlessEdits();
// The simulated clipboard's exchange values (the OLE clipboard's stand-in); null when empty.
YValueList*& YiHeadlessExchangeClipboard();
// The simulated clipboard's plain text; none when empty.
std::optional<std::string>& YiHeadlessClipboard();

// One call of the table screen side (wsi/items/itable.h): "invalidate" (a = erase, whole when
// no rectangle), "setBar" (a..d = minimum, maximum, position, arrows), "setBarPos" (a),
// "scroll" (a, b = dx, dy), "update", "beep", "capture", "release", "cancelMode",
// "toggleFocus" (a = frame, b = cell), "pressFeedback" (a = pressed), "dragLine" (a = erase).
struct YiHeadlessTableCall {
    std::string what;
    uintptr_t window = 0; // the table's window, or the bar
    bool whole = false;   // no rectangle given
    int32_t rect[4] = {}; // left, top, right, bottom
    int a = 0, b = 0, c = 0, d = 0;
};
std::vector<YiHeadlessTableCall>& YiHeadlessTableCalls();

// The table side's answers: the scroll bar sizes and the text sizes (every character `charWidth`
// wide, every line `lineHeight` high, unless `textSize` answers: width low, height high).
struct YiHeadlessTableAnswers {
    int cxVScroll = 16, cyHScroll = 16;
    int charWidth = 8, lineHeight = 16;
    std::function<uint32_t(PK_ID font, const char* text)> textSize;
    uintptr_t captured = 0; // the window that has the capture
};
YiHeadlessTableAnswers& YiHeadlessTable();
