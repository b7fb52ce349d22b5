// The interface-file writer: a banner with the time of writing, the module's comment lines,
// the header naming the implementation file, and the module's exported objects printed by
// the script printers as declarations without bodies.
#include <string>

#include "file/error.h"
#include "file/ffao.h"
#include "file/file.h"
#include "file/stream.h"
#include "format/script/iface.h"
#include "object/core/dispatch.h"
#include "object/core/printflags.h"
#include "object/core/slot.h"
#include "object/core/types.h"

namespace {
constexpr const char* kModule = "file/bile";
constexpr size_t kIfwriteBufferSize = 8192;

std::tm realClock() {
    std::time_t now = std::time(nullptr);
    std::tm out{};
    if (const std::tm* local = std::localtime(&now)) out = *local;
    return out;
}

YIfClock clockNow = realClock;

// The banner's year is written as years since 1900, as the format has always had it.
void banner(YStream* s, const char* file) {
    const std::tm t = clockNow();
    YStreamPuts(s,
                "/*******************************************************************************"
                "\n");
    YStreamPrintf(s, " * Interfacefile of module %s \n", file);
    YStreamPrintf(s, " * +writeexport done at %02d.%02d.%02d %02d.%02d:%02d\n", t.tm_mday,
                  t.tm_mon + 1, t.tm_year, t.tm_hour, t.tm_min, t.tm_sec);
    YStreamPuts(s, " * please do not modify, changes might cause failures\n");
    YStreamPuts(s,
                " ******************************************************************************/"
                "\n");
}

// "prefix:file", "prefix;file" for a prefix ending in ';', or the file alone; every
// backslash written as '/'.
std::string quotedName(const char* prefix, const char* file) {
    std::string name;
    if (prefix && *prefix) {
        name = prefix;
        if (name.back() != ';') name += ':';
    }
    name += file;
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}
} // namespace

void YIfSetClock(YIfClock clock) {
    clockNow = clock ? clock : realClock;
}

int YBileWriteInterface(PK_ID module, const char* output, const char* prefix,
                        const char* implementation) {
    if (output && output[0] == '=') return 0; // no external repository in this system
    if (!YObjectQuery(module, YA_ModuleBehaviour, 0)) {
        YReport('E', "Dialog has no interface file");
        return 0;
    }
    YStream* s = output ? YFileOpenOut(output, YSM_TEXT, kIfwriteBufferSize) : YLogStream;
    if (!s) return Y_RAISE(YE_XXXX, 0);
    const char* file = implementation ? implementation : "";
    banner(s, file);
    YStreamPutc(s, '\n');
    YObjectPrintComment(module, s);
    YStreamPrintf(s, "interface of $#04I \"%s\";\n\n", module, quotedName(prefix, file).c_str());
    // The reader takes no repository ids: they are left out.
    YObjectPrintScript(module, s, 0, YPF_INTERFACE | YPF_NOREPOSID, 0);
    YStreamPuts(s,
                "/******************************************************************************/"
                "\n");
    YStreamFlush(s, 0);
    const int ok = s->error == 0;
    if (s != YLogStream) YStreamClose(s);
    return ok;
}
