// The record-function glue's files: which functions take part, the order in which records,
// wrappers and bind functions are written, and the fixed head of the glue header.
#include <string>
#include <vector>

#include "file/ffao.h"
#include "object/core/slot.h"
#include "object/decl/funcglue_int.h"
#include "object/decl/recgen.h"
#include "object/decl/recgen_int.h"

using namespace yfuncgen;

namespace {
// Bounds the recursion so a cycle among records and models cannot recurse without end.
constexpr int kFuncgluefileMaxDepth = 64; // records nest far less deep

std::string funcgluefileFileOf(const std::string& name) {
    const size_t cut = name.find_last_of("/\\");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

// Clears the generation state of a parameter's record, its model and its children.
void resetTree(PK_ID record, int depth) {
    // A parameter's record is resolved first; a zero result or a depth past 64 stops the walk.
    record = yrecgen::recordOf(record);
    if (!record || depth > kFuncgluefileMaxDepth) return;
    YRecordResetGen(record);
    bool byModel = false;
    PK_ID structure = yrecgen::structOf(record, &byModel);
    // The model is visited only when it differs from the record, which avoids revisiting the
    // record itself.
    if (structure != record) resetTree(structure, depth + 1);
    for (PK_ID child : yrecgen::childrenOf(record)) resetTree(child, depth + 1);
}

// Run before and after generation, so state from another run neither suppresses code nor is left
// behind.
void resetAll(const GlueState& g) {
    for (const Func& f : g.wrapped)
        for (int k = 0; k < f.count; ++k)
            if (f.params[k].datatype == kRecordType) resetTree(f.params[k].record, 0);
}

void headerHead(YStream* h, const GlueState& g, const std::string& guard) {
    guardOpen(h, guard);
    // The offsetof fallback that follows is defined only when the platform headers do not supply
    // it.
    YStreamPuts(h, "#include <TPKuser.h>\n#ifdef ZUZ_HAS_STDC\n#include <stddef.h>\n#endif\n"
                   "#include <TPKcobol.h>\n\n");
    YStreamPuts(
        h, "#if !defined(offsetof)\n"
           "#    define offsetof(TYPE,FLD)      ((PK_UInt2)(unsigned long) &(((TYPE *) 0)->FLD))\n"
           "#endif\n\n");
    YStreamPuts(h,
                "#if defined(VISCOB) || (defined(UFCOB) && (defined(UFCOB_LINK) || defined(PMGR)))"
                " || defined(DOS)\n"
                "#  define FUNCCAST (void (far PKL_c *)()) \n"
                "#  define FUNCTYPE void (far PKL_c * \n"
                "#  define FUNCEND )() \n"
                "#elif defined(UFCOB) || defined(XLCOB)\n"
                "#  define FUNCCAST (char *) \n"
                "#  define FUNCTYPE char *\n"
                "#  define FUNCEND\n"
                "#else\n"
                "#  define FUNCCAST\n"
                "#  define FUNCTYPE PK_EntryFunc\n"
                "#  define FUNCEND\n"
                "#endif\n\n");
    // Each COBOL function's name is defined as its quoted upper-case form, so the wrapper's
    // reference to the name becomes that string.
    for (const Func& f : g.wrapped) {
        if (!f.cobol()) continue;
        char quoted[128];
        YStreamPrintf(h, "#  define %s %s\n", f.name.c_str(),
                      YFuncGenName(quoted, sizeof quoted, f.name.c_str(), YFN_QUOTED));
    }
    YStreamPrintf(h, "PK_Boolean PKL_default RecInit%s __((PK_ID dialog));\n", g.module.c_str());
    YStreamPrintf(h, "PK_Boolean PKL_default RecMInit%s __((PK_ID dialog, PK_ID moduleID));\n\n",
                  g.module.c_str());
}

// The records of a function's parameters, then its wrapper.
int function(const Func& f, const GlueState& g, unsigned pass, const std::vector<YStream*>& s,
             int mode, std::vector<PK_ID>* records) {
    // Indices follow YFuncGenRecordGlue's names: 0 source, 1 header, 2 copy member, 3 program; 2
    // and 3 are touched only for COBOL functions, since only then do they exist.
    YStream* cpy = f.cobol() ? s[2] : nullptr;
    int ok = 1;
    for (int k = 0; k < f.count; ++k)
        if (f.params[k].datatype == kRecordType)
            ok &= YRecordGenStruct(f.params[k].record, {s[1], s[0], cpy}, pass, records, 1);
    YStream* cob = f.cobol() ? s[3] : nullptr;
    // Head, wrapper and tail in this order, because wrapper writes the COBOL entry between them.
    if (cob) cobolFunctionHead(cob, g, f, mode);
    wrapper(s[0], s[1], f, cob, mode);
    if (cob) cobolFunctionTail(cob, f, mode);
    return ok;
}
} // namespace

int YFuncGenRecordGlue(PK_ID module, const char* baseName, int mode) {
    if (!usable(module, baseName)) return 0;
    GlueState g;
    const std::string base = baseName;
    g.module = moduleName(module);
    g.base = funcgluefileFileOf(base);
    for (const Func& f : functionsOf(module)) {
        if (!wrapped(f)) continue;
        g.wrapped.push_back(f);
        g.cobol = g.cobol || f.cobol();
    }
    std::vector<std::string> names = {base + ".c", base + ".h"};
    // The program's name drops the base's last character before "_.cob", so base "glue" gives
    // "glu_.cob".
    if (g.cobol)
        names.insert(names.end(), {base + ".cpy", base.substr(0, base.size() - 1) + "_.cob"});
    std::vector<YStream*> files;
    if (!createAll(names, &files)) return 0;
    // Reset before writing, so records from a previous generation are written again.
    resetAll(g);
    if (g.cobol) cobolProgramHead(files[3], g, mode);
    const std::string guard = guardOf((base + ".h").c_str());
    headerHead(files[1], g, guard);
    YStreamPrintf(files[0], "#include \"%s.h\"\n\n", g.base.c_str());
    unsigned pass = 0;
    int ok = 1;
    // pass counts functions from 1, a fresh value for each function's records.
    for (const Func& f : g.wrapped) ok &= function(f, g, ++pass, files, mode, &g.records);
    // Bind functions come after every wrapper, since RecMap names the RecFunc wrappers.
    bindFunctions(files[0], g);
    if (g.cobol) cobolEntries(files[0], g);
    guardClose(files[1], guard);
    resetAll(g);
    // The writer answers 0 when a file fails to close or any record failed.
    return closeAll(files) && ok;
}
