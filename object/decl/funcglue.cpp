// The record-function glue: for each function with record parameters a wrapper RecFunc<name>
// that loads the records into their structures, calls the application's function and
// writes output records back; the map of wrappers with its bind functions RecMInit<module>
// and RecInit<module>; the COBOL program and copy member (funcgluecob.cpp) for COBOL ones.
#include <string>
#include <vector>

#include "file/ffao.h"
#include "object/core/label.h"
#include "object/core/link.h"
#include "object/decl/funcglue_int.h"
#include "object/decl/recgen.h"

using namespace yfuncgen;

namespace {
// 2-byte values copied for COBOL, 4-byte ones, and those passed as they are.
bool shortType(PK_Type t) {
    // These types become COBOLUSHORT copies in COBOL wrappers and are byte-swapped with SWAPS.
    return t == DT_scope || t == DT_boolean || t == DT_event || t == DT_type || t == DT_enum;
}
// These become 4-byte copies swapped with SWAPL; the record type is excluded because records
// travel as recID handles.
bool longType(PK_Type t) {
    return t == DT_integer || t == DT_attribute || t == DT_method ||
           (t >= DT_instance && t <= DT_lastobject && t != kRecordType);
}
// Among the 4-byte types, object types are declared COBOL_PK_ID rather than COBOLULONG.
bool funcglueObjectType(PK_Type t) {
    return t >= DT_instance && t <= DT_lastobject && t != kRecordType;
}

// An unnamed parameter gets a positional name, so the third one (k = 2) is "arg2".
std::string argName(const YFuncParam& p, int k) {
    const char* name = p.name ? YLabelName(p.name) : nullptr;
    return name ? std::string(name) : "arg" + std::to_string(k);
}

// The index keeps copies distinct: a parameter "count" at k = 1 gives "countID1", an unnamed one
// "argID1".
std::string idName(const YFuncParam& p, int k) {
    const char* name = p.name ? YLabelName(p.name) : nullptr;
    return (name ? std::string(name) : std::string("arg")) + "ID" + std::to_string(k);
}

void funcglueLocals(YStream* c, const Func& f) {
    for (int k = 0; k < f.count; ++k) {
        if (f.params[k].datatype != kRecordType) continue;
        const std::string l = recordLabel(f.params[k]);
        // Each record parameter gets a static empty value, copied into the record before every
        // load, so no field survives from an earlier call.
        YStreamPrintf(c, "    static const %s%s empty%d = EMPTY_%s%s;\n", "Rec", l.c_str(), k,
                      "Rec", l.c_str());
    }
    if (f.result != DT_void) YStreamPrintf(c, "    %s retval;\n", typeName(f.result, 0));
    for (int k = 0; k < f.count; ++k)
        if (f.params[k].datatype == kRecordType)
            YStreamPrintf(c, "    %s%s record%d;\n", "Rec", recordLabel(f.params[k]).c_str(), k);
    // C wrappers need nothing more; the rest is the function pointer, record handles and COBOL
    // copies.
    if (!f.cobol()) return;
    YStreamPuts(c, "    FUNCTYPE funcptr FUNCEND;\n");
    for (int k = 0; k < f.count; ++k) {
        const YFuncParam& p = f.params[k];
        if (p.datatype == kRecordType) {
            YStreamPrintf(c, "    COBOL_PK_ID recID%d;\n", k);
            continue;
        }
        // Types outside both sets are passed to COBOL as they are, with no copy.
        if (!shortType(p.datatype) && !longType(p.datatype)) continue;
        const char* type = shortType(p.datatype)            ? "COBOLUSHORT"
                           : funcglueObjectType(p.datatype) ? "COBOL_PK_ID"
                                                            : "COBOLULONG";
        const std::string id = idName(p, k);
        // An output parameter arrives as a pointer, so its copy starts from the pointee: output
        // integer "n" at k = 0 gives "COBOLULONG nID0 = *n;".
        const char* star = (p.direction & 2) ? "*" : "";
        YStreamPrintf(c, "    %s %s = %s%s;\n", type, id.c_str(), star, argName(p, k).c_str());
    }
}

// The flags of a load joined by " | ", "0" for none: none for the first, then
// PKF_DontFreeLastStrings (COBOL loads add PKF_Cobol).
std::string loadFlags(bool cobol, bool later) {
    // For a COBOL load after the first this yields "PKF_Cobol | PKF_DontFreeLastStrings"; a C
    // function's first load yields "0".
    std::vector<std::string> flags;
    if (cobol) flags.push_back("PKF_Cobol");
    if (later) flags.push_back("PKF_DontFreeLastStrings");
    if (flags.empty()) return "0";
    std::string text;
    for (size_t k = 0; k < flags.size(); ++k) text += (k ? " | " : "") + flags[k];
    return text;
}

void loads(YStream* c, const Func& f) {
    // later turns true only after an input load, so output-only records never make a later load
    // carry PKF_DontFreeLastStrings.
    bool later = false;
    for (int k = 0; k < f.count; ++k) {
        const YFuncParam& p = f.params[k];
        if (p.datatype != kRecordType) continue;
        const std::string l = recordLabel(p);
        YStreamPrintf(c, "\n    record%d = empty%d;\n", k, k);
        // Only input records (direction bit 1) are read from their objects; a failed PK_GetRecord
        // only traces a warning and the call still goes ahead.
        if (p.direction & 1) {
            YStreamPrintf(c, "\n    if ( !PK_GetRecord(arg%d,&record%d,%sInfo%s,\n", k, k, "Rec",
                          l.c_str());
            const std::string flags = loadFlags(f.cobol(), later);
            YStreamPrintf(c, "                 %sInfo%sCount,", "Rec", l.c_str());
            // The line break is written only when there are flags, so a bare "0" stays on the
            // count line.
            if (flags != "0") YStreamPuts(c, "\n                 ");
            YStreamPrintf(c, "%s) )\n", flags.c_str());
            YStreamPrintf(
                c, "        PK_TraceMessage(\"[W: cannot initialize record %s completely]\",\n",
                l.c_str());
            YStreamPuts(c,
                        "                        PKF_InhibitTag | PKF_LogFile | PKF_Printf );\n");
            later = true;
        }
        // For COBOL the record's pointers are stored and the recID handle is passed in place of
        // the structure; stores frees it after the call.
        if (f.cobol()) {
            YStreamPrintf(c, "\n    recID%d = PKcob_StoreRecordPointers(arg%d ,%sInfo%sCount,\n", k,
                          k, "Rec", l.c_str());
            YStreamPrintf(c, "                 &record%d, %sInfo%s);\n", k, "Rec", l.c_str());
        }
    }
}

// A C function with a record at 0 and an integer "n" at 1 gets "&record0, n"; as a COBOL function
// it gets "recID0, &nID1".
std::string argumentList(const Func& f) {
    std::string list;
    for (int k = 0; k < f.count; ++k) {
        const YFuncParam& p = f.params[k];
        const char* sep = k ? ", " : "";
        if (p.datatype == kRecordType)
            list += sep + std::string(f.cobol() ? "recID" : "&record") + std::to_string(k);
        else if (f.cobol() && (shortType(p.datatype) || longType(p.datatype)))
            list += sep + std::string("&") + idName(p, k);
        else
            list += sep + argName(p, k);
    }
    return list;
}

// Written both before and after the COBOL call, so each copy is swapped for COBOL and swapped back
// before stores writes it through.
void swaps(YStream* c, const Func& f) {
    for (int k = 0; k < f.count; ++k) {
        const YFuncParam& p = f.params[k];
        if (shortType(p.datatype)) YStreamPrintf(c, "    SWAPS(%s);\n", idName(p, k).c_str());
        if (longType(p.datatype)) YStreamPrintf(c, "    SWAPL(%s);\n", idName(p, k).c_str());
    }
}

void call(YStream* c, const Func& f) {
    const std::string args = argumentList(f);
    if (!f.cobol()) {
        YStreamPrintf(c, "\n    %s%s(%s);\n", f.result != DT_void ? "retval = " : "",
                      f.name.c_str(), args.c_str());
        return;
    }
    swaps(c, f);
    // Without VISCOB the call goes through funcptr, set from the name with FUNCCAST; with VISCOB
    // the name is passed directly. CallCobol<count> is chosen by the parameter count.
    YStreamPrintf(c, "#if !defined(VISCOB)\n\n    funcptr = FUNCCAST %s;\n", f.name.c_str());
    YStreamPrintf(c, "    CallCobol%d(;,funcptr, \n        %s);\n", f.count, args.c_str());
    YStreamPrintf(c, "#else\n    CallCobol%d(;,%s, \n        %s);\n#endif\n", f.count,
                  f.name.c_str(), args.c_str());
    swaps(c, f);
}

// Per parameter: a COBOL record handle is freed first, then an output record is written back with
// PKF_ShipEvent, then an output COBOL copy is stored through its pointer.
void stores(YStream* c, const Func& f) {
    for (int k = 0; k < f.count; ++k) {
        const YFuncParam& p = f.params[k];
        if (p.datatype == kRecordType && f.cobol())
            YStreamPrintf(c, "\n    PKcob_FreeRecordPointers(recID%d, arg%d); \n", k, k);
        if (p.datatype == kRecordType && (p.direction & 2)) {
            const std::string l = recordLabel(p);
            YStreamPrintf(c, "\n    PK_SetRecord(arg%d,&record%d,%sInfo%s,\n", k, k, "Rec",
                          l.c_str());
            YStreamPrintf(c, "                 %sInfo%sCount,\n                 PKF_ShipEvent);\n",
                          "Rec", l.c_str());
        }
        if (p.datatype != kRecordType && f.cobol() && (p.direction & 2) &&
            (shortType(p.datatype) || longType(p.datatype)))
            YStreamPrintf(c, "    *%s =  %s;\n", argName(p, k).c_str(), idName(p, k).c_str());
    }
}
} // namespace

namespace yfuncgen {

// One record parameter whose link has no target keeps the whole function out of the glue.
bool wrapped(const Func& f) {
    if (f.kind != 1 || !f.records) return false;
    for (int k = 0; k < f.count; ++k)
        if (f.params[k].datatype == kRecordType && !YLinkTarget(f.params[k].record)) return false;
    return true;
}

// The header gets the plain prototype (and a COBOL function's entry, as a main program in mode 1);
// the source gets a static definition under the RecFunc prefix. Body order is fixed: locals,
// loads, call, stores, return.
void wrapper(YStream* c, YStream* h, const Func& f, YStream* cob, int mode) {
    prototype(h, f, Form::Header, "", f.cobol() ? cob : nullptr, mode == 1);
    YStreamPuts(c, "\nstatic ");
    prototype(c, f, Form::Definition, "RecFunc", nullptr, false);
    YStreamPuts(c, "{\n");
    funcglueLocals(c, f);
    loads(c, f);
    call(c, f);
    stores(c, f);
    if (f.result != DT_void) YStreamPuts(c, "\n    return retval;\n");
    YStreamPuts(c, "}\n\n");
}

// The map is written only with wrapped functions; name and wrapper symbol of each entry are both
// written from the function's id.
void bindFunctions(YStream* c, const GlueState& g) {
    const char* m = g.module.c_str();
    if (!g.wrapped.empty()) {
        YStreamPuts(c, "#define RecMapCount (sizeof(RecMap) / sizeof(RecMap[0]))\n\n");
        YStreamPuts(c, "static PK_FuncMap RecMap[] = {\n");
        for (const Func& f : g.wrapped)
            YStreamPrintf(c, "    { \"$#0I\", (PK_EntryFunc) RecFunc$#0I },\n", f.id, f.id);
        YStreamPuts(c, "};\n\n");
    }
    // RecMInit and RecInit are always written, with empty bodies when nothing is wrapped, since
    // the glue header always declares them.
    YStreamPrintf(
        c, "PK_Boolean PKL_default RecMInit%s __2((PK_ID, dialog), (PK_ID, moduleID))\n{\n", m);
    if (!g.wrapped.empty()) {
        // The index variable is declared only when some record's init code follows.
        if (!g.records.empty()) YStreamPuts(c, "    PK_UInt i;\n\n");
        for (PK_ID record : g.records) YRecordGenInitLoop(record, c);
        YStreamPuts(
            c, "    return PK_BindFunctions(RecMap, RecMapCount, dialog, moduleID, PKF_Silent);\n");
    }
    YStreamPuts(c, "}\n\n");
    YStreamPrintf(c, "PK_Boolean PKL_default RecInit%s __1((PK_ID, dialog))\n{\n", m);
    // RecInit delegates with module id 0.
    if (!g.wrapped.empty()) YStreamPrintf(c, "    return RecMInit%s (dialog, (PK_ID) 0);\n", m);
    YStreamPuts(c, "}\n\n");
}

} // namespace yfuncgen
