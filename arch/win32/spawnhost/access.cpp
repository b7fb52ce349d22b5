// Access list of the start server: parsing of [Access] and the admission check.
#include "arch/win32/spawnhost/access.h"

#include <cctype>
#include <new>

int access_fail_alloc_at = -1;

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    return true;
}

// Number of leading one bits, from the top bit down to the first zero.
int leading_ones(uint32_t mask) {
    int n = 0;
    while (n < 32 && (mask & (0x80000000u >> n))) n++;
    return n;
}

bool parse_decimal(std::string_view s, uint32_t limit, uint32_t& out) {
    if (s.empty() || s.size() > 10) return false;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint32_t(c - '0');
    }
    if (v > limit) return false;
    out = uint32_t(v);
    return true;
}

enum class value_error { none, address, subnet };

// Fills address, mask, prefix and weight from "All", "a.b.c.d" or "a.b.c.d/mask".
value_error parse_value(std::string_view value, access_rule& rule) {
    rule.address = 0;
    rule.mask = 0;
    rule.prefix = 0;
    rule.weight = 0;
    if (iequals(value, "All")) return value_error::none;
    size_t slash = value.find('/');
    if (!access_parse_dotted(value.substr(0, slash), rule.address)) return value_error::address;
    if (slash == std::string_view::npos) {
        rule.mask = 0xFFFFFFFFu;
        rule.weight = 32;
        return value_error::none;
    }
    std::string_view subnet = value.substr(slash + 1);
    uint32_t n = 0;
    if (access_parse_dotted(subnet, rule.mask)) {
        rule.weight = leading_ones(rule.mask);
        return value_error::none;
    }
    if (parse_decimal(subnet, 31, n) && n >= 2) {
        rule.mask = 0xFFFFFFFFu << (32 - n);
        rule.prefix = int(n);
        rule.weight = int(n);
        return value_error::none;
    }
    return value_error::subnet;
}

access_list local_only(const access_log_fn& log) {
    log("[Access] Only 127.0.0.1 is admitted");
    access_list list;
    list.mode = access_mode::local_only;
    return list;
}

} // namespace

bool access_parse_dotted(std::string_view text, uint32_t& out) {
    uint32_t value = 0;
    for (int part = 0; part < 4; part++) {
        size_t dot = part < 3 ? text.find('.') : text.size();
        if (dot == std::string_view::npos) return false;
        uint32_t byte = 0;
        if (!parse_decimal(text.substr(0, dot), 255, byte)) return false;
        value = value << 8 | byte;
        text.remove_prefix(part < 3 ? dot + 1 : dot);
    }
    out = value;
    return true;
}

std::vector<std::string> access_section_lines(const char* buf, size_t len) {
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < len && buf[i]) {
        size_t start = i;
        while (i < len && buf[i]) i++;
        lines.emplace_back(buf + start, i - start);
        i++;
    }
    return lines;
}

access_list access_parse(const std::vector<std::string>& lines, const access_log_fn& log) {
    access_list list;
    bool bad = false;
    int allocations = 0;
    for (const std::string& line : lines) {
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string_view key = trim(std::string_view(line).substr(0, eq));
        std::string_view value = trim(std::string_view(line).substr(eq + 1));
        access_rule rule{};
        if (iequals(key, "Allow"))
            rule.type = ACCESS_ALLOW;
        else if (iequals(key, "Deny"))
            rule.type = ACCESS_DENY;
        else {
            log("[Access] Bad configuration entry ignored: \"" + std::string(key) + "\"");
            continue;
        }
        if (value.empty()) continue;
        switch (parse_value(value, rule)) {
        case value_error::address:
            log("[Access] Bad ipv4 address specification");
            bad = true;
            continue;
        case value_error::subnet:
            log("[Access] Bad ipv4 subnet specification");
            bad = true;
            continue;
        case value_error::none: break;
        }
        try {
            if (allocations++ == access_fail_alloc_at) throw std::bad_alloc();
            list.rules.push_back(rule);
        } catch (const std::bad_alloc&) {
            log("[Access] Memory allocation failed");
            bad = true;
            break;
        }
    }
    if (bad) return local_only(log);
    if (list.rules.empty()) {
        log("[Access] Warning: no access rules, every host is admitted");
        return list;
    }
    list.mode = access_mode::rules;
    return list;
}

access_list access_too_large(const access_log_fn& log) {
    log("[Access] Section too large (more than 8192 bytes)");
    return local_only(log);
}

int access_check(const access_list& list, uint32_t peer) {
    switch (list.mode) {
    case access_mode::open: return 0;
    case access_mode::local_only: return peer == kLoopback ? 0 : -1;
    case access_mode::rules: break;
    }
    int allow = -1, deny = -1;
    for (const access_rule& r : list.rules) {
        if ((peer & r.mask) != r.address) continue;
        int& best = r.type == ACCESS_ALLOW ? allow : deny;
        if (r.weight > best) best = r.weight;
    }
    return allow > deny ? 0 : -1;
}
