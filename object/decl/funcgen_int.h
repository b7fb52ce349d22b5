// What the files of the binding-code generator share: the functions of a module as the
// generator sees them, the type and linkage tables and the fragments written for each
// function.
#pragma once

#include <string>
#include <vector>

#include "object/decl/func.h"
#include "object/decl/funcgen.h"

struct YStream;

namespace yfuncgen {

constexpr const char* kModule = "object/funcgen";
constexpr PK_Type kRecordType = 47;

struct Func {
    PK_ID id = 0;
    std::string name;
    std::string comment;
    unsigned language = 0;
    unsigned kind = 0;
    bool records = false;
    PK_Type result = DT_void;
    int count = 0;
    YFuncParam params[YFUNC_PARAMS] = {};
    bool cobol() const { return language == 5 || language == 6; }
};

// The module's functions in `.FuncVec` order; those reached through links are left out.
std::vector<Func> functionsOf(PK_ID module);
std::string moduleName(PK_ID module);
// Type names: form 0 result, 1 input, 2 output; "-?-" for a combination the table lacks.
const char* typeName(PK_Type type, int form);
const char* paramType(const YFuncParam& p);
const char* linkage(unsigned language);
std::string recordLabel(const YFuncParam& p);

// The guard of a header file, and its opening and closing text.
std::string guardOf(const char* fileName);
void guardOpen(YStream* s, const std::string& guard);
void guardClose(YStream* s, const std::string& guard);
void comment(YStream* s, const Func& f);

enum class Form { Header, Definition };
// The prototype of one function (a COBOL function with records also to `cobol`).
void prototype(YStream* s, const Func& f, Form form, const char* prefix, YStream* cobol,
               bool mainProgram);

// A live module and a name to write to; else the error is raised and false answered.
bool usable(PK_ID module, const char* name);
// Creates the output files in order; when one fails, reports it, closes those opened and
// answers false.
bool createAll(const std::vector<std::string>& names, std::vector<YStream*>* streams);
// Closes the streams; false when one of them failed to write.
bool closeAll(std::vector<YStream*>& streams);

} // namespace yfuncgen
