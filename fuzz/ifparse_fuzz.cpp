// Fuzz target for the interface-file reader: the input is read as the interface file of an
// import of a small dialog. Nested imports may name the files of a folder made at start (an
// interface file, its module, and one that imports itself). Afterwards the dialog's module
// may hold only links and imports (and their definitions) beyond what it had; every link knows its
// class and its import; the dialog prints and deletes cleanly.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "format/script/parser.h"
#include "fuzz_frame.h"
#include "object/core/import.h"
#include "object/core/link.h"

namespace {
const char* const kDialog = "dialog D\nwindow W\n{\n}\n";

void writeFile(const std::filesystem::path& path, const char* text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The folder the nested imports read from; the process works in it.
void makeFolder() {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "pk_ifparse_fuzz";
    std::filesystem::create_directories(dir);
    writeFile(dir / "n.if", "interface of module N \"n.mod\";\nvariable integer V;\n"
                            "color C;\nmodel window MW\n{\n  child statictext S;\n}\n");
    writeFile(dir / "n.mod", "module N\nexport variable integer V := 1;\nexport color C \"red\";\n"
                             "export model window MW\n{\n  export child statictext S {}\n}\n");
    writeFile(dir / "self.if", "interface of module S \"self.mod\";\nimport S \"self.if\";\n"
                               "import T \"self.if\";\ntext T;\n");
    std::filesystem::current_path(dir);
}

PK_ID parseDialog() {
    YStream* s = YStreamOpenMemory(kDialog, std::char_traits<char>::length(kDialog), YSM_TEXT);
    PK_ID dialog = YParseStream(s, "d.dlg", 0, 0, 0, YPARSE_DIALOG);
    YStreamClose(s);
    return dialog;
}

PK_ID makeImport(PK_ID dialog) {
    YCreateArgs args;
    args.cls = &YImportClassRec;
    args.module = dialog;
    args.parent = dialog;
    args.name = "I";
    return YObjectCreate(&args);
}

// Every object made after `before` is a link with a class and an import, or an import (with
// the definition it shares).
void checkMade(PK_ID dialog, unsigned before) {
    const PK_ID module = YIdModuleObject(dialog);
    for (unsigned n = before + 1; n <= YModuleHighest(module); ++n) {
        const PK_ID id = YIdMake(YIdModule(module), n);
        if (!YObjectIsLive(id)) continue;
        YClassRecord* cls = YObjectClassRaw(id);
        if (cls == &YImportClassRec || cls == &YDefmoduleClassRec) continue;
        if (cls != &YLinkClassRec) __builtin_trap();
        YObjectLockGuard held(id);
        const YLinkPart* link = YLinkPartOf(held.object());
        if (!link->classCode || !link->import) __builtin_trap();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        YClassInit();
        makeFolder();
        return true;
    }();
    (void)ready;
    return YFuzzCaptured([&] {
        PK_ID dialog = parseDialog();
        PK_ID import = dialog ? makeImport(dialog) : 0;
        if (!import) __builtin_trap();
        const unsigned before = YModuleHighest(YIdModuleObject(dialog));
        YStream* s = YStreamOpenMemory(data, size, YSM_TEXT);
        if (s) YParseImportStream(s, "fuzz.if", 0, import, 0);
        checkMade(dialog, before);
        YObjectPrintScript(dialog, YLogStream, 0, 0, 0);
        YObjectDelete(dialog, 0, 1, 0, 1);
        if (YModuleCount() != 0) __builtin_trap();
    });
}
