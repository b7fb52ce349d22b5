// The binding-code generator's header of prototypes and its C source with the module's
// function map and bind function.
#include <string>
#include <vector>

#include "file/ffao.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/funcgen_int.h"

using namespace yfuncgen;

namespace {
// The part of a name after its last directory separator.
std::string funcgenbindFileOf(const std::string& name) {
    // find_last_of with both separators handles '/' and '\\' paths alike; with neither, npos
    // leaves the whole name, so "out/mod" gives "mod" and "mod" stays "mod".
    const size_t cut = name.find_last_of("/\\");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

// Prototypes of every function a header shows (COBOL functions only with records).
void prototypes(YStream* s, const std::vector<Func>& functions) {
    // A COBOL function without record parameters gets no prototype here; every other function gets
    // its comment and its header prototype with no prefix.
    for (const Func& f : functions) {
        if (f.cobol() && !f.records) continue;
        comment(s, f);
        prototype(s, f, Form::Header, "", nullptr, false);
        YStreamPuts(s, "\n");
    }
}

void bindPrototype(YStream* s, const std::string& module) {
    YStreamPuts(s, "/*\n**  prototype of the function to bind the module functions\n"
                   "**  if the 'moduleID' is not known call it with (PK_ID)0\n*/\n");
    YStreamPrintf(s,
                  "PK_Boolean PKL_default BindFunctions_%s __((PK_ID dialogID, PK_ID moduleID, "
                  "PK_Options options));\n\n\n",
                  module.c_str());
}

// Decides only whether a map and a PK_Bind call are written at all: the function needs a language,
// no record parameters and a kind from 1 to 5.
bool funcgenbindMapped(const Func& f) {
    return f.language && !f.records && f.kind >= 1 && f.kind <= 5;
}

void functionMap(YStream* s, const std::vector<Func>& functions, const char* m) {
    // The count macro comes before the array it measures; that works because it is only expanded
    // later, in the bind function, after the array.
    YStreamPrintf(s, "#define FuncCount_%s (sizeof(FuncMap_%s) / sizeof(FuncMap_%s[0]))\n\n", m, m,
                  m);
    YStreamPrintf(s, "static PK_FuncMap FuncMap_%s[] =\n{\n", m);
    for (const Func& f : functions) {
        // The comment is written before the filter, so a function left out of the map still leaves
        // its comment in the array.
        comment(s, f);
        // Only languages 1 to 3 without record parameters get an entry, which is narrower than the
        // test that decided to write the map.
        if (f.language < 1 || f.language > 3 || f.records) continue;
        YStreamPrintf(s, "  { \"%s\", ", f.name.c_str());
        // A kind outside 1 to 5 gets the marker text where the cast would stand.
        YStreamPuts(s,
                    f.kind >= 1 && f.kind <= 5 ? "(PK_EntryFunc) " : "(@@@ unsupported type @@@) ");
        YStreamPrintf(s, "%s },\n", f.name.c_str());
    }
    YStreamPuts(s, "};\n\n");
}

void bindFunction(YStream* s, PK_ID module, bool map, const char* m) {
    YStreamPrintf(s,
                  "PK_Boolean PKL_default BindFunctions_%s __3(\n    (PK_ID, dialogID),\n"
                  "    (PK_ID, moduleID),\n    (PK_Options, options))\n{\n    return (",
                  m);
    if (map) {
        // A nonzero module behaviour selects PK_BindFunctions, which also takes moduleID; a zero
        // one selects PK_BindCallBacks without it.
        const bool functions = YObjectQuery(module, YA_ModuleBehaviour, 0) != 0;
        YStreamPrintf(s, "PK_Bind%s (FuncMap_%s,FuncCount_%s,dialogID,%soptions)",
                      functions ? "Functions" : "CallBacks", m, m, functions ? "moduleID," : "");
    } else {
        // With no mapped function the generated bind function simply answers TRUE.
        YStreamPuts(s, "TRUE");
    }
    YStreamPuts(s, ");\n}\n\n");
}

void funcgenbindHeader(YStream* s, const char* fileName, const std::vector<Func>& functions,
                       const std::string* bindModule) {
    const std::string guard = guardOf(fileName);
    guardOpen(s, guard);
    prototypes(s, functions);
    if (bindModule) bindPrototype(s, *bindModule);
    guardClose(s, guard);
}
} // namespace

int YFuncGenHeader(PK_ID module, const char* fileName) {
    if (!usable(module, fileName)) return 0;
    std::vector<YStream*> files;
    if (!createAll({fileName}, &files)) return 0;
    // Passing no module name leaves the bind prototype out of this header.
    funcgenbindHeader(files[0], fileName, functionsOf(module), nullptr);
    return closeAll(files);
}

int YFuncGenBinding(PK_ID module, const char* baseName) {
    if (!usable(module, baseName)) return 0;
    const std::string base = baseName;
    std::vector<YStream*> files;
    if (!createAll({base + ".h", base + ".c"}, &files)) return 0;
    const std::vector<Func> functions = functionsOf(module);
    const std::string m = moduleName(module);
    funcgenbindHeader(files[0], (base + ".h").c_str(), functions, &m);
    YStream* c = files[1];
    // Only the file part is included, so base "out/mod" writes #include "mod.h", found beside the
    // C source.
    YStreamPrintf(c, "#include \"TPKuser.h\"\n#include \"%s.h\"\n\n",
                  funcgenbindFileOf(base).c_str());
    bool map = false;
    for (const Func& f : functions) map = map || funcgenbindMapped(f);
    if (map) functionMap(c, functions, m.c_str());
    bindFunction(c, module, map, m.c_str());
    // The bool from closeAll becomes the 1 or 0 the writer answers.
    return closeAll(files);
}
