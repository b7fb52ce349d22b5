// Protocol conversion: the request decoder (payload words and string heap into the request
// record) and the reply encoder (reply record into payload words and heap), with the code
// names. Every word is read and written on its own in network order; nothing depends on
// the layout of a host structure.
#include "server/convrt.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "server/bind.h"
#include "server/wirelog.h"

namespace {

// Names the source file in the entry traces of drv_ntoh and drv_hton.
constexpr const char* kModule = "convrt.cpp";

// One known code with its printable name; request is false for a code that only appears in
// replies.
struct code_row {
    int32_t code;
    const char* name;
    bool request;
};

// PKDRV_STATUS is the only row with request false, so drv_ntoh rejects it as a request while
// pkdrv_name still names it in reply traces.
constexpr code_row kCodes[] = {
    {PKDRV_STOP, "PKDRV_STOP", true},   {PKDRV_DEBUG, "PKDRV_DEBUG", true},
    {PKDRV_NEW, "PKDRV_NEW", true},     {PKDRV_DEL, "PKDRV_DEL", true},
    {PKDRV_SET, "PKDRV_SET", true},     {PKDRV_GET, "PKDRV_GET", true},
    {PKDRV_LOAD, "PKDRV_LOAD", true},   {PKDRV_DRAW, "PKDRV_DRAW", true},
    {PKDRV_DO, "PKDRV_DO", true},       {PKDRV_STATUS, "PKDRV_STATUS", false},
    {PKDRV_POPUP, "PKDRV_POPUP", true}, {PKDRV_RULE, "PKDRV_RULE", true},
    {PKDRV_FUNC, "PKDRV_FUNC", true},   {PKDRV_ASYNC, "PKDRV_ASYNC", true},
    {PKDRV_HELP, "PKDRV_HELP", true},
};

// Linear search that returns the first row with an equal code, or nullptr for any code not listed;
// both pkdrv_name and pkdrv_is_request go through it.
const code_row* find_code(int32_t code) {
    for (const code_row& row : kCodes)
        if (row.code == code) return &row;
    return nullptr;
}

// Used only by the level-3 traces; any type outside the three wire kinds prints as "?".
const char* type_name(int32_t type) {
    switch (type) {
    case WIRE_VOID: return "VOID";
    case WIRE_INT: return "INT";
    case WIRE_STRING: return "STRING";
    default: return "?";
    }
}

// ---- decoding ----

// One request being decoded: the packet's words, its heap and the first reason it is bad.
struct ntoh_ctx {
    // Word i is the 4 bytes at offset 4 * i; the heap starts kWireFixed bytes in.
    const unsigned char* payload;
    uint32_t heap; // heap bytes received
    // The request being filled; bad() writes its status and error text.
    drv_request& r;

    // For example, word(2) reads bytes 8..11, the request code. Fixed words that did not arrive
    // read as 0 because drv_ntoh cleared them first.
    int32_t word(int i) const { return static_cast<int32_t>(wire_get32(payload + 4 * i)); }

#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    void
    bad(const char* fmt, ...) {
        // Decoding goes on after a bad field, but later reasons never overwrite the first;
        // vsnprintf cuts the text to the size of r.error.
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
        // With a heap of 10 bytes, offset 1 points at the first heap byte and offset 10 at the
        // last, whose string ends at the NUL drv_ntoh wrote after the heap; 11 or a negative
        // offset is bad.
        int32_t off = word(w);
        if (off == 0) return "";
        if (off < 0 || static_cast<uint32_t>(off) > heap) {
            bad("%s: string offset %ld outside the heap of %lu bytes", field,
                static_cast<long>(off), static_cast<unsigned long>(heap));
            return "";
        }
        // The result points into the packet and is not copied, so it is only usable while the
        // payload buffer keeps this packet.
        return reinterpret_cast<const char*>(payload + kWireFixed + off - 1);
    }

    // A value in words w (type) and w + 1 (datum); a type of no wire kind becomes VOID.
    drv_value value(int w, const char* req, const char* field) {
        // v starts default-built, and that is what the VOID case and any unknown type return.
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
        // An unknown type is only logged; it does not set bad_packet, so the request can still
        // decode as ok.
        default: wire_log(0, "%s: Bad VALUE type = %ld", req, static_cast<long>(type)); break;
        }
        return v;
    }

    // Argument pairs from word w on: only the first argc (0..8) are read, the rest are VOID.
    int32_t arguments(int32_t argc, int w, drv_value* argv, const char* req, const char* what) {
        // An argc out of range makes the packet bad and reports zero arguments, so no argv word is
        // read.
        if (argc < 0 || argc > kWireMaxArgs) {
            bad("%s.argc = %ld outside 0..%d", what, static_cast<long>(argc), kWireMaxArgs);
            return 0;
        }
        char field[32];
        for (int i = 0; i < argc; ++i) {
            // Gives a name such as "rule.argv[1]" so a bad string offset reports which argument it
            // was in.
            std::snprintf(field, sizeof field, "%s.argv[%d]", what, i);
            // Each argument takes two words: for PKDRV_RULE, argc is word 5, argv[0] words 6 and
            // 7, argv[1] words 8 and 9.
            argv[i] = value(w + 2 * i, req, field);
        }
        return argc;
    }

    void popup() {
        auto& p = r.popup;
        p.style = word(3);
        p.btn_style = word(4);
        p.parent = string(5, "popup.parent");
        p.x = word(6);
        p.y = word(7);
        p.title = string(8, "popup.title");
        p.text = string(9, "popup.text");
        // A negative count is bad and becomes 0; a count above kWireMaxButtons is cut to
        // kWireMaxButtons without an error.
        int32_t count = word(10);
        if (count < 0) bad("popup.btn_cnt = %ld is negative", static_cast<long>(count));
        p.btn_cnt = count < 0 ? 0 : count > kWireMaxButtons ? kWireMaxButtons : count;
        static const char* const kFields[kWireMaxButtons] = {
            "popup.btn[0]", "popup.btn[1]", "popup.btn[2]", "popup.btn[3]", "popup.btn[4]"};
        // Slots past btn_cnt become "" without their words being read, so whatever they hold
        // cannot make the packet bad.
        for (int i = 0; i < kWireMaxButtons; ++i)
            p.btn[i] = i < p.btn_cnt ? string(11 + i, kFields[i]) : "";
        // Read from word 16 whatever btn_cnt is, and not checked against it.
        p.def_btn = word(16);
    }

    void decode() {
        // Words 0..2 (length, client error, code) are handled by drv_ntoh, so each body starts at
        // word 3. From drv_ntoh the default case is never reached, as unknown codes were rejected
        // before; PKDRV_STOP has no body.
        switch (r.code) {
        case PKDRV_STOP: break;
        case PKDRV_DEBUG: r.debug.level = word(3); break;
        case PKDRV_NEW:
            r.create.path = string(3, "create.path");
            r.create.classnm = string(4, "create.classnm");
            break;
        case PKDRV_DEL:
        case PKDRV_GET:
        case PKDRV_DRAW:
        case PKDRV_DO: r.obj.path = string(3, "obj.path"); break;
        case PKDRV_LOAD: r.load.fname = string(3, "load.fname"); break;
        case PKDRV_SET:
            r.set.path = string(3, "set.path");
            r.set.value = value(4, "PKDRV_SET", "set.value");
            break;
        case PKDRV_POPUP: popup(); break;
        case PKDRV_RULE:
            r.rule.name = string(3, "rule.name");
            r.rule.path = string(4, "rule.path");
            r.rule.argc = arguments(word(5), 6, r.rule.argv, "PKDRV_RULE", "rule");
            break;
        case PKDRV_FUNC:
            r.func.name = string(3, "func.name");
            r.func.argc = arguments(word(4), 5, r.func.argv, "PKDRV_FUNC", "func");
            break;
        case PKDRV_ASYNC: r.async.mode = word(3); break;
        case PKDRV_HELP: r.help.tag = string(3, "help.tag"); break;
        default: break;
        }
    }
};

// A VOID value prints only its type.
void trace_value(const char* prefix, const drv_value& v) {
    wire_log(3, "%s.type  = %s", prefix, type_name(v.type));
    if (v.type == WIRE_INT) wire_log(3, "%s.value = %ld", prefix, static_cast<long>(v.integer));
    if (v.type == WIRE_STRING) wire_log(3, "%s.value = %s", prefix, v.string);
}

// argc was already limited to 0..kWireMaxArgs by arguments(), so argv holds that many values.
void trace_arguments(const char* what, int32_t argc, const drv_value* argv) {
    wire_log(3, "%s.argc = %d", what, static_cast<int>(argc));
    char prefix[32];
    for (int i = 0; i < argc; ++i) {
        std::snprintf(prefix, sizeof prefix, "%s.argv[%d]", what, i);
        trace_value(prefix, argv[i]);
    }
}

// The decoded request, one line per field (level 3).
void trace_request(const drv_request& r) {
    // pkdrv_name is not null here because drv_ntoh traces only codes that passed pkdrv_is_request.
    wire_log(3, "req = %s", pkdrv_name(r.code));
    switch (r.code) {
    case PKDRV_DEBUG: wire_log(3, "debug.level = %d", static_cast<int>(r.debug.level)); break;
    case PKDRV_NEW:
        wire_log(3, "create.path    = %s", r.create.path);
        wire_log(3, "create.classnm = %s", r.create.classnm);
        break;
    case PKDRV_DEL:
    case PKDRV_GET:
    case PKDRV_DRAW:
    case PKDRV_DO: wire_log(3, "obj.path = %s", r.obj.path); break;
    case PKDRV_LOAD: wire_log(3, "fname = %s", r.load.fname); break;
    case PKDRV_SET:
        wire_log(3, "set.path = %s", r.set.path);
        wire_log(3, "data.type = %s", type_name(r.set.value.type));
        if (r.set.value.type == WIRE_INT)
            wire_log(3, "data.value= %ld", static_cast<long>(r.set.value.integer));
        if (r.set.value.type == WIRE_STRING) wire_log(3, "data.value= %s", r.set.value.string);
        break;
    case PKDRV_POPUP: {
        const auto& p = r.popup;
        wire_log(3, "popup.style     = %d", static_cast<int>(p.style));
        wire_log(3, "popup.btn_style = %d", static_cast<int>(p.btn_style));
        wire_log(3, "popup.parent    = %s", p.parent);
        wire_log(3, "popup.x         = %d", static_cast<int>(p.x));
        wire_log(3, "popup.y         = %d", static_cast<int>(p.y));
        wire_log(3, "popup.title     = %s", p.title);
        wire_log(3, "popup.text      = %s", p.text);
        wire_log(3, "popup.btn_cnt   = %d", static_cast<int>(p.btn_cnt));
        for (int i = 0; i < p.btn_cnt; ++i) wire_log(3, "popup.btn[%d]    = %s", i, p.btn[i]);
        wire_log(3, "popup.def_btn   = %d", static_cast<int>(p.def_btn));
        break;
    }
    case PKDRV_RULE:
        wire_log(3, "rule.name = %s", r.rule.name);
        wire_log(3, "rule.path = %s", r.rule.path);
        trace_arguments("rule", r.rule.argc, r.rule.argv);
        break;
    case PKDRV_FUNC:
        wire_log(3, "func.name = %s", r.func.name);
        trace_arguments("func", r.func.argc, r.func.argv);
        break;
    case PKDRV_ASYNC: wire_log(3, "async.mode = %d", static_cast<int>(r.async.mode)); break;
    case PKDRV_HELP: wire_log(3, "help.tag = %s", r.help.tag); break;
    default: break;
    }
}

// ---- encoding ----

void put_word(drv_packet& p, int i, int32_t v) {
    // The signed value is sent as its 32-bit pattern in network order.
    wire_put32(p.payload + 4 * i, static_cast<uint32_t>(v));
}

// A string into word w; a full heap sets client error 610 and leaves the word 0.
void put_string(drv_packet& p, int w, const char* s, const char* reply) {
    // hton_string gives every string, even "", at least one byte, so 0 can only mean a full heap.
    // client_error stays set until the next hton_reset, and hton_finish sends it in word 1.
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
    // VOID writes nothing: the type and datum words keep what hton_reset left.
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
        // A bad type does not stop the reply: drv_hton still returns true and the error goes out
        // in word 1.
        p.client_error = kWireBadType;
        wire_log(0, "drv_hton(): %s: Bad %s type (0x%02x)", reply, kind,
                 static_cast<unsigned>(v.type));
        break;
    }
}

void trace_reply_value(const char* prefix, const drv_value& v) {
    wire_log(3, "%s.type = %s", prefix, type_name(v.type));
    if (v.type == WIRE_INT) wire_log(3, "%s      = %ld", prefix, static_cast<long>(v.integer));
    // A null string is printed as empty.
    if (v.type == WIRE_STRING) wire_log(3, "%s      = %s", prefix, v.string ? v.string : "");
}

// The reply, one line per field (level 3).
void trace_reply(const drv_reply& r, int32_t client_error) {
    wire_log(3, "res = %s", pkdrv_name(r.code));
    switch (r.code) {
    case PKDRV_STATUS: wire_log(3, "status.iv = %d", static_cast<int>(r.iv)); break;
    case PKDRV_GET:
        wire_log(3, "st_get.iv       = %ld", static_cast<long>(r.iv));
        trace_reply_value("st_get.val", r.value);
        break;
    case PKDRV_LOAD: wire_log(3, "st_load.iv = %d", static_cast<int>(r.iv)); break;
    case PKDRV_DO:
        wire_log(3, "st_do.iv   = %d", static_cast<int>(r.iv));
        wire_log(3, "st_do.rule = %ld", static_cast<long>(r.rule));
        wire_log(3, "st_do.path = %s", r.path ? r.path : "");
        break;
    case PKDRV_POPUP:
        wire_log(3, "st_popup.iv  = %d", static_cast<int>(r.iv));
        wire_log(3, "st_popup.btn = %d", static_cast<int>(r.btn));
        break;
    case PKDRV_RULE:
        wire_log(3, "st_rule.iv        = %ld", static_cast<long>(r.iv));
        trace_reply_value("st_rule.rval", r.value);
        break;
    case PKDRV_FUNC:
        wire_log(3, "st_func.iv        = %ld", static_cast<long>(r.iv));
        trace_reply_value("st_func.rval", r.value);
        break;
    case PKDRV_ASYNC: wire_log(3, "st_async.mode = %d", static_cast<int>(r.iv)); break;
    default: break;
    }
    // The client error line appears only when it is nonzero.
    if (client_error) wire_log(3, "client error = %ld", static_cast<long>(client_error));
}

} // namespace

const char* pkdrv_name(int32_t code) {
    const code_row* row = find_code(code);
    // nullptr for any code not in kCodes.
    return row ? row->name : nullptr;
}

bool pkdrv_is_request(int32_t code) {
    const code_row* row = find_code(code);
    // True only for listed codes flagged as requests, so false for PKDRV_STATUS and every unknown
    // code.
    return row && row->request;
}

drv_decoded drv_ntoh(drv_packet& p, drv_request& r) {
    wire_log(3, "drv_ntoh(), file %s, line %d", kModule, __LINE__);
    // Cleared first so no return path leaves fields of an earlier request behind.
    r = drv_request{};
    // Checked before any byte of the payload is written.
    if (!p.payload || p.length > p.capacity) {
        r.status = drv_decoded::bad_packet;
        std::snprintf(r.error, sizeof r.error, "payload of %lu bytes exceeds the packet size %lu",
                      static_cast<unsigned long>(p.length), static_cast<unsigned long>(p.capacity));
        wire_log(0, "drv_ntoh(): bad packet, %s", r.error);
        return r.status;
    }

    // Fixed words that did not arrive read as 0, and a NUL ends the heap's last string.
    unsigned char* payload = p.payload;
    // With length kWireFixed + 10, heap is 10 and end is length, so one byte, the NUL after the
    // heap, is cleared; with a length short of kWireFixed, heap is 0 and every missing fixed byte
    // plus one more is cleared.
    uint32_t heap = p.length > kWireFixed ? p.length - kWireFixed : 0;
    uint32_t end = p.length > kWireFixed ? p.length : kWireFixed;
    std::memset(payload + p.length, 0, end - p.length + 1);

    ntoh_ctx c{payload, heap, r};
    // The client error is read before the code; a nonzero one ends decoding with status
    // client_error and the code is not checked.
    p.client_error = c.word(1);
    r.code = c.word(2);
    if (p.client_error != 0) {
        wire_log(3, "client error = %ld", static_cast<long>(p.client_error));
        r.status = drv_decoded::client_error;
        std::snprintf(r.error, sizeof r.error, "client error = %ld",
                      static_cast<long>(p.client_error));
        return r.status;
    }
    // An unknown or reply-only code gives unknown_code; r.error stays as the reset left it.
    if (!pkdrv_is_request(r.code)) {
        wire_log(0, "bad req = %ld", static_cast<long>(r.code));
        r.status = drv_decoded::unknown_code;
        return r.status;
    }

    r.status = drv_decoded::ok;
    c.decode();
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
    // Converts the heap in place after decoding; the string fields of r point into that heap and
    // so read the converted text. Only a good packet gets here.
    charset_to_local(payload + kWireFixed, heap);
    if (wire_log_on(3)) trace_request(r);
    return r.status;
}

void hton_reset(drv_packet& p) {
    // Clears the fixed words so any word a reply does not write goes out as zero; length
    // kWireFixed means an empty heap.
    std::memset(p.payload, 0, kWireFixed);
    p.length = kWireFixed;
    p.client_error = 0;
}

uint32_t heap_alloc(drv_packet& p, size_t n) {
    // Expects hton_reset to have run, so length is at least kWireFixed; 64-bit sums keep a huge n
    // from wrapping.
    uint64_t used = p.length - kWireFixed;
    // Sizes round up to 4: with 0 bytes used, n = 6 grows the heap to 8 and returns offset 1; a
    // following n = 3 grows it to 12 and returns 9.
    uint64_t grown = used + ((uint64_t(n) + 3) & ~uint64_t(3));
    // 0 means no room, and also a request of 0 bytes; callers treat 0 as a full heap.
    if (n == 0 || grown > kWireMaxHeap || grown > p.capacity) return 0;
    p.length = kWireFixed + static_cast<uint32_t>(grown);
    // The 1-based offset of the new block, matching the decoder's offsets.
    return static_cast<uint32_t>(used) + 1;
}

uint32_t hton_string(drv_packet& p, const char* s) {
    if (!s) s = "";
    size_t len = std::strlen(s);
    uint32_t before = p.length;
    // len + 1 leaves room for the NUL.
    uint32_t off = heap_alloc(p, len + 1);
    if (off == 0) return 0;
    unsigned char* dst = p.payload + kWireFixed + off - 1;
    // Each byte is mapped through the to_wire table of the current charset, indexed by its
    // unsigned value.
    const unsigned char* b = charset_current().to_wire;
    for (size_t i = 0; i < len; ++i) dst[i] = b[static_cast<unsigned char>(s[i])];
    // The NUL and the padding up to the next 4-byte boundary.
    std::memset(dst + len, 0, p.length - before - len);
    return off;
}

void hton_finish(drv_packet& p) {
    // Written last because put_string can still grow length and set client_error while the body is
    // built.
    put_word(p, 0, static_cast<int32_t>(p.length));
    put_word(p, 1, p.client_error);
}

bool drv_hton(const drv_reply& r, drv_packet& p) {
    wire_log(3, "drv_hton(), file %s, line %d", kModule, __LINE__);
    // Without a buffer nothing in p is touched.
    if (!p.payload) return false;
    hton_reset(p);
    // Code in word 2 and body from word 3, the same layout the decoder reads.
    put_word(p, 2, r.code);
    switch (r.code) {
    case PKDRV_STATUS:
    case PKDRV_LOAD:
    case PKDRV_ASYNC: put_word(p, 3, r.iv); break;
    case PKDRV_GET:
        put_word(p, 3, r.iv);
        put_value(p, 4, r.value, "PKDRV_GET", "VALUE");
        break;
    case PKDRV_RULE:
    case PKDRV_FUNC:
        put_word(p, 3, r.iv);
        put_value(p, 4, r.value, r.code == PKDRV_RULE ? "PKDRV_RULE" : "PKDRV_FUNC", "rVALUE");
        break;
    case PKDRV_DO:
        put_word(p, 3, r.iv);
        put_word(p, 4, r.rule);
        put_string(p, 5, r.path, "PKDRV_DO");
        break;
    case PKDRV_POPUP:
        put_word(p, 3, r.iv);
        put_word(p, 4, r.btn);
        break;
    // For an unknown or request-only code, length 0 means nothing to send; hton_finish is skipped,
    // so words 0 and 1 stay cleared.
    default:
        wire_log(0, "drv_hton(): Bad PKDRV call");
        p.length = 0;
        return false;
    }
    hton_finish(p);
    // The trace is built only when level 3 is on.
    if (wire_log_on(3)) trace_reply(r, p.client_error);
    return true;
}
