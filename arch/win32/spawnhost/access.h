// Access list of the start server: the Allow and Deny rules of section [Access] and the
// check that admits or refuses a peer by its IPv4 address. Portable: no Windows calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum access_type : int { ACCESS_ALLOW = 1, ACCESS_DENY = 2 };

struct access_rule {
    access_type type;
    uint32_t address; // host order, as written (host bits are kept)
    uint32_t mask;
    int prefix; // n of "/n", else 0
    int weight; // leading one bits of the mask
};

// open: no list (section missing or empty), every peer is admitted.
// rules: the rules decide. local_only: the configuration was bad, only 127.0.0.1.
enum class access_mode { open, rules, local_only };

struct access_list {
    access_mode mode = access_mode::open;
    std::vector<access_rule> rules;
};

// Receives the lines the parser writes into the message list.
using access_log_fn = std::function<void(const std::string&)>;

constexpr uint32_t kLoopback = 0x7F000001u;
constexpr size_t kAccessSectionSize = 8192;

// Splits a profile section (lines ended by NUL, the section by a second NUL) into lines.
std::vector<std::string> access_section_lines(const char* buf, size_t len);

// Builds the list from the lines of [Access]; any bad address, subnet or failed allocation
// leaves only 127.0.0.1 admitted.
access_list access_parse(const std::vector<std::string>& lines, const access_log_fn& log);

// The list for a section that did not fit its buffer: only 127.0.0.1, logged.
access_list access_too_large(const access_log_fn& log);

// 0 admitted, -1 refused.
int access_check(const access_list& list, uint32_t peer);

// Parses a dotted a.b.c.d (four decimal numbers of at most 255); false when malformed.
bool access_parse_dotted(std::string_view text, uint32_t& out);

// Test seam: the rule allocation that fails (0 = the first); -1 never.
extern int access_fail_alloc_at;
