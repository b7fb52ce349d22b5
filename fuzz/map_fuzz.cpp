// Fuzz target for the mapping layer: request records built from the input (paths, attributes
// with indexes, values, record texts, popup fields, rule and function arguments) served one
// after another against the defaults dialog and a small dialog started for each input; the
// small dialog holds a record (with a nested one) that GET and SET read and write as text. The
// program works inside a scratch directory of its own, and the harness refuses file names
// that could lead out of it (LOAD names, and the values of "file" attributes). After each
// input every dialog but the defaults dialog is gone, and the layer's state with it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "binding/fcall.h"
#include "file/runenv.h"
#include "format/script/parser.h"
#include "fuzz_frame.h"
#include "map/m_popup.h"
#include "map/m_util.h"
#include "map/map.h"
#include "object/core/evservices.h"
#include "object/core/slot.h"
#include "rule/event/event.h"
#include "rule/event/evqueue.h"
#include "rule/interp.h"
#include "server/driver/callbacks.h"
#include "server/driver/drvconf.h"
#include "server/driver/drvlog.h"
#include "wsiheadless/headless.h"

namespace {

constexpr const char kApp[] = "dialog App\n"
                              "function integer Twice(integer N);\n"
                              "rule integer Add(integer A, integer B)\n{\n    return A + B;\n}\n"
                              "rule string QvSaveDialog(string P)\n{\n    return P;\n}\n"
                              "rule anyvalue Self()\n{\n    return this;\n}\n"
                              "rule integer Second()\n{\n    return Order.Qty[2];\n}\n"
                              "rule integer Third()\n{\n    return getvalue(Order, .Qty, 3);\n}\n"
                              "window Main\n{\n"
                              "    string Note[4] := \"n\";\n"
                              "    pushbutton Ok { .text \"Ok\"; }\n"
                              "    edittext Name { .content \"x\"; }\n"
                              "    listbox Items { .content[1] \"a\"; .content[2] \"b\"; }\n"
                              "    groupbox Box { checkbox Flag { } }\n"
                              "}\n"
                              "window Other { .visible false; statictext Label { } }\n"
                              "record Order\n{\n"
                              "    string Name := \"Smith\"; integer Qty[3] := 0;\n"
                              "    string CodeN := \"12\"; boolean Paid := false;\n"
                              "    record Address { string City := \"Leeds\"; }\n"
                              "}\n";

uintptr_t twiceEntry(uintptr_t n) {
    return n * 2;
}

// The defaults dialog, loaded at the first input and again after a request deleted it
// (*fresh then); the first input also makes a scratch directory the working directory.
PK_ID defaults(bool* fresh) {
    static PK_ID id = 0;
    static const bool ready = [] {
        YClassInit();
        YiHeadlessReset();
        YEventServices = YEventServicesDefault;
        YEventLoopReset();
        if (!YEvQueueInit()) __builtin_trap();
        YApiSetRunState(PK_RS_Initialized);
        YFcallInstall();
        static char dir[] = "/tmp/map_fuzz_XXXXXX";
        if (!mkdtemp(dir) || chdir(dir) != 0) __builtin_trap();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        });
        std::FILE* f = std::fopen("app.idc", "w"); // for LOAD
        if (!f) __builtin_trap();
        std::fputs(kApp, f);
        std::fclose(f);
        drv_set_trace_level(3);
        return true;
    }();
    (void)ready;
    *fresh = !id || !YObjectIsLive(id);
    if (*fresh) {
        YFuzzCaptured([] { id = PK_LoadDialog(PK_MAP_DEFAULTS, 0); });
        if (!id) __builtin_trap();
    }
    return id;
}

// The defaults dialog in slot 0 (started when it was loaded afresh) and the small dialog,
// read from memory (a request may overwrite any file here), started after it.
PK_ID begin(PK_ID base, bool fresh) {
    map_reset();
    if (fresh) {
        bind_callbacks(base);
        if (!dialog_start(base)) __builtin_trap();
    }
    g_map.dialog_slots[0] = base;
    g_map.current_dialog = base;
    YStream* text = YStreamOpenMemory(kApp, sizeof kApp - 1, YSM_TEXT);
    const PK_ID app = YParseStream(text, "app.dlg", 0, 0, 0, YPARSE_DIALOG);
    YStreamClose(text);
    if (!app) __builtin_trap();
    PK_FuncMap functions[] = {{"Twice", reinterpret_cast<PK_EntryFunc>(&twiceEntry)}};
    PK_BindFunctions(functions, 1, app, 0, 0);
    dialog_start(app);
    return app;
}

// Every dialog but the defaults dialog stopped and deleted (those the layer knows, then any
// module left); nothing else may be left.
void end(PK_ID base, PK_ID app) {
    std::vector<PK_ID> dialogs{app};
    for (int i = 1; i < kMapDialogSlots; ++i) dialogs.push_back(g_map.dialog_slots[i]);
    for (PK_ID dialog : dialogs)
        if (dialog && dialog != base && YObjectIsLive(dialog)) YEventStopDialog(dialog, 1);
    for (int turn = 0; turn < 100 && YEventPendingStops() > 0; ++turn) YEventLoop(1);
    map_reset();
    const unsigned keep = YObjectIsLive(base) ? 1u : 0u;
    for (unsigned m = 1; m <= YMODULE_MAX && YModuleCount() > keep; ++m) {
        const PK_ID module = YIdMake(m, 1);
        if (module != YIdModuleObject(base) && YObjectIsLive(module))
            YObjectDelete(module, 0, 1, 0, 1);
    }
    if (YModuleCount() > keep) __builtin_trap();
}

// The input read as the fields of requests.
struct reader {
    const uint8_t* p;
    size_t n;
    std::deque<std::string> texts; // the strings of the requests, stable while served

    bool empty() const { return n == 0; }
    uint8_t byte() {
        if (!n) return 0;
        --n;
        return *p++;
    }
    int32_t word() {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w = w << 8 | byte();
        return static_cast<int32_t>(w);
    }
    // A small number more often than a large one.
    int32_t number() {
        const uint8_t b = byte();
        return b < 0xF0 ? static_cast<int32_t>(b) - 8 : word();
    }
    // Text up to the next newline.
    const char* text() {
        size_t len = 0;
        while (len < n && p[len] != '\n') ++len;
        texts.emplace_back(reinterpret_cast<const char*>(p), len);
        p += len;
        n -= len;
        if (n) --n, ++p;
        return texts.back().c_str();
    }
    drv_value value() {
        drv_value v;
        v.type = byte() % 4;
        if (v.type == WIRE_INT) v.integer = number();
        if (v.type == WIRE_STRING) v.string = text();
        if (v.type == 3) v.type = 9; // no wire type
        return v;
    }
};

// A file name that stays inside the working directory.
bool stays_inside(std::string_view name) {
    if (name.empty()) return true;
    if (name[0] == '/' || name[0] == '\\' || name[0] == '@' || name[0] == '~') return false;
    return name.find("..") == std::string_view::npos && name.find(':') == std::string_view::npos &&
           name.find(';') == std::string_view::npos;
}

bool names_file(std::string_view path) {
    for (size_t i = 0; i + 4 <= path.size(); ++i) {
        const std::string_view w = path.substr(i, 4);
        if ((w[0] | 0x20) == 'f' && (w[1] | 0x20) == 'i' && (w[2] | 0x20) == 'l' &&
            (w[3] | 0x20) == 'e')
            return true;
    }
    return false;
}

constexpr int32_t kCodes[] = {PKDRV_NEW,  PKDRV_DEL,  PKDRV_SET,  PKDRV_GET,
                              PKDRV_LOAD, PKDRV_DRAW, PKDRV_DO,   PKDRV_POPUP,
                              PKDRV_RULE, PKDRV_FUNC, PKDRV_HELP, 11};

// One request from the input; false when the harness refuses it.
bool next_request(reader& in, drv_request& r) {
    r = drv_request{};
    r.code = kCodes[in.byte() % (sizeof kCodes / sizeof kCodes[0])];
    r.status = drv_decoded::ok;
    switch (r.code) {
    case PKDRV_NEW:
        r.create.path = in.text();
        r.create.classnm = in.text();
        break;
    case PKDRV_SET:
        r.set.path = in.text();
        r.set.value = in.value();
        if (names_file(r.set.path) && r.set.value.type == WIRE_STRING &&
            !stays_inside(r.set.value.string))
            return false;
        break;
    case PKDRV_LOAD: r.load.fname = in.text(); return stays_inside(r.load.fname);
    case PKDRV_POPUP: {
        auto& p = r.popup;
        p.style = in.byte() & 1 ? -1 : in.number();
        p.btn_style = in.number();
        p.parent = in.text();
        p.x = in.number();
        p.y = in.number();
        p.title = in.text();
        p.text = in.text();
        p.btn_cnt = in.byte() % 7;
        for (int i = 0; i < kWireMaxButtons; ++i) p.btn[i] = i < p.btn_cnt ? in.text() : "";
        p.def_btn = in.number();
        break;
    }
    case PKDRV_RULE:
        r.rule.name = in.text();
        r.rule.path = in.text();
        r.rule.argc = in.byte() % (kWireMaxArgs + 1);
        for (int i = 0; i < r.rule.argc; ++i) r.rule.argv[i] = in.value();
        break;
    case PKDRV_FUNC:
        r.func.name = in.text();
        r.func.argc = in.byte() % (kWireMaxArgs + 1);
        for (int i = 0; i < r.func.argc; ++i) r.func.argv[i] = in.value();
        break;
    case PKDRV_HELP: r.help.tag = in.text(); break;
    default: r.obj.path = in.text(); break; // DEL, GET, DRAW, DO
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bool fresh = false;
    const PK_ID base = defaults(&fresh);
    drv_config cfg;
    YFuzzCaptured([&] {
        YStream* trace = YStreamOpenString(nullptr, 0, YSM_TEXT);
        YTraceStream = trace;
        const PK_ID app = begin(base, fresh);
        reader in{data, size, {}};
        for (int served = 0; served < 16 && !in.empty(); ++served) {
            drv_request request;
            if (!next_request(in, request)) break;
            drv_reply reply;
            map_serve(request, reply, cfg);
            if (request.code == PKDRV_POPUP && reply.iv == 0) popup_run(); // as the driver does
            if (reply.value.type == WIRE_STRING && !reply.value.string) __builtin_trap();
        }
        end(base, app);
        YTraceStream = nullptr;
        YStreamClose(trace);
    });
    return 0;
}
