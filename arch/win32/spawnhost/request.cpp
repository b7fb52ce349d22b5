// Start-server requests: framing, parsing and the command lines built from them.
#include "arch/win32/spawnhost/request.h"

frame_check srv_check_length(uint32_t length, uint32_t maxsize) {
    // Example: with maxsize 1023, length 1024 is too_long; length 3 cannot even hold the length
    // word and is too_short; length 4 passes with an empty body.
    if (length > maxsize) return frame_check::too_long;
    if (length < 4) return frame_check::too_short;
    return frame_check::ok;
}

namespace {

std::string c_string(const unsigned char* p, size_t n) {
    size_t len = 0;
    while (len < n && p[len]) len++;
    return std::string(reinterpret_cast<const char*>(p), len);
}

// Splits off the text up to the first blank; the rest follows that blank.
std::string take_word(std::string_view& s, bool* had_blank = nullptr) {
    size_t blank = s.find(' ');
    if (had_blank) *had_blank = blank != std::string_view::npos;
    std::string word(s.substr(0, blank));
    // With no blank the whole text becomes the word and s is left empty, so every later field
    // comes back empty.
    s = blank == std::string_view::npos ? std::string_view() : s.substr(blank + 1);
    return word;
}

} // namespace

srv_request srv_parse_packet(const unsigned char* body, size_t n) {
    srv_request r;
    // Example: body "RUN\0notepad\0" gives type "RUN" and data "notepad"; a body of 3 bytes gives
    // only a type, and data stays empty.
    r.type = c_string(body, n < kTypeSize ? n : kTypeSize);
    if (n > kTypeSize) r.data = c_string(body + kTypeSize, n - kTypeSize);
    return r;
}

dlg_parts dlg_split(std::string_view data) {
    dlg_parts p;
    p.hostport = take_word(data);
    p.app = take_word(data);
    p.rest = std::string(data);
    return p;
}

bool formhost_format_ok(std::string_view fmt, int nargs) {
    int used = 0;
    for (size_t i = 0; i < fmt.size(); i++) {
        if (fmt[i] != '%') continue;
        // A lone '%' at the end is refused, so an accepted format never ends in half a conversion.
        if (i + 1 >= fmt.size()) return false;
        char c = fmt[++i];
        if (c == 's')
            used++;
        else if (c != '%')
            return false;
    }
    // Fewer "%s" than nargs is accepted; unused arguments are just not placed.
    return used <= nargs;
}

void append_cut(std::string& s, std::string_view text, size_t limit) {
    if (s.size() >= limit) return;
    // Example: with s at 1020 characters and limit 1023, only the first 3 characters of text are
    // added.
    s.append(text.substr(0, limit - s.size()));
}

std::string format_command(std::string_view fmt, const std::string* args, int nargs) {
    std::string out;
    int next = 0;
    for (size_t i = 0; i < fmt.size(); i++) {
        if (fmt[i] == '%' && i + 1 < fmt.size()) {
            char c = fmt[++i];
            // A "%s" past nargs expands to nothing and any other pair after '%' is dropped whole;
            // dlg_command checks the format with formhost_format_ok first, so its calls never
            // reach these cases.
            if (c == 's' && next < nargs)
                append_cut(out, args[next++], kMaxCommand);
            else if (c == '%')
                append_cut(out, "%", kMaxCommand);
            continue;
        }
        append_cut(out, fmt.substr(i, 1), kMaxCommand);
    }
    return out;
}

std::string dlg_command(const std::string& formhost, const std::string& formhostx,
                        const dlg_parts& parts, const std::string& arguments) {
    std::string cmd;
    if (!formhostx.empty()) {
        if (!formhost_format_ok(formhostx, 2)) return "";
        // With FormHostX the first "%s" gets an empty string and the second gets host:port.
        const std::string args[2] = {"", parts.hostport};
        cmd = format_command(formhostx, args, 2);
    } else {
        if (!formhost_format_ok(formhost, 1)) return "";
        cmd = format_command(formhost, &parts.hostport, 1);
    }
    // Example: format "prog %s", data "h:7000 app x y" and empty arguments give "prog h:7000
    // -config app x y".
    if (!parts.app.empty()) {
        append_cut(cmd, " -config ", kMaxCommand);
        append_cut(cmd, parts.app, kMaxCommand);
    }
    if (!parts.rest.empty()) {
        append_cut(cmd, " ", kMaxCommand);
        append_cut(cmd, parts.rest, kMaxCommand);
    }
    if (!arguments.empty()) {
        append_cut(cmd, " ", kMaxCommand);
        append_cut(cmd, arguments, kMaxCommand);
    }
    return cmd;
}

dde_parts dde_split(std::string_view data) {
    dde_parts p;
    p.module = take_word(data);
    p.topic = take_word(data);
    p.action = take_word(data);
    p.rest = std::string(data);
    return p;
}

poke_parts poke_split(std::string_view rest) {
    poke_parts p;
    p.item = take_word(rest);
    p.value = std::string(rest);
    return p;
}

long dde_timeout_value(std::string_view word) {
    // Read as a decimal number with an optional sign, like atoi; junk after it is ignored.
    size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '-' || word[i] == '+')) negative = word[i++] == '-';
    long long v = 0;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; i++) {
        v = v * 10 + (word[i] - '0');
        // Clamped at 2147483647, so a long digit string cannot overflow v and the result fits a
        // 32-bit long.
        if (v > 0x7FFFFFFF) v = 0x7FFFFFFF;
    }
    // Any negative number gives -1, whatever its size; "-0" leaves v at 0 and gets the default
    // below.
    if (negative && v > 0) return -1;
    if (v == 0) return kDefaultDdeTimeout;
    return long(v);
}
