// The driver of the staged scenes (see stage.h).
#include "stage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "file/ffao.h"
#include "file/file.h"
#include "file/stream.h"
#include "object/core/slot.h"
#include "wsi/items/itable.h"

bool ShotBoot(char* program, const char* logFile) {
    // The arrays are static so the pointers handed to the engine stay valid after this function
    // returns.
    static char errWin[] = "-TPKerrwinfile", errFile[] = "errors.txt";
    static char* args[] = {program, errWin, errFile, nullptr};
    int argc = 3;
    char** argv = args;
    // PK_BootStrap gets argc and argv by address and may change them before PK_Initialize reads
    // them.
    if (PK_BootStrap(&argc, &argv) != 0) return false;
    if (!PK_Initialize(&argc, argv, 0)) return false;
    // The log is opened only once the engine is initialised; if it fails, the engine stays started
    // but the caller still gets false.
    YStream* log = YFileOpenOut(logFile, YSM_TEXT | YSM_LINEFLUSH, 1024);
    if (!log) return false;
    YLogStream = log;
    return true;
}

HWND ShotStage::start(char* program, const std::string& name, const char* text, const char* title,
                      bool (*prepare)()) {
    const std::string file = name + ".dlg";
    log = name + ".log";
    {
        // The stream lives in its own block so the file is closed, with all of its text written,
        // before PK_LoadDialog reads it.
        std::ofstream out(file, std::ios::binary);
        out << text;
    }
    if (!ShotBoot(program, log.c_str())) {
        std::fprintf(stderr, "%s: the engine did not start\n", name.c_str());
        return nullptr;
    }
    if (prepare && !prepare()) {
        std::fprintf(stderr, "%s: the files the dialog needs were not written\n", name.c_str());
        return nullptr;
    }
    dialog = PK_LoadDialog(file.c_str(), 0);
    if (!dialog || !PK_StartDialog(dialog, 0)) {
        std::fprintf(stderr, "%s: the dialog did not load and start (see errors.txt)\n",
                     name.c_str());
        return nullptr;
    }
    // The wait lets the window appear before it is looked up by title. The events() call then
    // moves logRead past whatever the rules printed while starting, so later checks see only new
    // lines.
    run(500);
    const HWND w = windowTitled(title);
    expect(w != nullptr, "the titled window shows");
    events();
    return w;
}

void ShotStage::run(int ms) {
    // The loop compares the signed difference, not the raw tick values, so it still ends when
    // GetTickCount wraps. For example, with end 5 and a current tick of 0xFFFFFFF0, the difference
    // is 21 and the loop keeps running. As a do-while, it runs at least once even when ms is zero.
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    do {
        PK_EventLoop(0x801);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        Sleep(10);
    } while (static_cast<LONG>(end - GetTickCount()) > 0);
}

void ShotStage::runUntilStill(HWND w, int still, int most) {
    RECT was{};
    GetWindowRect(w, &was);
    int same = 0;
    // The loop checks every 50 ms, and any change resets the count. With still 300, it needs seven
    // equal readings in a row; with most 3000, it runs at most 60 rounds.
    for (int waited = 0; waited < most && same < still; waited += 50) {
        run(50);
        RECT now{};
        GetWindowRect(w, &now);
        same = EqualRect(&now, &was) ? same + 50 : 0;
        was = now;
    }
}

std::vector<std::string> ShotStage::events() {
    std::ifstream in(log, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    std::vector<std::string> lines;
    // logRead is a byte offset into the log. When nothing was added since the last call, the
    // stream is empty and no lines come back.
    std::istringstream rest(text.size() > logRead ? text.substr(logRead) : "");
    // The rules print quoted strings; the engine's own diagnostics go to the log too.
    for (std::string line; std::getline(rest, line);) {
        // The file is read in binary mode, so Windows line ends leave a carriage return that has
        // to be cut off here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A line of "T open" in quotes yields T open. Unquoted engine diagnostics are dropped.
        if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
            lines.push_back(line.substr(1, line.size() - 2));
    }
    logRead = text.size();
    return lines;
}

void ShotStage::expect(bool cond, const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", cond ? "ok" : "FAILED", what.c_str());
    // Once a check fails, ok stays false for the rest of the scene.
    ok = ok && cond;
}

void ShotStage::expectEvents(const std::vector<std::string>& want, const std::string& what,
                             const std::vector<std::string>& ignored) {
    const std::vector<std::string> got = events();
    std::string seen;
    std::vector<std::string> kept;
    for (const std::string& s : got) {
        // seen lists every line, ignored ones included, so the report shows everything the rules
        // printed.
        seen += (seen.empty() ? "" : ", ") + s;
        if (std::find(ignored.begin(), ignored.end(), s) == ignored.end()) kept.push_back(s);
    }
    // Order and duplicates matter: two identical events must appear twice in want.
    expect(kept == want, what + " (rules printed: " + (seen.empty() ? "nothing" : seen) + ")");
}

bool ShotStage::set(const char* path, YAttr attribute, int value) {
    PK_Value v{};
    // Only xleft and timeout are sent as integers; every other attribute goes as a boolean.
    const bool integer = attribute == YA_xleft || attribute == YA_timeout;
    v.type = integer ? DT_integer : DT_boolean;
    v.v.i = value;
    // An empty path targets the dialog itself.
    const PK_ID object = *path ? at(path) : dialog;
    const bool done = PK_SetValue(object, attribute, 0, &v, 0);
    expect(done, std::string("set ") + (*path ? path : "the dialog's") + " attribute " +
                     std::to_string(attribute));
    run(100);
    return done;
}

HWND ShotStage::control(HWND top, const char* text) {
    struct Search {
        const char* text;
        HWND found;
    } search{text, nullptr};
    EnumChildWindows(
        top,
        [](HWND child, LPARAM arg) -> BOOL {
            auto* s = reinterpret_cast<Search*>(arg);
            char buffer[64] = {};
            GetWindowTextA(child, buffer, sizeof buffer);
            // The match is exact and case-sensitive on at most 63 characters. EnumChildWindows
            // also visits grandchildren, and the first match ends the search.
            if (std::strcmp(buffer, s->text) != 0) return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND ShotStage::ofClass(HWND top, const char* cls, int nth) {
    struct Search {
        const char* cls;
        int nth;
        HWND found;
    } search{cls, nth, nullptr};
    EnumChildWindows(
        top,
        [](HWND child, LPARAM arg) -> BOOL {
            auto* s = reinterpret_cast<Search*>(arg);
            char name[32] = "";
            GetClassNameA(child, name, sizeof name);
            // The post-decrement compares the old value. With nth 1, the first matching class
            // makes it 0 and is skipped; the second is taken. Class names are compared without
            // regard to case.
            if (lstrcmpiA(name, s->cls) != 0 || s->nth-- > 0) return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

COLORREF ShotStage::pixel(HWND w, int x, int y) {
    POINT at{x, y};
    ClientToScreen(w, &at);
    HDC screen = GetDC(nullptr);
    // Reading from the screen DC gives what is visible at that point, even if another window
    // covers it.
    const COLORREF c = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return c;
}

int ShotStage::colours(HWND w, int enough) {
    RECT r{};
    GetClientRect(w, &r);
    std::vector<COLORREF> seen;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x) {
            const COLORREF c = pixel(w, x, y);
            if (std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
            seen.push_back(c);
            // The scan stops as soon as enough distinct colours are found, so a rich window costs
            // only a few reads.
            if (static_cast<int>(seen.size()) >= enough) return enough;
        }
    return static_cast<int>(seen.size());
}

std::string ShotStage::key(UINT message, WPARAM code, bool shift) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // Shift is set in the thread's keyboard state, so the control sees it held while handling the
    // posted message. It is cleared again afterwards.
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    // The lParam of 1 is the repeat count.
    PostMessageA(GetFocus(), message, code, 1);
    run(100);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    char buffer[64] = {};
    GetWindowTextA(GetFocus(), buffer, sizeof buffer);
    return buffer;
}

POINT ShotStage::cellMiddle(PK_ID table, uint16_t row, uint16_t col) {
    YObjectLockGuard lock = YObjectLockGuard::ifLive(table);
    YiTableState* state = lock ? YiTableStateOf(lock.object()) : nullptr;
    YiTableRect r{};
    // Returns {-1,-1} when the table is no longer live, has no table state, or has no rectangle
    // for the cell. Otherwise a cell with left 10 and right 40 gives x 25.
    if (!state || !YiTableCellRect(lock.object(), state, row, col, &r, nullptr, YI_TCR_QUIET))
        return {-1, -1};
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
