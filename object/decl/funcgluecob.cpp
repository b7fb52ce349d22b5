// The COBOL side of the record-function glue: the program whose entries call the
// application's COBOL functions with their records, and the C entries by which a COBOL
// application binds the wrappers.
#include <string>

#include "file/ffao.h"
#include "object/core/label.h"
#include "object/decl/funcglue_int.h"
#include "object/decl/recgen.h"

using namespace yfuncgen;

namespace {
// The 128-byte buffer cuts longer names to 127 characters.
std::string cobolName(const std::string& name, int form) {
    char buffer[128];
    return YFuncGenName(buffer, sizeof buffer, name.c_str(), form);
}

// The linkage fields of a function's parameters.
void funcgluecobFields(YStream* s, const Func& f) {
    // Fields are named from the dash form plus the index, so integer parameter 1 of "get_val"
    // becomes GET-VAL-P1 PIC 9(9) binary.
    const std::string name = cobolName(f.name, YFN_COBOL_DASH);
    for (int k = 0; k < f.count; ++k) {
        const YFuncParam& p = f.params[k];
        switch (p.datatype) {
        case DT_scope:
        case DT_boolean:
        case DT_event:
        case DT_type:
        case DT_enum:
            YStreamPrintf(s, "        01 %s-P%d       PIC 9(4) binary.\n", name.c_str(), k);
            break;
        case DT_string:
        case DT_ident:
            // A string field's width is the parameter's declared size.
            YStreamPrintf(s, "        01 %s-P%d       PIC X(%d).\n", name.c_str(), k, int(p.size));
            break;
        case DT_integer:
        case DT_attribute:
        case DT_method:
        case DT_instance:
        // A record parameter gets a field here too, though callOf passes the record's Rec<name>
        // item in its place.
        case kRecordType:
            YStreamPrintf(s, "        01 %s-P%d       PIC 9(9) binary.\n", name.c_str(), k);
            break;
        case DT_class:
            YStreamPrintf(s, "        01 %s-P%d       PIC X(2).\n", name.c_str(), k);
            break;
        case DT_index:
            // An index is split into two 4-digit halves, -1 and -2.
            YStreamPrintf(s, "        01 %s-P%d-1       PIC 9(4) binary.\n", name.c_str(), k);
            YStreamPrintf(s, "        01 %s-P%d-2       PIC 9(4) binary.\n", name.c_str(), k);
            break;
        // Other types get no linkage field.
        default: break;
        }
    }
}

void head(YStream* s, const GlueState& g, const std::string& program) {
    YStreamPuts(s, "        IDENTIFICATION DIVISION.\n");
    YStreamPrintf(s, "        PROGRAM-ID. REC%s.\n\n", program.c_str());
    YStreamPuts(s, "        DATA DIVISION.\n\n        WORKING-STORAGE SECTION.\n");
    // The copy member named from the base's file part is the .cpy file created beside the glue
    // source.
    YStreamPrintf(s, "        COPY \"%s.cpy\".\n", g.base.c_str());
    YStreamPuts(s, "        01 PK-DUMMY      PIC 9(9) binary value 0.\n"
                   "        01 PK-DUMMY2     PIC 9(4) binary value 0.\n"
                   "        LINKAGE SECTION.\n"
                   "        COPY \"TPKcobls.cob\".\n");
}

void callOf(YStream* s, const Func& f) {
    const std::string name = cobolName(f.name, YFN_COBOL_DASH);
    YStreamPrintf(s, "              CALL \"%s\" USING PK-COMMON-DATA",
                  cobolName(f.name, YFN_COBOL).c_str());
    for (int k = 0; k < f.count; ++k) {
        if (f.params[k].datatype == kRecordType)
            YStreamPrintf(s, "\n                  Rec%s",
                          YRecordCobolName(recordLabel(f.params[k]).c_str()));
        else
            YStreamPrintf(s, "\n                  %s-P%d", name.c_str(), k);
    }
    YStreamPuts(s, ".\n");
    // Only language 6 cancels the called program after each call.
    if (f.language == 6)
        YStreamPrintf(s, "              CANCEL \"%s\".\n", cobolName(f.name, YFN_COBOL).c_str());
}
} // namespace

namespace yfuncgen {

void cobolProgramHead(YStream* s, const GlueState& g, int mode) {
    YStreamPuts(s, "      * SET SYSV\n      * AUTOMATICALLY GENERATED \n      * DO NOT CHANGE\n");
    // In mode 1 only the banner is written here; cobolFunctionHead gives each function its own
    // identification and data divisions.
    if (mode == 1) return; // each function is a program of its own
    // Otherwise one program named after the module holds the fields of every COBOL wrapped
    // function, and each function's call follows MAIN SECTION.
    head(s, g, cobolName(g.module, YFN_COBOL_DASH));
    for (const Func& f : g.wrapped)
        if (f.cobol()) funcgluecobFields(s, f);
    YStreamPuts(s, "        PROCEDURE DIVISION.\n        MAIN SECTION.\n            GOBACK.\n");
    YStreamPuts(s, "      * SECTIONS FOR THE DIFFERENT FUNCTIONS\n");
}

void cobolFunctionHead(YStream* s, const GlueState& g, const Func& f, int mode) {
    if (mode != 1) return;
    head(s, g, cobolName(f.name, YFN_COBOL_DASH));
    funcgluecobFields(s, f);
}

void cobolFunctionTail(YStream* s, const Func& f, int mode) {
    callOf(s, f);
    // Mode 1 closes the function's own program; otherwise GOBACK ends its section.
    if (mode == 1)
        YStreamPrintf(s, "        END PROGRAM REC%s.\n\n",
                      cobolName(f.name, YFN_COBOL_DASH).c_str());
    else
        YStreamPuts(s, "              GOBACK.\n\n");
}

void cobolEntries(YStream* c, const GlueState& g) {
    const char* m = g.module.c_str();
    const std::string upper = cobolName(g.module, YFN_COBOL);
    const std::string lower = cobolName(g.module, YFN_LOWER);
    // The generated code picks the entry's spelling at compile time: upper-case COBRECINIT<module>
    // under PMGR or WIN32, else lower-case cobrecinit<module> with PKL_c.
    YStreamPrintf(c, "#if defined (PMGR) || defined(WIN32)\nvoid PK_COBENTRY COBRECINIT%s",
                  upper.c_str());
    YStreamPuts(c, " __2((COBOL_PK_ID *, dialog), (PK_Boolean *, result))\n");
    YStreamPrintf(c, "#else\nvoid PKL_c PK_COBENTRY cobrecinit%s", lower.c_str());
    YStreamPuts(c, " __2((COBOL_PK_ID *, dialog), (PK_Boolean *, result))\n#endif\n{\n");
    // The dialog id is swapped for the C call and swapped back, leaving the COBOL caller's value
    // as it was.
    YStreamPuts(c, "    SWAPL(*dialog);\n");
    YStreamPrintf(c, "    *result = RecMInit%s((PK_ID) *dialog, (PK_ID) 0);\n", m);
    YStreamPuts(c, "    SWAPL(*dialog);\n}\n\n");
    // The entry with a module id has one spelling only and swaps both ids around the call.
    YStreamPrintf(c, "void PKL_c cobrecminit%s", lower.c_str());
    YStreamPuts(
        c, " __3((COBOL_PK_ID *, dialog), (COBOL_PK_ID *, module), (PK_Boolean *, result))\n{\n");
    YStreamPuts(c, "    SWAPL(*dialog);\n    SWAPL(*module);\n");
    YStreamPrintf(c, "    *result = RecMInit%s((PK_ID) *dialog, (PK_ID) *module);\n", m);
    YStreamPuts(c, "    SWAPL(*dialog);\n    SWAPL(*module);\n}\n\n");
}

} // namespace yfuncgen
