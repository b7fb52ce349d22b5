// The in-process part of formhost's round trip, for scripts/bench-formhost.sh: the engine set
// up as the server sets it up (the defaults dialog from "defaults.qv" in the current folder),
// then SET+GET pairs of one path decoded from the packet buffer and served by the driver's
// scheduler, each reply encoded and handed to a link that only counts the bytes: everything
// formhost does for a request except the socket calls and the receiver thread's hand-over.
//
// Usage: bench_fhserve PATH ROUNDS BLOCK
// Prints "serve SECONDS", the median time of one pair over ROUNDS blocks of BLOCK pairs; exit
// code 2 when this build has no request driver, 1 when the pair is not served as expected.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/fhrequest.h"
#include "benchwin.h"
#include "map/m_util.h"
#include "server/driver/driver.h"
#include "server/driver/drvconf.h"
#include "server/driver/drvlog.h"
#include "server/driver/pkdrv.h"
#include "server/driver/pktmem.h"
#include "server/wire/convrt.h"

namespace {

// The last reply the scheduler sent: code, result, value type and integer (words 2 to 5).
int32_t g_reply[4];

int count_send(const void* payload, uint32_t size) {
    const auto* p = static_cast<const unsigned char*>(payload);
    for (int i = 0; i < 4 && 4u * (i + 3) <= size; ++i)
        g_reply[i] = int32_t(wire_get32(p + 4 * (i + 2)));
    return 1;
}

// Decodes the request out of the packet buffer and serves it, as the receiver thread and
// the main loop do.
void serve(const bench_frame& f) {
    drv_packet& p = drv_packet_memory().packet;
    std::memcpy(p.payload, f.payload(), f.payload_size());
    p.length = f.payload_size();
    drv_request r;
    drv_ntoh(p, r);
    pkdrv_schedule(r);
}

double time_pairs(const bench_pair& pair, int n) {
    double t0 = BenchNow();
    for (int i = 0; i < n; ++i) {
        serve(pair.set[i & 1]);
        serve(pair.get);
    }
    return (BenchNow() - t0) / n;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_fhserve PATH ROUNDS BLOCK\n");
        return 1;
    }
    const int rounds = std::atoi(argv[2]), block = std::atoi(argv[3]);
    drv_set_trace_level(0);
    const drv_config& cfg = drv_configuration();
    char* engine_args[] = {argv[0], nullptr};
    int engine_argc = 1;
    char** engine_argv = engine_args;
    if (!drv_packet_alloc(drv_packet_memory(), cfg.mem_sz)) return 1;
    pkdrv_setup(&engine_argc, &engine_argv, cfg.charset.c_str());
    if (!g_map.dialog_slots[0]) {
        std::printf("no request driver\n");
        return 2;
    }
    drv_link link;
    link.send = count_send;
    drv_link_set(link);

    const bench_pair pair = bench_make_pair(argv[1]);
    serve(pair.set[1]);
    const bool set_ok = g_reply[0] == PKDRV_STATUS && g_reply[1] == 0;
    serve(pair.get);
    if (!set_ok || g_reply[0] != PKDRV_GET || g_reply[1] != 0 || g_reply[2] != WIRE_INT ||
        g_reply[3] != kBenchValue + 1) {
        std::printf("the pair is not served: GET answered %d/%d\n", int(g_reply[0]),
                    int(g_reply[1]));
        return 1;
    }
    time_pairs(pair, block); // warm-up
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) times.push_back(time_pairs(pair, block));
    std::printf("serve %.9f\n", BenchMedian(times));
    return 0;
}
