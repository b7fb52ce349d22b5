// What the parser keeps of a rule beyond its tree, so that the rule prints back as it was
// written: the comment lines before it (in an object block, at top level, before a rule
// text), "export" before it in an object block, and the comment lines before its local
// variable declarations. Each rule is printed by the printfunc of the class `rule`.
#include <string>
#include <vector>

#include "../parse_fixture.h"
#include "file/error.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/core/idvec.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/rule.h"
#include "rule/rule.h"

namespace {

// A module with an exported window W (user attribute M); the rule goes into W's block or
// after it, at top level.
std::string moduleWith(const std::string& rule, bool inBlock) {
    std::string window = "module M\nexport window W\n{\n    integer M := 0;\n";
    return inBlock ? window + rule + "}\n" : window + "}\n" + rule;
}

class KeepTest : public ParseTest {
  protected:
    // The rules of the module object and of W, in that order.
    std::vector<PK_ID> Rules(PK_ID module) const {
        std::vector<PK_ID> rules;
        for (PK_ID owner : {module, Find(module, "W")})
            for (PK_Attribute list : {YA_RuleVec, YA_NamedRuleVec}) {
                auto* vec = reinterpret_cast<const YIdVector*>(YObjectQuery(owner, list, 0));
                for (uint16_t k = 0; vec && k < vec->count; ++k) rules.push_back(vec->data[k]);
            }
        return rules;
    }
    // What the printfunc writes for a rule.
    static std::string Script(PK_ID rule, unsigned flags) {
        YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
        void* object = YObjectLock(rule);
        YRulePrintScript(object, s, rule, flags, 0);
        YObjectUnlock(rule, object);
        std::string text = YStreamStringText(s, nullptr);
        YStreamClose(s);
        return text;
    }
    // The one rule of a module made with the rule text, printed in the pass it belongs to
    // (the rules of W's block in W's rule list pass).
    std::string Printed(const std::string& rule, bool inBlock) {
        PK_ID m = Parse(moduleWith(rule, inBlock), YPARSE_MODULE, "t.mod");
        if (!m) return "failed: " + ErrWin();
        std::vector<PK_ID> rules = Rules(m);
        if (rules.size() != 1) return "rules: " + std::to_string(rules.size());
        unsigned flags = inBlock ? YPF_HEADER | YPF_RULELIST : YPF_HEADER;
        std::string text = Script(rules[0], flags);
        Drop(m);
        return text;
    }
};

// Each form, written as the printer writes it, prints back as it was written; so the print
// reads back into the same rule.
TEST_F(KeepTest, RulesPrintBackAsWritten) {
    const struct {
        const char* rule;
        bool inBlock;
    } cases[] = {
        {"!! about the rule\n!! a second line\non select\n{\n}\n", true},
        {"!! a member changed\non .M changed\n{\n}\n", true},
        {"!! named\nrule integer N (integer A input)\n{\n    return A;\n}\n", true},
        {"!! declared here\nrule void D;\n", true},
        {"!! top level\nrule void T\n{\n}\n", false},
        {"!! top level, exported\nexport rule void T\n{\n}\n", false},
        {"!! an event rule of W\non W select\n{\n}\n", false},
        {"!! a member of W changed\non W .M changed\n{\n}\n", false},
        {"on select\n{\n    !! counters\n    !! two of them\n    variable integer A := 1;\n"
         "    variable integer B;\n    !! a text\n    variable string C;\n\n"
         "    !! a statement\n    A := 2;\n}\n",
         true},
        {"rule void L\n{\n    variable integer A;\n    !! after one without\n"
         "    variable integer B;\n\n}\n",
         false},
    };
    for (const auto& c : cases) EXPECT_EQ(Printed(c.rule, c.inBlock), c.rule) << ErrWin();
}

// The comment lines before a rule text read on its own (the rule debugger's) are the rule's.
TEST_F(KeepTest, CommentBeforeARuleText) {
    PK_ID m = Parse(moduleWith("", false), YPARSE_MODULE, "t.mod");
    ASSERT_NE(m, 0u) << ErrWin();
    std::string text = "!! read alone\nrule void R\n{\n}\n";
    YStream* s = YStreamOpenMemory(text.data(), text.size(), YSM_TEXT);
    PK_ID rule = YParseRule(s, YIdModuleObject(m), 0, 1);
    YStreamClose(s);
    ASSERT_NE(rule, 0u) << ErrWin();
    EXPECT_EQ(Script(rule, YPF_HEADER), text);
}

// Comment lines stay with the rule after them, not with the object or rule before it.
TEST_F(KeepTest, CommentsGoToTheRuleAfterThem) {
    PK_ID m = Parse(moduleWith("!! first\non select\n{\n}\non close\n{\n}\n", true) +
                        "!! second\nrule void T;\nrule void U\n{\n}\n",
                    YPARSE_MODULE, "t.mod");
    ASSERT_NE(m, 0u) << ErrWin();
    std::vector<std::string> comments;
    for (PK_ID rule : Rules(m)) {
        const char* text = YObjectComment(rule);
        comments.push_back(text ? text : "");
    }
    EXPECT_EQ(comments, (std::vector<std::string>{"second", "", "first", ""}));
    EXPECT_EQ(YObjectComment(Find(m, "W")), nullptr);
}

// "export" before a rule in an object block exports it as it exports a child object, with
// the same refusals: the parent must be exported, or be written with "export" itself (it is
// exported only when its block closes, after what the block holds). A module's own block
// exports them. Functions in a block go the same way.
TEST_F(KeepTest, ExportBeforeARuleInABlock) {
    CheckDiags("", {
                       {"module M\n{\n    export rule R { }\n}\n", "", true},
                       {"module M\n{\n    export function F();\n}\n", "", true},
                       {"dialog D\nwindow W\n{\n    export function F();\n}\n",
                        "Export in dialog not allowed", true},
                       {"module M\nexport window W\n{\n    export rule R { }\n}\n", "", true},
                       {"module M\nwindow W\n{\n    export rule R { }\n}\n",
                        "Cannot export rule window M.W:R because parent window M.W is not "
                        "exported",
                        true},
                       {"module M\nexport function F();\nwindow W\n{\n    export rule R { }\n}\n",
                        "Cannot export rule window M.W:R because parent window M.W is not "
                        "exported",
                        true},
                       {"dialog D\nwindow W\n{\n    export rule R { }\n}\n",
                        "Export in dialog not allowed", true},
                   });
    std::string text = "!! exported\nexport rule void R\n{\n}\n";
    PK_ID m = Parse("module M\n{\n" + text + "rule S { }\n}\n", YPARSE_MODULE, "t.mod");
    ASSERT_NE(m, 0u) << ErrWin();
    auto* vec = reinterpret_cast<const YIdVector*>(YObjectQuery(m, YA_NamedRuleVec, 0));
    ASSERT_TRUE(vec && vec->count == 2);
    EXPECT_EQ(GetInt(vec->data[0], YA_export), 1);
    EXPECT_EQ(GetInt(vec->data[1], YA_export), 0);
    EXPECT_EQ(Script(vec->data[0], YPF_HEADER), text);
}

// Whichever allocation fails while held comments are given to rules and declarations, the
// load fails cleanly and leaves nothing alive.
TEST_F(KeepTest, EveryAllocationFailureEndsTheLoadCleanly) {
    std::string text = "dialog D\n";
    for (const char* name : {"V", "W", "X", "Y", "Z"})
        text += std::string("window ") + name +
                "\n{\n    !! a rule\n    on select\n    {\n\t!! a local\n\tvariable integer A;"
                "\n\t!! a statement\n\tA := 1;\n    }\n}\n!! top\non " +
                name + " .visible changed { }\n";
    EveryParseAllocationFails(text,
                              [] { EXPECT_EQ(TopErrorCode(), YErrorCode(YE_ParseError, YSEV_E)); });
}

} // namespace
