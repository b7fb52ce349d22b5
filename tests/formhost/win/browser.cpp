// Test helper: a web browser's DDE face, standing in for the browser the help viewer talks
// to. Command line: SERVICE JOURNAL [mute]. It answers initiates for SERVICE (any case)
// with the topics "WWW_OpenURL" and "WWW_Activate"; a request is answered with text
// ("0xFFFFFFFF" for a URL, "0x1" for activation) and appended to the journal as the line
// "TOPIC ITEM". With mute the window is there and idle but never answers an initiate.
// It ends when its window is closed.
#include <windows.h>

#include <dde.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../../support/ddepost.h"

namespace {

HWND self;
std::string service, journal;
bool mute;
std::map<HWND, std::string> topics; // the topic of each client's conversation

void note(const std::string& topic, const std::string& item) {
    if (FILE* f = std::fopen(journal.c_str(), "a")) {
        std::fprintf(f, "%s %s\n", topic.c_str(), item.c_str());
        std::fclose(f);
    }
}

std::string atom_name(ATOM a) {
    char buf[256] = "";
    if (a) GlobalGetAtomNameA(a, buf, sizeof buf);
    return buf;
}

// The words of the command line; a word in double quotes may hold spaces.
std::vector<std::string> words(const char* line) {
    std::vector<std::string> out;
    for (const char* p = line; *p;) {
        while (*p == ' ' || *p == '\t') p++;
        if (!*p) break;
        std::string w;
        if (*p == '"') {
            for (p++; *p && *p != '"'; p++) w += *p;
            if (*p) p++;
        } else {
            for (; *p && *p != ' ' && *p != '\t'; p++) w += *p;
        }
        out.push_back(w);
    }
    return out;
}

const char* answer_of(const std::string& topic) {
    return lstrcmpiA(topic.c_str(), "WWW_OpenURL") == 0 ? "0xFFFFFFFF" : "0x1";
}

void on_initiate(HWND client, LPARAM lParam) {
    if (mute) return;
    std::string app = atom_name(LOWORD(lParam)), topic = atom_name(HIWORD(lParam));
    if (!app.empty() && lstrcmpiA(app.c_str(), service.c_str())) return;
    const char* known = nullptr;
    for (const char* t : {"WWW_OpenURL", "WWW_Activate"})
        if (lstrcmpiA(topic.c_str(), t) == 0) known = t;
    if (!known) return;
    topics[client] = known;
    SendMessageA(client, WM_DDE_ACK, (WPARAM)self,
                 MAKELPARAM(GlobalAddAtomA(service.c_str()), GlobalAddAtomA(known)));
}

void on_request(HWND client, LPARAM lParam) {
    UINT_PTR format = 0, atom = 0;
    UnpackDDElParam(WM_DDE_REQUEST, lParam, &format, &atom);
    FreeDDElParam(WM_DDE_REQUEST, lParam);
    const std::string topic = topics.count(client) ? topics[client] : "?";
    note(topic, atom_name(ATOM(atom)));
    if (format != CF_TEXT) {
        PostMessageA(client, WM_DDE_ACK, (WPARAM)self, PackDDElParam(WM_DDE_ACK, 0, atom));
        return;
    }
    dde_post_text(client, self, answer_of(topic), atom);
}

LRESULT CALLBACK wnd_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND client = HWND(wParam);
    switch (msg) {
    case WM_DDE_INITIATE: on_initiate(client, lParam); return 0;
    case WM_DDE_REQUEST: on_request(client, lParam); return 0;
    case WM_DDE_TERMINATE:
        topics.erase(client);
        PostMessageA(client, WM_DDE_TERMINATE, (WPARAM)hwnd, 0);
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdline, int show) {
    std::vector<std::string> args = words(cmdline ? cmdline : "");
    if (args.size() < 2) return 2;
    service = args[0];
    journal = args[1];
    mute = args.size() > 2 && args[2] == "mute";
    WNDCLASSA wc{};
    wc.lpfnWndProc = wnd_proc;
    wc.hInstance = instance;
    wc.lpszClassName = "pktestbrowser";
    RegisterClassA(&wc);
    const std::string title = "browser " + service;
    self = CreateWindowA("pktestbrowser", title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 200, 80,
                         nullptr, nullptr, instance, nullptr);
    if (!self) return 1;
    ShowWindow(self, show);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
}
