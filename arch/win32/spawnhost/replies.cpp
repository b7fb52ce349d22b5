// Texts of the start server's outcomes, one row per outcome.
#include "arch/win32/spawnhost/replies.h"

#include <iterator>

namespace {

struct outcome_row {
    const char* status; // "-1" error, "1" warning
    const char* list;   // list line; the reply is status, a blank and this
    const char* reply;  // the reply text when it differs from the list line, else null
};

// ORDER OUTCOME
constexpr outcome_row kOutcomes[] = {
    {"-1", "Protocol Error: Missing DDE Server Module Name", nullptr},
    {"-1", "Protocol Error: Bad DDE Request", nullptr},
    {"-1", "Protocol Error: Could not initiate DDE", nullptr},
    {"-1", "Protocol Error: %s: Unknown DDE Action", nullptr},
    {"-1", "DDE: Module \"%s\" is not active and I don't know how to start it", nullptr},
    {"-1", "Protocol Error: %s: Bad Request type", nullptr},
    {"-1", "Configuration Error: %s: Bad command format", nullptr},
    {"-1", "Configuration Error: %s: Value too long", nullptr},
    {"1", "Protocol Warning: DDE server timed out", nullptr},
    {"1", "Protocol Warning: DDE server did not acknowledge", nullptr},
    {"1", "Protocol Warning: DDE data not available", "DDE data not available"},
};
static_assert(std::size(kOutcomes) == OUT_COUNT);

// The box text: the first ": " of the list line becomes ":\n".
std::string box_text(const std::string& list) {
    std::string box = list;
    size_t at = box.find(": ");
    if (at != std::string::npos) box.replace(at, 2, ":\n");
    return box;
}

} // namespace

std::string fill_arg(std::string_view fmt, std::string_view arg) {
    std::string out(fmt);
    size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, arg);
    return out;
}

srv_texts srv_outcome_texts(srv_outcome what, std::string_view arg) {
    const outcome_row& row = kOutcomes[what];
    srv_texts t;
    t.list = fill_arg(row.list, arg);
    t.reply = std::string(row.status) + " " + (row.reply ? fill_arg(row.reply, arg) : t.list);
    if (std::string_view(row.status) == "-1") t.box = box_text(t.list);
    return t;
}

srv_texts srv_start_failed_texts(unsigned long code, std::string_view text) {
    std::string n = std::to_string(code);
    srv_texts t;
    t.list = "WinExec failed (" + n + "): " + std::string(text);
    t.reply = n + " " + t.list;
    t.box = "WinExec failed (" + n + "):\n" + std::string(text);
    return t;
}
