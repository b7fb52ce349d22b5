// The compiled-code dump of a rule (the `debug` builtin and module statistics): its sizes,
// running totals over every rule dumped, the constant pool, and one line per instruction
// with its operands printed as the opcode and access-kind tables say.
#include "file/ffao.h"
#include "object/core/label.h"
#include "object/core/names.h"
#include "object/core/slot.h"
#include "object/decl/rule.h"
#include "rule/pcode.h"
#include "rule/rule.h"

namespace {

// Bytes of all rules dumped so far: their trees and their compiled code.
long savedExec = 0;
// Neither total is reset, so the saved line of each dump sums every rule dumped so far, this one
// included.
long savedCode = 0;

// The cursor of one rule's dump. Each extra word printed advances pc, so when an instruction is
// done pc sits on the next instruction start.
struct Dump {
    YStream* s;
    PK_ID rule;
    const YRuleCompiled* code;
    unsigned pc; // the word being printed
};

// The next extra word of the instruction (0 past the end of the code).
unsigned nextWord(Dump& d) {
    // A word past the end of the code reads as 0. Code whose instruction runs past its end still
    // prints, and nothing is read outside the words.
    ++d.pc;
    return d.pc < d.code->count ? d.code->words[d.pc] : 0;
}

// Declared ahead because access prints its own extra words through it, and it calls access back.
void pcodedumpShow(Dump& d, YPcodeShow how, unsigned value, bool word);

// An access kind's name and its own extra words.
void access(Dump& d, unsigned kind) {
    // An unknown kind prints "?" and takes no extra words. Any words it would have had then print
    // as instructions.
    if (kind >= YAK_COUNT) {
        YStreamPrintf(d.s, " %-10s", "?");
        return;
    }
    const YPcodeOpInfo& info = YPcodeAccessKinds[kind];
    YStreamPrintf(d.s, " %-10s", info.name);
    // The extra words are taken in table order. For example, NCHILD_I pulls a label word and then
    // a number word.
    for (unsigned k = 1; k <= info.extra; ++k) pcodedumpShow(d, info.show[k], nextWord(d), true);
}

void pcodedumpConstant(Dump& d, unsigned index) {
    // An index outside the pool prints "?" with the raw index and reads no constant.
    if (index < d.code->constCount)
        YStreamPrintf(d.s, " $V [%04x]", &d.code->constants[index], index);
    else
        YStreamPrintf(d.s, " ? [%04x]", index);
}

// SQL: the count, the statement's offset and the continuation, then the host-variable table.
void sql(Dump& d, unsigned count) {
    // count is the SQL operand byte and the size of the host-variable table. With count 2 and
    // table words 0x10 and 0x14, the table prints as " [0:16, 1:20]".
    YStreamPrintf(d.s, "[%04x]", count);
    YStreamPrintf(d.s, " [%04x]", nextWord(d));
    YStreamPrintf(d.s, " [%04x]", nextWord(d));
    YStreamPuts(d.s, " [");
    for (unsigned k = 0; k < count; ++k)
        YStreamPrintf(d.s, "%s%d:%d", k ? ", " : "", static_cast<int>(k),
                      static_cast<int>(nextWord(d)));
    YStreamPuts(d.s, "]");
}

void pcodedumpShow(Dump& d, YPcodeShow how, unsigned value, bool word) {
    // Module attributes and labels are looked up with the rule's module bits joined to the 16-bit
    // value. Predefined attributes use the value alone.
    const PK_ID bits = YIdModuleBits(d.rule);
    switch (how) {
    case YPcodeShow::None:
        // For the operand byte, None prints nothing; for an extra word it prints the number.
        if (word) YStreamPrintf(d.s, " [%04x]", value);
        break;
    case YPcodeShow::Number: YStreamPrintf(d.s, " [%04x]", value); break;
    case YPcodeShow::Constant: pcodedumpConstant(d, value); break;
    case YPcodeShow::Attribute: YStreamPrintf(d.s, " [%04x] $lA", value, value); break;
    case YPcodeShow::ModAttr: YStreamPrintf(d.s, " [%04x] $lA", value, bits | value); break;
    case YPcodeShow::Builtin: {
        const char* name = YBuiltinName(value);
        YStreamPrintf(d.s, " %s", name ? name : "?");
        break;
    }
    case YPcodeShow::Label:
        YStreamPrintf(d.s, " [%04x] %s", value, YLabelName(bits | value));
        break;
    case YPcodeShow::Operator: YStreamPrintf(d.s, " %3s ", YRuleOperatorText(value)); break;
    case YPcodeShow::Access: access(d, value); break;
    case YPcodeShow::Sql: sql(d, value); break;
    }
}

void pcodedumpInstruction(Dump& d) {
    const YPcodeWord w = d.code->words[d.pc];
    const unsigned op = YPcodeOp(w);
    // Lines that open a block are marked "->" so blocks stand out in the listing.
    YStreamPrintf(d.s, op == YOP_PP_PUSH ? "->%04x: " : "  %04x: ", d.pc);
    YStreamPrintf(d.s, "[%02x:%02x] ", YPcodeOperand(w), op);
    // An unknown opcode prints "?" and counts as one word.
    if (op >= YOP_COUNT) {
        YStreamPrintf(d.s, "%-10s\n", "?");
        ++d.pc;
        return;
    }
    const YPcodeOpInfo& info = YPcodeOps[op];
    YStreamPrintf(d.s, "%-10s", info.name);
    pcodedumpShow(d, info.show[0], YPcodeOperand(w), false);
    // sql has already taken SQL's two extra words, so this loop is skipped for it. Running it
    // would print those words again and shift pc.
    if (info.show[0] != YPcodeShow::Sql)
        for (unsigned k = 1; k <= info.extra; ++k)
            pcodedumpShow(d, info.show[k], nextWord(d), true);
    YStreamPuts(d.s, "\n");
    ++d.pc;
}

void sizes(YStream* s, const YRulePart* r, const YRuleCompiled* code) {
    const int tree = r->tree.length;
    const int words = code->count, consts = code->constCount;
    // The code size counts 9 bytes per constant, 2 per word and 1 per argument and local. For
    // example, 2 constants, 10 words, 1 argument and 3 locals give 18 + 20 + 1 + 3 = 42.
    const int codeOnly =
        consts * static_cast<int>(YPCODE_CONST_BYTES) + words * 2 + r->argCount + r->localCount;
    YStreamPrintf(s, "[exec:      count = %5d, size = %5d]\n", tree, tree);
    YStreamPrintf(s, "[code:      count = %5d, size = %5d]\n", words, words * 2);
    YStreamPrintf(s, "[args:      count = %5d, size = %5d]\n", r->argCount, r->argCount);
    YStreamPrintf(s, "[locvars:   count = %5d, size = %5d]\n", r->localCount, r->localCount);
    YStreamPrintf(s, "[constants: count = %5d, size = %5d]\n\n", consts,
                  consts * static_cast<int>(YPCODE_CONST_BYTES));
    YStreamPrintf(s, "[complete:  count = %6s, size = %5d]\n\n", "", codeOnly + tree);
    YStreamPrintf(s, "[code only: count = %6s, size = %5d]\n\n", "", codeOnly);
    savedExec += tree;
    savedCode += codeOnly;
    // diff is the tree bytes minus the code bytes over all the rules dumped.
    YStreamPrintf(s, "\nsaved: exec %6ld, code %6ld, diff %6ld\n\n", savedExec, savedCode,
                  savedExec - savedCode);
}

} // namespace

void YRuleDumpCode(YStream* s, PK_ID rule) {
    // The rule is compiled before it is locked. When compiling fails, only the heading is printed.
    const int compiled = YRuleCompile(rule);
    void* object = YObjectLock(rule);
    const YRuleObject* r = YRuleOf(object);
    YStreamPrintf(s, "$I\n---------------\n", rule);
    const YRuleCompiled* code = r && compiled ? r->rule.code : nullptr;
    if (code) {
        sizes(s, &r->rule, code);
        YStreamPuts(s, "constants:\n");
        for (uint16_t k = 0; k < code->constCount; ++k) {
            const YValue* v = &code->constants[k];
            YStreamPrintf(s, "C %04x: [%08x] $D $V \n", k, v->v.u, static_cast<int>(v->type), v);
        }
        YStreamPuts(s, "\ncode:\n");
        Dump d{s, rule, code, 0};
        while (d.pc < code->count) {
            // A constraint at 0 means the rule has none, so no label is printed for it.
            if (d.pc == code->entry) YStreamPuts(s, "Entry:\n");
            if (code->constraint && d.pc == code->constraint) YStreamPuts(s, "Constraint:\n");
            pcodedumpInstruction(d);
        }
    }
    // Runs on every path, whether or not code was printed, so each lock is released.
    YObjectUnlock(rule, object);
}

// Maps the operator operand of COMP, ARITH, LOGIC and UNARY to its text for the dump. Two numbers
// print as "-", and any number not listed prints "?".
const char* YRuleOperatorText(unsigned op) {
    switch (op) {
    case 73: return "+";
    case 74: return "-";
    case 75: return "*";
    case 76: return "/";
    case 77: return "%";
    case 81: return "<";
    case 82: return "<=";
    case 83: return "=";
    case 84: return "<>";
    case 85: return ">";
    case 86: return ">=";
    case 89: return "and";
    case 90: return "or";
    case 142: return "-";
    case 155: return "not";
    default: return "?";
    }
}
