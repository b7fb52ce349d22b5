// Request records built as the decoder leaves them, and a reply written as one line, for the
// tests that serve requests through the layer's entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "map/map.h"
#include "server/driver/drvconf.h"
#include "server/wire/wire.h"

namespace map_requests {

inline drv_value wireInt(int32_t i) {
    drv_value v;
    v.type = WIRE_INT;
    v.integer = i;
    return v;
}
inline drv_value wireString(const char* s) {
    drv_value v;
    v.type = WIRE_STRING;
    v.string = s;
    return v;
}

inline drv_request request(int32_t code) {
    drv_request r;
    r.code = code;
    r.status = drv_decoded::ok;
    return r;
}
// DEL, GET, DRAW and DO name one object path.
inline drv_request objRequest(int32_t code, const char* path) {
    drv_request r = request(code);
    r.obj.path = path;
    return r;
}
inline drv_request newRequest(const char* path, const char* classname) {
    drv_request r = request(PKDRV_NEW);
    r.create.path = path;
    r.create.classnm = classname;
    return r;
}
inline drv_request setRequest(const char* path, drv_value value) {
    drv_request r = request(PKDRV_SET);
    r.set.path = path;
    r.set.value = value;
    return r;
}
inline drv_request ruleRequest(const char* name, const char* path, std::vector<drv_value> args) {
    drv_request r = request(PKDRV_RULE);
    r.rule.name = name;
    r.rule.path = path;
    r.rule.argc = static_cast<int32_t>(args.size());
    for (size_t i = 0; i < args.size() && i < kWireMaxArgs; ++i) r.rule.argv[i] = args[i];
    return r;
}
inline drv_request funcRequest(const char* name, std::vector<drv_value> args) {
    drv_request r = request(PKDRV_FUNC);
    r.func.name = name;
    r.func.argc = static_cast<int32_t>(args.size());
    for (size_t i = 0; i < args.size() && i < kWireMaxArgs; ++i) r.func.argv[i] = args[i];
    return r;
}

// The reply as one line: "code iv value [btn]" with the value as "void", "int N" or "'text'".
inline std::string showReply(const drv_reply& reply) {
    std::string s = std::to_string(reply.code) + " " + std::to_string(reply.iv);
    switch (reply.value.type) {
    case WIRE_INT: s += " int " + std::to_string(reply.value.integer); break;
    case WIRE_STRING: s += " '" + std::string(reply.value.string) + "'"; break;
    default: s += " void"; break;
    }
    if (reply.code == PKDRV_POPUP) s += " btn " + std::to_string(reply.btn);
    return s;
}

// Serves the request; the reply as showReply writes it, "waits" when it is left for later.
inline std::string serveLine(const drv_request& r, const drv_config& cfg) {
    drv_reply reply;
    reply.iv = 12345; // the entry must fill the whole record
    const bool waits = map_serve(r, reply, cfg);
    return waits ? "waits" : showReply(reply);
}

} // namespace map_requests
