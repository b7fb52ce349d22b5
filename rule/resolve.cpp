// The label resolver. When a module has been loaded, the object paths that the parser left
// in a rule's statement tree (constants holding a pending path, datatype 63) become object
// constants: the names that resolve now are consumed, and each name left over becomes a
// named-child node (kind 13) around the object found, looked up when the rule runs. The
// parser reserved room for one such node per path step, so the tree does not move.
// Repository references (datatype 64) are looked up through the repository interface; without
// a repository behind it they become the null object.
#include <algorithm>
#include <vector>

#include "file/error.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/pending.h"
#include "object/core/repos.h"
#include "object/core/types.h"
#include "rule/rule_int.h"

using namespace yrule;

namespace {
constexpr const char* kResolve = "rule/resolve";

struct Resolver {
    PK_ID rule;
    YRuleTree* tree;
    unsigned failures;
};

// A place that holds a node offset: a u16 field `at` bytes into the node at `holder`, or
// the precondition root when holder is 0.
struct ResolveSlot {
    uint16_t holder;
    unsigned at;
};

// Where a path was written, for the diagnostics.
struct Where {
    int32_t line = 0, fileLine = 0;
    const char* file = nullptr;
};

uint16_t readSlot(const YRuleTree* tree, ResolveSlot s) {
    return s.holder ? get16(tree->bytes + s.holder + s.at) : tree->pre;
}

void writeSlot(Resolver& r, ResolveSlot s, uint16_t offset) {
    if (s.holder)
        put16(r.tree->bytes + s.holder + s.at, offset);
    else
        r.tree->pre = offset;
}

void setConstant(Resolver& r, uint16_t at, PK_Type type, PK_ID payload) {
    r.tree->bytes[at + 1] = static_cast<uint8_t>(type);
    put32(r.tree->bytes + at + 2, payload);
}

const char* resolveNameOf(PK_ID label) {
    const char* name = label ? YLabelName(label) : nullptr;
    return name ? name : "?";
}

// Imports and links stand for objects of modules that are loaded after this one: their
// children are only known when the dialog runs.
bool childrenAtRunTime(PK_ID object) {
    const YClassRecord* cls = YObjectClassRaw(object);
    return YClassDerives(cls, &YImportClassRec) || YClassDerives(cls, &YLinkClassRec);
}

// A name is known under an object when a child or a user-defined attribute of the object
// has it.
bool knownUnder(PK_ID object, PK_ID label) {
    if (YObjectFindChild(object, label, 0, 0, 0, nullptr, 0, 0)) return true;
    YValue type, key = YValueStr(resolveNameOf(label));
    bool member = YObjectGetValue(object, YA_type, nullptr, &key, &type, YMODE_QUIET) != 0;
    YErrorStackClear(); // a failed search is no error of its own
    return member;
}

void checkName(PK_ID object, PK_ID label, const Where& w, PK_ID rule) {
    if (childrenAtRunTime(object) || knownUnder(object, label)) return;
    YParseError(rule, w.line, w.fileLine, w.file, "cannot resolve label '%s' for parent '$I'",
                resolveNameOf(label), object);
}

// The names of a path left over after `found`: a named-child node each, the first around
// the constant at `at`, the slot then holding the outermost one.
void wrapRest(Resolver& r, ResolveSlot slot, uint16_t at, PK_ID found, uint32_t handle,
              const Where& w) {
    YErrorStackClear(); // the step that did not resolve now is no error yet
    int index = 0;
    PK_ID label = YPendingPop(r.rule, handle, &index);
    checkName(found, label, w, r.rule);
    uint16_t inner = at;
    for (; label; label = YPendingPop(r.rule, handle, &index)) {
        YRuleNode node = YRuleNodeMake(YN_NCHILD, {inner, label, static_cast<uint16_t>(index)});
        if (!(inner = YRuleTreeAddNode(r.rule, node))) {
            YParseError(r.rule, w.line, w.fileLine, w.file, "failed to store expression for '%s'",
                        resolveNameOf(label));
            ++r.failures;
            return;
        }
    }
    writeSlot(r, slot, inner);
}

// The constant a slot holds, when it is a path or a repository reference. A path that
// stands as the object of a member node (kind 37) has the member's name checked too.
void resolveSlot(Resolver& r, ResolveSlot slot, PK_ID memberLabel) {
    const uint16_t at = readSlot(r.tree, slot);
    const uint8_t* node = nodeAt(r.tree, at);
    if (!node || node[0] != YN_CONST) return;
    if (node[1] == DT_deferred) {
        YReposArgs args;
        args.arg = static_cast<intptr_t>(get32(node + 2));
        auto found = static_cast<PK_ID>(YReposCall(YReposSlot::FindById, args));
        if (!found || !YObjectIsLive(found)) {
            setConstant(r, at, DT_instance, 0);
            return;
        }
        PK_Type type = YObjectDatatype(found);
        setConstant(r, at, YTypeIsObject(type) ? type : PK_Type{DT_instance}, found);
        YObjectRef(found, r.rule);
        return;
    }
    if (node[1] != DT_pending) return;
    const uint32_t handle = get32(node + 2);
    int left = 0;
    Where w;
    PK_ID found = 0;
    if (YPendingLeft(r.rule, handle) > 0)
        found = YPendingConsume(r.rule, handle, &left, &w.line, &w.fileLine, &w.file, 0);
    if (!found) { // YPendingConsume reported it, unless the path had already gone
        setConstant(r, at, DT_instance, 0);
        ++r.failures;
        return;
    }
    // A class without an object datatype of its own still makes an object constant, which
    // the reference walks then release.
    PK_Type type = YObjectDatatype(found);
    setConstant(r, at, YTypeIsObject(type) ? type : PK_Type{DT_instance}, found);
    YObjectRef(found, r.rule);
    if (left > 0)
        wrapRest(r, slot, at, found, handle, w);
    else if (memberLabel && !YClassDerives(YObjectClassRaw(found), &YVariableClassRec))
        checkName(found, memberLabel, w, r.rule);
}

// A slot that holds a path or a repository reference, with the name of the member node
// whose object it is (0 when it is none).
struct ResolveTarget {
    ResolveSlot slot;
    PK_ID member;
    uint32_t handle; // paths are numbered as the parser read them
};

void resolveCollect(std::vector<ResolveTarget>& targets, const YRuleTree* tree, ResolveSlot slot,
                    PK_ID member) {
    const uint8_t* node = nodeAt(tree, readSlot(tree, slot));
    if (node && node[0] == YN_CONST && (node[1] == DT_pending || node[1] == DT_deferred))
        targets.push_back(ResolveTarget{slot, member, node[1] == DT_pending ? get32(node + 2) : 0});
}

struct Collector {
    const YRuleTree* tree;
    std::vector<ResolveTarget> targets;
};

// Every node offset a node or declaration record holds.
void resolveVisit(uint8_t* node, void* context) {
    auto* c = static_cast<Collector*>(context);
    const auto holder = static_cast<uint16_t>(node - c->tree->bytes);
    const uint8_t kind = node[0];
    if (kind == YN_LOCAL || kind == YN_PARAM) {
        resolveCollect(c->targets, c->tree, ResolveSlot{holder, 6}, 0); // the initialiser
        return;
    }
    const char* fields = YRuleNodeLayouts[kind].fields;
    for (unsigned k = 0; fields[k]; ++k) {
        if (fields[k] != 'n') continue;
        unsigned width = 0;
        unsigned at = YRuleNodeFieldAt(kind, k, &width);
        PK_ID member = kind == YN_MEMBER && k == 0 ? YRuleNodeField(c->tree, holder, 1) : 0;
        resolveCollect(c->targets, c->tree, ResolveSlot{holder, at}, member);
    }
}
} // namespace

// The slots are gathered first and resolved in the order the paths were written, so that
// the diagnostics follow the text.
int YRuleResolve(PK_ID rule) {
    if (YModuleIsBinary(rule)) return 1; // such rules have no tree
    YObjectLockGuard lock = lockRule(rule);
    if (rulePart(lock)->treeless) return 1;
    Resolver r{rule, ruleTree(lock), 0};
    Collector c{r.tree, {}};
    resolveCollect(c.targets, r.tree, ResolveSlot{0, 0}, 0);
    if (!walkTree(r.tree, resolveVisit, &c)) ++r.failures;
    std::stable_sort(
        c.targets.begin(), c.targets.end(),
        [](const ResolveTarget& a, const ResolveTarget& b) { return a.handle < b.handle; });
    PK_ID previous = YSetCurrentRule(rule);
    for (const ResolveTarget& t : c.targets) resolveSlot(r, t.slot, t.member);
    if (YSetCurrentRule(previous) != rule)
        YInternalError(kResolve, __LINE__, "current rule changed while resolving");
    return r.failures ? 0 : 1;
}
