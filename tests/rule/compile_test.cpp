// The rule compiler: rules read from dialog script text are compiled and their code, as the
// code dump lists it, is compared with the code each statement and expression form must give;
// the corpus rules all compile to sound code; a compile that runs out of memory leaves no
// code; the pool's object references are moved and released with the rule's.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "file/stream.h"
#include "format/bile/bile.h"
#include "object/decl/rule.h"
#include "rule/pcode.h"
#include "rulefix.h"

namespace {
// The rules of a dialog's module.
std::vector<PK_ID> rulesOf(PK_ID dialog) {
    std::vector<PK_ID> rules;
    for (unsigned n = 1; n <= YModuleHighest(dialog); ++n) {
        PK_ID id = YIdMake(YIdModule(dialog), n);
        if (YObjectIsLive(id) && YObjectClassRaw(id) == &YRuleClassRec) rules.push_back(id);
    }
    return rules;
}
// The rule part of a rule that the dialog holds.
YRulePart* Part(PK_ID rule) {
    return &static_cast<YRuleObject*>(YObjectPeek(rule))->rule;
}
const YRuleCompiled* codeOf(PK_ID rule) {
    return Part(rule)->code;
}
std::string Dump(PK_ID rule) {
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    YRuleDumpCode(s, rule);
    std::string text = StreamText(s);
    YStreamClose(s);
    return text;
}
// The code part of the dump, one instruction a line as "index NAME operands" (the marker
// and the bytes left out, blanks collapsed), the lines joined by " | ".
std::string Code(PK_ID rule) {
    std::string text = Dump(rule);
    size_t at = text.find("\ncode:\n");
    if (at == std::string::npos) return "no code: " + text;
    std::istringstream in(text.substr(at + 7));
    std::string line, out;
    while (std::getline(in, line)) {
        bool instruction = line.size() > 16 && line[6] == ':';
        std::string kept = instruction ? line.substr(2, 4) + " " + line.substr(16) : line;
        std::string collapsed;
        for (char ch : kept)
            if (ch != ' ' || (!collapsed.empty() && collapsed.back() != ' ')) collapsed += ch;
        while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
        out += (out.empty() ? "" : " | ") + collapsed;
    }
    return out;
}
} // namespace

class CompileTest : public ParsedRuleTest {
  protected:
    void TearDown() override {
        YRuleDebugLink = false;
        ParsedRuleTest::TearDown();
    }
    // The first event rule of W in a dialog made of the rule text.
    PK_ID RuleIn(const std::string& rule) {
        PK_ID d = Parse(inWindow(rule));
        std::vector<PK_ID> rules = d ? listOf(Find(d, "W"), YA_RuleVec) : std::vector<PK_ID>{};
        return rules.empty() ? 0 : rules[0];
    }
    // The code of an event rule with the locals A, B and C and the statements, without the
    // "Entry:" mark and the closing NOTHING and RETURN.
    std::string Body(const std::string& statements) {
        PK_ID rule = RuleIn(selectRule(statements));
        if (!rule) return "not read: " + ErrWin();
        std::string code = Code(rule);
        const std::string head = "Entry: | ";
        size_t last = code.rfind(" | ", code.rfind(" | ") - 1);
        if (code.rfind(head, 0) != 0 || last == std::string::npos) return code;
        return code.substr(head.size(), last - head.size());
    }
};

TEST_F(CompileTest, EachFormGivesItsCode) {
    const struct {
        const char* source;
        const char* code;
    } cases[] = {
        // Integers take the shortest form: the operand byte, one word, or the pool.
        {"A := 255;", "0000 PP_PUSH [0005] | 0002 QINT_POS [00FF] | 0003 SET VAR_0 | 0004 PP_POP"},
        {"A := 256;", "0000 PP_PUSH [0006] | 0002 INT_POS [0100] | 0004 SET VAR_0 | 0005 PP_POP"},
        {"A := 65535;", "0000 PP_PUSH [0006] | 0002 INT_POS [FFFF] | 0004 SET VAR_0 | 0005 PP_POP"},
        {"A := 65536;",
         "0000 PP_PUSH [0006] | 0002 GET CONST 65536 [0000] | 0004 SET VAR_0 | 0005 PP_POP"},
        {"A := -255;", "0000 PP_PUSH [0005] | 0002 QINT_NEG [00FF] | 0003 SET VAR_0 | 0004 PP_POP"},
        {"A := -256;", "0000 PP_PUSH [0006] | 0002 INT_NEG [0100] | 0004 SET VAR_0 | 0005 PP_POP"},
        {"A := true; B := null;",
         "0000 PP_PUSH [0005] | 0002 TRUE | 0003 SET VAR_0 | 0004 PP_POP | 0005 PP_PUSH [000A] | "
         "0007 OBJNULL | 0008 SET VAR_1 | 0009 PP_POP"},
        {"A := .visible;",
         "0000 PP_PUSH [0006] | 0002 ATTR [0001] .visible | 0004 SET VAR_0 | 0005 PP_POP"},
        // `.self` is the object expression itself.
        {"A := this.self;", "0000 PP_PUSH [0005] | 0002 THIS | 0003 SET VAR_0 | 0004 PP_POP"},
        {"A := this.visible;",
         "0000 PP_PUSH [0007] | 0002 THIS | 0003 GET ATTR [0001] .visible | 0005 SET VAR_0 | "
         "0006 PP_POP"},
        {"A := this.x[B];",
         "0000 PP_PUSH [0008] | 0002 GET VAR_1 | 0003 THIS | 0004 GET IDXATTR [0013] .x | "
         "0006 SET VAR_0 | 0007 PP_POP"},
        {"A := [1, 2];",
         "0000 PP_PUSH [0007] | 0002 QINT_POS [0001] | 0003 QINT_POS [0002] | 0004 INDEX | "
         "0005 SET VAR_0 | 0006 PP_POP"},
        {"A := [setup, thisevent]; B := [clipboard, n];",
         "0000 PP_PUSH [0007] | 0002 SETUP | 0003 THISEV | 0004 INDEX | 0005 SET VAR_0 | "
         "0006 PP_POP | 0007 PP_PUSH [000E] | 0009 CLIPBOARD | 000A N | 000B INDEX | "
         "000C SET VAR_1 | 000D PP_POP"},
        {"A := -B;",
         "0000 PP_PUSH [0006] | 0002 GET VAR_1 | 0003 UNARY - | 0004 SET VAR_0 | 0005 PP_POP"},
        {"A := B <> C;",
         "0000 PP_PUSH [0007] | 0002 GET VAR_1 | 0003 GET VAR_2 | 0004 COMP <> | 0005 SET VAR_0 | "
         "0006 PP_POP"},
        {"A := B % C;",
         "0000 PP_PUSH [0007] | 0002 GET VAR_1 | 0003 GET VAR_2 | 0004 ARITH % | 0005 SET VAR_0 | "
         "0006 PP_POP"},
        {"A := B or C;",
         "0000 PP_PUSH [0007] | 0002 GET VAR_1 | 0003 GET VAR_2 | 0004 LOGIC or | 0005 SET VAR_0 | "
         "0006 PP_POP"},
        {"beep;", "0000 PP_PUSH [0005] | 0002 BUILTIN_0 beep | 0003 POP [0001] | 0004 PP_POP"},
        {"A := length(B);",
         "0000 PP_PUSH [0006] | 0002 GET VAR_1 | 0003 BUILTIN_1 length | 0004 SET VAR_0 | "
         "0005 PP_POP"},
        // A failure block yields false, or true after an error; its target takes the value.
        {"A := fail(B := 1);",
         "0000 PP_PUSH [0009] | 0002 FAIL_PUSH [0007] | 0004 QINT_POS [0001] | 0005 SET VAR_1 | "
         "0006 FAIL_POP | 0007 SET VAR_0 | 0008 PP_POP"},
        {"A := fail(B);",
         "0000 PP_PUSH [0009] | 0002 FAIL_PUSH [0007] | 0004 GET VAR_1 | 0005 POP [0001] | "
         "0006 FAIL_POP | 0007 SET VAR_0 | 0008 PP_POP"},
        // Statements: each in a block whose target is the next statement.
        {"if A then B := 1; endif",
         "0000 PP_PUSH [000B] | 0002 GET VAR_0 | 0003 JMP_F [000A] | 0005 PP_PUSH [000A] | "
         "0007 QINT_POS [0001] | 0008 SET VAR_1 | 0009 PP_POP | 000A PP_POP"},
        {"if A then B := 1; else B := 2; endif",
         "0000 PP_PUSH [0012] | 0002 GET VAR_0 | 0003 JMP_F [000C] | 0005 PP_PUSH [000A] | "
         "0007 QINT_POS [0001] | 0008 SET VAR_1 | 0009 PP_POP | 000A GOTO [0011] | "
         "000C PP_PUSH [0011] | 000E QINT_POS [0002] | 000F SET VAR_1 | 0010 PP_POP | "
         "0011 PP_POP"},
        {"if A then else B := 2; endif",
         "0000 PP_PUSH [000B] | 0002 GET VAR_0 | 0003 JMP_T [000A] | 0005 PP_PUSH [000A] | "
         "0007 QINT_POS [0002] | 0008 SET VAR_1 | 0009 PP_POP | 000A PP_POP"},
        {"if A then endif", "0000 PP_PUSH [0005] | 0002 GET VAR_0 | 0003 POP [0001] | 0004 PP_POP"},
        {"if A then B := 1; elseif B then C := 2; endif",
         "0000 PP_PUSH [0018] | 0002 GET VAR_0 | 0003 JMP_F [000C] | 0005 PP_PUSH [000A] | "
         "0007 QINT_POS [0001] | 0008 SET VAR_1 | 0009 PP_POP | 000A GOTO [0017] | "
         "000C PP_PUSH [0017] | 000E GET VAR_1 | 000F JMP_F [0016] | 0011 PP_PUSH [0016] | "
         "0013 QINT_POS [0002] | 0014 SET VAR_2 | 0015 PP_POP | 0016 PP_POP | 0017 PP_POP"},
        {"while A do A := A - 1; endwhile",
         "0000 PP_PUSH [000F] | 0002 GET VAR_0 | 0003 JMP_F [000E] | 0005 PP_PUSH [000C] | "
         "0007 GET VAR_0 | 0008 QINT_POS [0001] | 0009 ARITH - | 000A SET VAR_0 | 000B PP_POP | "
         "000C GOTO [0002] | 000E PP_POP"},
        {"while A do endwhile",
         "0000 PP_PUSH [0006] | 0002 GET VAR_0 | 0003 JMP_T [0002] | 0005 PP_POP"},
        {"for A := 1 to 3 do print A; endfor",
         "0000 PP_PUSH [0010] | 0002 QINT_POS [0001] | 0003 QINT_POS [0003] | 0004 INIFOR_1 | "
         "0005 SETFOR VAR_0 | 0006 FOR_1 [000F] | 0008 PP_PUSH [000D] | 000A GET VAR_0 | "
         "000B PRINT | 000C PP_POP | 000D GOTO [0005] | 000F PP_POP"},
        {"for A := 3 to 1 step -1 do endfor",
         "0000 PP_PUSH [000A] | 0002 QINT_POS [0003] | 0003 QINT_POS [0001] | "
         "0004 QINT_NEG [0001] | 0005 INIFOR | 0006 SETFOR VAR_0 | 0007 FOR_N [0006] | "
         "0009 PP_POP"},
        // The first branch enters its labels; no match goes on to the next branch's labels,
        // the end of a body leaves the case.
        {"case A in 1, 2 .. 3: print 1; in 5: print 2; otherwise: print 3; endcase",
         "0000 PP_PUSH [0029] | 0002 GET VAR_0 | 0003 CASE | 0004 GOTO [0006] | "
         "0006 QINT_POS [0001] | 0007 IN_SIMPLE [000F] | 0009 QINT_POS [0002] | "
         "000A QINT_POS [0003] | 000B IN_RANGE [000F] | 000D GOTO [0016] | 000F PP_PUSH [0014] | "
         "0011 QINT_POS [0001] | 0012 PRINT | 0013 PP_POP | 0014 GOTO [0027] | "
         "0016 QINT_POS [0005] | 0017 IN_SIMPLE [001B] | 0019 GOTO [0020] | 001B PP_PUSH [0020] | "
         "001D QINT_POS [0002] | 001E PRINT | 001F PP_POP | 0020 OTHERWISE [0027] | "
         "0022 PP_PUSH [0027] | 0024 QINT_POS [0003] | 0025 PRINT | 0026 PP_POP | "
         "0027 POP [0002] | 0028 PP_POP"},
        {"case A end", "0000 PP_PUSH [0006] | 0002 GET VAR_0 | 0003 CASE | 0004 POP [0002] | "
                       "0005 PP_POP"},
        {"return A;", "0000 PP_PUSH [0005] | 0002 GET VAR_0 | 0003 RETURN | 0004 PP_POP"},
        {"return;", "0000 PP_PUSH [0005] | 0002 NOTHING | 0003 RETURN | 0004 PP_POP"},
        {"trace A;", "0000 PP_PUSH [0005] | 0002 GET VAR_0 | 0003 TRACE | 0004 PP_POP"},
        // Calls: places are handed as places, other values with SELF.
        {"perform A;",
         "0000 PP_PUSH [000A] | 0002 GET VAR_0 | 0003 INICALL [0000] | 0004 NOP | "
         "0005 EXECALL [0000] | 0006 FINCALL [0000] | 0007 NOP | 0008 POP [0001] | 0009 PP_POP"},
        {"A := B(1, C, this.x, this.self);",
         "0000 PP_PUSH [0012] | 0002 GET VAR_1 | 0003 INICALL [0004] | 0004 NOP | "
         "0005 PAR_0 CONST 1 [0000] | 0007 PAR_1 VAR_2 | 0008 THIS | 0009 PAR_2 ATTR [0013] .x | "
         "000B THIS | 000C PAR_3 SELF | 000D EXECALL [0004] | 000E FINCALL [0004] | 000F NOP | "
         "0010 SET VAR_0 | 0011 PP_POP"},
        {"this:insert(1, 2);",
         "0000 PP_PUSH [0009] | 0002 THIS | 0003 QINT_POS [0001] | 0004 QINT_POS [0002] | "
         "0005 METHCALL [0002] :insert [0000] | 0007 POP [0001] | 0008 PP_POP"},
        {"A := this:Mine(B);",
         "0000 PP_PUSH [000C] | 0002 THIS | 0003 INICALL [0081] | 0004 NOP | 0005 PAR_0 VAR_1 | "
         "0006 METHCALL [0001] :Mine [0000] | 0008 FINCALL [0081] | 0009 NOP | 000A SET VAR_0 | "
         "000B PP_POP"},
        {"this:call(B, 1);",
         "0000 PP_PUSH [000E] | 0002 THIS | 0003 INICALL [0082] | 0004 NOP | 0005 PAR_0 VAR_1 | "
         "0006 PAR_1 CONST 1 [0001] | 0008 METHCALL [0002] :call [0000] | 000A FINCALL [0082] | "
         "000B NOP | 000C POP [0001] | 000D PP_POP"},
        // The host variables' table is in their order (the first written first), their
        // stores in the chain's (the last written first).
        {"exec sql select a into :(A) from t where b = $(B + 1);",
         "0000 PP_PUSH [000D] | 0002 SQL [0002] [0001] [000C] [0:11, 1:7] | 0007 GET VAR_1 | "
         "0008 QINT_POS [0001] | 0009 ARITH + | 000A SQLSUB SELF | 000B SQLSUB VAR_0 | "
         "000C PP_POP"},
    };
    for (const auto& c : cases) EXPECT_EQ(Body(c.source), c.code) << c.source;
}

TEST_F(CompileTest, ChildrenAndMembersNameTheirLabels) {
    PK_ID rule = RuleIn(selectRule("A := this.B[2]; A := this.Member[B]; W.M := 1;"));
    ASSERT_NE(rule, 0u) << ErrWin();
    const std::string code = Code(rule);
    for (const char* part :
         {"THIS | 0003 GET NCHILD_I [", "] B [0002]", "GET MEMBER [", "] Member |",
          "GET OBJVAL window D.W [0000] | ", "SET NCHILD [", "] M |"})
        EXPECT_NE(code.find(part), std::string::npos) << part << "\n" << code;
}

TEST_F(CompileTest, AnEmptyBodyReturnsVoid) {
    PK_ID rule = RuleIn("on select\n{\n}\n");
    ASSERT_NE(rule, 0u) << ErrWin();
    EXPECT_EQ(Code(rule), "Entry: | 0000 NOTHING | 0001 RETURN");
    EXPECT_EQ(codeOf(rule)->entry, 0u);
    EXPECT_EQ(codeOf(rule)->constraint, 0u);
}

// With a debugger link up, every statement and every return stops first; the stop of a
// return points past the tree's nodes.
TEST_F(CompileTest, TheDebuggerLinkAddsStops) {
    YRuleDebugLink = true;
    PK_ID rule = RuleIn(selectRule("A := 1; return A;"));
    ASSERT_NE(rule, 0u) << ErrWin();
    EXPECT_EQ(Code(rule),
              "Entry: | 0000 PP_PUSH [0006] | 0002 BREAK [0000] | 0003 QINT_POS [0001] | "
              "0004 SET VAR_0 | 0005 PP_POP | 0006 PP_PUSH [000D] | 0008 BREAK [0000] | "
              "0009 GET VAR_0 | 000A BREAK [0000] | 000B RETURN | 000C PP_POP | "
              "000D BREAK [0000] | 000E NOTHING | 000F RETURN");
    const YRuleCompiled* code = codeOf(rule);
    EXPECT_EQ(code->source[0x0A], Part(rule)->tree.length);
    EXPECT_NE(code->source[0x0B], 0u);
}

TEST_F(CompileTest, APreconditionHasItsOwnEntry) {
    PK_ID rule = RuleIn("on .M changed\nif (W.M > 0)\n{\n}\n");
    ASSERT_NE(rule, 0u) << ErrWin();
    EXPECT_EQ(Code(rule), "Entry: | 0000 NOTHING | 0001 RETURN | Constraint: | "
                          "0002 GET OBJVAL window D.W [0000] | 0004 GET NCHILD [0004] M | "
                          "0006 QINT_POS [0000] | 0007 COMP > | 0008 RETURN");
    EXPECT_EQ(codeOf(rule)->constraint, 2u);
}

// The whole dump of a named rule: sizes, running totals, constants and code.
TEST_F(CompileTest, TheDumpOfANamedRule) {
    PK_ID d = Parse(inWindow("rule integer Twice(integer X input, string S output, anyvalue Z)\n"
                             "{\n    variable integer Y := X * 70000;\n    return W.B;\n}\n"));
    ASSERT_NE(d, 0u) << ErrWin();
    PK_ID rule = listOf(Find(d, "W"), YA_NamedRuleVec).at(0);
    std::string dump = Dump(rule);
    dump = std::regex_replace(dump, std::regex("saved: exec +[0-9]+, code +[0-9]+, diff +[0-9]+"),
                              "saved");
    EXPECT_EQ(dump, "rule window D.W:Twice\n"
                    "---------------\n"
                    "[exec:      count =    83, size =    83]\n"
                    "[code:      count =    16, size =    32]\n"
                    "[args:      count =     3, size =     3]\n"
                    "[locvars:   count =     1, size =     1]\n"
                    "[constants: count =     2, size =    18]\n\n"
                    "[complete:  count =       , size =   137]\n\n"
                    "[code only: count =       , size =    54]\n\n"
                    "\nsaved\n\n"
                    "constants:\n"
                    "C 0000: [00011170] integer 70000 \n"
                    "C 0001: [00010004] object pushbutton D.W.B \n"
                    "\ncode:\n"
                    "Entry:\n"
                    "->0000: [00:0B] PP_PUSH    [0008]\n"
                    "  0002: [08:36] GET        ARG_0     \n"
                    "  0003: [01:36] GET        CONST      70000 [0000]\n"
                    "  0005: [4B:29] ARITH        * \n"
                    "  0006: [10:37] SET        VAR_0     \n"
                    "  0007: [00:0A] PP_POP    \n"
                    "->0008: [00:0B] PP_PUSH    [000E]\n"
                    "  000A: [02:36] GET        OBJVAL     pushbutton D.W.B [0001]\n"
                    "  000C: [00:0D] RETURN    \n"
                    "  000D: [00:0A] PP_POP    \n"
                    "  000E: [00:13] NOTHING   \n"
                    "  000F: [00:0D] RETURN    \n");
    uint8_t types[8] = {}, directions[8] = {};
    ASSERT_EQ(YRuleArgTypes(rule, types, directions), 3);
    EXPECT_EQ(types[0], DT_integer);
    EXPECT_EQ(directions[0], 1);
    EXPECT_EQ(types[1], DT_string);
    EXPECT_EQ(directions[1], 2);
    EXPECT_EQ(types[2], DT_anyvalue);
    EXPECT_EQ(Part(rule)->localFlags[0], DT_integer);
}

// Every form of the corpus compiles to code that the check of outside code accepts.
TEST_F(CompileTest, EveryCorpusRuleCompilesToSoundCode) {
    for (const char* file : {"rules.dlg", "rule_forms.dlg"}) {
        SCOPED_TRACE(file);
        PK_ID d = Parse(dataText(file));
        ASSERT_NE(d, 0u) << ErrWin();
        std::vector<PK_ID> rules = rulesOf(d);
        EXPECT_GE(rules.size(), 3u);
        for (PK_ID rule : rules) {
            SCOPED_TRACE(rule);
            ASSERT_EQ(YRuleCompile(rule), 1);
            const YRuleCompiled* code = codeOf(rule);
            ASSERT_NE(code, nullptr);
            const YRulePart* r = Part(rule);
            EXPECT_EQ(YPcodeCheck(code, r->argCount, r->localCount), 1);
            const std::string listed = Code(rule);
            EXPECT_EQ(listed.find("ERROR"), std::string::npos) << listed;
            EXPECT_EQ(listed.find(" ?"), std::string::npos) << listed;
        }
    }
}

// Damaged code is refused: a jump out of the code or into an instruction, an instruction cut
// off, a pool index past the pool, a local the rule does not have, an unknown opcode or
// builtin.
TEST_F(CompileTest, TheCheckRefusesDamagedCode) {
    PK_ID rule = RuleIn(selectRule("A := 70000; case A in 1: beep; otherwise: print A; end"));
    ASSERT_NE(rule, 0u) << ErrWin();
    ASSERT_EQ(YRuleCompile(rule), 1);
    const YRuleCompiled* code = codeOf(rule);
    ASSERT_EQ(YPcodeCheck(code, 0, 3), 1);
    EXPECT_EQ(YPcodeCheck(code, 0, 0), 0) << "VAR_0 of a rule without locals";
    std::vector<YPcodeWord> words(code->words, code->words + code->count);
    const auto find = [&](unsigned op) {
        for (size_t k = 0; k < words.size(); ++k)
            if (YPcodeOp(words[k]) == op) return k;
        return words.size();
    };
    const size_t push = find(YOP_PP_PUSH), get = find(YOP_GET), builtin = find(YOP_BUILTIN_0);
    ASSERT_LT(builtin, words.size());
    const struct {
        const char* what;
        size_t at;
        YPcodeWord word;
        uint16_t count; // 0: the whole code
    } damages[] = {
        {"jump past the end", push + 1, static_cast<YPcodeWord>(code->count + 1), 0},
        {"jump into an instruction", push + 1, static_cast<YPcodeWord>(get + 1), 0},
        {"instruction cut off", 0, words[0], static_cast<uint16_t>(get + 2)},
        {"pool index", get + 1, code->constCount, 0},
        {"unknown opcode", push, YPcodeMake(YOP_COUNT), 0},
        {"builtin 0", builtin, YPcodeMake(YOP_BUILTIN_0, 0), 0},
        {"access kind", get, YPcodeMake(YOP_GET, YAK_COUNT), 0},
    };
    for (const auto& damage : damages) {
        std::vector<YPcodeWord> bad = words;
        bad[damage.at] = damage.word;
        YRuleCompiled copy = *code;
        copy.words = bad.data();
        if (damage.count) copy.count = damage.count;
        EXPECT_EQ(YPcodeCheck(&copy, 0, 3), 0) << damage.what;
    }
}

// Whichever allocation fails, the compile fails with AllocFail and leaves the rule as it was:
// no code, no flag arrays, no reference from the pool.
TEST_F(CompileTest, AFailedCompileLeavesNoCode) {
    PK_ID d = Parse(dataText("rules.dlg"));
    ASSERT_NE(d, 0u) << ErrWin();
    PK_ID rule = listOf(Find(d, "W"), YA_RuleVec).at(0);
    PK_ID button = Find(d, "W.B");
    const int refs = YObjectRefCount(button);
    EveryAllocationFails([&] { return YRuleCompile(rule) == 1; },
                         [&] {
                             EXPECT_EQ(Part(rule)->code, nullptr);
                             EXPECT_EQ(Part(rule)->localFlags, nullptr);
                             EXPECT_EQ(YObjectRefCount(button), refs);
                         },
                         200);
    ASSERT_NE(Part(rule)->code, nullptr);
    EXPECT_GT(YObjectRefCount(button), refs) << "the pool references what it names";
}

// The pool references its object constants once, shares equal constants (never anyvalue),
// and its references move and go with the rule's.
TEST_F(CompileTest, PoolReferencesMoveAndGoWithTheRule) {
    PK_ID rule = RuleIn(selectRule("print W.B; print W.B; print 70000; print 70000;"));
    ASSERT_NE(rule, 0u) << ErrWin();
    PK_ID d = YIdModuleObject(rule);
    PK_ID button = Find(d, "W.B"), window = Find(d, "W");
    const int before = YObjectRefCount(button);
    ASSERT_EQ(YRuleCompile(rule), 1);
    EXPECT_EQ(codeOf(rule)->constCount, 2u);
    EXPECT_EQ(YObjectRefCount(button), before + 1);
    const int windowRefs = YObjectRefCount(window);
    EXPECT_EQ(YRuleRemapRefs(rule, button, window, 10, 0), 3u) << "two tree constants, one pool";
    EXPECT_EQ(YObjectRefCount(button), before - 2);
    EXPECT_EQ(YObjectRefCount(window), windowRefs + 3);
    YRuleReleaseRefs(rule, 1);
    EXPECT_EQ(YObjectRefCount(window), windowRefs);
    EXPECT_EQ(codeOf(rule)->constants[0].v.id, 0u);
}

// A compiled rule is written to a binary dialog file (which carries trees for now) and read
// back; deleting both leaves no module.
TEST_F(CompileTest, CompiledRulesTravelInBinaryFiles) {
    PK_ID d = Parse(dataText("rule_forms.dlg"));
    ASSERT_NE(d, 0u) << ErrWin();
    for (PK_ID rule : rulesOf(d)) ASSERT_EQ(YRuleCompile(rule), 1);
    TempDir dir;
    const std::string path = dir.file("forms.bin");
    ASSERT_EQ(YBileWriteDump(path.c_str(), d, 1), 1) << ErrWin();
    const std::string bytes = dir.read("forms.bin");
    YStream* s = YStreamOpenMemory(bytes.data(), bytes.size(), YSM_DIALOG);
    PK_ID loaded = YBileLoadBinary(s, 0);
    YStreamClose(s);
    ASSERT_NE(loaded, 0u) << ErrWin();
    made_.push_back(loaded);
    for (PK_ID rule : rulesOf(loaded)) EXPECT_EQ(YRuleCompile(rule), 1);
}

// User-defined attributes of the rule's module are read and set through ATTR2 and IDXATTR2;
// anyvalue constants are never shared.
class CompileTreeTest : public RuleTest {};

TEST_F(CompileTreeTest, UserAttributesAndUnsharedConstants) {
    PK_ID rule = EventRule();
    const auto number = YIdObject(Label("Counter"));
    ASSERT_EQ(YIdObject(Label("Counter")), number); // one use for each node that names it
    const auto self = YRuleTreeAddNode(rule, YRuleNodeMake(YN_THIS, {}));
    const auto two = YRuleTreeAddNode(rule, YRuleNodeConst(DT_integer, 2));
    const auto indexed = YRuleTreeAddNode(rule, YRuleNodeMake(YN_IDXUATTR, {number, self, two}));
    const auto print = YRuleTreeAddNode(rule, YRuleNodeMake(YN_PRINT, {0, indexed}));
    const auto any1 = YRuleTreeAddNode(rule, YRuleNodeConst(DT_anyvalue, 5));
    const auto any2 = YRuleTreeAddNode(rule, YRuleNodeConst(DT_anyvalue, 5));
    const auto pair = YRuleTreeAddNode(rule, YRuleNodeMake(YN_PAIR, {any1, any2}));
    const auto target = YRuleTreeAddNode(rule, YRuleNodeMake(YN_UATTR, {number, self}));
    const auto assign = YRuleTreeAddNode(rule, YRuleNodeMake(YN_ASSIGN, {print, target, pair}));
    ASSERT_EQ(YRuleTreeSetRoots(rule, 2, 0, assign), 1);
    ASSERT_EQ(YRuleCompile(rule), 1);
    EXPECT_EQ(Part(rule)->code->constCount, 2u);
    const std::string code = Code(rule);
    for (const char* part :
         {"GET CONST <anyvalue: 00000005> [0000] | 0004 GET CONST <anyvalue: 00000005> [0001] | "
          "0006 INDEX | 0007 THIS | 0008 SET ATTR2 [0001] .Counter |",
          "000D QINT_POS [0002] | 000E THIS | 000F GET IDXATTR2 [0001] .Counter |"})
        EXPECT_NE(code.find(part), std::string::npos) << part << "\n" << code;
}

// A tree nested deeper than the compiler goes is refused with an error, not a crash, and
// leaves no code; a deep but allowed one compiles.
TEST_F(CompileTreeTest, TooDeepATreeIsRefused) {
    for (const unsigned depth : {990u, 1001u}) {
        SCOPED_TRACE(depth);
        PK_ID rule = EventRule();
        auto at = YRuleTreeAddNode(rule, YRuleNodeMake(YN_THIS, {}));
        for (unsigned k = 0; k < depth; ++k)
            at = YRuleTreeAddNode(rule, YRuleNodeMake(YN_UNARY, {YOP_NOT, at}));
        const auto print = YRuleTreeAddNode(rule, YRuleNodeMake(YN_PRINT, {0, at}));
        ASSERT_EQ(YRuleTreeSetRoots(rule, 2, 0, print), 1);
        YErrorStackClear();
        const bool deep = depth > 1000;
        EXPECT_EQ(YRuleCompile(rule), deep ? 0 : 1);
        EXPECT_EQ(Part(rule)->code == nullptr, deep);
        if (deep) {
            EXPECT_EQ(TopError(), Err(YE_CantExtend));
        }
    }
}
