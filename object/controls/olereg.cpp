// The registry file of a module's published controls: per server-mode control its program
// identifier, class and interface, then the type library, in the lines REGEDIT reads.
#include <cstddef>
#include <string>

#include "file/error.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "object/controls/ole_int.h"
#include "object/core/slot.h"

using namespace yole;

namespace {
// The module label is cut to 99 characters before it is joined to the control label.
constexpr size_t kOleregModuleRoom = 99; // of the module label in a program identifier

// The fields of the caller's options record, each counted when the record is long enough to
// hold it.
enum class OleregField : size_t {
    // Each value is the byte offset of the field. oleregOption compares it with the record's size.
    Server = offsetof(YOleOptions, server),
    HelpDir = offsetof(YOleOptions, helpDir),
    TypeLibrary = offsetof(YOleOptions, typeLibrary),
    Icon = offsetof(YOleOptions, icon),
};
const char* oleregOption(const YOleOptions* o, OleregField field) {
    const auto at = static_cast<size_t>(field);
    // A field counts only if the record's size covers the whole pointer. A null record, or one
    // whose size ends before the field, gives nullptr.
    if (!o || o->size < at + sizeof(const char*)) return nullptr;
    switch (field) {
    case OleregField::Server: return o->server;
    case OleregField::HelpDir: return o->helpDir;
    case OleregField::TypeLibrary: return o->typeLibrary;
    case OleregField::Icon: return o->icon;
    }
    return nullptr;
}

// An explicit name wins; otherwise the id is module label, dot, control label. With an empty
// module label and control label "A", the id ".A" has 2 characters and the fixed fallback is used.
std::string programId(const Published& p, const Publication& pub) {
    if (!p.name.empty()) return p.name;
    std::string id = pub.label.substr(0, kOleregModuleRoom) + "." + p.label;
    return id.size() < 3 ? "Tpk.Unnamed" : id;
}
} // namespace

// The entries of one server-mode control; nothing and 0 when an identifier is missing.
int YOleWriteRegClass(YStream* s, PK_ID control, const Publication& pub, const YOleOptions* o) {
    const Published p = publishedOf(control);
    if (!p.control) return Y_RAISE(YE_ClassClash, 0);
    if (p.uuid.empty()) {
        YReport('E', "UUID for the class is missing");
        return 0;
    }
    if (p.interfaceid.empty()) {
        YReport('E', "UUID for the interface is missing");
        return 0;
    }
    const std::string prog = programId(p, pub);
    const char* id = prog.c_str();
    const char* label = p.label.c_str();
    const char* clsid = p.uuid.c_str();
    const char* iid = p.interfaceid.c_str();
    const char* server = oleregOption(o, OleregField::Server);
    const char* icon = oleregOption(o, OleregField::Icon);
    YStreamPrintf(s, "\n; Register the application\n");
    YStreamPrintf(s, "%s\\%s = TPK %s Application\n", kRoot, id, label);
    YStreamPrintf(s, "%s\\%s\\CLSID = {%s}\n", kRoot, id, clsid);
    YStreamPrintf(s, "%s\\%s\\Insertable\n", kRoot, id);
    YStreamPrintf(s, "\n; Register the class\n");
    YStreamPrintf(s, "%s\\CLSID\\{%s} = %s Control\n", kRoot, clsid, label);
    YStreamPrintf(s, "%s\\CLSID\\{%s}\\Control\n", kRoot, clsid);
    YStreamPrintf(s, "%s\\CLSID\\{%s}\\ProgID = %s\n", kRoot, clsid, id);
    YStreamPrintf(s, "%s\\CLSID\\{%s}\\VersionIndependentProgID = %s\n", kRoot, clsid, id);
    YStreamPrintf(s, "%s\\CLSID\\{%s}\\LocalServer32 = %s /Automation\n", kRoot, clsid, server);
    YStreamPrintf(s, "%s\\CLSID\\{%s}\\InprocHandler32 = OLE32.DLL\n", kRoot, clsid);
    YStreamPrintf(s, "%s\\CLSID\\{%s}\\Insertable\n", kRoot, clsid);
    YStreamPrintf(s, "%s\\CLSID\\{%s}\\DataFormats\n", kRoot, clsid);
    YStreamPrintf(s, "%s\\CLSID\\{%s}\\DataFormats\\GetSet\n", kRoot, clsid);
    YStreamPrintf(s, "%s\\CLSID\\{%s}\\DataFormats\\GetSet\\0 = 3,1,32,1\n", kRoot, clsid);
    YStreamPrintf(s, "%s\\CLSID\\{%s}\\MiscStatus = 0\n", kRoot, clsid);
    if (icon) YStreamPrintf(s, "%s\\CLSID\\{%s}\\DefaultIcon = %s\n", kRoot, clsid, icon);
    YStreamPrintf(s, "\n; Register the interface\n");
    YStreamPrintf(s, "%s\\Interface\\{%s} = Interface of %s\n", kRoot, iid, label);
    YStreamPrintf(s, "%s\\Interface\\{%s}\\TypeLib = {%s}\n", kRoot, iid, pub.uuid.c_str());
    YStreamPrintf(s, "%s\\Interface\\{%s}\\ProxyStubClsid32 = {%s}\n", kRoot, iid, clsid);
    return 1;
}

// The REGEDIT header is left out under YOLE_NOREGEDIT. A missing library uuid writes no classes
// and no type library block. A failing class stops later classes and the block. The file is
// finished in every case after it opens.
int YOleWriteReg(const char* file, PK_ID module, const YOleOptions* options, unsigned flags) {
    Publication pub;
    if (!publicationOf(module, &pub)) return 0;
    YStream* s = create(file);
    if (!s) return 0;
    int ok = 1;
    if (!(flags & YOLE_NOREGEDIT)) YStreamPrintf(s, "REGEDIT\n");
    if (pub.uuid.empty()) {
        YReport('E', "UUID for the typelibrary is missing");
        ok = 0;
    }
    for (PK_ID id : pub.objects) {
        if (!ok) break;
        const Published p = publishedOf(id);
        if (p.control && p.server) ok = YOleWriteRegClass(s, id, pub, options);
    }
    if (ok) {
        const char* lib = pub.uuid.c_str();
        const char* version = pub.version.c_str();
        YStreamPrintf(s, "\n; Register the type library\n");
        YStreamPrintf(s, "%s\\TypeLib\\{%s}\n", kRoot, lib);
        YStreamPrintf(s, "%s\\TypeLib\\{%s}\\%s = %s Type Library\n", kRoot, lib, version,
                      pub.label.c_str());
        YStreamPrintf(s, "%s\\TypeLib\\{%s}\\%s\\0\\win32 = %s\n", kRoot, lib, version,
                      oleregOption(options, OleregField::TypeLibrary));
        YStreamPrintf(s, "%s\\TypeLib\\{%s}\\FLAGS = 0\n", kRoot, lib);
        YStreamPrintf(s, "%s\\TypeLib\\{%s}\\HELP = %s\n", kRoot, lib,
                      oleregOption(options, OleregField::HelpDir));
    }
    return finish(s) && ok;
}

// The server command line and the type library file unless the options give them.
int YOleGenerate(const char* base, const char* program, const char* arguments, PK_ID module,
                 const YOleOptions* options, unsigned flags) {
    // Builds a full-size options record so every field counts. A given server wins; otherwise the
    // server is the program plus a space and the arguments when these are non-empty. The library
    // defaults to base plus ".tlb".
    const std::string root = base ? base : "";
    YOleOptions o{sizeof(YOleOptions), nullptr, nullptr, nullptr, nullptr};
    std::string server, library;
    if (const char* given = oleregOption(options, OleregField::Server)) {
        server = given;
    } else {
        server = program ? program : "";
        if (arguments && *arguments) server += std::string(" ") + arguments;
    }
    const char* given = oleregOption(options, OleregField::TypeLibrary);
    library = given ? given : root + ".tlb";
    // server and library are locals that outlive both writer calls, so the pointers in o stay
    // valid.
    o.server = server.c_str();
    o.typeLibrary = library.c_str();
    o.helpDir = oleregOption(options, OleregField::HelpDir);
    o.icon = oleregOption(options, OleregField::Icon);
    const int reg = YOleWriteReg((root + ".reg").c_str(), module, &o, flags);
    // The ODL file is written even when the registry file failed. The result is 1 only when both
    // succeed.
    const int odl = YOleWriteOdl((root + ".odl").c_str(), module, flags);
    return reg && odl;
}
