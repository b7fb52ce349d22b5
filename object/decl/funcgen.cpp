// The generator's shared pieces: the functions of a module, the type, linkage and name
// forms, include guards, comments, prototypes and the creation of its output files.
#include <cctype>
#include <cerrno>
#include <cstring>

#include "file/error.h"
#include "file/ffao.h"
#include "file/file.h"
#include "object/core/class.h"
#include "object/core/label.h"
#include "object/core/link.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/func_int.h"
#include "object/decl/funcgen_int.h"
#include "sysdep/sysdep.h"

namespace yfuncgen {

namespace {
// Buffer size of each generated output stream.
constexpr size_t kFuncgenBufferSize = 4096;

struct TypeRow {
    PK_Type type;
    // A null form makes typeName print "-?-".
    const char* forms[3]; // result, input, output
};
// clang-format off
constexpr TypeRow kFuncgenTypes[] = {
    {DT_void, {"void", nullptr, nullptr}},
    {DT_anyvalue, {nullptr, "PK_Value*", "PK_Value*"}},
    {DT_scope, {"PK_Scope", "PK_Scope", "PK_Scope*"}},
    {DT_boolean, {"PK_Boolean", "PK_Boolean", "PK_Boolean*"}},
    {DT_string, {"PK_String", "PK_String", "PK_String*"}},
    {DT_integer, {"PK_Integer", "PK_Integer", "PK_Integer*"}},
    {DT_pointer, {"PK_Pointer", "PK_Pointer", "PK_Pointer*"}},
    {DT_class, {"PK_Class", "PK_Class", "PK_Class*"}},
    {DT_event, {"PK_Event", "PK_Event", "PK_Event*"}},
    {DT_attribute, {"PK_Attribute", "PK_Attribute", "PK_Attribute*"}},
    {DT_type, {"PK_Type", "PK_Type", "PK_Type*"}},
    {DT_enum, {"PK_Enum", "PK_Enum", "PK_Enum*"}},
    {DT_index, {nullptr, "PK_Index*", "PK_Index*"}},
    {DT_method, {"PK_Method", "PK_Method", "PK_Method*"}},
    {DT_instance, {"PK_ID", "PK_ID", "PK_ID*"}},
    {kRecordType, {nullptr, "PK_ID", "PK_ID"}},
};
// clang-format on

Func funcOf(PK_ID id, void* object) {
    // Copies the declaration into a Func so that generation can run after the lock is released.
    const YFuncPart* p = yfunc::part(object);
    Func f;
    f.id = id;
    PK_ID label = yfunc::labelOf(object);
    const char* name = label ? YLabelName(label) : nullptr;
    f.name = name ? name : "";
    const char* text = YObjectComment(id);
    f.comment = text ? text : "";
    f.language = yfunc::languageOf(p);
    f.kind = yfunc::kindOf(p);
    f.records = p->flags & YFF_RECORDS;
    f.result = p->result;
    f.count = p->count;
    std::memcpy(f.params, p->params, sizeof f.params);
    return f;
}

// For two integer parameters a and b, the header form gives " __((PK_Integer a, PK_Integer b));".
// With no parameters it gives " __((void));".
void params(YStream* s, const Func& f, Form form) {
    if (form == Form::Header) {
        YStreamPuts(s, " __((");
        for (int k = 0; k < f.count; ++k) {
            const YFuncParam& p = f.params[k];
            if (k) YStreamPuts(s, ", ");
            // A record parameter is shown as "Rec" plus its record's label.
            if (p.datatype == kRecordType)
                YStreamPrintf(s, "Rec%s *", recordLabel(p).c_str());
            else
                YStreamPuts(s, paramType(p));
            const char* name = p.name ? YLabelName(p.name) : nullptr;
            if (name) YStreamPrintf(s, " %s", name);
        }
        if (!f.count) YStreamPuts(s, "void");
        YStreamPuts(s, "));\n");
        return;
    }
    // The wrapper's record parameters are always argK: its body refers to them so.
    YStreamPrintf(s, " __%d(", f.count);
    for (int k = 0; k < f.count; ++k) {
        const YFuncParam& p = f.params[k];
        if (k) YStreamPuts(s, ",\n");
        YStreamPrintf(s, "(%s,", paramType(p));
        const char* name = p.name && p.datatype != kRecordType ? YLabelName(p.name) : nullptr;
        if (name)
            YStreamPrintf(s, " %s)", name);
        else
            YStreamPrintf(s, " arg%d)", k);
    }
    YStreamPuts(s, ")\n");
}

void cobolEntry(YStream* cobol, const Func& f, bool mainProgram) {
    char name[128];
    // "get_rec" becomes "GET-REC", the entry becomes "RECGET-REC", and the parameters become
    // GET-REC-P0 and onward.
    YFuncGenName(name, sizeof name, f.name.c_str(), YFN_COBOL_DASH);
    // The main program opens the procedure division and a section. Every other function adds an
    // ENTRY point to that program.
    if (mainProgram)
        YStreamPuts(cobol, "        PROCEDURE DIVISION USING PK-COMMON-DATA");
    else
        YStreamPrintf(cobol, "\n            ENTRY \"REC%s\" USING PK-COMMON-DATA", name);
    for (int k = 0; k < f.count; ++k) YStreamPrintf(cobol, "\n                   %s-P%d", name, k);
    YStreamPuts(cobol, ".\n");
    if (mainProgram) {
        YStreamPrintf(cobol, "        SEC%s SECTION.\n", name);
        YStreamPrintf(cobol, "        SEC-%s.\n", name);
    }
}
} // namespace

std::vector<Func> functionsOf(PK_ID module) {
    std::vector<Func> out;
    auto* vec = reinterpret_cast<const YIdVector*>(YObjectQuery(module, YA_FuncVec, 0));
    if (!vec) return out;
    // The identifiers are copied before any function is locked.
    const std::vector<PK_ID> ids(vec->data, vec->data + vec->count);
    for (PK_ID id : ids) {
        YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
        if (!lock) continue;
        const YClassRecord* cls = YHeader(lock.object())->cls;
        // Functions reached through a link are skipped; any other non-function class is an
        // internal error.
        if (cls == &YLinkClassRec) continue; // reached through a link
        if (cls != &YFunctionClassRec) YInternalError(kModule, __LINE__, "not a function");
        out.push_back(funcOf(id, lock.object()));
    }
    return out;
}

std::string moduleName(PK_ID module) {
    char buffer[128];
    YFormatBuffer(buffer, sizeof buffer, "$#0I", module);
    return buffer;
}

const char* typeName(PK_Type type, int form) {
    for (const TypeRow& row : kFuncgenTypes)
        if (row.type == type) return row.forms[form] ? row.forms[form] : "-?-";
    return "-?-";
}

const char* paramType(const YFuncParam& p) {
    // The output form is used whenever bit 1 is set. An in/out integer (direction 3) gives
    // "PK_Integer*".
    return typeName(p.datatype, (p.direction & 2) ? 2 : 1);
}

const char* linkage(unsigned language) {
    switch (language) {
    case 1: return "PKL_default";
    case 3: return "PKL_pascal";
    // Language 4 (fortran in the attribute table) gets an empty linkage. Languages 0, 2, 5 and 6
    // fall back to PKL_c.
    case 4: return "";
    default: return "PKL_c";
    }
}

std::string recordLabel(const YFuncParam& p) {
    char buffer[128];
    // The label is taken from the link target of the parameter's record.
    YFormatBuffer(buffer, sizeof buffer, "$#0I", YLinkTarget(p.record));
    return buffer;
}

// "out/my-app.h" gives "__INCLUDED_my_app_h_": only the part after the last slash or backslash
// counts, and any non-ASCII-alphanumeric byte becomes '_'.
std::string guardOf(const char* fileName) {
    const char* base = fileName;
    for (const char* p = fileName; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    std::string guard = "__INCLUDED_";
    for (const char* p = base; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        guard += c < 128 && std::isalnum(c) ? char(c) : '_';
    }
    return guard + "_";
}

// guardOpen and guardClose must be paired, because they open and close both the #ifndef and the
// extern "C" block.
void guardOpen(YStream* s, const std::string& guard) {
    YStreamPrintf(s, "#ifndef %s\n#define %s\n", guard.c_str(), guard.c_str());
    YStreamPuts(s, "\n#ifdef __cplusplus\n    extern \"C\" {\n#endif\n\n");
}

void guardClose(YStream* s, const std::string& guard) {
    YStreamPuts(s, "#ifdef __cplusplus\n    }\n#endif\n\n");
    YStreamPrintf(s, "#endif /* %s */\n", guard.c_str());
}

void comment(YStream* s, const Func& f) {
    if (f.comment.empty()) return;
    // Every line of the text is continued with "**  ".
    YStreamPuts(s, "/*\n**  ");
    char last = 0;
    for (char c : f.comment) {
        if (c == '\n') {
            YStreamPuts(s, "\n**  ");
            last = 0;
            continue;
        }
        // "/*" and "*/" inside would end or nest the comment: a blank keeps them apart.
        if ((c == '*' && last == '/') || (c == '/' && last == '*')) YStreamPutc(s, ' ');
        YStreamPutc(s, c);
        last = c;
    }
    YStreamPuts(s, "\n*/\n");
}

void prototype(YStream* s, const Func& f, Form form, const char* prefix, YStream* cobol,
               bool mainProgram) {
    const char* name = f.name.c_str();
    const char* link = linkage(f.language);
    // In a header, a COBOL function must have record parameters.
    if (f.cobol() && !f.records && form == Form::Header)
        YInternalError(kModule, __LINE__, "a COBOL function without records");
    switch (f.kind) {
    case 1:
        // The prefix is applied only to plain functions; callbacks keep their bare names.
        YStreamPrintf(s, "%s %s PK_ENTRY %s%s", typeName(f.result, 0), link, prefix, name);
        params(s, f, form);
        if (f.cobol() && form == Form::Header) YStreamPrintf(s, "DeclCobol(%s%s)\n", prefix, name);
        // COBOL entry text goes to the separate COBOL stream only when one is given.
        if (f.cobol() && cobol) cobolEntry(cobol, f, mainProgram);
        break;
    case 2:
        YStreamPrintf(s, "PK_Boolean %s PK_CALLBACK %s __((PK_CallBackArgs*));\n", link, name);
        break;
    case 3:
        YStreamPrintf(s, "PK_Boolean %s PK_CALLBACK %s __((PK_CanvasUserArgs*));\n", link, name);
        break;
    case 4:
        YStreamPrintf(s,
                      "PK_Boolean %s PK_CALLBACK %s __((PK_FmtRequest far *, PK_FmtFormat far *, "
                      "FPTR *, PK_FmtContent far *, FPTR *, PK_FmtDisplay far *));\n",
                      link, name);
        break;
    case 5:
        YStreamPrintf(s, "void %s PK_CALLBACK %s __((PK_ContentArgs *args));\n", link, name);
        break;
    default: break; // spin functions have no prototype
    }
}

bool usable(PK_ID module, const char* name) {
    if (!module || !YObjectIsLive(module)) return Y_RAISE(YE_InvObjID, 0);
    if (!name || !*name) return Y_RAISE(YE_BadValue, 0);
    return true;
}

bool createAll(const std::vector<std::string>& names, std::vector<YStream*>* streams) {
    for (const std::string& name : names) {
        const char* found = YFileFind(name.c_str(), 1, nullptr);
        // errno is preset so that a file YFileFind cannot locate is reported as not existing.
        errno = ENOENT;
        int fd = found ? YSysOpen(found, YSYS_WRITE | YSYS_CREATE | YSYS_TRUNC, 0666, true) : -1;
        YStream* s = fd >= 0 ? YFileOpenOutFd(fd, found, YSM_TEXT, kFuncgenBufferSize) : nullptr;
        if (!s) {
            YReport('E', "Cannot create %S: $F", name.c_str(), errno);
            // On any failure the streams already opened are closed and the list is cleared.
            closeAll(*streams);
            return false;
        }
        streams->push_back(s);
    }
    return true;
}

// Every stream is flushed and closed even after an earlier failure. ok turns false on any stream
// error or failed close.
bool closeAll(std::vector<YStream*>& streams) {
    bool ok = true;
    for (YStream* s : streams) {
        YStreamFlush(s, 0);
        ok = ok && s->error == 0;
        if (!YStreamClose(s)) ok = false;
    }
    streams.clear();
    return ok;
}

} // namespace yfuncgen

char* YFuncGenName(char* buffer, size_t size, const char* name, int form) {
    // A zero size leaves the buffer untouched.
    if (!size) return buffer;
    std::string out;
    for (const char* p = name ? name : ""; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        const bool alnum = c < 128 && std::isalnum(c);
        // For "my_fn": UPPER gives "MY_FN", LOWER gives "myfn", COBOL_DASH gives "MY-FN", and
        // QUOTED gives "\"MYFN\"". Non-alphanumerics are dropped except as noted.
        if (form == YFN_UPPER)
            out += char(c < 128 ? std::toupper(c) : c);
        else if (form == YFN_LOWER && alnum)
            out += char(std::tolower(c));
        else if (form != YFN_LOWER && alnum)
            out += char(std::toupper(c));
        else if (form == YFN_COBOL_DASH && c == '_')
            out += '-';
    }
    if (form == YFN_QUOTED) out = "\"" + out + "\"";
    // The result is truncated to size - 1 bytes and always terminated.
    std::strncpy(buffer, out.c_str(), size - 1);
    buffer[size - 1] = 0;
    return buffer;
}
