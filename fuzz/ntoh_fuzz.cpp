// Fuzz target of the request decoder: the input is a request payload exactly as the link
// hands it over (any length, offsets and counts), in a packet buffer of just that size whose
// bytes behind the end of the last string are poisoned. Every log line is formatted. A
// request that decodes is answered with a reply built from its strings and values, and the
// reply is checked word by word.
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "server/wire/bind.h"
#include "server/wire/convrt.h"
#include "server/wire/wirelog.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

void ignore_line(int, const char* line) {
    check(line != nullptr);
}

// The reply that carries the request's first string or value back.
drv_reply reply_for(const drv_request& r) {
    drv_reply out;
    switch (r.code) {
    case PKDRV_SET:
        out.code = PKDRV_GET;
        out.value = r.set.value;
        break;
    case PKDRV_RULE:
        out.code = PKDRV_RULE;
        if (r.rule.argc > 0) out.value = r.rule.argv[r.rule.argc - 1];
        break;
    case PKDRV_FUNC:
        out.code = PKDRV_FUNC;
        if (r.func.argc > 0) out.value = r.func.argv[0];
        break;
    case PKDRV_NEW: out = {PKDRV_DO, 0, {}, 1, r.create.classnm, 0}; break;
    case PKDRV_DEL:
    case PKDRV_GET:
    case PKDRV_DRAW:
    case PKDRV_DO: out = {PKDRV_DO, 0, {}, 2, r.obj.path, 0}; break;
    case PKDRV_LOAD: out = {PKDRV_DO, 0, {}, 3, r.load.fname, 0}; break;
    case PKDRV_HELP: out = {PKDRV_DO, 0, {}, 4, r.help.tag, 0}; break;
    case PKDRV_POPUP:
        out = {PKDRV_DO, 0, {}, 5, r.popup.btn_cnt ? r.popup.btn[r.popup.btn_cnt - 1] : "", 0};
        break;
    case PKDRV_ASYNC: out = {PKDRV_ASYNC, r.async.mode, {}, 0, nullptr, 0}; break;
    default: out.iv = r.code; break;
    }
    return out;
}

// The reply's frame: its lengths, its client error and the string it carries.
void check_reply(const drv_reply& r, const drv_packet& p) {
    const unsigned char* w = p.payload;
    uint32_t heap = p.length - kWireFixed;
    check(p.length >= kWireFixed && heap % 4 == 0 && heap <= kWireMaxHeap && heap <= p.capacity);
    check(wire_get32(w) == p.length);
    int32_t error = static_cast<int32_t>(wire_get32(w + 4));
    check(error == 0 || error == kWireHeapFull || error == kWireBadType);
    check(static_cast<int32_t>(wire_get32(w + 8)) == r.code);

    const char* s = nullptr;
    int word = 5;
    if (r.code == PKDRV_DO) s = r.path;
    if ((r.code == PKDRV_GET || r.code == PKDRV_RULE || r.code == PKDRV_FUNC) &&
        r.value.type == WIRE_STRING)
        s = r.value.string;
    if (!s) {
        check(heap == 0);
        return;
    }
    uint32_t off = wire_get32(w + 4 * word);
    if (off == 0) {
        check(error == kWireHeapFull && heap == 0);
        return;
    }
    size_t len = std::strlen(s);
    check(off == 1 && heap >= len + 1 && heap - (len + 1) < 4);
    const unsigned char* h = w + kWireFixed;
    for (size_t i = 0; i < len; ++i)
        check(h[i] == char_to_wire(static_cast<unsigned char>(s[i])) && h[i] != 0);
    for (size_t i = len; i < heap; ++i) check(h[i] == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        charset_setup("");
        wire_log_set(ignore_line, nullptr);
        return true;
    }();
    (void)ready;
    if (size > 1 << 20) return 0;

    // A buffer of just the size the packet needs: capacity (the payload) + 89 bytes.
    size_t total = size + kWireAreaExtra;
    std::unique_ptr<unsigned char[]> area(new unsigned char[total]);
    drv_packet in;
    check(drv_packet_attach(in, area.get(), total, static_cast<uint32_t>(size)));
    if (size) std::memcpy(in.payload, data, size);
    in.length = static_cast<uint32_t>(size);
    // The decoder may write the NUL after the payload and zero missing fixed words; nothing
    // behind them may be touched.
    size_t used = (size > kWireFixed ? size : kWireFixed) + 1;
    ASAN_POISON_MEMORY_REGION(in.payload + used, total - used);

    drv_request r;
    drv_decoded status = drv_ntoh(in, r);
    check(status == r.status);
    if (status == drv_decoded::ok) {
        drv_reply reply = reply_for(r);
        drv_packet_buffer out;
        check(drv_packet_alloc(out, static_cast<uint32_t>(size / 2)));
        check(drv_hton(reply, out.packet));
        check_reply(reply, out.packet);
    } else {
        check(r.error[sizeof r.error - 1] == 0);
    }
    ASAN_UNPOISON_MEMORY_REGION(in.payload + used, total - used);
    return 0;
}
