// The test DDE servers' answer to a request: the text and a line end as CF_TEXT data, posted
// to the client for the item's atom with the response and release flags.
#pragma once

#include <windows.h>

#include <dde.h>

#include <cstring>
#include <string>

inline void dde_post_text(HWND client, HWND server, std::string value, UINT_PTR atom) {
    value += "\r\n";
    HGLOBAL h = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, 4 + value.size() + 1);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    const WORD flags = 0x1000 | 0x2000; // fResponse, fRelease
    p[0] = BYTE(flags);
    p[1] = BYTE(flags >> 8);
    p[2] = CF_TEXT;
    p[3] = 0;
    std::memcpy(p + 4, value.c_str(), value.size() + 1);
    GlobalUnlock(h);
    PostMessageA(client, WM_DDE_DATA, (WPARAM)server,
                 PackDDElParam(WM_DDE_DATA, (UINT_PTR)h, atom));
}
