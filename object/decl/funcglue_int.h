// What the files of the record-function glue share.
#pragma once

#include <string>
#include <vector>

#include "object/decl/funcgen_int.h"

namespace yfuncgen {

struct GlueState {
    std::string module;         // the module's name
    std::string base;           // the base name's file part
    std::vector<Func> wrapped;  // functions that get a wrapper, in `.FuncVec` order
    std::vector<PK_ID> records; // records whose code was written
    bool cobol = false;         // some wrapped function is a COBOL one
};

// Takes part in the glue: a kind-1 function with record parameters that all name records.
bool wrapped(const Func& f);
// The wrapper RecFunc<name> to the source, the function's prototype to the header and a
// COBOL function's entry to the program.
void wrapper(YStream* c, YStream* h, const Func& f, YStream* cob, int mode);
// RecMap, RecMInit<module> and RecInit<module>.
void bindFunctions(YStream* c, const GlueState& g);
// The COBOL program: its head, and around each function's entry its own head (mode 1)
// and the call of the application's function; the C entries of the bind functions.
void cobolProgramHead(YStream* s, const GlueState& g, int mode);
void cobolFunctionHead(YStream* s, const GlueState& g, const Func& f, int mode);
void cobolFunctionTail(YStream* s, const Func& f, int mode);
void cobolEntries(YStream* c, const GlueState& g);

} // namespace yfuncgen
