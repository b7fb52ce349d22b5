// One request round of the host protocol: a SET request decoded from its payload and its
// STATUS reply encoded, as the server does for every SET it serves (log lines off).
#include <benchmark/benchmark.h>

#include <cstring>

#include "server/wire/bind.h"
#include "server/wire/convrt.h"

namespace {

// The SET of D.PB to the integer 5: 22 words and the heap "D.PB".
void set_payload(unsigned char* p) {
    std::memset(p, 0, kWireFixed + 8);
    const uint32_t words[] = {96, 0, PKDRV_SET, 1, WIRE_INT, 5};
    for (size_t i = 0; i < sizeof words / sizeof words[0]; ++i) wire_put32(p + 4 * i, words[i]);
    std::memcpy(p + kWireFixed, "D.PB", 4);
}

void BM_SetRound(benchmark::State& state) {
    charset_setup("");
    drv_packet_buffer rx, tx;
    drv_packet_alloc(rx, 8192);
    drv_packet_alloc(tx, 8192);
    drv_packet& in = rx.packet;
    drv_packet& out = tx.packet;
    drv_request req;
    for (auto _ : state) {
        set_payload(in.payload); // as the link receives it
        in.length = kWireFixed + 8;
        drv_ntoh(in, req);
        drv_reply reply;
        reply.iv = req.set.value.integer == 5 ? 0 : 1;
        drv_hton(reply, out);
        benchmark::DoNotOptimize(out.payload);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SetRound);

} // namespace
