// Fuzz target of the start server's parsers: the first byte chooses the access-list parser
// (the rest is an [Access] section, lines ended by NUL) or the request parser (the rest is
// a packet: length word, type, data), which then goes through the escaping for the log and
// the DLG and DDE splitting.
#include <cstddef>
#include <cstdint>
#include <string>

#include "arch/win32/spawnhost/access.h"
#include "arch/win32/spawnhost/logfmt.h"
#include "arch/win32/spawnhost/request.h"

namespace {

void fuzz_access(const char* data, size_t size) {
    access_list list = access_parse(access_section_lines(data, size), [](const std::string&) {});
    for (uint32_t peer : {0u, kLoopback, 0x0A000001u, 0xC0A80107u, 0xFFFFFFFFu})
        access_check(list, peer);
}

void fuzz_request(const unsigned char* data, size_t size) {
    if (size < 4) return;
    uint32_t length = wire_get32(data);
    if (srv_check_length(length, kMaxPacket) != frame_check::ok) return;
    size_t body = size - 4 < length - 4 ? size - 4 : length - 4;
    srv_request r = srv_parse_packet(data + 4, body);
    if (r.type.size() > kTypeSize) __builtin_trap();
    // What a peer sent reaches a log line or the window only escaped: never a line end.
    for (const std::string* text : {&r.type, &r.data})
        if (escape_controls(*text).find_first_of("\r\n") != std::string::npos) __builtin_trap();
    if (r.type == "DLG") {
        dlg_parts p = dlg_split(r.data);
        // The format comes from the ini file: take it from the data too.
        dlg_command(p.rest, "", p, p.app);
        dlg_command("formhost -connect %s", p.rest, p, r.type);
    } else {
        dde_parts p = dde_split(r.data);
        poke_split(p.rest);
        dde_timeout_value(p.topic);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1)
        fuzz_access(reinterpret_cast<const char*>(data + 1), size - 1);
    else
        fuzz_request(data + 1, size - 1);
    return 0;
}
