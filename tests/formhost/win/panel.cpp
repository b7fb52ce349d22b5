// Works the windows of a running formhost from outside:
//   show                 a left click of the status window's tray icon, as the notification
//                        area would send it
//   abort                presses the status window's "Abort Program"
//   minimize TITLE       the window command "minimize" to the top-level window TITLE
//   restore TITLE        the window command "restore" to it
//   close TITLE          asks the window to close (WM_CLOSE)
//   rect TITLE [TEXT]    writes "x y width height" of that window, or of its control whose
//                        text is TEXT, in screen pixels, to standard output
//   count TITLE          writes the number of top-level windows titled TITLE, shown or
//                        hidden, at once (0 is an answer too)
// Exit code 0 when the window (and control) was found within ten seconds, else 1.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kPanel = "Quorvex Form Host - Release 1.0";

// The top-level window titled title, waited for up to ten seconds.
HWND find_top(const char* title) {
    for (int i = 0; i < 100; i++) {
        if (HWND w = FindWindowA(nullptr, title)) return w;
        Sleep(100);
    }
    return nullptr;
}

// A walk over windows for those whose text is text: the first visible one (a control), or
// the count of all of them, hidden ones included (top-level windows).
struct text_walk {
    const char* text;
    bool count_all;
    HWND found = nullptr;
    int count = 0;
};

BOOL CALLBACK match_text(HWND window, LPARAM arg) {
    auto* w = reinterpret_cast<text_walk*>(arg);
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    if (std::strcmp(text, w->text) != 0) return TRUE;
    if (w->count_all) {
        ++w->count;
        return TRUE;
    }
    if (!IsWindowVisible(window)) return TRUE;
    w->found = window;
    return FALSE;
}

int print_rect(HWND top, const char* text) {
    HWND target = top;
    if (text) {
        text_walk s{text, false};
        EnumChildWindows(top, match_text, reinterpret_cast<LPARAM>(&s));
        if (!s.found) return 1;
        target = s.found;
    }
    RECT r{};
    if (!GetWindowRect(target, &r)) return 1;
    std::printf("%ld %ld %ld %ld\n", static_cast<long>(r.left), static_cast<long>(r.top),
                static_cast<long>(r.right - r.left), static_cast<long>(r.bottom - r.top));
    std::fflush(stdout);
    return 0;
}

int print_count(const char* title) {
    text_walk c{title, true};
    if (!EnumWindows(match_text, reinterpret_cast<LPARAM>(&c))) return 1;
    std::printf("%d\n", c.count);
    std::fflush(stdout);
    return 0;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const int argc = __argc;
    char** argv = __argv;
    const char* command = argc > 1 ? argv[1] : "show";
    if (std::strcmp(command, "show") == 0 || std::strcmp(command, "abort") == 0) {
        HWND panel = find_top(kPanel);
        if (!panel) return 1;
        if (std::strcmp(command, "abort") == 0)
            PostMessageA(panel, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        else
            PostMessageA(panel, 0x715, 105, WM_LBUTTONDOWN);
        return 0;
    }
    if (argc < 3) return 1;
    if (std::strcmp(command, "count") == 0) return print_count(argv[2]);
    HWND top = find_top(argv[2]);
    if (!top) return 1;
    if (std::strcmp(command, "minimize") == 0)
        return PostMessageA(top, WM_SYSCOMMAND, SC_MINIMIZE, 0) ? 0 : 1;
    if (std::strcmp(command, "restore") == 0)
        return PostMessageA(top, WM_SYSCOMMAND, SC_RESTORE, 0) ? 0 : 1;
    if (std::strcmp(command, "close") == 0) return PostMessageA(top, WM_CLOSE, 0, 0) ? 0 : 1;
    if (std::strcmp(command, "rect") == 0) return print_rect(top, argc > 3 ? argv[3] : nullptr);
    return 1;
}
