// The formhost link benchmark's host: listens on loopback, starts formhost.exe and the WinSock
// baseline (bench/win/wsping.cpp) under wine64 and takes their connections, then times
//   round trips: a SET then a GET of one object attribute (its path resolved from the name
//     cache after the first GET), in blocks that alternate between formhost, the baseline that
//     answers on its receiving thread and the baseline that hands each frame over between two
//     threads as formhost's driver does; the baseline answers with frames of the sizes formhost's
//     replies have;
//   starts: from starting formhost.exe until its connection is accepted, against the same for the
//     baseline that only connects and for the like-with-like client (bench/win/wspanel.cpp),
//     which shows formhost's status window and tray icon before it connects, alternated; and
//     formhost's start until its first reply.
// Every figure is the median over the blocks or starts. scripts/bench-formhost.sh runs it in the
// wine harness.
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/fhrequest.h"

namespace {

struct options {
    std::string wine, formhost, ping, panel, serve, work;
    std::string path = "QvPopup!QvRule"; // an integer attribute of the defaults dialog
    int rounds = 41;                     // round-trip blocks per program
    int block = 50;                      // SET+GET pairs per block
    int starts = 9;                      // starts per program
};

double now() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

// The q-quantile of v (0.5 the median), interpolated between neighbours.
double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    double at = q * double(v.size() - 1);
    size_t i = size_t(at);
    return i + 1 < v.size() ? v[i] + (at - double(i)) * (v[i + 1] - v[i]) : v[i];
}

double median(const std::vector<double>& v) {
    return quantile(v, 0.5);
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "bench_fhost: %s\n", what);
    std::exit(1);
}

// ---- processes ----

// Starts argv[0] with argv in folder dir, its standard output to out (-1: discarded like its
// errors): the process id.
pid_t spawn(const std::vector<std::string>& args, const std::string& dir, int out = -1) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) fail("fork failed");
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(out < 0 ? null : out, 1);
        dup2(null, 2);
        if (out >= 0) close(out);
        if (chdir(dir.c_str()) != 0) _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Waits up to seconds for the process to end, then kills it: its exit code, or -1.
int reap(pid_t pid, double seconds = 30) {
    int status = 0;
    for (double end = now() + seconds; now() < end; usleep(10000))
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// Runs args in dir and returns what it wrote to its standard output (at most 4 KB).
std::string run_output(const std::vector<std::string>& args, const std::string& dir) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) fail("pipe failed");
    pid_t pid = spawn(args, dir, fds[1]);
    close(fds[1]);
    std::string out;
    char buf[512];
    for (ssize_t n; out.size() < 4096 && (n = read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, size_t(n));
    close(fds[0]);
    reap(pid, 120);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// ---- the link ----

int g_listener = -1;
int g_port = 0;

void listen_loopback() {
    g_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (g_listener < 0 || bind(g_listener, reinterpret_cast<sockaddr*>(&a), len) != 0 ||
        listen(g_listener, 4) != 0 ||
        getsockname(g_listener, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        fail("cannot listen on loopback");
    g_port = ntohs(a.sin_port);
}

// The connection of process pid, or -1 when it ends first or does not connect in time.
int accept_from(pid_t pid, double seconds = 60) {
    for (double end = now() + seconds; now() < end;) {
        pollfd p{g_listener, POLLIN, 0};
        if (poll(&p, 1, 50) == 1) {
            int fd = accept4(g_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            int on = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            return fd;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return -1;
    }
    return -1;
}

bool io_all(int fd, unsigned char* p, size_t n, bool out) {
    while (n > 0) {
        ssize_t k = out ? send(fd, p, n, MSG_NOSIGNAL) : recv(fd, p, n, 0);
        if (k <= 0) return false;
        p += k;
        n -= size_t(k);
    }
    return true;
}

// A reply: its frame size, code, result and integer value (words 2 to 5).
struct reply {
    uint32_t size = 0;
    int32_t code = 0, iv = 0, type = 0, integer = 0;
};

bool exchange(int fd, const bench_frame& f, reply& r) {
    static unsigned char buf[1 << 16];
    if (!io_all(fd, const_cast<unsigned char*>(f.bytes.data()), f.bytes.size(), true) ||
        !io_all(fd, buf, 4, false))
        return false;
    r.size = wire_get32(buf);
    if (r.size < 4 || r.size > sizeof buf || !io_all(fd, buf + 4, r.size - 4, false)) return false;
    if (r.size >= 4 + 4 * 6) {
        r.code = int32_t(wire_get32(buf + 4 + 8));
        r.iv = int32_t(wire_get32(buf + 4 + 12));
        r.type = int32_t(wire_get32(buf + 4 + 16));
        r.integer = int32_t(wire_get32(buf + 4 + 20));
    }
    return true;
}

// ---- round trips ----

// n SET+GET pairs on fd: seconds per pair, or -1 when the link fails.
double time_pairs(int fd, const bench_pair& p, int n) {
    reply r;
    double t0 = now();
    for (int i = 0; i < n; ++i)
        if (!exchange(fd, p.set[i & 1], r) || !exchange(fd, p.get, r)) return -1;
    return (now() - t0) / n;
}

// formhost serves the pair: SET answered STATUS 0, GET answered GET {0, the value set}. The
// sizes of both reply frames, for the baseline.
bool check_pair(int fd, const bench_pair& p, std::string& sizes) {
    reply set, get;
    if (!exchange(fd, p.set[1], set) || !exchange(fd, p.get, get)) return false;
    if (set.code != PKDRV_STATUS || set.iv != 0 || get.code != PKDRV_GET || get.iv != 0 ||
        get.type != WIRE_INT || get.integer != kBenchValue + 1) {
        std::fprintf(stderr,
                     "bench_fhost: formhost answered SET with %d/%d and GET with %d/%d "
                     "(type %d, value %d)\n",
                     set.code, set.iv, get.code, get.iv, get.type, get.integer);
        return false;
    }
    sizes = std::to_string(set.size) + "," + std::to_string(get.size);
    return true;
}

struct program {
    const char* name;
    pid_t pid = -1;
    int fd = -1;
    std::vector<double> pair; // seconds per pair of each block
};

void start_ping(const options& o, program& p, const char* mode, const std::string& sizes) {
    p.pid = spawn({o.wine, o.ping, "127.0.0.1", std::to_string(g_port), mode, sizes}, o.work);
    p.fd = accept_from(p.pid);
    if (p.fd < 0) fail("the WinSock baseline did not connect");
}

void stop(program& p, bool formhost) {
    if (formhost) {
        reply r;
        exchange(p.fd, bench_request(PKDRV_STOP, nullptr, nullptr), r);
    }
    close(p.fd);
    reap(p.pid);
}

// A median with its quartiles, in microseconds (scale 1e6) or milliseconds (1e3).
void print_times(const char* what, const std::vector<double>& v, double scale) {
    std::printf("  %-34s %10.1f %s   (quartiles %.1f .. %.1f)\n", what, median(v) * scale,
                scale == 1e6 ? "us" : "ms", quantile(v, 0.25) * scale, quantile(v, 0.75) * scale);
}

// Runs bench_fhserve in the work folder: the seconds it takes to serve one pair in-process,
// or -1 (after saying why) when it gives none.
double serve_in_process(const options& o) {
    if (o.serve.empty()) return -1;
    std::string out = run_output(
        {o.wine, o.serve, o.path, std::to_string(o.rounds), std::to_string(o.block)}, o.work);
    double seconds = 0;
    if (std::sscanf(out.c_str(), "serve %lf", &seconds) == 1) return seconds;
    std::printf("  bench_fhserve: %s\n", out.empty() ? "no output" : out.c_str());
    return -1;
}

// What formhost's pair costs beyond the echo's, split: serving in-process (decode, scheduler,
// mapping layer, encode), the hand-over between its threads (the two-thread echo less the
// echo) and the rest (its socket calls and logging checks, and what the three miss).
void report_cost(double f, double e, double h, double serve) {
    double beyond = f - e, handover = h - e;
    std::printf("  formhost beyond the echo: %.1f us per pair\n", beyond * 1e6);
    auto part = [beyond](const char* what, double seconds) {
        std::printf("    %-32s %10.1f us  %5.0f%%\n", what, seconds * 1e6,
                    beyond > 0 ? 100 * seconds / beyond : 0.0);
    };
    part("hand-over (two-thread - echo)", handover);
    if (serve < 0) return;
    part("serving in-process", serve);
    part("the rest", beyond - handover - serve);
}

// Returns false (after saying why) when formhost serves no requests.
bool round_trips(const options& o) {
    program fh{"formhost"}, echo{"WinSock echo"}, hand{"WinSock hand-over"};
    fh.pid = spawn({o.wine, o.formhost, "-connect", "127.0.0.1:" + std::to_string(g_port)}, o.work);
    fh.fd = accept_from(fh.pid);
    if (fh.fd < 0) fail("formhost.exe did not connect");
    bench_pair pairs = bench_make_pair(o.path.c_str());
    std::string sizes;
    if (!check_pair(fh.fd, pairs, sizes)) {
        std::printf("P1: formhost.exe serves no SET and GET of %s: no round trips timed\n",
                    o.path.c_str());
        close(fh.fd);
        reap(fh.pid);
        return false;
    }
    start_ping(o, echo, "echo", sizes);
    start_ping(o, hand, "handover", sizes);
    program* all[] = {&fh, &echo, &hand};
    for (program* p : all)
        if (time_pairs(p->fd, pairs, o.block) < 0) fail("a link failed while warming up");
    for (int round = 0; round < o.rounds; ++round)
        for (int k = 0; k < 3; ++k) {
            program* p = all[(round + k) % 3];
            double t = time_pairs(p->fd, pairs, o.block);
            if (t < 0) fail("a link failed");
            p->pair.push_back(t);
        }
    stop(fh, true);
    stop(echo, false);
    stop(hand, false);

    double f = median(fh.pair), e = median(echo.pair), h = median(hand.pair);
    std::printf("P1: a SET and a GET of %s, reply frames of %s bytes; medians of %d blocks "
                "of %d pairs, per pair:\n",
                o.path.c_str(), sizes.c_str(), o.rounds, o.block);
    print_times("formhost.exe", fh.pair, 1e6);
    print_times("WinSock echo", echo.pair, 1e6);
    print_times("WinSock hand-over (two threads)", hand.pair, 1e6);
    std::printf("  %-34s %10.2f\n", "ratio formhost / echo", f / e);
    // The hand-over between threads is the driver's: the two-thread echo is the floor.
    std::printf("  %-34s %10.2f    (goal <= 1.1)\n", "ratio formhost / hand-over", f / h);
    const double serve = serve_in_process(o);
    report_cost(f, e, h, serve);
    if (serve >= 0)
        std::printf("  serving / the hand-over floor      %9.1f%%   (goal <= 10%%)\n",
                    100 * serve / h);
    return true;
}

// ---- starts ----

struct start_times {
    std::vector<double> accepted, first_reply;
};

void start_formhost(const options& o, start_times& t, const bench_frame& get) {
    double t0 = now();
    pid_t pid =
        spawn({o.wine, o.formhost, "-connect", "127.0.0.1:" + std::to_string(g_port)}, o.work);
    int fd = accept_from(pid);
    if (fd < 0) fail("formhost.exe did not connect");
    t.accepted.push_back(now() - t0);
    reply r;
    if (exchange(fd, get, r) && r.code == PKDRV_GET) {
        t.first_reply.push_back(now() - t0);
        exchange(fd, bench_request(PKDRV_STOP, nullptr, nullptr), r);
    }
    close(fd);
    reap(pid);
}

// A client that connects and ends by itself.
void start_client(const options& o, const std::vector<std::string>& args, start_times& t,
                  const char* failure) {
    double t0 = now();
    pid_t pid = spawn(args, o.work);
    int fd = accept_from(pid);
    if (fd < 0) fail(failure);
    t.accepted.push_back(now() - t0);
    close(fd);
    reap(pid);
}

void start_ping_only(const options& o, start_times& t) {
    start_client(o, {o.wine, o.ping, "127.0.0.1", std::to_string(g_port), "connect"}, t,
                 "the WinSock baseline did not connect");
}

void start_panel(const options& o, start_times& t) {
    start_client(o, {o.wine, o.panel, "127.0.0.1", std::to_string(g_port)}, t,
                 "the like-with-like client did not connect");
}

void starts(const options& o) {
    bench_frame get = bench_request(PKDRV_GET, o.path.c_str(), nullptr);
    start_times fh, ping, panel, unused;
    start_formhost(o, unused, get); // the first start of each reads the files from disk
    start_ping_only(o, unused);
    start_panel(o, unused);
    for (int i = 0; i < o.starts; ++i) {
        for (int k = 0; k < 3; ++k) { // the three in turn, each first once in three
            const int which = (i + k) % 3;
            if (which == 0)
                start_formhost(o, fh, get);
            else if (which == 1)
                start_ping_only(o, ping);
            else
                start_panel(o, panel);
        }
    }
    double f = median(fh.accepted), p = median(ping.accepted), w = median(panel.accepted);
    std::printf("P6: start until the connection is accepted, medians of %d starts:\n", o.starts);
    print_times("formhost.exe", fh.accepted, 1e3);
    print_times("WinSock client", ping.accepted, 1e3);
    print_times("window, tray icon, WinSock client", panel.accepted, 1e3);
    std::printf("  ratio formhost / client             %10.2f\n", f / p);
    std::printf("  ratio formhost / like-with-like     %10.2f   (goal <= 1.2)\n", f / w);
    if (fh.first_reply.empty())
        std::printf("  formhost.exe answered no GET after its start\n");
    else
        print_times("formhost.exe start to first reply", fh.first_reply, 1e3);
}

// The command line's options: each takes a text or a number.
struct flag {
    const char* name;
    std::string options::*text;
    int options::*number;
};

constexpr flag kFlags[] = {
    {"--wine", &options::wine, nullptr},   {"--formhost", &options::formhost, nullptr},
    {"--ping", &options::ping, nullptr},   {"--panel", &options::panel, nullptr},
    {"--serve", &options::serve, nullptr}, {"--work", &options::work, nullptr},
    {"--path", &options::path, nullptr},   {"--rounds", nullptr, &options::rounds},
    {"--block", nullptr, &options::block}, {"--starts", nullptr, &options::starts},
};

bool parse(int argc, char** argv, options& o) {
    if (argc % 2 != 1) return false;
    for (int i = 1; i < argc; i += 2) {
        const flag* f = nullptr;
        for (const flag& candidate : kFlags)
            if (std::strcmp(argv[i], candidate.name) == 0) f = &candidate;
        if (!f) return false;
        if (f->text)
            o.*f->text = argv[i + 1];
        else
            o.*f->number = std::atoi(argv[i + 1]);
    }
    return !o.wine.empty() && !o.formhost.empty() && !o.ping.empty() && !o.panel.empty() &&
           !o.work.empty() && o.rounds > 0 && o.block > 0 && o.starts > 0;
}

} // namespace

int main(int argc, char** argv) {
    options o;
    if (!parse(argc, argv, o))
        fail("usage: bench_fhost --wine WINE64 --formhost EXE --ping EXE --panel EXE --work DIR "
             "[--serve EXE] [--path PATH] [--rounds N] [--block N] [--starts N]");
    signal(SIGPIPE, SIG_IGN);
    listen_loopback();
    round_trips(o);
    starts(o);
    return 0;
}
