// Fuzz target for engine options: the input is read as a configuration file spliced into a
// small command line, and split at NULs and newlines into a command line of its own. On both
// run the lookups of the engine's start, the compaction and the check for unknown options;
// then everything the engine made is freed, so that a leak shows.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "file/alloc.h"
#include "file/error.h"
#include "file/file.h"
#include "file/opts.h"
#include "file/stream.h"
#include "fuzz_frame.h"

namespace {
// A writable argument vector with its null terminator.
struct CommandLine {
    explicit CommandLine(std::vector<std::string> words) : text(std::move(words)) {
        for (std::string& w : text) vector.push_back(w.data());
        vector.push_back(nullptr);
        argc = static_cast<int>(text.size());
        argv = vector.data();
    }
    std::vector<std::string> text;
    std::vector<char*> vector;
    int argc = 0;
    char** argv = nullptr;
    YOptArgs args{&argc, &argv};
};

constexpr YOptSpec kStart[] = {
    {"TPKerrwinfile", 'S'},   {"TPKerrfile", 'S'},  {"TPKtracetime", 'I'}, {"TPKshowerror", 'F'},
    {"TPKtracefile", 'S'},    {"TPKversion", 'F'},  {"TPKlanguage", 'I'},  {"TPKkeyboard", 'I'},
    {"TPKcolor", 'I'},        {"TPKcursor", 'I'},   {"TPKsource", 'I'},    {"TPKtarget", 'I'},
    {"TPKfont", 'I'},         {"TPKformat", 'I'},   {"TPKtile", 'I'},      {"TPKwait", 'I'},
    {"TPKdebugger", 'S'},     {"ROVADO", 'S'},      {"ROVADOscript", 'S'}, {"ROVADOargs", 'S'},
    {"ROVADOautostart", 'B'}, {"TPKEDdde", 'F'},    {"automation", 'D'},   {"embedding", 'D'},
    {"regserver", 'D'},       {"unregserver", 'D'},
};
constexpr YOptSpec kRecording[] = {{"TPKrecord", 'S'}, {"TPKplayback", 'S'}};

// What a found value must look like.
void checkValue(const YOptArgs& args, char kind) {
    if (!args.found) return;
    if (kind == 'S' && (!args.svalue || !*args.svalue)) __builtin_trap();
    if (kind == 'B' && args.ivalue != 0 && args.ivalue != 1) __builtin_trap();
    if (kind == 'I' && args.ivalue < 0) __builtin_trap();
}

// After a compaction: no gaps, and nulls from the count on.
void checkCompact(const CommandLine& line, int oldCount) {
    for (int i = 1; i < line.argc; ++i)
        if (!line.argv[i]) __builtin_trap();
    for (int i = line.argc; i <= oldCount; ++i)
        if (line.argv[i]) __builtin_trap();
}

void compact(CommandLine& line) {
    int before = line.argc;
    YOptCompact(&line.args);
    checkCompact(line, before);
}

void runStart(CommandLine& line) {
    for (const YOptSpec& o : kStart) {
        if (YOptGet(&line.args, o.name, o.kind, false)) checkValue(line.args, o.kind);
    }
    // TPKenv may come many times: each lookup consumes one.
    do YOptGet(&line.args, "TPKenv", 'S', true);
    while (line.args.found);
    int which = -1;
    if (YOptExclusive(&line.args, kRecording, 2, &which)) {
        if (which < 0 || which > 2 || (which != 0) != (line.args.found != 0)) __builtin_trap();
        checkValue(line.args, 'S');
    }
    compact(line);
    YOptCheckUnknown(&line.args, "TPK");
    compact(line);
}

std::vector<std::string> splitWords(const uint8_t* data, size_t size) {
    std::vector<std::string> words(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\0' || data[i] == '\n')
            words.emplace_back();
        else
            words.back() += static_cast<char>(data[i]);
    }
    return words;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return YFuzzCaptured([&] {
        CommandLine spliced({"prog", "-TPKtracetime", "2", "app"});
        if (YStream* file = YStreamOpenMemory(data, size, YSM_TEXT)) {
            int n = YOptInsertWords(&spliced.args, file);
            YStreamClose(file);
            if (n < 0 || spliced.argc != 4 + n || spliced.argv[spliced.argc]) __builtin_trap();
            if (n > 0 && std::strcmp(spliced.argv[n + 1], "-TPKtracetime") != 0) __builtin_trap();
        }
        runStart(spliced);

        CommandLine words(splitWords(data, size));
        runStart(words);

        YOptRelease();
    });
}
