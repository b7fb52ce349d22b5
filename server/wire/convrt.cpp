// Protocol conversion: the request decoder (payload words and string heap into the request
// record) and the reply encoder (reply record into payload words and heap), with the code
// names. One layout table per direction says which words each code uses and what they hold;
// the decoder, the encoder and the two traces read them. Every word is read and written on
// its own in network order; nothing depends on the layout of a host structure.
#include "server/wire/convrt.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "server/wire/bind.h"
#include "server/wire/wirelog.h"

namespace {

constexpr const char* kModule = "convrt.cpp";

// What the words of a field hold.
enum class word_kind : uint8_t {
    end,         // past the layout's last field
    integer,     // a number
    string,      // a 1-based heap offset; 0 is the empty string
    value,       // a wire type, then an INT's number or a STRING's offset (two words)
    arg_count,   // the count of the arguments that follow: outside 0..8 a bad packet
    arguments,   // values (two words each): the first count are read, the rest stay VOID
    label_count, // the count of the labels that follow: 0 or less takes none, above 5 cut
    labels,      // five string offsets: the first count are read, the rest are empty
};

// Where a request field lives in the record: the pointer that its kind uses (a list's
// first element for arguments and labels).
struct request_place {
    int32_t* integer = nullptr;
    const char** string = nullptr;
    drv_value* value = nullptr;
};

constexpr request_place place_of(int32_t& i) {
    return {&i, nullptr, nullptr};
}
constexpr request_place place_of(const char*& s) {
    return {nullptr, &s, nullptr};
}
constexpr request_place place_of(const char* (&s)[kWireMaxButtons]) {
    return {nullptr, s, nullptr};
}
constexpr request_place place_of(drv_value& v) {
    return {nullptr, nullptr, &v};
}
constexpr request_place place_of(drv_value (&v)[kWireMaxArgs]) {
    return {nullptr, nullptr, v};
}

// A field of a request. The trace line of a field is its label and its value; a value has a
// line for its type and one for its datum, and a list element's lines start with the name
// and the index ("rule.argv[0].type  = INT").
struct request_field {
    word_kind what = word_kind::end;
    int word = 0; // its first word
    request_place (*at)(drv_request&) = nullptr;
    const char* name = nullptr;   // in the reasons of a bad packet
    const char* label = nullptr;  // before the value, or before a value's type
    const char* label2 = nullptr; // before a value's datum
};

struct request_layout {
    int32_t code;
    const char* name;
    request_field fields[10]; // in word order, the order of decoding and of the trace
};

#define AT(member) [](drv_request& r) { return place_of(r.member); }

constexpr request_field kObjPath = {word_kind::string, 3, AT(obj.path), "obj.path", "obj.path = "};

constexpr request_layout kRequests[] = {
    {PKDRV_STOP, "PKDRV_STOP", {}},
    {PKDRV_DEBUG,
     "PKDRV_DEBUG",
     {{word_kind::integer, 3, AT(debug.level), "debug.level", "debug.level = "}}},
    {PKDRV_NEW,
     "PKDRV_NEW",
     {{word_kind::string, 3, AT(create.path), "create.path", "create.path    = "},
      {word_kind::string, 4, AT(create.classnm), "create.classnm", "create.classnm = "}}},
    {PKDRV_DEL, "PKDRV_DEL", {kObjPath}},
    {PKDRV_SET,
     "PKDRV_SET",
     {{word_kind::string, 3, AT(set.path), "set.path", "set.path = "},
      {word_kind::value, 4, AT(set.value), "set.value", "data.type = ", "data.value= "}}},
    {PKDRV_GET, "PKDRV_GET", {kObjPath}},
    {PKDRV_LOAD, "PKDRV_LOAD", {{word_kind::string, 3, AT(load.fname), "load.fname", "fname = "}}},
    {PKDRV_DRAW, "PKDRV_DRAW", {kObjPath}},
    {PKDRV_DO, "PKDRV_DO", {kObjPath}},
    {PKDRV_POPUP,
     "PKDRV_POPUP",
     {{word_kind::integer, 3, AT(popup.style), "popup.style", "popup.style     = "},
      {word_kind::integer, 4, AT(popup.btn_style), "popup.btn_style", "popup.btn_style = "},
      {word_kind::string, 5, AT(popup.parent), "popup.parent", "popup.parent    = "},
      {word_kind::integer, 6, AT(popup.x), "popup.x", "popup.x         = "},
      {word_kind::integer, 7, AT(popup.y), "popup.y", "popup.y         = "},
      {word_kind::string, 8, AT(popup.title), "popup.title", "popup.title     = "},
      {word_kind::string, 9, AT(popup.text), "popup.text", "popup.text      = "},
      {word_kind::label_count, 10, AT(popup.btn_cnt), "popup.btn_cnt", "popup.btn_cnt   = "},
      {word_kind::labels, 11, AT(popup.btn), "popup.btn", "    = "},
      {word_kind::integer, 16, AT(popup.def_btn), "popup.def_btn", "popup.def_btn   = "}}},
    {PKDRV_RULE,
     "PKDRV_RULE",
     {{word_kind::string, 3, AT(rule.name), "rule.name", "rule.name = "},
      {word_kind::string, 4, AT(rule.path), "rule.path", "rule.path = "},
      {word_kind::arg_count, 5, AT(rule.argc), "rule.argc", "rule.argc = "},
      {word_kind::arguments, 6, AT(rule.argv), "rule.argv", ".type  = ", ".value = "}}},
    {PKDRV_FUNC,
     "PKDRV_FUNC",
     {{word_kind::string, 3, AT(func.name), "func.name", "func.name = "},
      {word_kind::arg_count, 4, AT(func.argc), "func.argc", "func.argc = "},
      {word_kind::arguments, 5, AT(func.argv), "func.argv", ".type  = ", ".value = "}}},
    {PKDRV_ASYNC,
     "PKDRV_ASYNC",
     {{word_kind::integer, 3, AT(async.mode), "async.mode", "async.mode = "}}},
    {PKDRV_HELP, "PKDRV_HELP", {{word_kind::string, 3, AT(help.tag), "help.tag", "help.tag = "}}},
};

#undef AT

// Every request field reaches the place that its kind fills.
consteval bool places_match() {
    drv_request r;
    for (const request_layout& l : kRequests)
        for (const request_field& f : l.fields) {
            request_place at = f.at ? f.at(r) : request_place{};
            switch (f.what) {
            case word_kind::end: break;
            case word_kind::string:
            case word_kind::labels:
                if (!at.string) return false;
                break;
            case word_kind::value:
            case word_kind::arguments:
                if (!at.value) return false;
                break;
            default:
                if (!at.integer) return false;
            }
        }
    return true;
}
static_assert(places_match());

// A field of a reply: the member that fills its words. A value's name is what its bad type
// is called in the log.
struct reply_field {
    word_kind what = word_kind::end; // integer, string or value
    int word = 0;
    int32_t drv_reply::*integer = nullptr;
    const char* drv_reply::*string = nullptr;
    const char* label = nullptr;  // trace: before the value, or before a value's type
    const char* label2 = nullptr; // trace: before a value's datum
    const char* name = nullptr;
};

constexpr reply_field reply_int(int word, int32_t drv_reply::*member, const char* label) {
    return {word_kind::integer, word, member, nullptr, label};
}
constexpr reply_field reply_string(int word, const char* drv_reply::*member, const char* label) {
    return {word_kind::string, word, nullptr, member, label};
}
// The reply's value, in words 4 and 5.
constexpr reply_field reply_value(const char* name, const char* label, const char* label2) {
    return {word_kind::value, 4, nullptr, nullptr, label, label2, name};
}

struct reply_layout {
    int32_t code;
    const char* name;
    reply_field fields[3]; // in word order, the order of encoding and of the trace
};

constexpr reply_layout kReplies[] = {
    {PKDRV_STATUS, "PKDRV_STATUS", {reply_int(3, &drv_reply::iv, "status.iv = ")}},
    {PKDRV_GET,
     "PKDRV_GET",
     {reply_int(3, &drv_reply::iv, "st_get.iv       = "),
      reply_value("VALUE", "st_get.val.type = ", "st_get.val      = ")}},
    {PKDRV_LOAD, "PKDRV_LOAD", {reply_int(3, &drv_reply::iv, "st_load.iv = ")}},
    {PKDRV_DO,
     "PKDRV_DO",
     {reply_int(3, &drv_reply::iv, "st_do.iv   = "),
      reply_int(4, &drv_reply::rule, "st_do.rule = "),
      reply_string(5, &drv_reply::path, "st_do.path = ")}},
    {PKDRV_POPUP,
     "PKDRV_POPUP",
     {reply_int(3, &drv_reply::iv, "st_popup.iv  = "),
      reply_int(4, &drv_reply::btn, "st_popup.btn = ")}},
    {PKDRV_RULE,
     "PKDRV_RULE",
     {reply_int(3, &drv_reply::iv, "st_rule.iv        = "),
      reply_value("rVALUE", "st_rule.rval.type = ", "st_rule.rval      = ")}},
    {PKDRV_FUNC,
     "PKDRV_FUNC",
     {reply_int(3, &drv_reply::iv, "st_func.iv        = "),
      reply_value("rVALUE", "st_func.rval.type = ", "st_func.rval      = ")}},
    {PKDRV_ASYNC, "PKDRV_ASYNC", {reply_int(3, &drv_reply::iv, "st_async.mode = ")}},
};

template <typename Layout, size_t N>
const Layout* find_layout(const Layout (&table)[N], int32_t code) {
    for (const Layout& l : table)
        if (l.code == code) return &l;
    return nullptr;
}

const char* type_name(int32_t type) {
    switch (type) {
    case WIRE_VOID: return "VOID";
    case WIRE_INT: return "INT";
    case WIRE_STRING: return "STRING";
    default: return "?";
    }
}

// A value's two trace lines (level 3); prefix names a list element, else it is empty.
void trace_value(const char* prefix, const char* label, const char* label2, const drv_value& v) {
    wire_log(3, "%s%s%s", prefix, label, type_name(v.type));
    if (v.type == WIRE_INT) wire_log(3, "%s%s%ld", prefix, label2, static_cast<long>(v.integer));
    if (v.type == WIRE_STRING) wire_log(3, "%s%s%s", prefix, label2, v.string ? v.string : "");
}

// ---- decoding ----

// One request being decoded: the packet's words, its heap and the first reason it is bad.
struct ntoh_ctx {
    const unsigned char* payload;
    uint32_t heap; // heap bytes received
    drv_request& r;

    int32_t word(int i) const { return static_cast<int32_t>(wire_get32(payload + 4 * i)); }

#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    void
    bad(const char* fmt, ...) {
        if (r.status == drv_decoded::bad_packet) return; // the first reason is kept
        r.status = drv_decoded::bad_packet;
        va_list ap;
        va_start(ap, fmt);
        std::vsnprintf(r.error, sizeof r.error, fmt, ap);
        va_end(ap);
    }

    // The string at the 1-based heap offset in word w; offset 0 is the empty string. Every
    // string ends inside the packet: a NUL follows the received payload.
    const char* string(int w, const char* field) {
        int32_t off = word(w);
        if (off == 0) return "";
        if (off < 0 || static_cast<uint32_t>(off) > heap) {
            bad("%s: string offset %ld outside the heap of %lu bytes", field,
                static_cast<long>(off), static_cast<unsigned long>(heap));
            return "";
        }
        return reinterpret_cast<const char*>(payload + kWireFixed + off - 1);
    }

    // A value in words w (type) and w + 1 (datum); a type of no wire kind becomes VOID.
    drv_value value(int w, const char* req, const char* field) {
        drv_value v;
        int32_t type = word(w);
        switch (type) {
        case WIRE_VOID: break;
        case WIRE_INT:
            v.type = WIRE_INT;
            v.integer = word(w + 1);
            break;
        case WIRE_STRING:
            v.type = WIRE_STRING;
            v.string = string(w + 1, field);
            break;
        default: wire_log(0, "%s: Bad VALUE type = %ld", req, static_cast<long>(type)); break;
        }
        return v;
    }

    // The count of a list: what is kept of it.
    int32_t count(const request_field& f) {
        int32_t n = word(f.word);
        if (f.what == word_kind::arg_count) {
            if (n >= 0 && n <= kWireMaxArgs) return n;
            bad("%s = %ld outside 0..%d", f.name, static_cast<long>(n), kWireMaxArgs);
            return 0;
        }
        return n < 0 ? 0 : n > kWireMaxButtons ? kWireMaxButtons : n;
    }

    void decode(const request_layout& l) {
        int32_t n = 0; // the count of the list that follows
        char element[32];
        for (const request_field& f : l.fields) {
            if (f.what == word_kind::end) break;
            request_place at = f.at(r);
            switch (f.what) {
            case word_kind::end: break;
            case word_kind::integer: *at.integer = word(f.word); break;
            case word_kind::string: *at.string = string(f.word, f.name); break;
            case word_kind::value: *at.value = value(f.word, l.name, f.name); break;
            case word_kind::arg_count:
            case word_kind::label_count: *at.integer = n = count(f); break;
            case word_kind::arguments:
                for (int i = 0; i < n; ++i) {
                    std::snprintf(element, sizeof element, "%s[%d]", f.name, i);
                    at.value[i] = value(f.word + 2 * i, l.name, element);
                }
                break;
            case word_kind::labels:
                for (int i = 0; i < kWireMaxButtons; ++i) {
                    std::snprintf(element, sizeof element, "%s[%d]", f.name, i);
                    at.string[i] = i < n ? string(f.word + i, element) : "";
                }
                break;
            }
        }
    }
};

// The decoded request, one line per field (level 3).
void trace_request(const request_layout& l, drv_request& r) {
    wire_log(3, "req = %s", l.name);
    int32_t n = 0; // the count of the list that follows
    char element[32];
    for (const request_field& f : l.fields) {
        if (f.what == word_kind::end) break;
        request_place at = f.at(r);
        switch (f.what) {
        case word_kind::end: break;
        case word_kind::integer:
        case word_kind::arg_count:
        case word_kind::label_count:
            n = *at.integer;
            wire_log(3, "%s%ld", f.label, static_cast<long>(n));
            break;
        case word_kind::string: wire_log(3, "%s%s", f.label, *at.string); break;
        case word_kind::value: trace_value("", f.label, f.label2, *at.value); break;
        case word_kind::arguments:
        case word_kind::labels:
            for (int i = 0; i < n; ++i) {
                std::snprintf(element, sizeof element, "%s[%d]", f.name, i);
                if (f.what == word_kind::arguments)
                    trace_value(element, f.label, f.label2, at.value[i]);
                else
                    wire_log(3, "%s%s%s", element, f.label, at.string[i]);
            }
            break;
        }
    }
}

// ---- encoding ----

void put_word(drv_packet& p, int i, int32_t v) {
    wire_put32(p.payload + 4 * i, static_cast<uint32_t>(v));
}

// A string into word w; a full heap sets client error 610 and leaves the word 0.
void put_string(drv_packet& p, int w, const char* s, const char* reply) {
    uint32_t off = hton_string(p, s);
    if (off == 0) {
        p.client_error = kWireHeapFull;
        wire_log(1, "drv_hton(): %s: Memory overflow", reply);
    }
    put_word(p, w, static_cast<int32_t>(off));
}

// A value into words w (type) and w + 1 (datum); a type of no wire kind sets 611.
void put_value(drv_packet& p, int w, const drv_value& v, const char* reply, const char* kind) {
    switch (v.type) {
    case WIRE_VOID: break;
    case WIRE_INT:
        put_word(p, w, WIRE_INT);
        put_word(p, w + 1, v.integer);
        break;
    case WIRE_STRING:
        put_word(p, w, WIRE_STRING);
        put_string(p, w + 1, v.string, reply);
        break;
    default:
        p.client_error = kWireBadType;
        wire_log(0, "drv_hton(): %s: Bad %s type (0x%02x)", reply, kind,
                 static_cast<unsigned>(v.type));
        break;
    }
}

void encode(const reply_layout& l, const drv_reply& r, drv_packet& p) {
    for (const reply_field& f : l.fields) {
        switch (f.what) {
        case word_kind::integer: put_word(p, f.word, r.*f.integer); break;
        case word_kind::string: put_string(p, f.word, r.*f.string, l.name); break;
        case word_kind::value: put_value(p, f.word, r.value, l.name, f.name); break;
        default: return;
        }
    }
}

// The reply, one line per field (level 3).
void trace_reply(const reply_layout& l, const drv_reply& r, int32_t client_error) {
    wire_log(3, "res = %s", l.name);
    for (const reply_field& f : l.fields) {
        if (f.what == word_kind::integer)
            wire_log(3, "%s%ld", f.label, static_cast<long>(r.*f.integer));
        else if (f.what == word_kind::string)
            wire_log(3, "%s%s", f.label, r.*f.string ? r.*f.string : "");
        else if (f.what == word_kind::value)
            trace_value("", f.label, f.label2, r.value);
    }
    if (client_error) wire_log(3, "client error = %ld", static_cast<long>(client_error));
}

} // namespace

const char* pkdrv_name(int32_t code) {
    if (const request_layout* l = find_layout(kRequests, code)) return l->name;
    if (const reply_layout* l = find_layout(kReplies, code)) return l->name;
    return nullptr;
}

bool pkdrv_is_request(int32_t code) {
    return find_layout(kRequests, code) != nullptr;
}

drv_decoded drv_ntoh(drv_packet& p, drv_request& r) {
    wire_log(3, "drv_ntoh(), file %s, line %d", kModule, __LINE__);
    r = drv_request{};
    if (!p.payload || p.length > p.capacity) {
        r.status = drv_decoded::bad_packet;
        std::snprintf(r.error, sizeof r.error, "payload of %lu bytes exceeds the packet size %lu",
                      static_cast<unsigned long>(p.length), static_cast<unsigned long>(p.capacity));
        wire_log(0, "drv_ntoh(): bad packet, %s", r.error);
        return r.status;
    }

    // Fixed words that did not arrive read as 0, and a NUL ends the heap's last string.
    unsigned char* payload = p.payload;
    uint32_t heap = p.length > kWireFixed ? p.length - kWireFixed : 0;
    uint32_t end = p.length > kWireFixed ? p.length : kWireFixed;
    std::memset(payload + p.length, 0, end - p.length + 1);

    ntoh_ctx c{payload, heap, r};
    p.client_error = c.word(1);
    r.code = c.word(2);
    if (p.client_error != 0) {
        wire_log(3, "client error = %ld", static_cast<long>(p.client_error));
        r.status = drv_decoded::client_error;
        std::snprintf(r.error, sizeof r.error, "client error = %ld",
                      static_cast<long>(p.client_error));
        return r.status;
    }
    const request_layout* layout = find_layout(kRequests, r.code);
    if (!layout) {
        wire_log(0, "bad req = %ld", static_cast<long>(r.code));
        r.status = drv_decoded::unknown_code;
        return r.status;
    }

    r.status = drv_decoded::ok;
    c.decode(*layout);
    if (r.status != drv_decoded::ok) {
        // Nothing of a bad packet is kept but its code and the reason.
        drv_request bad;
        bad.code = r.code;
        bad.status = r.status;
        std::memcpy(bad.error, r.error, sizeof bad.error);
        r = bad;
        wire_log(0, "drv_ntoh(): bad packet, %s", r.error);
        return r.status;
    }
    charset_to_local(payload + kWireFixed, heap);
    if (wire_log_on(3)) trace_request(*layout, r);
    return r.status;
}

void hton_reset(drv_packet& p) {
    std::memset(p.payload, 0, kWireFixed);
    p.length = kWireFixed;
    p.client_error = 0;
}

uint32_t heap_alloc(drv_packet& p, size_t n) {
    uint64_t used = p.length - kWireFixed;
    uint64_t grown = used + ((uint64_t(n) + 3) & ~uint64_t(3));
    if (n == 0 || grown > kWireMaxHeap || grown > p.capacity) return 0;
    p.length = kWireFixed + static_cast<uint32_t>(grown);
    return static_cast<uint32_t>(used) + 1;
}

uint32_t hton_string(drv_packet& p, const char* s) {
    if (!s) s = "";
    size_t len = std::strlen(s);
    uint32_t before = p.length;
    uint32_t off = heap_alloc(p, len + 1);
    if (off == 0) return 0;
    unsigned char* dst = p.payload + kWireFixed + off - 1;
    const unsigned char* b = charset_current().to_wire;
    for (size_t i = 0; i < len; ++i) dst[i] = b[static_cast<unsigned char>(s[i])];
    // The NUL and the padding up to the next 4-byte boundary.
    std::memset(dst + len, 0, p.length - before - len);
    return off;
}

void hton_finish(drv_packet& p) {
    put_word(p, 0, static_cast<int32_t>(p.length));
    put_word(p, 1, p.client_error);
}

bool drv_hton(const drv_reply& r, drv_packet& p) {
    wire_log(3, "drv_hton(), file %s, line %d", kModule, __LINE__);
    if (!p.payload) return false;
    hton_reset(p);
    put_word(p, 2, r.code);
    const reply_layout* layout = find_layout(kReplies, r.code);
    if (!layout) {
        wire_log(0, "drv_hton(): Bad PKDRV call");
        p.length = 0;
        return false;
    }
    encode(*layout, r, p);
    hton_finish(p);
    if (wire_log_on(3)) trace_reply(*layout, r, p.client_error);
    return true;
}
