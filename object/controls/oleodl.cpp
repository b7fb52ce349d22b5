// The ODL source of a module's type library: the library header, then per server-mode control
// its interface (properties, indexed properties, methods) and its class.
#include "file/error.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "object/controls/ole_int.h"
#include "object/core/slot.h"

using namespace yole;

namespace {
// In dual form, an interface derived from IDispatch is written with HRESULT propget/propput
// methods; otherwise a dispinterface with explicit id numbers is written.
struct Odl {
    YStream* s;
    bool dual;
};

// Unindexed attributes as properties; every attribute takes its number.
void properties(const Odl& o, PK_ID control, const std::vector<Member>& members) {
    // The counter advances before any skip, so each attribute's id is its 1-based member position.
    // This matches YOleGetIDsOfNames and YOleMemberInfo.
    int number = 0;
    for (const Member& m : members) {
        ++number;
        YValue idx[2];
        int count = 0;
        if (YOleAttrIndexInfo(control, m.name.c_str(), 2, idx, &count) != 0) {
            YReport('E', "Can't get index-information for attribute %s", m.name.c_str());
            continue;
        }
        // Indexed attributes are left to indexedProperties.
        if (count) continue;
        const char* type = odlType(m.datatype);
        if (!type) {
            YReport('E', "Type of attribute %s is not supported", m.name.c_str());
            continue;
        }
        // Dual properties carry no id attribute.
        if (o.dual) {
            YStreamPrintf(o.s, "\n[propget]\n");
            YStreamPrintf(o.s, "HRESULT %s", m.name.c_str());
            YStreamPrintf(o.s, "([out, retval] %s* retval);\n", type);
            YStreamPrintf(o.s, "[propput]\n");
            YStreamPrintf(o.s, "HRESULT %s ", m.name.c_str());
            YStreamPrintf(o.s, "([in] %s Value);\n\n", type);
        } else {
            YStreamPrintf(o.s, "\n[id(%d)] %s %s;\n", number, type, m.name.c_str());
        }
    }
}

// Opens the parameter list with " (" before the first index and separates later ones with ", ".
// The caller writes the rest and the closing parenthesis. An unsupported index type is reported
// and written as long.
void indexParams(const Odl& o, const YValue* idx, int count, const char* name) {
    for (int k = 0; k < count; ++k) {
        const char* type = odlType(idx[k].type);
        if (!type) {
            YReport('E', "Indextype of %s is not supported", name);
            type = "long";
        }
        YStreamPrintf(o.s, "%s[in] %s P%d", k ? ", " : " (", type, k + 1);
    }
}

// Indexed attributes as properties with parameters, numbered from 1 again.
void indexedProperties(const Odl& o, PK_ID control, const std::vector<Member>& members) {
    // Uses the same numbering as properties, so an indexed attribute keeps its dispatch number.
    int number = 0;
    for (const Member& m : members) {
        ++number;
        YValue idx[2];
        int count = 0;
        if (YOleAttrIndexInfo(control, m.name.c_str(), 2, idx, &count) != 0 || !count) continue;
        const char* type = odlType(m.datatype);
        if (!type) {
            YReport('E', "Type of attribute %s is not supported", m.name.c_str());
            continue;
        }
        const char* name = m.name.c_str();
        if (o.dual) {
            YStreamPrintf(o.s, "\n[id(%d),propget] HRESULT %s", number, name);
            indexParams(o, idx, count, name);
            YStreamPrintf(o.s, ", [out, retval] %s* retval);\n", type);
            YStreamPrintf(o.s, "[id(%d),propput] HRESULT %s", number, name);
            indexParams(o, idx, count, name);
            YStreamPrintf(o.s, ", [in] %s Value);\n", type);
        } else {
            // In the non-dual form, the getter returns the type directly and the setter returns
            // void.
            YStreamPrintf(o.s, "\n[id(%d),propget] %s %s", number, type, name);
            indexParams(o, idx, count, name);
            YStreamPrintf(o.s, ");\n");
            YStreamPrintf(o.s, "[id(%d),propput] void %s", number, name);
            indexParams(o, idx, count, name);
            YStreamPrintf(o.s, ", [in] %s Value);\n", type);
        }
    }
}
} // namespace

// One named rule as a method; a rule with types an automation client cannot pass is left out.
int YOleWriteOdlMethod(YStream* s, PK_ID rule, int number, unsigned flags) {
    // number is written only in the non-dual form. Direction 2 becomes an out pointer, 3 an in-out
    // pointer, and anything else in. In dual form a non-void result becomes a trailing retval
    // parameter. Returns 1 both after writing and after skipping.
    Method m;
    if (!methodOf(rule, &m)) return Y_RAISE(YE_InvObjID, 0);
    if (!supported(m)) {
        YReport('E', "Method %s has unsupported types", m.name.c_str());
        return 1;
    }
    const bool dual = flags & YOLE_DUAL;
    if (dual)
        YStreamPrintf(s, "\nHRESULT %s (", m.name.c_str());
    else
        YStreamPrintf(s, "\n[id(%d)] %s %s (", number, odlType(m.result), m.name.c_str());
    for (size_t k = 0; k < m.params.size(); ++k) {
        const Param& p = m.params[k];
        if (k) YStreamPuts(s, ", ");
        const char* type = odlType(p.datatype);
        if (p.direction == 2)
            YStreamPrintf(s, "[out] %s %s", type, "*");
        else if (p.direction == 3)
            YStreamPrintf(s, "[in, out] %s %s", type, "*");
        else
            YStreamPrintf(s, "[in] %s ", type);
        YStreamPuts(s, p.name.c_str());
    }
    if (dual && m.result != DT_void) {
        if (!m.params.empty()) YStreamPuts(s, ", ");
        YStreamPrintf(s, "[out, retval] %s* retval", odlType(m.result));
    }
    YStreamPrintf(s, ");\n");
    return 1;
}

// The interface and the class of a server-mode control; 0 when an identifier is missing.
int YOleWriteOdlClass(YStream* s, PK_ID control, unsigned flags) {
    // Writes the interface, then the coclass. A missing interface id writes nothing and gives 0. A
    // missing class uuid still writes everything, with an empty uuid, but gives 0, which makes
    // YOleWriteOdl stop.
    if (!control || !YObjectIsLive(control)) return Y_RAISE(YE_InvObjID, 0);
    const Published p = publishedOf(control);
    if (!p.control) return Y_RAISE(YE_ClassClash, 0);
    if (p.interfaceid.empty()) {
        YReport('E', "UUID for the interface is missing");
        return 0;
    }
    const Odl o = {s, (flags & YOLE_DUAL) != 0};
    const char* name = p.label.c_str();
    YStreamPrintf(s, "[$>\n");
    YStreamPrintf(s, "uuid(%s),\n", p.interfaceid.c_str());
    // The comma operator runs both prints under the one condition.
    if (o.dual) YStreamPrintf(s, "oleautomation,\n"), YStreamPrintf(s, "dual\n");
    YStreamPrintf(s, "$<]\n");
    if (o.dual)
        YStreamPrintf(s, "interface I%s : IDispatch\n", name);
    else
        YStreamPrintf(s, "dispinterface D%s\n", name);
    YStreamPrintf(s, "{$>\n");
    // In non-dual form, the properties section holds unindexed attributes; indexed properties and
    // rules follow under methods.
    if (!o.dual) YStreamPrintf(s, "properties:\n");
    const std::vector<Member> members = membersOf(control);
    properties(o, control, members);
    if (!o.dual) YStreamPrintf(s, "\nmethods:\n");
    indexedProperties(o, control, members);
    // Rules are numbered after the members; every rule advances the counter, including ones that
    // are skipped. With 3 members, the first rule is 4, which agrees with olememberNumbered.
    int number = static_cast<int>(members.size());
    for (PK_ID rule : rulesOf(control)) YOleWriteOdlMethod(s, rule, ++number, flags);
    YStreamPrintf(s, "$<}\n");
    YStreamPrintf(s, "\n[$>\n");
    int ok = 1;
    if (p.uuid.empty()) {
        YReport('E', "UUID for the class is missing");
        ok = 0;
    }
    YStreamPrintf(s, "uuid(%s),\n", p.uuid.c_str());
    YStreamPrintf(s, "appobject\n");
    YStreamPrintf(s, "$<]\n");
    YStreamPrintf(s, "coclass %s\n", name);
    YStreamPrintf(s, "{$>\n");
    if (o.dual) {
        YStreamPrintf(s, "[default] interface I%s;\n", name);
        YStreamPrintf(s, "interface IDispatch;\n");
    } else {
        YStreamPrintf(s, "[default] dispinterface D%s;\n", name);
    }
    YStreamPrintf(s, "$<}\n\n");
    return ok;
}

// An invalid module gives 0 before any file is created. A missing library uuid still writes the
// header, but the loop then stops at once, so no class is written. The first class that fails
// stops the rest, and the file is still finished.
int YOleWriteOdl(const char* file, PK_ID module, unsigned flags) {
    Publication pub;
    if (!publicationOf(module, &pub)) return 0;
    YStream* s = create(file);
    if (!s) return 0;
    int ok = 1;
    YStreamPrintf(s, "// *** Generated ODL file, do not modify!\n\n");
    YStreamPrintf(s, "[$>\n");
    if (pub.uuid.empty()) {
        YReport('E', "UUID for the class is missing");
        ok = 0;
    }
    YStreamPrintf(s, "uuid(%s),\n", pub.uuid.c_str());
    YStreamPrintf(s, "version(%s),\n", pub.version.c_str());
    YStreamPrintf(s, "$<]\n");
    YStreamPrintf(s, "library %s\n", pub.label.c_str());
    YStreamPrintf(s, "{$>\n\n");
    // The choice between the two importlib lines is left to the ODL preprocessor.
    YStreamPrintf(s, "#ifdef WIN32\n");
    YStreamPrintf(s, "importlib(\"stdole32.tlb\");\n");
    YStreamPrintf(s, "#else\n");
    YStreamPrintf(s, "importlib(\"stdole.tlb\");\n");
    YStreamPrintf(s, "#endif\n\n");
    for (PK_ID id : pub.objects) {
        if (!ok) break;
        const Published p = publishedOf(id);
        if (p.control && p.server) ok = YOleWriteOdlClass(s, id, flags);
    }
    YStreamPrintf(s, "$<}\n");
    return finish(s) && ok;
}
