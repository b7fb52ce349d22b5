// The rule parsing tests' fixture: finding rules and writing their trees as text.
#include "rule_fixture.h"

#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/types.h"

namespace {
// A zero label is never looked up; it, and any label the lookup cannot name, print as "?", so a
// dump never holds a null string.
std::string labelName(uint32_t label) {
    const char* name = label ? YLabelName(label) : nullptr;
    return name ? name : "?";
}
} // namespace

// Reads the owner's event rule vector and returns its k-th id; a missing vector or a k at or past
// its count gives 0.
PK_ID RuleParseTest::EventRule(PK_ID owner, int k) const {
    auto* vec = reinterpret_cast<const YIdVector*>(YObjectQuery(owner, YA_RuleVec, 0));
    return vec && k < vec->count ? vec->data[k] : 0;
}

// Walks the named rule vector in order and compares each rule's label name with the given name;
// the first match is returned, and 0 when the vector is missing or nothing matches.
PK_ID RuleParseTest::NamedRule(PK_ID owner, const char* name) const {
    auto* vec = reinterpret_cast<const YIdVector*>(YObjectQuery(owner, YA_NamedRuleVec, 0));
    for (uint16_t k = 0; vec && k < vec->count; ++k)
        if (labelName(static_cast<uint32_t>(YObjectQuery(vec->data[k], YA_label, 0))) == name)
            return vec->data[k];
    return 0;
}

// Copies the tree bytes and string pool out while the rule is locked, so the returned Tree can be
// read after the unlock and after the dialog is dropped; a rule of 0 or a failed lock gives an
// empty tree.
RuleParseTest::Tree RuleParseTest::TreeOf(PK_ID rule) const {
    Tree t;
    void* object = rule ? YObjectTryLock(rule) : nullptr;
    YRuleObject* r = YRuleOf(object);
    if (r) {
        t.tree = r->rule.tree;
        t.bytes.assign(r->rule.tree.bytes, r->rule.tree.bytes + r->rule.tree.length);
        // A rule may have no string pool; `strings` then stays empty and every SQL node dumps its
        // text as "?".
        if (r->rule.strings.bytes)
            t.strings.assign(r->rule.strings.bytes, r->rule.strings.bytes + r->rule.strings.length);
    }
    // Unlocks only what was locked; a rule of 0 or a failed lock took no lock.
    if (object) YObjectUnlock(rule, object);
    // The copied header still points into the rule's memory, so it is pointed at the copy here,
    // after `bytes` is filled; YRuleNodeField then reads only the copy.
    t.tree.bytes = t.bytes.data();
    return t;
}

// Dumps a statement list by following each node's next link in field 0 until offset 0, joining the
// items with "; "; the guard stops a link cycle after 100000 steps.
std::string RuleParseTest::Chain(const Tree& t, uint16_t at) const {
    std::string text;
    for (unsigned guard = 0; at && guard < 100000; ++guard) {
        if (!text.empty()) text += "; ";
        text += Dump(t, at);
        uint8_t kind = t.bytes[at];
        // Only these kinds keep their successor in field 0; any other kind ends the chain after
        // itself, so a chain started at an expression dumps just that expression.
        bool linked = kind == YN_CALLSTMT || kind == YN_ASSIGN || kind == YN_IF ||
                      kind == YN_WHILE || kind == YN_FOR || kind == YN_CASE || kind == YN_PRINT ||
                      kind == YN_TRACE || kind == YN_SQL || kind == YN_RETURN;
        // For example, an assignment at 10 whose field 0 is 24 goes on to the node at 24; a print
        // there with field 0 of 0 ends the text.
        at = linked ? static_cast<uint16_t>(YRuleNodeField(t.get(), at, 0)) : 0;
    }
    return text;
}

// Offset 0 prints "-". `f` reads field k, `d` dumps the node that field k points at, `c` dumps the
// chain at field k in braces, and `args` dumps `count` fields from `first` on as a parenthesized
// list.
std::string RuleParseTest::Dump(const Tree& t, uint16_t at) const {
    if (!at) return "-";
    auto f = [&](unsigned k) { return YRuleNodeField(t.get(), at, k); };
    auto d = [&](unsigned k) { return Dump(t, static_cast<uint16_t>(f(k))); };
    auto c = [&](unsigned k) { return "{" + Chain(t, static_cast<uint16_t>(f(k))) + "}"; };
    auto args = [&](unsigned first, unsigned count) {
        std::string text;
        for (unsigned k = 0; k < count; ++k) text += (k ? ", " : "") + d(first + k);
        return "(" + text + ")";
    };
    switch (t.bytes[at]) {
    case YN_CONST: {
        uint32_t type = f(0), payload = f(1);
        // The payload is read as signed, so 0xFFFFFFFF prints -1.
        if (type == DT_integer) return std::to_string(static_cast<int32_t>(payload));
        if (type == DT_pending) return "@";
        if (type == DT_text) return std::string("\"") + YTextGetString(payload, 0) + "\"";
        if (YTypeIsObject(static_cast<uint8_t>(type)) && payload) return "@"; // a resolved path
        return std::to_string(type) + ":" + std::to_string(payload);
    }
    case YN_THIS: return "this";
    case YN_SETUP: return "setup";
    case YN_THISEVENT: return "thisevent";
    case YN_CLIPBOARD: return "clipboard";
    case YN_SQLROW: return "n";
    case YN_VAR: {
        YRuleDecl decl;
        // Field 0 is the declaration's offset; the local or parameter prints by its label, or
        // "?var" when no declaration is found there.
        return YRuleDeclAt(t.get(), static_cast<uint16_t>(f(0)), &decl) ? labelName(decl.label)
                                                                        : "?var";
    }
    case YN_ATTR: return d(1) + ".<" + std::to_string(f(0)) + ">";
    case YN_IDXATTR: return d(1) + ".<" + std::to_string(f(0)) + ">[" + d(2) + "]";
    case YN_UNARY: return std::string("(") + YRuleOperatorText(f(0)) + " " + d(1) + ")";
    case YN_BINARY:
        return std::string("(") + YRuleOperatorText(f(0)) + " " + d(1) + " " + d(2) + ")";
    case YN_PAIR: return "[" + d(0) + ", " + d(1) + "]";
    case YN_NCHILD: return d(0) + "." + labelName(f(1)) + "[" + std::to_string(f(2)) + "]";
    case YN_MEMBER: return d(0) + "." + labelName(f(1)) + "{" + d(2) + "}";
    // Field 0 counts the arguments, which start at field 2: with 2 arguments this prints "#n(a,
    // b)" from fields 2 and 3.
    case YN_BUILTIN: return "#" + std::to_string(f(1)) + args(2, f(0));
    case YN_CALL: return d(1) + args(2, f(0));
    case YN_METHOD: {
        uint32_t method = f(2); // a predefined method, or the label of a user method
        // Values above 0xFFFF are taken as labels and printed by name; smaller ones print as their
        // method number.
        std::string name = method > 0xFFFF ? labelName(method) : std::to_string(method);
        return d(1) + ":" + name + args(3, f(0));
    }
    case YN_FAIL: return "fail(" + (f(0) ? d(0) + " := " : "") + d(1) + ")";
    // Without a target in field 1 only the value prints, as a bare expression statement.
    case YN_ASSIGN: return f(1) ? d(1) + " := " + d(2) : d(2);
    case YN_IF: return "if " + d(1) + " " + c(2) + (f(3) ? " else " + c(3) : "");
    case YN_ELSEIF: return "elseif " + d(1) + " " + c(2) + (f(3) ? " else " + c(3) : "");
    case YN_WHILE: return "while " + d(1) + " " + c(2);
    case YN_FOR:
        return "for " + d(1) + " := " + d(2) + " to " + d(3) + (f(4) ? " step " + d(4) : "") + " " +
               c(5);
    case YN_CASE: return "case " + d(1) + " {" + d(2) + "}";
    case YN_BRANCH: {
        std::string labels;
        // Field 2 heads the label list; each label keeps its successor in field 0 and its value in
        // field 1, and a range adds its upper bound from field 2, so labels 1 and 2..3 give "in 1,
        // 2..3: ".
        for (uint16_t l = static_cast<uint16_t>(f(2)); l;
             l = static_cast<uint16_t>(YRuleNodeField(t.get(), l, 0))) {
            if (!labels.empty()) labels += ", ";
            labels += Dump(t, static_cast<uint16_t>(YRuleNodeField(t.get(), l, 1)));
            if (t.bytes[l] == YN_CASERANGE)
                labels += ".." + Dump(t, static_cast<uint16_t>(YRuleNodeField(t.get(), l, 2)));
        }
        // Field 0 is the next branch, dumped after this branch's body.
        return "in " + labels + ": " + c(1) + (f(0) ? " " + d(0) : "");
    }
    case YN_OTHERWISE: return "otherwise: " + c(0);
    case YN_PRINT: return "print " + d(1);
    case YN_TRACE: return "trace " + d(1);
    case YN_CALLSTMT: return "perform " + d(1);
    case YN_RETURN: return f(1) ? "return " + d(1) : "return";
    case YN_SQL: {
        std::string hosts;
        for (uint16_t h = static_cast<uint16_t>(f(2)); h;
             h = static_cast<uint16_t>(YRuleNodeField(t.get(), h, 0)))
            hosts += (hosts.empty() ? "" : ", ") +
                     Dump(t, static_cast<uint16_t>(YRuleNodeField(t.get(), h, 1)));
        // Field 3 is an offset into the string pool; one past its end prints "?".
        uint32_t offset = f(3);
        std::string text = offset < t.strings.size() ? &t.strings[offset] : "?";
        return "sql" + std::to_string(f(1)) + "[" + text + "](" + hosts + ")";
    }
    case YN_EMPTY: {
        // Field 1 is an offset into the tree bytes where the comment text lies, and field 0 the
        // chain of statements that follows it.
        uint32_t offset = f(1);
        std::string text =
            offset < t.bytes.size() ? reinterpret_cast<const char*>(&t.bytes[offset]) : "?";
        return "/*" + text + "*/ " + Chain(t, static_cast<uint16_t>(f(0)));
    }
    // An unknown kind prints "?" with its number, so a failing test shows which node was not
    // understood.
    default: return "?" + std::to_string(t.bytes[at]);
    }
}

std::string RuleParseTest::Body(PK_ID rule) const {
    Tree t = TreeOf(rule);
    return Chain(t, t.tree.body);
}

// Wraps the statements in the select rule of window W, with a declared function Twice, a user
// attribute M, a button B and locals A, B and C; a failed parse gives "failed: " with the error
// text.
std::string RuleParseTest::BodyOf(const std::string& statements) {
    std::string text = "dialog D\nfunction Twice();\nwindow W { integer M; pushbutton B { }\n"
                       "on select {\n"
                       "variable integer A, B, C;\n" +
                       statements + "\n} }\n";
    PK_ID d = Parse(text);
    if (!d) return "failed: " + ErrWin();
    std::string body = Body(EventRule(Find(d, "W")));
    // The dialog is dropped only after the body is written out, since text constants are looked up
    // while dumping.
    Drop(d);
    return body;
}

std::string RuleParseTest::ExprOf(const std::string& expr) {
    std::string body = BodyOf("A := " + expr + ";");
    // Strips the "A := " prefix; a body without it, such as a failure message, is returned whole
    // so the test shows it.
    return body.rfind("A := ", 0) == 0 ? body.substr(5) : body;
}
