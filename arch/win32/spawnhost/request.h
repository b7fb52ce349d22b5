// Start-server requests: packet framing, the type and data of a request, the splitting of
// DLG and DDE data and the DLG command line. Portable: no Windows calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/wire/wire.h" // the big-endian words of the frame (wire_get32, wire_put32)

constexpr uint32_t kMaxPacket = 1023; // largest request and reply (length word included)
constexpr size_t kMaxCommand = 1023;  // longest command line started
constexpr long kDefaultDdeTimeout = 15000;

// Length word of a request: ok, longer than maxsize, or too short to frame a packet.
enum class frame_check { ok, too_long, too_short };
frame_check srv_check_length(uint32_t length, uint32_t maxsize);

constexpr size_t kTypeSize = 4; // the type field at the start of the body

struct srv_request {
    std::string type; // the type field up to its first NUL: at most 4 characters
    std::string data; // NUL-terminated text from byte 4 of the body
};

// Reads type and data from the body (the bytes after the length word). A type that fills
// its field without a NUL ends there: it never runs on into the data.
srv_request srv_parse_packet(const unsigned char* body, size_t n);

// DLG data: host:port[ app[ more words]], split at the first two blanks.
struct dlg_parts {
    std::string hostport, app, rest;
};
dlg_parts dlg_split(std::string_view data);

// True when fmt holds only "%%" and at most nargs "%s" conversions.
bool formhost_format_ok(std::string_view fmt, int nargs);

// Fills the "%s" of fmt with args in order and "%%" with "%"; cut to kMaxCommand.
std::string format_command(std::string_view fmt, const std::string* args, int nargs);

// The command line of a DLG request, or "" when the format in use is not accepted.
std::string dlg_command(const std::string& formhost, const std::string& formhostx,
                        const dlg_parts& parts, const std::string& arguments);

// DDE data: module topic action rest, split at the first three blanks.
struct dde_parts {
    std::string module, topic, action, rest;
};
dde_parts dde_split(std::string_view data);

// Poke text: item and value, split at the first blank.
struct poke_parts {
    std::string item, value;
};
poke_parts poke_split(std::string_view rest);

// The time-out of ".timeout N": 0 or missing 15000, negative -1 (no limit), else N.
long dde_timeout_value(std::string_view word);

// Appends text to s without letting s grow beyond limit characters.
void append_cut(std::string& s, std::string_view text, size_t limit);
