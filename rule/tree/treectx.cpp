// The tree evaluator's contexts and entries: a rule call (argument checks, locals, the body,
// the result check) and a precondition, each in a context of its own below a depth limit;
// the evaluator's string arena, rewound when the outermost context ends; and its error
// reports on the error window, which show the rule with the failing node in reverse video.
#include <cstdarg>
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "file/ffao.h"
#include "file/file.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/types.h"
#include "rule/tree/tree_int.h"

using namespace ytree;

ytree::State ytree::tree;

namespace {

constexpr PK_ErrorCode kInternal = YERR_XXXX; // code 10: the entry checks' engine error
YPcodeFrame* treectxScratch = nullptr;

// p-code messages that the evaluator words differently.
constexpr struct {
    const char* helper;
    const char* own;
} kTreectxWording[] = {
    {"division by zero", "Division by zero"},
    {"modulo by zero", "Modulo by zero"},
    {"bad type combination", "Bad type combination"},
    {"invalid types", "Invalid types"},
    {"string buffers exhausted", "String buffers exhausted"},
    {"cannot booleanize", "Can't booleanize"},
    {"invalid negation", "Bad type"},
    {"undefined operation", "Undefined operation"},
    {"cannot get value", "Cannot get value"},
    {"cannot set value", "Cannot set value"},
    {"assigning void", "Cannot set value"},
    {"error in method call", "error in method call"},
};

void treectxReport(const Context* c, uint16_t node, const char* message) {
    if (tree.quiet || !YErrWinStream) return;
    YStreamPrintf(YErrWinStream, "\n\n***ERROR IN EVAL: %s\n", message);
    if (c && c->rule) YRulePrint(c->rule, YErrWinStream, node, 0, 0);
}

// The rule part of a rule for a call. A rule that runs below already holds a lock, which
// the call shares (a deep recursion would run out of the object store's lock count);
// otherwise the rule is locked for the call (*locked, to be released). Null when it is no
// rule.
const YRuleObject* treectxLock(PK_ID rule, void** locked) {
    *locked = nullptr;
    for (const Context* k = tree.current; k; k = k->below)
        if (k->rule == rule) return k->r;
    void* object = YObjectLock(rule);
    const YRuleObject* r = object ? YRuleOf(object) : nullptr;
    if (!r && object) YObjectUnlock(rule, object);
    if (r) *locked = object;
    return r;
}

// Pushes a context; false (reported) beyond the depth limit.
bool treectxPush(Context* c) {
    if (tree.depth >= kDepthMax) {
        fail(c, 0, "Too many levels of rule recursion (%u)", kDepthMax);
        return false;
    }
    if (!tree.depth) {
        if (!tree.arena) tree.arena = static_cast<char*>(YMemAlloc(kArenaSize));
        tree.arenaTop = 0;
    }
    c->below = tree.current;
    tree.current = c;
    ++tree.depth;
    return true;
}

void treectxPop(Context* c) {
    tree.current = c->below;
    --tree.depth;
    if (!tree.depth) tree.arenaTop = 0;
}

// A string value made a heap copy (results and arguments that leave the call).
void treectxOwnString(YValue* v) {
    if (v->type != DT_string || !v->v.s) return;
    v->v.s = YMemStrdup(v->v.s);
    if (!v->v.s) *v = YValue{};
}

// The result check: anyvalue needs a value; string takes a string or a text object; object
// takes any object datatype; any other datatype must match.
bool treectxResultFits(PK_Type declared, const YValue& v) {
    if (declared == DT_anyvalue) return v.type != DT_void;
    if (declared == DT_string)
        return v.type == DT_string || v.type == DT_text ||
               (YTypeIsObject(v.type) && v.v.id && YObjectDatatype(v.v.id) == DT_text);
    if (declared == DT_instance) return YTypeIsObject(v.type);
    return v.type == declared;
}

// Argument count and types; 0 or the count of refusals (reported).
Y_TREE_OUTLINE bool treectxCheckArgs(Context* c) {
    const int declared = YRuleArgTypes(c->rule, c->argTypes, c->argDirections);
    if (c->argc != declared) {
        fail(c, 0, "Rule expects %d args, but got %d", declared, c->argc);
        return false;
    }
    bool ok = true;
    for (int k = 0; k < c->argc; ++k) {
        if (c->argDirections[k] == 2) continue;
        YValue copy = c->args[k];
        if (YEvalAcceptValue(&copy, c->argTypes[k])) {
            c->args[k] = copy;
            continue;
        }
        fail(c, 0, "Argument clash in argument %d, expected $D got $D", k,
             static_cast<unsigned>(c->argTypes[k]), static_cast<unsigned>(c->args[k].type));
        ok = false;
    }
    return ok;
}

// The locals: void, or their initial expression's value stored with their datatype.
Y_TREE_OUTLINE void treectxLocals(Context* c) {
    const YRuleTree& t = c->r->rule.tree;
    YRuleDecl decl{};
    unsigned steps = 0;
    for (uint16_t at = t.decl; at && steps < 0xFFFF && YRuleDeclAt(&t, at, &decl); ++steps) {
        if (decl.kind == YN_LOCAL && decl.index < c->localCount) {
            c->localTypes[decl.index] = decl.datatype;
            YValue v;
            if (decl.init && eval(c, decl.init, DT_anyvalue, &v)) {
                YValue held = v;
                if (!YEvalAcceptValue(&held, decl.datatype) ||
                    (held.type == DT_void && decl.datatype != DT_anyvalue)) {
                    fail(c, decl.init, "cannot set value");
                } else {
                    treectxOwnString(&held);
                    c->locals[decl.index] = held;
                }
            }
        }
        at = decl.next;
    }
}

void treectxReleaseLocals(Context* c) {
    for (unsigned k = 0; k < c->localCount; ++k)
        if (c->locals[k].type == DT_string) YMemFree(c->locals[k].v.s);
}

// Arguments the callee set to strings of its own go back as copies in the arena.
void treectxReleaseArgs(Context* c) {
    for (int k = 0; k < c->argc && k < 8; ++k) {
        if (!(c->argOwned & (1u << k)) || c->args[k].type != DT_string) continue;
        char* own = c->args[k].v.s;
        c->args[k].v.s = own ? keep(own, std::strlen(own)) : nullptr;
        if (own && !c->args[k].v.s) c->args[k] = YValue{};
        YMemFree(own);
    }
}

// Runs a locked rule's body in a pushed context; the call's answer.
int treectxRun(Context* c, YValue* result, bool wanted) {
    YValue inlineLocals[8];
    uint8_t inlineTypes[8];
    c->localCount = c->r->rule.localCount;
    c->locals = c->localCount <= 8
                    ? inlineLocals
                    : static_cast<YValue*>(YMemCalloc(c->localCount * sizeof(YValue)));
    c->localTypes =
        c->localCount <= 8 ? inlineTypes : static_cast<uint8_t*>(YMemCalloc(c->localCount));
    if (!c->locals || !c->localTypes) {
        fail(c, 0, "cannot call rule: out of memory");
        if (c->locals != inlineLocals) YMemFree(c->locals);
        if (c->localTypes != inlineTypes) YMemFree(c->localTypes);
        return 0;
    }
    for (unsigned k = 0; k < c->localCount; ++k) {
        c->locals[k] = YValue{};
        c->localTypes[k] = DT_anyvalue;
    }
    YValue held{};
    c->result = &held;
    treectxLocals(c);
    statements(c, c->r->rule.tree.body);
    int ok = 1;
    if (wanted && c->declared && c->declared != DT_void && !treectxResultFits(c->declared, held)) {
        fail(c, 0, "Type clash: function declared as $D returned $D",
             static_cast<unsigned>(c->declared), static_cast<unsigned>(held.type));
        held = YValue{};
        ok = 0;
    }
    if (held.type == DT_text && c->declared == DT_string)
        held = YValueStr(held.v.id ? YTextGetString(held.v.id) : nullptr);
    if (result) {
        *result = held;
        treectxOwnString(result);
    }
    treectxReleaseLocals(c);
    treectxReleaseArgs(c);
    if (c->locals != inlineLocals) YMemFree(c->locals);
    if (c->localTypes != inlineTypes) YMemFree(c->localTypes);
    return ok;
}

// The call's trace lines (RC at its start; RA and RR at its end), as the p-code side writes
// them.
Y_TREE_OUTLINE void treectxTrace(const Context* c, YValue* result, bool end) {
    if (!YTraceStream) return;
    YPcodeFrame* f = helperFrame(c);
    if (!f) return;
    f->rule = c->rule;
    f->locked = const_cast<YRuleObject*>(c->r);
    f->argc = static_cast<uint32_t>(c->argc);
    f->args = c->args;
    f->result = result;
    if (end)
        YPcodeTraceReturn(f);
    else
        YPcodeTraceCall(f);
    f->rule = 0;
    f->locked = nullptr;
}

} // namespace

namespace {

// Where each field of each node kind lies (offset after the kind byte, width; width 0: no
// such field), taken from the node layouts once: the walk reads fields at every step.
constexpr unsigned kTreectxFieldsMax = 12;
struct TreectxSpot {
    uint8_t at, width;
};
using TreectxSpots = TreectxSpot[YN_KINDS][kTreectxFieldsMax];

TreectxSpots treectxSpotTable = {};
bool treectxSpotsFilled = false;

void treectxFillSpots() {
    for (unsigned kind = 0; kind < YN_KINDS; ++kind)
        for (unsigned k = 0; k < kTreectxFieldsMax; ++k) {
            unsigned width = 0;
            const unsigned at = YRuleNodeFieldAt(static_cast<uint8_t>(kind), k, &width);
            if (at)
                treectxSpotTable[kind][k] =
                    TreectxSpot{static_cast<uint8_t>(at), static_cast<uint8_t>(width)};
        }
    treectxSpotsFilled = true;
}

} // namespace

// A field outside the tree reads as 0, like a missing one.
uint32_t ytree::field(const Context* c, uint16_t at, unsigned k) {
    const YRuleTree& t = c->r->rule.tree;
    if (!at || at >= t.length || k >= kTreectxFieldsMax) return 0;
    const uint8_t kind = t.bytes[at];
    if (kind >= YN_KINDS) return 0;
    const TreectxSpot spot = treectxSpotTable[kind][k];
    const unsigned end = at + YRuleNodeLayouts[kind].size;
    if (!spot.width || end > t.length) return 0;
    const uint8_t* p = t.bytes + at + spot.at;
    if (spot.width == 1) return p[0];
    if (spot.width == 2) return p[0] | p[1] << 8;
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint8_t ytree::kindOf(const Context* c, uint16_t at) {
    const YRuleTree& t = c->r->rule.tree;
    return at && at < t.length ? t.bytes[at] : 0;
}

int ytree::fail(const Context* c, uint16_t node, const char* format, ...) {
    if (tree.quiet || !YErrWinStream) return 0;
    static char message[256];
    message[0] = 0;
    if (YStream* s = YStreamOpenString(message, sizeof message, YSM_TEXT)) {
        va_list list;
        va_start(list, format);
        YStreamVPrintf(s, format, list);
        va_end(list);
        YStreamClose(s);
    }
    treectxReport(c, node, message);
    return 0;
}

int ytree::failHelper(const Context* c, uint16_t node, const char* context) {
    const char* message = YPcodeLastMessage;
    for (const auto& w : kTreectxWording)
        if (!std::strcmp(w.helper, YPcodeLastMessage)) return fail(c, node, "%s", w.own);
    if (context) message = context;
    return fail(c, node, "%s", message);
}

YPcodeFrame* ytree::helperFrame(const Context* c) {
    if (!treectxScratch)
        treectxScratch = static_cast<YPcodeFrame*>(YMemCalloc(sizeof(YPcodeFrame)));
    YPcodeFrame* f = treectxScratch;
    if (!f) return nullptr;
    f->rule = 0;
    f->locked = nullptr;
    f->self = c ? c->self : 0;
    f->module = c ? YIdModuleObject(c->rule) : 0;
    f->silent = true;
    f->trace = YTraceStream != nullptr;
    f->mode = 1;
    f->sqlMode = YPCODE_NO_SQL;
    return f;
}

char* ytree::room(size_t size) {
    if (!tree.arena || size > kArenaSize - tree.arenaTop) return nullptr;
    char* at = tree.arena + tree.arenaTop;
    tree.arenaTop = static_cast<uint16_t>(tree.arenaTop + size);
    return at;
}

char* ytree::keep(const char* text, size_t length) {
    char* at = room(length + 1);
    if (!at) return nullptr;
    std::memmove(at, text, length);
    at[length] = 0;
    return at;
}

int YTreeCallRule(PK_ID rule, PK_ID* self, int argc, YValue* args, YValue* result) {
    if (!treectxSpotsFilled) treectxFillSpots();
    if (result) *result = YValue{};
    if (!YObjectIsLive(rule)) return 0;
    void* object = nullptr;
    const YRuleObject* r = treectxLock(rule, &object);
    if (!r) return 0;
    const PK_ID previous = YSetCurrentRule(rule);
    Context c{};
    c.rule = rule;
    c.self = self ? *self : 0;
    c.r = r;
    c.root = r->rule.tree.body;
    c.argc = argc;
    c.args = args;
    c.declared = r->rule.type; // 0: a rule without a result datatype, never checked
    int ok = 1;
    if (!r->rule.tree.body && !r->rule.treeless) {
        ok = 1; // nothing to run
    } else if (r->rule.treeless || !r->rule.tree.bytes) {
        ok = fail(&c, 0, "Rule has no statement tree"); // a binary-loaded rule
    } else if (argc < 0 || argc > 8) {
        ok = fail(&c, 0, "Rule expects %d args, but got %d", r->rule.argCount, argc);
        Y_RAISE_CODE(kInternal, 0);
    } else if (treectxPush(&c)) {
        if (!treectxCheckArgs(&c)) {
            ok = 0;
            Y_RAISE_CODE(kInternal, 0);
        } else {
            treectxTrace(&c, nullptr, false);
            YValue shown{};
            ok = treectxRun(&c, result ? result : &shown, result != nullptr);
            treectxTrace(&c, result ? result : &shown, true);
            if (!result && shown.type == DT_string) YMemFree(shown.v.s);
        }
        treectxPop(&c);
    } else {
        ok = 0;
    }
    if (self && c.self != *self) *self = c.self;
    if (YSetCurrentRule(previous) != rule)
        YInternalError(kModule, __LINE__, "current rule not restored");
    if (object) YObjectUnlock(rule, object);
    return ok;
}

int YTreePrecondition(PK_ID rule, PK_ID object) {
    if (!treectxSpotsFilled) treectxFillSpots();
    if (!YObjectIsLive(rule)) return 0;
    void* locked = nullptr;
    const YRuleObject* r = treectxLock(rule, &locked);
    if (!r || !r->rule.tree.pre || !r->rule.tree.bytes) {
        if (locked) YObjectUnlock(rule, locked);
        return r && !r->rule.tree.pre ? 1 : 0;
    }
    Context c{};
    c.rule = rule;
    c.self = object;
    c.r = r;
    c.root = r->rule.tree.pre;
    c.declared = DT_anyvalue;
    int answer = 0;
    if (treectxPush(&c)) {
        YValue v;
        bool on = false;
        if (eval(&c, c.root, DT_anyvalue, &v) && truth(&c, c.root, v, &on)) answer = on;
        treectxPop(&c);
    }
    if (locked) YObjectUnlock(rule, locked);
    return answer;
}
