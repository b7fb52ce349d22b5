// The "mapping" scene: a window built by host requests through the mapping layer, one control
// of each emulated class in it, handed to the user with DO, and the message popup centred on
// it. The defaults dialog is loaded and started as the server does; every request must answer
// 0. The popup is
// photographed, then its Cancel button pressed with the button's own message: the popup's
// rule hides it and ends the user's turn, which the server's log shows.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "map/m_popup.h"
#include "map/m_util.h"
#include "map/map.h"
#include "pk.h"
#include "server/driver/callbacks.h"
#include "server/driver/drvconf.h"
#include "server/driver/drvlog.h"
#include "server/wire/wire.h"
#include "shots.h"
#include "stage.h"

namespace {

constexpr const char* kDefaults = "defaults.qv";
constexpr const char* kPopupTitle = "Mapping popup";
constexpr const char* kPopupText = "The disk is full.\nRetry later?";

// The server's log lines, kept for the checks and written to standard error as they come.
std::string serverLog;

void keepServerLine(const char* text) {
    serverLog += text;
    std::fputs(text, stderr);
}

// The defaults dialog where the scene runs: copied from beside the program when missing.
bool defaultsHere() {
    if (GetFileAttributesA(kDefaults) != INVALID_FILE_ATTRIBUTES) return true;
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return false;
    std::string beside(path, n);
    beside.resize(beside.find_last_of("\\/") + 1);
    beside += kDefaults;
    return CopyFileA(beside.c_str(), kDefaults, TRUE) != 0;
}

drv_value wireInt(int32_t i) {
    drv_value v;
    v.type = WIRE_INT;
    v.integer = i;
    return v;
}

drv_value wireString(const char* s) {
    drv_value v;
    v.type = WIRE_STRING;
    v.string = s;
    return v;
}

// Serves requests as the driver would and checks each answer.
struct MapHost {
    ShotStage& stage;
    drv_config cfg;

    // Serves the request; its result must be 0. True when the reply waits for the user.
    bool serve(const drv_request& r, const std::string& what) {
        drv_reply reply;
        const bool waits = map_serve(r, reply, cfg);
        stage.expect(reply.iv == 0,
                     what + " answers 0 (it answered " + std::to_string(reply.iv) + ")");
        return waits;
    }
    static drv_request request(int32_t code) {
        drv_request r;
        r.code = code;
        r.status = drv_decoded::ok;
        return r;
    }
    void create(const char* path, const char* cls) {
        drv_request r = request(PKDRV_NEW);
        r.create.path = path;
        r.create.classnm = cls;
        serve(r, std::string("NEW ") + path + " " + cls);
    }
    void set(const std::string& path, drv_value value) {
        drv_request r = request(PKDRV_SET);
        r.set.path = path.c_str();
        r.set.value = value;
        serve(r, "SET " + path);
    }
    // x, y, width and height, in pixels.
    void place(const std::string& path, int x, int y, int w, int h) {
        set(path + ".x", wireInt(x));
        set(path + ".y", wireInt(y));
        set(path + ".w", wireInt(w));
        set(path + ".h", wireInt(h));
    }
};

// The window "Main" and one object of each emulated class in it.
void buildMain(MapHost& host) {
    host.create("Main", "dialog");
    host.set("Main.title", wireString("Mapping layer"));
    host.place("Main", 30, 30, 440, 400);

    // Each part with its text, where its class has one: a group box's title is taken and
    // shown as nothing; the image button shows its text without a picture.
    struct Part {
        const char* name;
        const char* cls;
        const char* attribute; // its text, or null
        const char* text;
        int x, y, w, h;
    } const parts[] = {
        {"Main.Frame", "groupbox", "title", "Group box", 10, 10, 200, 150},
        {"Main.Label", "statictext", "text", "Static text", 20, 35, 170, 20},
        {"Main.Check", "checkbox", "text", "Check box", 20, 60, 170, 22},
        {"Main.Radio", "radiobutton", "text", "Radio button", 20, 88, 170, 22},
        {"Main.Push", "pushbutton", "text", "Push button", 20, 118, 120, 28},
        {"Main.Image", "imagebutton", "text", "Image button", 230, 18, 180, 30},
        {"Main.Edit", "edittext", "content", "first line\nsecond line\nthird line", 230, 60, 190,
         100},
        {"Main.List", "listbox", "content", "alpha\nbravo\ncharlie\ndelta\necho", 10, 175, 200,
         120},
        // Below the popup, which covers the window's middle.
        {"Main.Choice", "poptext", "content", "alpha\nbravo\ncharlie\ndelta", 230, 310, 190, 120},
    };
    for (const Part& p : parts) {
        host.create(p.name, p.cls);
        const std::string path = p.name;
        if (std::string(p.cls) == "edittext") host.set(path + ".multiline", wireInt(1));
        host.place(path, p.x, p.y, p.w, p.h);
        if (p.attribute) host.set(path + "." + p.attribute, wireString(p.text));
    }
    host.set("Main.Check.active", wireInt(1));
    host.set("Main.Radio.active", wireInt(1));
    host.set("Main.List.cy", wireInt(2));
    host.set("Main.Choice.topitem", wireInt(1));

    drv_request draw = MapHost::request(PKDRV_DRAW);
    draw.obj.path = "Main";
    host.serve(draw, "DRAW Main");
    drv_request turn = MapHost::request(PKDRV_DO);
    turn.obj.path = "Main";
    host.serve(turn, "DO Main");
}

// The popup, centred on the window of the latest DO (x and y 0) with two buttons.
bool showPopup(MapHost& host) {
    drv_request r = MapHost::request(PKDRV_POPUP);
    r.popup.style = -1;
    r.popup.title = kPopupTitle;
    r.popup.text = kPopupText;
    r.popup.btn_cnt = 2;
    r.popup.btn[0] = "OK";
    r.popup.btn[1] = "Cancel";
    r.popup.def_btn = 1;
    const bool waits = host.serve(r, "POPUP");
    if (waits) popup_run(); // as the driver runs a built popup
    return waits;
}

// Where a window is on the screen, and how large, as text.
std::string rectOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + " at " +
           std::to_string(r.left) + "," + std::to_string(r.top);
}

} // namespace

int sceneMapping(int, char** argv) {
    ShotStage s;
    s.log = "mapping.log";
    if (!ShotBoot(argv[0], s.log.c_str())) {
        std::fprintf(stderr, "mapping: the engine did not start\n");
        return 1;
    }
    drv_log_output out;
    out.debug_output = keepServerLine;
    drv_log_set_output(out);
    drv_set_trace_level(2);
    if (!defaultsHere()) {
        std::fprintf(stderr, "mapping: no %s here nor beside the program\n", kDefaults);
        return 1;
    }
    const PK_ID defaults = PK_LoadDialog(kDefaults, 0);
    if (!defaults) {
        std::fprintf(stderr, "mapping: %s did not load (see errors.txt)\n", kDefaults);
        return 1;
    }
    bind_callbacks(defaults);
    s.expect(dialog_start(defaults) != 0, "the defaults dialog starts");
    s.dialog = defaults;

    MapHost host{s, drv_config{}};
    buildMain(host);
    ShotStage::run(300);
    const HWND main = ShotStage::windowTitled("Mapping layer");
    s.expect(main != nullptr, "the window Main shows");
    for (const char* text : {"Static text", "Check box", "Radio button", "Push button"})
        s.expect(main && ShotStage::control(main, text),
                 std::string("the control \"") + text + "\" shows");
    // The pop-up text holds the host's four lines and shows the one its topitem chose.
    const HWND choice = main ? ShotStage::ofClass(main, "ComboBox") : nullptr;
    char shown[32] = "";
    if (choice) GetWindowTextA(choice, shown, sizeof shown);
    s.expect(choice && SendMessageA(choice, CB_GETCOUNT, 0, 0) == 4 &&
                 SendMessageA(choice, CB_GETCURSEL, 0, 0) == 1 && std::string(shown) == "bravo",
             std::string("the pop-up text holds four entries and shows \"bravo\" (shows \"") +
                 shown + "\")");

    s.expect(showPopup(host), "the popup waits for the user");
    ShotStage::run(300);
    const HWND popup = ShotStage::windowTitled(kPopupTitle);
    s.expect(popup && IsWindowVisible(popup), "the popup shows");
    if (popup) {
        // Centred on the window's client area, its caption counted: the middle of the popup's
        // rectangle is the middle of the area. The popup is sized in whole cells, of which its
        // border takes half a cell on each side: its middle may be off by that half cell.
        RECT area{}, inner{};
        GetClientRect(main, &area);
        MapWindowPoints(main, nullptr, reinterpret_cast<POINT*>(&area), 2);
        GetWindowRect(popup, &inner);
        const int dx = (inner.left + inner.right) - (area.left + area.right);
        const int dy = (inner.top + inner.bottom) - (area.top + area.bottom);
        s.expect(std::abs(dx) <= 8 + 2 && std::abs(dy) <= 20 + 2,
                 "the popup (" + rectOf(popup) + ") is centred on the window's client area (" +
                     std::to_string(area.right - area.left) + "x" +
                     std::to_string(area.bottom - area.top) + " at " + std::to_string(area.left) +
                     "," + std::to_string(area.top) + ")");
        // A message popup's caption has no minimize button, as the template has none.
        const LONG frame = GetWindowLongA(popup, GWL_STYLE);
        s.expect((frame & WS_CAPTION) == WS_CAPTION && !(frame & WS_MINIMIZEBOX),
                 "the popup has a caption without a minimize button");
        // The popup is sized in characters: its client area is the layer's size for the text
        // and buttons, less the cell its border takes.
        const char* const buttons[] = {"OK", "Cancel"};
        const popup_layout layout = popup_compute(kPopupText, 2, buttons, 1);
        RECT client{};
        GetClientRect(popup, &client);
        s.expect(client.right / 8 == layout.width - 1 && client.bottom / 20 == layout.height - 1,
                 "the popup's client area (" + std::to_string(client.right) + "x" +
                     std::to_string(client.bottom) + ") is " + std::to_string(layout.width - 1) +
                     " by " + std::to_string(layout.height - 1) + " characters");
        // The message shows all its lines above the buttons.
        const HWND message = ShotStage::ofClass(popup, "Edit");
        const HWND ok = ShotStage::control(popup, "OK");
        RECT text{}, button{};
        if (message) GetWindowRect(message, &text);
        if (ok) GetWindowRect(ok, &button);
        s.expect(message && IsWindowVisible(message) && text.bottom - text.top >= 2 * 16 && ok &&
                     text.bottom <= button.top,
                 "the message (" + (message ? rectOf(message) : std::string("none")) +
                     ") shows its two lines above the buttons (" +
                     (ok ? rectOf(ok) : std::string("none")) + ")");
        // As in a message box: the message on the window's face without a frame, the buttons
        // of the standard height.
        const LONG style = message ? GetWindowLongA(message, GWL_STYLE) : 0;
        const LONG exStyle = message ? GetWindowLongA(message, GWL_EXSTYLE) : 0;
        s.expect(message && !(style & WS_BORDER) && !(exStyle & WS_EX_CLIENTEDGE),
                 "the message has no frame");
        s.expect(ok && button.bottom - button.top == 23,
                 "the buttons are 23 pixels high (" + std::to_string(button.bottom - button.top) +
                     ")");
    }
    ShotPause("popup");

    const HWND cancel = popup ? ShotStage::control(popup, "Cancel") : nullptr;
    s.expect(cancel != nullptr, "the popup's Cancel button shows");
    serverLog.clear();
    if (cancel) SendMessageA(cancel, BM_CLICK, 0, 0);
    ShotStage::run(300);
    s.expect(popup && !IsWindowVisible(popup), "Cancel hides the popup");
    s.expect(serverLog.find("ExitEventLoop(") != std::string::npos &&
                 serverLog.find("rule=2)") != std::string::npos,
             "Cancel ends the user's turn with its rule 2 (server log: " + serverLog + ")");
    s.expect(main && IsWindowVisible(main), "the window Main stays");

    map_reset();
    drv_log_set_output({});
    PK_StopDialog(defaults, 1);
    return s.ok ? 0 : 1;
}
