// Win32 side of sounds. A beep code picks the system sound; a beep with
// only a volume, duration or frequency is the simple beep (the system sounds have no such
// settings).
#include <windows.h>

#include "wsi/core/irunstate.h"
#include "wsi/wsi.h"

namespace {
// Beep codes 200..204 in order.
constexpr UINT kSounds[] = {MB_ICONHAND, MB_ICONASTERISK, MB_OK, MB_ICONQUESTION,
                            MB_ICONEXCLAMATION};
constexpr int kFirstCode = 200;
} // namespace

int YiBeep(PK_ID, int code, int, int, int) {
    YiEntryState state;
    const bool known = code >= kFirstCode && code < kFirstCode + 5;
    return MessageBeep(known ? kSounds[code - kFirstCode] : 0xFFFFFFFF) ? 1 : 0;
}
