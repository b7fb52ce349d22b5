// Fuzz target for the rule debugger's commands: each line of the input is a command line
// from the front end while a rule called from another is stopped (the front end is a pair of
// memory streams; quitting and the end of the session are recorded, not carried out). No
// crash, leak or hang; afterwards every breakpoint, display and dialog goes and no object is
// left. Files are written and read only in a temporary folder: a `state` or `execute` line
// naming anything but plain file names is skipped (the names it has are taken in that
// folder), and so is a line with a name the rules
// below do not use (expressions may call only what is harmless here).
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "format/script/parser.h"
#include "fuzz_frame.h"
#include "object/core/label.h"
#include "object/core/util.h"
#include "rule/debug/debugcmd.h"
#include "rule/debug/debuglink.h"
#include "rule/evalcall.h"

namespace {
const char* const kFuzzDialog = "dialog D\n"
                                "rule integer Inner(integer X input)\n{\n"
                                "    variable integer Y;\n    Y := X * 2;\n    return Y + 1;\n}\n"
                                "rule integer Outer()\n{\n"
                                "    variable integer Z;\n    Z := Inner(3);\n"
                                "    Z := Z + 1;\n    return Z;\n}\n"
                                "rule integer Axyz()\n{\n    return 1;\n}\n";
const char* const kFuzzNames[] = {"x",        "y", "z",   "d",  "inner", "outer", "axyz", "if",
                                  "disabled", "p", "and", "or", "not",   "true",  "false"};

std::string fuzzInput; // what the front end has still to send

int fuzzRefill(YStream*) {
    if (fuzzInput.empty()) return -1;
    const int c = static_cast<unsigned char>(fuzzInput.front());
    fuzzInput.erase(0, 1);
    return c;
}
size_t fuzzWrite(YStream*, const void*, size_t n) {
    return n;
}
int fuzzFlush(YStream*, unsigned) {
    return 0;
}
int fuzzClose(YStream* s) {
    YStreamFree(s);
    return 0;
}
int fuzzConnect(const char*, int, int, YStream** in, YStream** out) {
    *in = YStreamNew();
    *out = YStreamNew();
    (*in)->mode = (*out)->mode = YSM_TEXT;
    (*in)->ops.refill = fuzzRefill;
    (*in)->ops.close = fuzzClose;
    (*out)->ops.writeBlock = fuzzWrite;
    (*out)->ops.flush = fuzzFlush;
    (*out)->ops.close = fuzzClose;
    return 1;
}

bool fuzzPlain(char c, bool fileName) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-' || c == ' ')
        return true;
    return !fileName && c != '\0';
}

std::string fuzzDir; // the temporary folder, with a separator at its end

// A `state` or `execute` line with each of its words made a name in the temporary folder
// (the fuzzer reads its inputs from paths relative to where it was started, so the process
// keeps its working folder).
std::string fuzzInDir(const std::string& line, size_t end) {
    std::string out = line.substr(0, end);
    for (size_t k = end; k < line.size();) {
        if (line[k] == ' ') {
            out += line[k++];
            continue;
        }
        const size_t stop = std::min(line.find(' ', k), line.size());
        out += fuzzDir + line.substr(k, stop - k);
        k = stop;
    }
    return out;
}

// Whether a line may run: a file is named only with a plain name (taken in the temporary
// folder), and the other words use only names of the rules below (and rule or module numbers).
bool fuzzSafeLine(std::string& line) {
    size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) return true;
    size_t end = std::min(line.find(' ', start), line.size());
    const std::string command = line.substr(start, end - start);
    const YDebugCommandEntry* c = YDebugFindCommand(command.c_str());
    const bool files = c && (c->handler == YDebugCmdState || c->handler == YDebugCmdExecute);
    for (size_t k = end; k < line.size(); ++k)
        if (!fuzzPlain(line[k], files)) return false;
    if (files) {
        line = fuzzInDir(line, end);
        return true;
    }
    for (size_t k = end; k < line.size();) {
        if (!std::isalpha(static_cast<unsigned char>(line[k])) && line[k] != '_') {
            ++k;
            continue;
        }
        std::string name;
        for (; k < line.size() &&
               (std::isalnum(static_cast<unsigned char>(line[k])) || line[k] == '_');
             ++k)
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(line[k])));
        bool known = (name[0] == 'r' || name[0] == 'm') &&
                     name.find_first_not_of("0123456789", 1) == std::string::npos;
        for (const char* n : kFuzzNames) known |= name == n;
        if (!known) return false;
    }
    return true;
}

void fuzzShutdown() {}
void fuzzExit(int) {}
void fuzzNotice(bool) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        YClassInit();
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / "pk_debugcmd_fuzz";
        std::filesystem::create_directories(dir);
        fuzzDir = (dir / "").string();
        YDebugHost = {fuzzShutdown, fuzzExit, fuzzNotice};
        YDebugDde = {nullptr, fuzzConnect};
        return true;
    }();
    (void)ready;
    return YFuzzCaptured([&] {
        fuzzInput.clear();
        const std::string text(reinterpret_cast<const char*>(data), size);
        for (size_t at = 0; at < text.size();) {
            const size_t nl = std::min(text.find('\n', at), text.size());
            std::string line = text.substr(at, nl - at);
            at = nl + 1;
            if (line.size() < 998 && fuzzSafeLine(line)) fuzzInput += line + "\n";
        }
        for (int k = 0; k < 8; ++k) fuzzInput += "continue\n";

        YDebugOptions options;
        options.connection = "DDE:fuzz";
        YDebugSetOptions(options);
        YStream* s =
            YStreamOpenMemory(kFuzzDialog, std::char_traits<char>::length(kFuzzDialog), YSM_TEXT);
        const PK_ID dialog = YParseStream(s, "d.dlg", 0, 0, 0, YPARSE_DIALOG);
        YStreamClose(s);
        if (!dialog) __builtin_trap();
        YDebugModuleStarted(dialog);
        const PK_ID label = YLabelLookup(YIdModuleObject(dialog), "Outer");
        const PK_ID rule = label ? YLabelResolve(label, 0) : 0;
        if (!rule) __builtin_trap();
        PK_ID self = dialog;
        YValue result;
        YPcodeBreakRequest = true;
        YEvalCallRule(rule, &self, 0, nullptr, &result);
        YValueClear(&result);
        YPcodeBreakRequest = false;
        YDebugForget();
        YDebugSetOptions(YDebugOptions{});
        YObjectDelete(dialog, 1, 1, 0, 1);
        if (YModuleCount() != 0) __builtin_trap();
    });
}
