// State shared by the modules of the start server (Windows side): settings, window,
// sockets' window message and the resource ids.
#pragma once

#include <winsock2.h>

#include <windows.h>

#include <string>

#include "arch/win32/spawnhost/access.h"
#include "arch/win32/spawnhost/resource.h"

constexpr UINT WM_SOCKET_SELECT = 0x464;
constexpr UINT WM_TRAY_NOTIFY = 0x715;
constexpr UINT_PTR kIdleTimer = 1; // an accepted connection that sends nothing is closed
constexpr UINT kIdleTimeoutMs = 5000;
constexpr DWORD kRecvTimeoutMs = 5000; // a half packet is given up after this
// Looks for waiting connections now and then: wine may not post FD_ACCEPT again for a
// connection that arrived while the accept queue was being emptied.
constexpr UINT_PTR kAcceptPollTimer = 2;
constexpr UINT kAcceptPollMs = 1000;

// The longest values of the ini file's text keys. A longer value is an error that names
// its key, never cut into another name; Service's is kMaxServiceName (options.h).
constexpr size_t kMaxFormHost = 1023; // FormHost, FormHostX
constexpr size_t kMaxLogFileName = MAX_PATH - 1;
constexpr size_t kMaxModuleCommand = 255; // a command line of section [modules]
constexpr size_t kMaxArguments = 255;     // Arguments of an application's section

// Settings of section [spawnhost] (each text whole, checked where it is used) and the
// paths the requests read.
struct srv_settings {
    int debug = 0;
    std::string service = "spawnhost";
    std::string formhost = "formhost -connect %s";
    std::string formhostx;
    int dde_wait = 2500;
    int tray_double_click = 0;
    std::string log_file;
    std::string ini_path;
};

extern srv_settings g_cfg;
extern access_list g_access;
extern HINSTANCE g_instance;
extern HWND g_main_window;
extern long g_dde_timeout; // of DDE requests, milliseconds; -1 no limit

// config.cpp
int read_config(const char* ini_path, const char* section);
// The whole value of a key (def when it is missing), however long.
std::string ini_string(const char* section, const char* key, const char* def);

// window.cpp
int register_classes(HINSTANCE instance);
int init_instance(HINSTANCE instance, const char* cmdline, int show);
LRESULT CALLBACK srv_wnd_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// tray.cpp
bool tray_add(HWND hwnd, HINSTANCE instance);
void tray_remove();
bool tray_exists();
