// Inside the interface-file reader: the reader's state for one file, its token look-ahead and
// the declarations it reads. The reader works on the parser's scanner and context; each file
// has a reader of its own (a nested import reads its file with a fresh one).
#pragma once

#include <cstdint>

#include "format/script/iface.h"
#include "format/script/parse_int.h"
#include "pk.h"

constexpr unsigned YIF_PARENT_DEPTH = 64; // declarations nested in children blocks
constexpr unsigned YIF_PARAMS = 8;        // parameters of a function signature

// The signature of a function declaration: checked for form only, the stub keeps none of it.
struct YIfSignature {
    int language = 1; // 1 none, 2 c, 3 pascal, 4 fortran, 5 cobol, 6 cobol cancel
    int kind = 1;     // 1 plain, 2 callback, 3 canvasfunc, 4 formatfunc, 5 contentfunc, 6 spin
    int32_t result = 0;
    unsigned count = 0;
    struct {
        int32_t type, size;
        uint8_t direction; // 1 input, 2 output, 3 both
    } params[YIF_PARAMS] = {};
};

struct YIfReader {
    YParseContext* ctx;
    YScanner* scanner;
    PK_ID import;   // the import that receives the stubs
    PK_ID module;   // the module object the stubs are made in
    int token = -1; // look-ahead, -1 for none
    YParseVal value{};
    PK_ID parents[YIF_PARENT_DEPTH]; // parents[depth - 1] receives the next stub
    unsigned depth = 0;
    bool failed = false;        // the file ends with failure (reported once)
    bool defaultLoaded = false; // the first default declaration loaded the implementation
    YIfSignature sig;
};

// --- tokens and failure (ifparse.cpp) --------------------------------------------------------
int YIfPeek(YIfReader* r);
void YIfNext(YIfReader* r);
// Takes the token when it is the one wanted: true; else false and nothing taken.
bool YIfTake(YIfReader* r, int token);
// Ends the file with failure: "Please rebuild the interface file", once per file. false.
bool YIfFail(YIfReader* r);
// The same after the reader's own message (the scanner's formatter: C conversions and $
// directives), which is written only while the file has not failed yet.
template <typename... Args>
bool YIfError(YIfReader* r, const char* format, Args... args) {
    if (!r->failed) YScanReport(r->scanner, 0, format, args...);
    return YIfFail(r);
}
// Takes a wanted token or fails.
bool YIfExpect(YIfReader* r, int token);

// --- stubs, paths and objects (ifdecl.cpp) -----------------------------------------------------
PK_ID YIfParent(const YIfReader* r);
// A link under the current parent; 0 after the failure was reported.
PK_ID YIfStub(YIfReader* r, const char* name, int32_t scope, uint16_t code, PK_ID model,
              bool reportLink);
// A path at the look-ahead (IDENT or DOTIDENT, then DOTIDENT steps, each with an optional
// "[" NUMBER "]"), resolved from `start`: the object, its last name in *last; 0 after failure.
PK_ID YIfPath(YIfReader* r, PK_ID start, const char** last);
// The class code a path object gives a stub: a link's `.LinkClass`, else its class.
uint16_t YIfClassOf(PK_ID object);
// "default", "model" or an object declaration (scope 1, 2 or 3), its word already taken;
// with `fromModel` a path is looked up in the enclosing stub's model.
bool YIfObject(YIfReader* r, int32_t scope, bool fromModel);

// --- functions and rules (ifsig.cpp) --------------------------------------------------------
bool YIfFunction(YIfReader* r); // after "function"
bool YIfRule(YIfReader* r);     // after "rule"

// --- nested imports and the implementation (ifimport.cpp) ------------------------------------
bool YIfImport(YIfReader* r); // after "import"
// The first default declaration of a file: loads the import's implementation when it has
// none yet. false after failure.
bool YIfLoadImplementation(YIfReader* r);
