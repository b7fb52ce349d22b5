// The Win32 side of data exchange at start: the two formats registered for the engine's
// values, and the system's conversion of wide file names.
#include "wsimsw/resources/idataexch.h"

#include "file/alloc.h"
#include "wsi/resources/idataexch.h"

namespace {
YiExchFormats idataexchFormats;
} // namespace

int YiDataExcInit() {
    idataexchFormats.object = RegisterClipboardFormatA("Tovik Panel Kernel ID");
    idataexchFormats.user = RegisterClipboardFormatA("Tovik Panel Kernel Userdata");
    return idataexchFormats.object && idataexchFormats.user;
}

const YiExchFormats& YiExchangeFormats() {
    return idataexchFormats;
}

char* YiWideToAnsiSystem(const uint16_t* wide, size_t count, size_t* length) {
    if (count > 0x7FFFFFF) return nullptr;
    const auto* w = reinterpret_cast<const wchar_t*>(wide);
    const int n = static_cast<int>(count);
    const int bytes = WideCharToMultiByte(CP_ACP, 0, w, n, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return nullptr;
    auto* text = static_cast<char*>(YMemAlloc(static_cast<size_t>(bytes) + 1));
    if (!text) return nullptr;
    if (WideCharToMultiByte(CP_ACP, 0, w, n, text, bytes, nullptr, nullptr) != bytes) {
        YMemFree(text);
        return nullptr;
    }
    text[bytes] = '\0';
    *length = static_cast<size_t>(bytes);
    return text;
}
