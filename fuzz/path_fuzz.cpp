// Fuzz target for object paths: the input is a path (its first byte picks the start: from
// the dialog or under one of its windows, with or without an attribute out) resolved in a
// small dialog loaded once. A lookup must answer a live object or 0, hand out an attribute
// only with an object, and never change the module's label table.
#include <string>

#include "format/script/parser.h"
#include "fuzz_frame.h"
#include "object/core/label.h"
#include "object/core/upath.h"
#include "rule/event/evqueue.h"

namespace {
constexpr const char kDialog[] = "dialog D\n"
                                 "window W\n{\n"
                                 "    integer M := 0;\n"
                                 "    object R := Other;\n"
                                 "    string S[3] := \"s\";\n"
                                 "    pushbutton B { }\n"
                                 "    pushbutton B { }\n"
                                 "}\n"
                                 "window Other { pushbutton C { } }\n"
                                 "model groupbox G { pushbutton C { } }\n"
                                 "window X { G { } G { } }\n";

// The dialog, loaded at the first input and kept for all of them.
PK_ID dialog() {
    static const PK_ID id = [] {
        YClassInit();
        YEventServices = YEventServicesDefault;
        PK_ID loaded = 0;
        YFuzzCaptured([&] {
            YStream* s = YStreamOpenMemory(kDialog, sizeof kDialog - 1, YSM_TEXT);
            loaded = YParseStream(s, "path.dlg", 0, 0, 0, YPARSE_DIALOG);
            YStreamClose(s);
        });
        if (!loaded) __builtin_trap();
        return loaded;
    }();
    return id;
}

void resolve(unsigned how, const std::string& path) {
    const PK_ID d = dialog();
    const PK_ID module = YIdModuleObject(d);
    const long labels = YLabelTableCount(module);
    PK_ID start = 0;
    if (how & 1) start = YApiPathToID(d, 0, (how & 2) ? "X" : "W", nullptr);
    PK_Attribute attribute = 0;
    PK_ID found = YApiPathToID(d, start, path.c_str(), (how & 4) ? &attribute : nullptr);
    if (found && !YObjectIsLive(found)) __builtin_trap();
    if (attribute && !found) __builtin_trap();
    if (YLabelTableCount(module) != labels || YModuleCount() != 1) __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string path(reinterpret_cast<const char*>(data) + 1, size - 1);
    path = path.substr(0, path.find('\0'));
    return YFuzzCaptured([&] { resolve(data[0], path); });
}
