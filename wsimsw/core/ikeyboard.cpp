// Win32 side of the keyboard the keys module reads: the system's layout, key state and key
// names; the start-up step of the keys.
#include <windows.h>

#include "wsi/core/ikeyboard.h"
#include "wsi/core/ikeys.h"
#include "wsi/wsi.h"

namespace {
// The engine carries window handles as integers; this turns one back into the Win32 handle it
// holds.
HWND ikeyboardHwnd(uintptr_t window) {
    return reinterpret_cast<HWND>(window);
}

int16_t keyScan(char ch) {
    return VkKeyScanA(ch);
}
unsigned mapKey(unsigned code, unsigned type) {
    return MapVirtualKeyA(code, type);
}
// ToAscii packs up to two characters into one WORD, low byte first. They are split into out[0] and
// out[1], and the system's count is returned unchanged: 0, 1, 2, or negative for a dead key.
int toAscii(unsigned key, unsigned scan, const uint8_t* state, char out[2]) {
    WORD chars = 0;
    const int n = ToAscii(key, scan, state, &chars, 0);
    out[0] = static_cast<char>(chars & 0xFF);
    out[1] = static_cast<char>(chars >> 8);
    return n;
}
int16_t keyState(int key) {
    return GetKeyState(key);
}
// A non-positive size writes nothing. Otherwise the text is terminated at the length the system
// reports, or at index 0 when the lookup fails, so `out` always holds a string.
int keyName(int32_t lParam, char* out, int size) {
    if (size <= 0) return 0;
    const int n = GetKeyNameTextA(lParam, out, size);
    out[n > 0 ? n : 0] = '\0';
    return n > 0 ? n : 0;
}
// A null or destroyed window answers 0, so YIM_GETOBJECTID is sent only to a live handle.
PK_ID ikeyboardObjectOf(uintptr_t window) {
    if (!window || !IsWindow(ikeyboardHwnd(window))) return 0;
    return static_cast<PK_ID>(SendMessageA(ikeyboardHwnd(window), YIM_GETOBJECTID, 0, 0));
}
intptr_t ikeyboardSend(const YiMsg* msg) {
    if (!IsWindow(ikeyboardHwnd(msg->window))) return 0;
    return SendMessageA(ikeyboardHwnd(msg->window), msg->message, msg->wParam, msg->lParam);
}

// The entries are in the order of the fields of YiKeyboardOps, the table the keys module calls
// through.
constexpr YiKeyboardOps kIkeyboardOps = {
    keyScan, mapKey, toAscii, keyState, keyName, ikeyboardObjectOf, ikeyboardSend};
} // namespace

const YiKeyboardOps& YiKeyboard() {
    return kIkeyboardOps;
}

void YiAccelInit() {
    YiAccelStart();
}
