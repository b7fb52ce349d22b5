// Test helper: a DDE server for service "PKTEST", topic "System", over the raw DDE
// messages, standing in for the programs a host talks to through the start server.
// Executes: "[quit]" acknowledges and ends the program, "[nack]" acknowledges negatively,
// "[busy]" answers busy, "[silent]" never answers, "[deaf]" leaves the next terminate
// unanswered; anything else is acknowledged.
// Requests: a poked item gives its value, "long" 300 characters, "missing" a negative
// acknowledgement, anything else "value of ITEM". Every transaction is appended to the
// journal file named on the command line.
#include <windows.h>

#include <dde.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "../../support/ddepost.h"

namespace {

HWND self;
std::string journal;
std::map<std::string, std::string> poked;
bool deaf; // the next WM_DDE_TERMINATE goes unanswered

void note(const char* kind, const std::string& text) {
    if (FILE* f = std::fopen(journal.c_str(), "a")) {
        std::fprintf(f, "%s %s\n", kind, text.c_str());
        std::fclose(f);
    }
}

std::string atom_name(ATOM a) {
    char buf[256] = "";
    if (a) GlobalGetAtomNameA(a, buf, sizeof buf);
    return buf;
}

std::string lower(std::string s) {
    for (char& c : s) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return s;
}

void ack(HWND client, WORD status, UINT_PTR hi) {
    PostMessageA(client, WM_DDE_ACK, (WPARAM)self, PackDDElParam(WM_DDE_ACK, status, hi));
}

void on_initiate(HWND client, LPARAM lParam) {
    std::string app = atom_name(LOWORD(lParam)), topic = atom_name(HIWORD(lParam));
    if ((!app.empty() && lstrcmpiA(app.c_str(), "PKTEST")) ||
        (!topic.empty() && lstrcmpiA(topic.c_str(), "System")))
        return;
    SendMessageA(client, WM_DDE_ACK, (WPARAM)self,
                 MAKELPARAM(GlobalAddAtomA("PKTEST"), GlobalAddAtomA("System")));
}

void on_execute(HWND client, LPARAM lParam) {
    HGLOBAL h = HGLOBAL(lParam);
    std::string cmd;
    if (const char* p = static_cast<const char*>(GlobalLock(h))) {
        cmd = p;
        GlobalUnlock(h);
    }
    note("EXECUTE", cmd);
    if (cmd == "[silent]") return;
    deaf = cmd == "[deaf]";
    WORD status = cmd == "[nack]" ? 0x0001 : cmd == "[busy]" ? 0x4000 : 0x8000;
    ack(client, status, (UINT_PTR)h);
    if (cmd == "[quit]") PostQuitMessage(0);
}

void on_request(HWND client, LPARAM lParam) {
    UINT_PTR format = 0, atom = 0;
    UnpackDDElParam(WM_DDE_REQUEST, lParam, &format, &atom);
    FreeDDElParam(WM_DDE_REQUEST, lParam);
    std::string item = atom_name(ATOM(atom));
    note("REQUEST", item);
    if (item == "missing" || format != CF_TEXT) {
        ack(client, 0, atom);
        return;
    }
    std::string value = poked.count(lower(item)) ? poked[lower(item)]
                        : item == "long"         ? std::string(300, 'L')
                                                 : "value of " + item;
    dde_post_text(client, self, value, atom);
}

void on_poke(HWND client, LPARAM lParam) {
    UINT_PTR hdata = 0, atom = 0;
    UnpackDDElParam(WM_DDE_POKE, lParam, &hdata, &atom);
    std::string item = atom_name(ATOM(atom)), value;
    WORD flags = 0;
    if (auto* p = static_cast<const unsigned char*>(GlobalLock(HGLOBAL(hdata)))) {
        flags = WORD(p[0] | p[1] << 8);
        value = reinterpret_cast<const char*>(p + 4);
        GlobalUnlock(HGLOBAL(hdata));
    }
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
    poked[lower(item)] = value;
    char text[64];
    std::snprintf(text, sizeof text, " flags=0x%04X", flags);
    note("POKE", item + "=" + value + text);
    if (flags & 0x2000) GlobalFree(HGLOBAL(hdata));
    PostMessageA(client, WM_DDE_ACK, (WPARAM)self,
                 ReuseDDElParam(lParam, WM_DDE_POKE, WM_DDE_ACK, 0x8000, atom));
}

LRESULT CALLBACK wnd_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND client = HWND(wParam);
    switch (msg) {
    case WM_DDE_INITIATE: on_initiate(client, lParam); return 0;
    case WM_DDE_EXECUTE: on_execute(client, lParam); return 0;
    case WM_DDE_REQUEST: on_request(client, lParam); return 0;
    case WM_DDE_POKE: on_poke(client, lParam); return 0;
    case WM_DDE_TERMINATE:
        note("TERMINATE", deaf ? "unanswered" : "");
        if (deaf) {
            deaf = false;
            return 0;
        }
        PostMessageA(client, WM_DDE_TERMINATE, (WPARAM)hwnd, 0);
        return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdline, int) {
    journal = cmdline && *cmdline ? cmdline : "ddesrv.log";
    WNDCLASSA wc{};
    wc.lpfnWndProc = wnd_proc;
    wc.hInstance = instance;
    wc.lpszClassName = "pkddesrv";
    RegisterClassA(&wc);
    self = CreateWindowA("pkddesrv", "PKTEST DDE server", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10,
                         nullptr, nullptr, instance, nullptr);
    if (!self) return 1;
    note("START", "");
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    note("END", "");
    return 0;
}
