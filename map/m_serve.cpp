// The entry of the mapping layer: one decoded host request traced, its values converted to
// the layer's own, carried out by its operation and answered in the reply record. A table
// holds each served request's name and function.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "map/m_convrt.h"
#include "map/m_error.h"
#include "map/m_load.h"
#include "map/m_new.h"
#include "map/m_popup.h"
#include "map/m_set.h"
#include "map/m_util.h"
#include "map/map.h"
#include "server/driver/drvlog.h"

namespace {

constexpr const char* kModule = "map/m_serve";
// Trace lines go to the engine's trace stream without its tag, as formats: every text of the
// host goes in as an argument.
constexpr unsigned kServeTrace = PKF_InhibitTag | PKF_Printf;
constexpr size_t kSavePathSize = 80; // the mapped file path of QvSaveDialog, its zero included

map_value from_wire(const drv_value& v) {
    switch (v.type) {
    case WIRE_INT: return map_int(v.integer);
    case WIRE_STRING: return map_string(text_or_empty(v.string));
    default: return map_value{};
    }
}

// The reply's value: nothing unless the operation succeeded.
drv_value to_wire(int rc, const map_value& v) {
    drv_value out;
    if (rc != MAP_OK) return out;
    if (v.kind == MAP_STRING) {
        out.type = WIRE_STRING;
        out.string = text_or_empty(v.string);
    } else if (v.kind == MAP_INT) {
        out.type = WIRE_INT;
        out.integer = v.integer;
    }
    return out;
}

void trace_path(const char* field, const char* path) {
    PK_TraceMessage("[IA] %s = %s", kServeTrace, field, text_or_empty(path));
}

void trace_value(const drv_value& v) {
    switch (v.type) {
    case WIRE_VOID: PK_TraceMessage("[IA] void", kServeTrace); break;
    case WIRE_INT: PK_TraceMessage("[IA] int %d", kServeTrace, static_cast<int>(v.integer)); break;
    case WIRE_STRING:
        PK_TraceMessage("[IA] string %s", kServeTrace, text_or_empty(v.string));
        break;
    default: PK_TraceMessage("[IA] ?type?", kServeTrace); break;
    }
}

// The arguments of RULE and FUNC: traced and converted. A count outside 0..8 converts none:
// the operation refuses it.
int take_arguments(const char* field, int32_t count, const drv_value* argv, map_value* args) {
    PK_TraceMessage("[IA] %s = %d", kServeTrace, field, static_cast<int>(count));
    if (count < 0 || count > kWireMaxArgs) return 0;
    for (int i = 0; i < count; ++i) {
        const drv_value& v = argv[i];
        switch (v.type) {
        case WIRE_VOID: PK_TraceMessage("[IA] argv[%d] = void", kServeTrace, i); break;
        case WIRE_INT:
            PK_TraceMessage("[IA] argv[%d] int %d", kServeTrace, i, static_cast<int>(v.integer));
            break;
        case WIRE_STRING:
            PK_TraceMessage("[IA] argv[%d] string %s", kServeTrace, i, text_or_empty(v.string));
            break;
        default:
            drv_log(1, "argv[%d].type = ERROR", i);
            PK_TraceMessage("[IA] argv[%d].?type?", kServeTrace, i);
            break;
        }
        args[i] = from_wire(v);
    }
    return count;
}

bool absolute_path(const char* path) {
    return path[0] == '/' || path[0] == '\\' || (path[0] && path[1] == ':');
}

// The file path that the defaults dialog's QvSaveDialog receives: a relative one is placed
// in the dialog directory (kept as it is when there is none), every slash becomes a
// backslash. The result stays valid until the next request.
int save_path_map(const char* path, const std::string& dlgpath, const char** mapped) {
    static char buffer[kSavePathSize];
    std::string target =
        absolute_path(path) || dlgpath.empty() ? std::string(path) : dlgpath + "/" + path;
    for (char& c : target)
        if (c == '/') c = '\\';
    if (target.size() >= kSavePathSize)
        return MAP_ERROR(MAP_NOTFOUND, "Path too long for the dialog file: %s", target.c_str());
    std::memcpy(buffer, target.c_str(), target.size() + 1);
    PK_TraceMessage("[!!] target path mapped to %s", kServeTrace, buffer);
    *mapped = buffer;
    return MAP_OK;
}

bool serve_new(const drv_request& r, drv_reply& reply, const drv_config&) {
    trace_path("create.path", r.create.path);
    trace_path("create.classnm", r.create.classnm);
    reply.iv = pk_dlg_new(text_or_empty(r.create.path), text_or_empty(r.create.classnm));
    return false;
}

bool serve_del(const drv_request& r, drv_reply& reply, const drv_config&) {
    trace_path("obj.path", r.obj.path);
    reply.iv = pk_dlg_del(text_or_empty(r.obj.path));
    return false;
}

bool serve_set(const drv_request& r, drv_reply& reply, const drv_config&) {
    trace_path("set.path", r.set.path);
    trace_value(r.set.value);
    reply.iv = pk_dlg_set(text_or_empty(r.set.path), from_wire(r.set.value));
    return false;
}

bool serve_get(const drv_request& r, drv_reply& reply, const drv_config&) {
    trace_path("obj.path", r.obj.path);
    map_value v;
    reply.code = PKDRV_GET;
    reply.iv = pk_dlg_get(text_or_empty(r.obj.path), &v);
    reply.value = to_wire(reply.iv, v);
    return false;
}

bool serve_load(const drv_request& r, drv_reply& reply, const drv_config& cfg) {
    trace_path("load.fname", r.load.fname);
    reply.code = PKDRV_LOAD;
    reply.iv = pk_dlg_load(cfg.dlg_path.c_str(), cfg.dlg.c_str(), cfg.tpk.c_str(), cfg.idc.c_str(),
                           text_or_empty(r.load.fname));
    return false;
}

bool serve_draw(const drv_request& r, drv_reply& reply, const drv_config&) {
    trace_path("obj.path", r.obj.path);
    reply.iv = pk_dlg_draw(text_or_empty(r.obj.path));
    return false;
}

// A DO that succeeded leaves its reply to the rule that ends the user's turn.
bool serve_do(const drv_request& r, drv_reply& reply, const drv_config&) {
    trace_path("obj.path", r.obj.path);
    reply.iv = pk_dlg_do(text_or_empty(r.obj.path), 0);
    return reply.iv == MAP_OK;
}

bool serve_popup(const drv_request& r, drv_reply& reply, const drv_config&) {
    const auto& p = r.popup;
    // The record holds at most five labels, whatever count a caller put into it.
    const int32_t count = std::clamp<int32_t>(p.btn_cnt, 0, kWireMaxButtons);
    const char* buttons[kWireMaxButtons];
    PK_TraceMessage("[IA] popup.style     = %d", kServeTrace, static_cast<int>(p.style));
    PK_TraceMessage("[IA] popup.btn_style = %d", kServeTrace, static_cast<int>(p.btn_style));
    PK_TraceMessage("[IA] popup.parent    = %s", kServeTrace, text_or_empty(p.parent));
    PK_TraceMessage("[IA] popup.x         = %d", kServeTrace, static_cast<int>(p.x));
    PK_TraceMessage("[IA] popup.y         = %d", kServeTrace, static_cast<int>(p.y));
    PK_TraceMessage("[IA] popup.title     = %s", kServeTrace, text_or_empty(p.title));
    PK_TraceMessage("[IA] popup.text      = %s", kServeTrace, text_or_empty(p.text));
    PK_TraceMessage("[IA] popup.btn_cnt   = %d", kServeTrace, static_cast<int>(p.btn_cnt));
    for (int i = 0; i < kWireMaxButtons; ++i) {
        buttons[i] = text_or_empty(p.btn[i]);
        if (i < count) PK_TraceMessage("[IA] popup.btn[%d] = %s", kServeTrace, i, buttons[i]);
    }
    PK_TraceMessage("[IA] popup.def_btn   = %d", kServeTrace, static_cast<int>(p.def_btn));

    int32_t button = 0;
    reply.code = PKDRV_POPUP;
    reply.iv = pk_dlg_popup(p.style, p.btn_style, text_or_empty(p.parent), p.x, p.y,
                            text_or_empty(p.title), text_or_empty(p.text), count, buttons,
                            p.def_btn, &button);
    reply.btn = button;
    if (reply.iv != MAP_OK) return false;
    if (button == 0) return true; // the user chooses; the popup's rules answer later
    PK_TraceMessage("[IV] st_popup.btn = %d", kServeTrace, static_cast<int>(button));
    return false;
}

bool serve_rule(const drv_request& r, drv_reply& reply, const drv_config& cfg) {
    PK_TraceMessage("[IA] rule.name = %s", kServeTrace, text_or_empty(r.rule.name));
    PK_TraceMessage("[IA] rule.path = %s", kServeTrace, text_or_empty(r.rule.path));
    map_value args[kWireMaxArgs];
    const int taken = take_arguments("rule.argc", r.rule.argc, r.rule.argv, args);
    reply.code = PKDRV_RULE;
    if (taken > 0 && r.rule.name && std::strcmp(r.rule.name, "QvSaveDialog") == 0 &&
        args[0].kind == MAP_STRING) {
        reply.iv = save_path_map(args[0].string, cfg.dlg_path, &args[0].string);
        if (reply.iv != MAP_OK) return false;
    }
    map_value v;
    reply.iv =
        pk_dlg_rule(text_or_empty(r.rule.name), text_or_empty(r.rule.path), r.rule.argc, args, &v);
    reply.value = to_wire(reply.iv, v);
    return false;
}

bool serve_func(const drv_request& r, drv_reply& reply, const drv_config&) {
    PK_TraceMessage("[IA] func.name = %s", kServeTrace, text_or_empty(r.func.name));
    map_value args[kWireMaxArgs];
    take_arguments("func.argc", r.func.argc, r.func.argv, args);
    map_value v;
    reply.code = PKDRV_FUNC;
    reply.iv = pk_dlg_func(text_or_empty(r.func.name), r.func.argc, args, &v);
    reply.value = to_wire(reply.iv, v);
    return false;
}

bool serve_help(const drv_request& r, drv_reply& reply, const drv_config&) {
    trace_path("help.tag", r.help.tag);
    reply.iv = pk_dlg_help(text_or_empty(r.help.tag));
    return false;
}

struct serve_row {
    int32_t code;
    const char* name; // in the trace lines: "[QV] Drv<name>()"
    bool (*serve)(const drv_request&, drv_reply&, const drv_config&);
};

constexpr serve_row kServed[] = {
    {PKDRV_NEW, "New", serve_new},    {PKDRV_DEL, "Del", serve_del},
    {PKDRV_SET, "Set", serve_set},    {PKDRV_GET, "Get", serve_get},
    {PKDRV_LOAD, "Load", serve_load}, {PKDRV_DRAW, "Draw", serve_draw},
    {PKDRV_DO, "Do", serve_do},       {PKDRV_POPUP, "Popup", serve_popup},
    {PKDRV_RULE, "Rule", serve_rule}, {PKDRV_FUNC, "Func", serve_func},
    {PKDRV_HELP, "Help", serve_help},
};

const serve_row* served_row(int32_t code) {
    for (const serve_row& row : kServed)
        if (row.code == code) return &row;
    return nullptr;
}

} // namespace

bool map_serve(const drv_request& request, drv_reply& reply, const drv_config& cfg) {
    reply = drv_reply{};
    const serve_row* row = served_row(request.code);
    if (!row || request.status != drv_decoded::ok) {
        // Not served here, or not decoded: its members belong to no request.
        drv_log(0, "req = %s", "*ERROR*");
        if (request.status != drv_decoded::ok && request.error[0])
            drv_log(0, "%.*s", static_cast<int>(sizeof request.error), request.error);
        reply.iv = -1;
        return false;
    }
    PK_TraceMessage("[QV] Drv%s()$5>", kServeTrace, row->name);
    const bool waits = row->serve(request, reply, cfg);
    PK_TraceMessage("$5<[ER] Drv%s() = %d", kServeTrace, row->name, static_cast<int>(reply.iv));
    return waits;
}
