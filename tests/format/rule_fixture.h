// Fixture of the tests of rule parsing: rules and functions written as dialog script text
// are loaded, found again under their owners, and their statement trees written out as
// short text (one form per node kind) so that tests compare whole shapes at once.
#pragma once

#include <string>
#include <vector>

#include "object/decl/rule.h"
#include "parse_fixture.h"
#include "rule/rule.h"

class RuleParseTest : public ParseTest {
  protected:
    // The k-th event rule (`.rule`) or the named rule of that name of an object; 0 if none.
    PK_ID EventRule(PK_ID owner, int k = 0) const;
    PK_ID NamedRule(PK_ID owner, const char* name) const;
    // A copy of a rule's tree (roots, bytes, declarations) and its string pool.
    struct Tree {
        YRuleTree tree{};
        std::vector<uint8_t> bytes;
        std::vector<char> strings;
        const YRuleTree* get() const { return &tree; }
    };
    Tree TreeOf(PK_ID rule) const;
    // The body of a rule (or the expression at an offset) as text. Statements: "X := V",
    // "if C {..} else {..}", "elseif C {..}", "while C {..}", "for V := S to E step T {..}",
    // "case X {in 1, 2..3: {..} otherwise: {..}}", "print V", "trace V", "perform V",
    // "return V", "sql[text](hosts)", "/*comment*/ S"; expressions: locals and parameters by
    // name, paths "@", numbers, "\"text\"", "(op A B)" for operators, "[A, B]" pairs,
    // "O.<attr>", "O.name[n]" children, "O.name{I}" members, "f(args)", "#builtin(args)",
    // "O:method(args)", "this", "setup", "thisevent", "clipboard", "n", "fail(T := V)",
    // other constants "<type>:<payload>".
    std::string Body(PK_ID rule) const;
    std::string Dump(const Tree& t, uint16_t at) const;
    std::string Chain(const Tree& t, uint16_t at) const;
    // Loads "dialog D" with a window W (user attribute M, button B, locals A..C in one rule)
    // and the statements as the body of its select rule; the body as text, or "failed".
    std::string BodyOf(const std::string& statements);
    // The expression of "X := <expr>;" in such a rule.
    std::string ExprOf(const std::string& expr);
};
