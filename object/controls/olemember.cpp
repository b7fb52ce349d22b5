// What the publication of controls reads: a module's publication data, a control's
// identifiers, its members and named rules; and the member look-ups of an automation server.
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "file/file.h"
#include "object/controls/control.h"
#include "object/controls/ole_int.h"
#include "object/core/label.h"
#include "object/core/module.h"
#include "object/core/rulecode.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/core/userdata.h"
#include "object/decl/rule.h"

using namespace yole;

namespace {
// Bounds the walk over a rule's declaration chain: the step count is checked after each
// declaration is fetched, so at most 1023 declarations are examined, even if the chain loops back
// on itself.
constexpr int kOlememberDeclSteps = 1024; // a rule declares far fewer
// This table runs parallel to the next one, so the k-th type is written as the k-th ODL name. A
// type missing from it has no ODL form.
constexpr PK_Type kOlememberTypes[] = {DT_void, DT_boolean, DT_string, DT_integer};
constexpr const char* kOlememberNames[] = {"void", "boolean", "BSTR", "long"};

// Gives "" both when the object has no label and when the label has no name.
std::string olememberLabel(PK_ID object) {
    const auto label = static_cast<PK_ID>(YObjectQuery(object, YA_label, 0));
    const char* name = label ? YLabelName(label) : nullptr;
    return name ? name : "";
}

// Maps a null pointer to "", because building a std::string from a null pointer is undefined.
std::string olememberText(const char* text) {
    return text ? text : "";
}

// A string attribute of a module through the store (a module that has none answers "").
std::string olememberModuleString(PK_ID module, PK_Attribute attribute) {
    YValue v;
    if (!YObjectGetValue(module, attribute, nullptr, nullptr, &v, YMODE_QUIET) ||
        v.type != DT_string)
        return "";
    return olememberText(v.v.s);
}

// Liveness is checked before the class is read. A zero id or a dead object counts as no control.
bool isControl(PK_ID id) {
    const YClassRecord* cls = id && YObjectIsLive(id) ? YObjectClassRaw(id) : nullptr;
    return cls && YClassDerives(cls, &YControlClassRec);
}

// The member of a dispatch number: its index among the members, or the rule's.
struct Numbered {
    const Member* member = nullptr;
    PK_ID rule = 0;
};
Numbered olememberNumbered(const std::vector<Member>& members, const std::vector<PK_ID>& rules,
                           long number) {
    Numbered n;
    const long m = static_cast<long>(members.size());
    // Members take numbers 1..m and rules m+1..m+r. With 3 members and 2 rules, number 2 gives
    // members[1], number 5 gives rules[1], and 0 or 6 gives neither.
    if (number >= 1 && number <= m) n.member = &members[static_cast<size_t>(number - 1)];
    if (number > m && number <= m + static_cast<long>(rules.size()))
        n.rule = rules[static_cast<size_t>(number - m - 1)];
    return n;
}
} // namespace

namespace yole {

// Linear search over the parallel tables. Callers treat nullptr as "not expressible in ODL".
const char* odlType(unsigned datatype) {
    for (size_t k = 0; k < YCount(kOlememberTypes); ++k)
        if (kOlememberTypes[k] == datatype) return kOlememberNames[k];
    return nullptr;
}

// Appends the ids of the default, model and child lists, in that order, to out->objects without
// clearing it first. The version falls back to "1.0" when the module has none. A dead id or a
// non-module fails through Y_RAISE with YE_InvObjID.
bool publicationOf(PK_ID module, Publication* out) {
    YObjectLockGuard held = YObjectLockGuard::ifLive(module);
    if (!held || !YClassDerives(YHeader(held.object())->cls, &YModuleClassRec))
        return Y_RAISE(YE_InvObjID, 0);
    for (YModuleList list : {YModuleList::Default, YModuleList::Model, YModuleList::Child}) {
        const YIdVector* v = YModuleListOf(held.object(), list);
        out->objects.insert(out->objects.end(), v->data, v->data + v->count);
    }
    const PK_ID label = static_cast<YModuleObject*>(held.object())->module.label;
    // The label id is copied out while the lock is held. The lock is then dropped before the
    // module is read again through the store.
    held = YObjectLockGuard();
    out->label = olememberText(label ? YLabelName(label) : nullptr);
    out->uuid = olememberModuleString(module, YA_uuid);
    out->version = olememberModuleString(module, YA_version);
    if (out->version.empty()) out->version = "1.0";
    return true;
}

// A non-control gives a default record whose control flag is false. labelled records whether a
// real label exists, even though label itself falls back to "Unnamed"; YOleCheckObject relies on
// this distinction.
Published publishedOf(PK_ID object) {
    Published p;
    if (!isControl(object)) return p;
    YObjectLockGuard held(object);
    const YControlPart* c = YControlPartOf(held.object());
    p.control = true;
    p.server = c->mode == YCTL_MODE_SERVER;
    p.uuid = olememberText(c->uuid);
    p.interfaceid = olememberText(c->interfaceid);
    p.name = olememberText(c->name);
    // The lock is released before olememberLabel queries the same object.
    held = YObjectLockGuard();
    p.label = olememberLabel(object);
    p.labelled = !p.label.empty();
    if (!p.labelled) p.label = "Unnamed";
    return p;
}

// Only objects derived from the userdata class have members. Entries that YUserAttrAt does not
// return are skipped, so a member's dispatch number is its position in the result, not k.
std::vector<Member> membersOf(PK_ID object) {
    std::vector<Member> out;
    YObjectLockGuard held = YObjectLockGuard::ifLive(object);
    if (!held || !YClassDerives(YHeader(held.object())->cls, &YUserdataClassRec)) return out;
    const int count = YUserAttrCount(held.object());
    for (int k = 0; k < count; ++k) {
        // YUserAttrAt takes the position by pointer, so it gets a copy and the loop counter is
        // left alone.
        int position = k;
        const YUserAttrEntry* e = YUserAttrAt(held.object(), &position, nullptr);
        if (!e) continue;
        out.push_back({e->attribute, olememberText(YLabelName(e->attribute)), e->datatype});
    }
    return out;
}

// The array from YObjectNamedRules is copied and then freed. For a zero or dead id, rules stays
// null and n is 0, which gives an empty vector.
std::vector<PK_ID> rulesOf(PK_ID object) {
    PK_ID* rules = nullptr;
    const int n = object && YObjectIsLive(object) ? YObjectNamedRules(object, &rules) : 0;
    std::vector<PK_ID> out(rules, rules + n);
    YMemFree(rules);
    return out;
}

// Appends only the YN_PARAM declarations, in chain order, to out->params without clearing it
// first. Returns false when the id is not a live rule.
bool methodOf(PK_ID rule, Method* out) {
    YObjectLockGuard held = YObjectLockGuard::ifLive(rule);
    YRuleObject* r = held ? YRuleOf(held.object()) : nullptr;
    if (!r) return false;
    out->rule = rule;
    out->result = r->rule.type;
    YRuleDecl d;
    int steps = 0;
    for (uint16_t at = r->rule.tree.decl;
         at && YRuleDeclAt(&r->rule.tree, at, &d) && ++steps < kOlememberDeclSteps; at = d.next)
        if (d.kind == YN_PARAM)
            out->params.push_back(
                {olememberText(d.label ? YLabelName(d.label) : nullptr), d.datatype, d.direction});
    const PK_ID label = r->resrc.label;
    held = YObjectLockGuard();
    out->name = olememberText(label ? YLabelName(label) : nullptr);
    return true;
}

// The result may be void, but every parameter needs a non-void type that has an ODL name.
bool supported(const Method& m) {
    if (!odlType(m.result)) return false;
    for (const Param& p : m.params)
        if (!odlType(p.datatype) || p.datatype == DT_void) return false;
    return true;
}

// A null or empty file name is handled like a failed open: it raises YE_CannotOpen and returns
// null.
YStream* create(const char* file) {
    YStream* s = file && *file ? YFileOpenOut(file, YSM_TEXT, 4096) : nullptr;
    if (!s) Y_RAISE(YE_CannotOpen, 0);
    return s;
}

// The stream's error is read after the flush and before the close. The stream is closed either
// way, and true needs both no error and a successful close.
bool finish(YStream* s) {
    YStreamFlush(s, 0);
    const bool ok = s->error == 0;
    return YStreamClose(s) && ok;
}
} // namespace yole

// Dialogs are judged only by a non-empty uuid. Controls not in server mode are ready without
// identifiers. Server controls are checked for class uuid, interface id, then label or name, and
// the first gap found is reported.
int YOleCheckObject(PK_ID object) {
    if (!object || !YObjectIsLive(object)) return YOLE_NOTAPPLICABLE;
    const YClassRecord* cls = YObjectClassRaw(object);
    if (cls && YClassDerives(cls, &YDialogClassRec)) {
        YValue v;
        const bool has = YObjectGetValue(object, YA_uuid, nullptr, nullptr, &v, YMODE_QUIET) &&
                         v.type == DT_string && v.v.s && *v.v.s;
        return has ? YOLE_READY : YOLE_NOUUID;
    }
    const Published p = publishedOf(object);
    if (!p.control) return YOLE_NOTAPPLICABLE;
    if (!p.server) return YOLE_READY;
    if (p.uuid.empty()) return YOLE_NOUUID;
    if (p.interfaceid.empty()) return YOLE_NOINTERFACE;
    if (!p.labelled && p.name.empty()) return YOLE_NONAME;
    return YOLE_READY;
}

int YOleCheckModule(PK_ID module) {
    Publication pub;
    if (!publicationOf(module, &pub)) return 0;
    int count = 0;
    // Every result other than YOLE_READY counts, including YOLE_NOTAPPLICABLE.
    for (PK_ID id : pub.objects) count += YOleCheckObject(id) != YOLE_READY;
    return count;
}

// names[0] is matched first against members, then against rule methods. Each later name gets the
// zero-based position of the method parameter with that name. Returns 0 when all names are found,
// 1 for bad arguments, 2 when any name is unknown.
int YOleGetIDsOfNames(PK_ID control, const char* const* names, int count, long* ids) {
    if (!isControl(control) || count < 1 || !names || !ids) return 1;
    // Names that are not found keep -1, so callers can tell which ones failed.
    for (int k = 0; k < count; ++k) ids[k] = -1;
    const std::vector<Member> members = membersOf(control);
    const char* first = names[0] ? names[0] : "";
    for (size_t k = 0; k < members.size(); ++k) {
        if (members[k].name != first) continue;
        ids[0] = static_cast<long>(k + 1);
        // A property has no parameters, so extra names give 1 even though ids[0] has been set.
        return count == 1 ? 0 : 1;
    }
    const std::vector<PK_ID> rules = rulesOf(control);
    for (size_t k = 0; k < rules.size(); ++k) {
        Method m;
        if (!methodOf(rules[k], &m) || m.name != first) continue;
        ids[0] = static_cast<long>(members.size() + k + 1);
        int missing = 0;
        for (int n = 1; n < count; ++n) {
            // The inner loop stops at the first match, so with duplicate parameter names the first
            // one wins.
            for (size_t a = 0; a < m.params.size() && ids[n] < 0; ++a)
                if (names[n] && m.params[a].name == names[n]) ids[n] = static_cast<long>(a);
            missing += ids[n] < 0;
        }
        return missing ? 2 : 0;
    }
    return 2;
}

// A member is returned as a DT_attribute value with its datatype. A rule is returned as a DT_rule
// value with its result type. Numbers follow olememberNumbered.
int YOleMemberInfo(PK_ID control, long number, YValue* value, PK_Type* datatype) {
    if (!isControl(control) || !value || !datatype) return 1;
    const std::vector<Member> members = membersOf(control);
    const Numbered n = olememberNumbered(members, rulesOf(control), number);
    if (n.member) {
        YValueSetWord(value, DT_attribute, n.member->attribute);
        *datatype = n.member->datatype;
        return 0;
    }
    Method m;
    if (!n.rule || !methodOf(n.rule, &m)) return 1;
    *value = YValueId(n.rule, DT_rule);
    *datatype = m.result;
    return 0;
}

// Positions are the identity mapping, and values are zero words of each parameter's type. At most
// count entries are filled. The result is 1 when the method has types ODL cannot carry, even
// though the arrays were filled.
int YOleMethodArgs(PK_ID rule, int count, int* positions, YValue* values) {
    Method m;
    if (!methodOf(rule, &m)) return 1;
    for (size_t k = 0; k < m.params.size() && static_cast<int>(k) < count; ++k) {
        if (positions) positions[k] = static_cast<int>(k);
        if (values) YValueSetWord(&values[k], m.params[k].datatype, 0);
    }
    return supported(m) ? 0 : 1;
}

int YOleRuleWord(PK_ID rule, uint16_t* word) {
    YObjectLockGuard held = YObjectLockGuard::ifLive(rule);
    YRuleObject* r = held ? YRuleOf(held.object()) : nullptr;
    if (!r) return 1;
    // Only the low 16 bits of the rule flags are passed on.
    if (word) *word = static_cast<uint16_t>(r->rule.flags & 0xFFFF);
    return 0;
}

// Only the first expanded record is used. A fixed attribute or a void index type gives 0 indexes,
// DT_index gives two integer indexes, and any other index type gives one index of that type. All
// room slots are cleared first, and 1 is returned when n exceeds room.
int YOleAttrIndexInfo(PK_ID object, const char* attribute, int room, YValue* indexes, int* count) {
    if (!object || !YObjectIsLive(object) || !attribute || room < 0 || (room && !indexes)) return 1;
    for (int k = 0; k < room; ++k) indexes[k] = YValue{};
    if (count) *count = 0;
    const PK_Attribute attr = YLabelLookup(YIdModuleObject(object), attribute);
    YUserAccess records[4];
    if (!attr || YUserExpandAttr(object, attr, records, 4) < 1) return 1;
    const YUserAccess& a = records[0];
    int n = 0;
    if (a.flags & YXA_FIXED || a.indexType == DT_void)
        n = 0;
    else if (a.indexType == DT_index)
        n = 2;
    else
        n = 1;
    if (n > room) return 1;
    for (int k = 0; k < n; ++k)
        YValueSetWord(&indexes[k], a.indexType == DT_index ? PK_Type{DT_integer} : a.indexType, 0);
    if (count) *count = n;
    return 0;
}
