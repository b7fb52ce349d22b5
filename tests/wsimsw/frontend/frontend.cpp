// A debugger front end for the tests, built as rovado.exe: a DDE server of the service named
// by "-service" with topic "InputOutput", spoken in the plain DDE window messages. Each request
// of item "Input" is answered with the next line of the script file (with its newline); each
// poke of item "Output" is appended to the journal file, whose first line is this program's
// command line.
//   rovado.exe -service NAME ... -script FILE -journal FILE
// A script line "!quit" (or the script's end) leaves the request unanswered and ends the
// conversation from this side, as a front end closed by its user; a line "!end" ends it right
// after the line before it is answered, while the engine is not waiting. The program also ends
// when the engine ends the conversation, and after two minutes in any case.
#include <windows.h>

#include <dde.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {
constexpr UINT kFrontendLifetimeMs = 120000;
constexpr UINT_PTR kFrontendLifeTimer = 1, kFrontendEndTimer = 2;

struct Frontend {
    HWND self = nullptr, client = nullptr;
    std::string service;
    std::vector<std::string> script;
    size_t next = 0;
    std::string journal;
};
Frontend fe;

void frontendJournal(const std::string& text) {
    if (FILE* f = std::fopen(fe.journal.c_str(), "ab")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

bool frontendAtomIs(ATOM atom, const char* name) {
    char buf[256] = {};
    return atom && GlobalGetAtomNameA(atom, buf, sizeof buf) && !lstrcmpiA(buf, name);
}

void frontendInitiate(HWND client, LPARAM lParam) {
    ATOM app = LOWORD(lParam), topic = HIWORD(lParam);
    if ((app && !frontendAtomIs(app, fe.service.c_str())) ||
        (topic && !frontendAtomIs(topic, "InputOutput")) || fe.client)
        return;
    fe.client = client;
    SendMessageA(client, WM_DDE_ACK, (WPARAM)fe.self,
                 MAKELPARAM(GlobalAddAtomA(fe.service.c_str()), GlobalAddAtomA("InputOutput")));
}

void frontendTerminate() {
    if (fe.client) PostMessageA(fe.client, WM_DDE_TERMINATE, (WPARAM)fe.self, 0);
    fe.client = nullptr;
}

void frontendRequest(LPARAM lParam) {
    UINT format = LOWORD(lParam);
    ATOM item = HIWORD(lParam);
    if (fe.next >= fe.script.size() || fe.script[fe.next] == "!quit") {
        GlobalDeleteAtom(item);
        frontendTerminate(); // the request stays unanswered
        return;
    }
    if (format != CF_TEXT || !frontendAtomIs(item, "Input")) {
        PostMessageA(fe.client, WM_DDE_ACK, (WPARAM)fe.self, PackDDElParam(WM_DDE_ACK, 0, item));
        return;
    }
    std::string line = fe.script[fe.next++] + "\n";
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(DDEDATA) + line.size());
    auto* data = static_cast<DDEDATA*>(GlobalLock(block));
    data->fResponse = 1;
    data->fRelease = 1;
    data->fAckReq = 0;
    data->cfFormat = CF_TEXT;
    std::memcpy(data->Value, line.c_str(), line.size() + 1);
    GlobalUnlock(block);
    PostMessageA(fe.client, WM_DDE_DATA, (WPARAM)fe.self,
                 PackDDElParam(WM_DDE_DATA, (UINT_PTR)block, item));
    if (fe.next < fe.script.size() && fe.script[fe.next] == "!end")
        SetTimer(fe.self, kFrontendEndTimer, 300, nullptr); // once the engine has the answer
}

void frontendPoke(LPARAM lParam) {
    UINT_PTR blockBits = 0, itemBits = 0;
    UnpackDDElParam(WM_DDE_POKE, lParam, &blockBits, &itemBits);
    auto block = reinterpret_cast<HGLOBAL>(blockBits);
    auto item = static_cast<ATOM>(itemBits);
    bool taken = false, release = false;
    if (auto* poke = static_cast<DDEPOKE*>(GlobalLock(block))) {
        taken = poke->cfFormat == CF_TEXT && frontendAtomIs(item, "Output");
        release = poke->fRelease;
        size_t room = GlobalSize(block) - offsetof(DDEPOKE, Value);
        const char* text = reinterpret_cast<const char*>(poke->Value);
        if (taken) frontendJournal(std::string(text, strnlen(text, room)));
        GlobalUnlock(block);
    }
    if (taken && release) GlobalFree(block);
    PostMessageA(fe.client, WM_DDE_ACK, (WPARAM)fe.self,
                 ReuseDDElParam(lParam, WM_DDE_POKE, WM_DDE_ACK, taken ? 0x8000 : 0, item));
}

LRESULT CALLBACK frontendProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DDE_INITIATE: frontendInitiate(reinterpret_cast<HWND>(wParam), lParam); return 0;
    case WM_DDE_REQUEST: frontendRequest(lParam); return 0;
    case WM_DDE_POKE: frontendPoke(lParam); return 0;
    case WM_DDE_TERMINATE:
        frontendTerminate();
        PostQuitMessage(0);
        return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool frontendReadScript(const char* path) {
    std::ifstream in(path);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        fe.script.push_back(line);
    }
    return true;
}
} // namespace

int main(int argc, char** argv) {
    const char* script = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "-service"))
            fe.service = argv[++i];
        else if (!std::strcmp(argv[i], "-script"))
            script = argv[++i];
        else if (!std::strcmp(argv[i], "-journal"))
            fe.journal = argv[++i];
    }
    if (fe.service.empty() || !script || fe.journal.empty()) {
        std::fprintf(stderr, "usage: rovado -service NAME -script FILE -journal FILE\n");
        return 2;
    }
    frontendJournal(std::string(GetCommandLineA()) + "\n");
    if (!frontendReadScript(script)) return 3;
    WNDCLASSA cls{};
    cls.lpfnWndProc = frontendProc;
    cls.hInstance = GetModuleHandleA(nullptr);
    cls.lpszClassName = "PkFrontendServer";
    if (!RegisterClassA(&cls)) return 4;
    fe.self = CreateWindowA(cls.lpszClassName, "", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                            cls.hInstance, nullptr);
    if (!fe.self) return 5;
    SetTimer(fe.self, kFrontendLifeTimer, kFrontendLifetimeMs, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.wParam == kFrontendLifeTimer) break;
        if (msg.message == WM_TIMER && msg.wParam == kFrontendEndTimer) {
            KillTimer(fe.self, kFrontendEndTimer);
            frontendTerminate();
            continue;
        }
        DispatchMessageA(&msg);
    }
    frontendTerminate();
    DestroyWindow(fe.self);
    return 0;
}
