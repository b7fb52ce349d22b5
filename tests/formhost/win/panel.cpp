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

struct control_search {
    const char* text;
    HWND found;
};

BOOL CALLBACK match_text(HWND child, LPARAM arg) {
    auto* s = reinterpret_cast<control_search*>(arg);
    char text[256] = {};
    GetWindowTextA(child, text, sizeof text);
    if (std::strcmp(text, s->text) != 0 || !IsWindowVisible(child)) return TRUE;
    s->found = child;
    return FALSE;
}

int print_rect(HWND top, const char* text) {
    HWND target = top;
    if (text) {
        control_search s{text, nullptr};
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

struct title_count {
    const char* title;
    int found;
};

BOOL CALLBACK count_title(HWND top, LPARAM arg) {
    auto* c = reinterpret_cast<title_count*>(arg);
    char text[256] = {};
    GetWindowTextA(top, text, sizeof text);
    if (std::strcmp(text, c->title) == 0) ++c->found;
    return TRUE;
}

int print_count(const char* title) {
    title_count c{title, 0};
    if (!EnumWindows(count_title, reinterpret_cast<LPARAM>(&c))) return 1;
    std::printf("%d\n", c.found);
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
