// The case tables of the interpreter tests: operators, control flow, named rule calls and
// assignments, each case a piece of rule text and the value ("$V") it gives or the first
// error it reports. The p-code interpreter's tests hold them against their values; the
// evaluator comparison runs each of them in both evaluators.
#pragma once

#include <string>

struct ValueCase {
    const char* text;
    const char* value; // "$V" of the result, or the error message
};

// Expressions returned by a rule with locals I (5), S ("ab") and B (true).
inline constexpr ValueCase kOperatorCases[] = {
    // integers wrap around in 32 bits; division truncates, the remainder takes the
    // left operand's sign
    {"1 + 2", "3"},
    {"7 - 10", "-3"},
    {"I * 6", "30"},
    {"-7 / 2", "-3"},
    {"-7 % 2", "-1"},
    {"7 % -2", "1"},
    {"2147483647 + 1", "-2147483648"},
    {"-2147483647 - 2", "2147483647"},
    {"65536 * 65536", "0"},
    {"(-2147483647 - 1) / -1", "-2147483648"},
    {"(-2147483647 - 1) % -1", "0"},
    {"-(-2147483647 - 1)", "-2147483648"},
    {"-I", "-5"},
    {"I / 0", "division by zero"},
    {"I % 0", "modulo by zero"},
    // comparisons
    {"I < 6", "true"},
    {"I <= 4", "false"},
    {"I = 5", "true"},
    {"I <> 5", "false"},
    {"I > 5", "false"},
    {"I >= 5", "true"},
    {"-1 < 1", "true"},
    {"S = \"ab\"", "true"},
    {"S < \"b\"", "true"},
    {"S >= \"abc\"", "false"},
    {"S + \"\xe9\" > S + \"e\"", "true"}, // bytes compare unsigned
    {"I = S", "false"},
    {"I <> S", "true"},
    {"I < S", "Bad operation"},
    {"this = this", "true"},
    {"this <> null", "true"},
    {"this < this", "Bad operation"},
    {"B = true", "true"},
    {"B < true", "Bad operation"},
    {".visible = .visible", "true"},
    {".visible = .x", "false"},
    {"[1, 2] = [1, 2]", "true"},
    {"[1, 2] = [2, 1]", "false"},
    {"[1, 2] < [2, 1]", "Bad operation"},
    {"G = 7", "true"}, // a variable object stands for its value
    {"G + 1", "8"},
    // booleans and logic
    {"B + false", "true"},
    {"B * false", "false"},
    {"B - false", "Bad operation"},
    {"B and false", "false"},
    {"false or B", "true"},
    {"not B", "false"},
    {"not I", "false"},
    {"not 0", "true"},
    {"not S", "false"},
    {"this and B", "true"},
    {"[1, 0] or false", "false"},
    {".visible and true", "cannot booleanize"},
    // strings
    {"S + \"c\"", "\"abc\""},
    {"S + S + S", "\"ababab\""},
    {"S - S", "Bad operation"},
    {"-S", "invalid negation"},
    {"not .visible", "cannot booleanize"},
    {"this + 1", "bad type combination"},
    {"this + this", "invalid types"},
    // values and attributes
    {"this", "window D.W"},
    {"null", "null"},
    {"[3, 4]", "[3,4]"},
    {".visible", ".visible"},
    {"W.B", "pushbutton D.W.B"},
    {"W.Nothing", "null"},
};

// Rule bodies with locals I (5), S ("ab"), R ("") and N; each returns the trace of what ran
// in R unless it returns itself.
inline constexpr ValueCase kControlFlowCases[] = {
    {"if I > 3 then R := \"a\"; endif", "\"a\""},
    {"if I > 9 then R := \"a\"; endif", "\"\""},
    {"if I > 9 then R := \"a\"; else R := \"b\"; endif", "\"b\""},
    {"if I > 9 then R := \"a\"; elseif I > 4 then R := \"b\"; else R := \"c\"; endif", "\"b\""},
    {"if I > 9 then R := \"a\"; elseif I > 5 then R := \"b\"; else R := \"c\"; endif", "\"c\""},
    {"while I > 0 do R := R + \"w\"; I := I - 2; endwhile", "\"www\""},
    {"while false do R := \"x\"; endwhile", "\"\""},
    {"for N := 1 to 3 do R := R + \"f\"; endfor R := R + \"|\"; if N = 4 then R := R + \"4\"; "
     "endif",
     "\"fff|4\""},
    {"for N := 3 to 1 do R := R + \"f\"; endfor", "\"\""},
    {"for N := 9 to 1 step -3 do if N = 3 then R := R + \"3\"; endif R := R + \"s\"; endfor",
     "\"ss3s\""},
    {"for N := 1 to 5 step 2 do R := R + \"s\"; endfor if N = 7 then R := R + \"7\"; endif",
     "\"sss7\""},
    {"for N := 1 to 3 step 0 do R := R + \"z\"; endfor", "\"\""},
    // a loop up to the largest integer ends instead of wrapping around for ever
    {"for N := 2147483646 to 2147483647 do R := R + \"m\"; endfor", "\"mm\""},
    {"for N := -2147483647 to -2147483647 - 1 step -1 do R := R + \"m\"; endfor", "\"mm\""},
    {"case I in 1, 2 .. 4: R := \"a\"; in 5 .. 9: R := \"b\"; otherwise: R := \"c\"; endcase",
     "\"b\""},
    {"case I in 5: R := \"a\"; in 5: R := \"b\"; endcase", "\"a\""},
    {"case 12 in 1, 2 .. 4: R := \"a\"; otherwise: R := \"c\"; endcase", "\"c\""},
    {"case S in \"x\": R := \"a\"; in \"ab\": R := \"b\"; endcase", "\"b\""},
    {"case 7 in 1: R := \"a\"; endcase", "\"\""},
    {"R := \"r\"; return R + \"!\"; R := \"after\";", "\"r!\""},
    {"if fail(I / 0) then R := \"err\"; endif if not fail(I / 1) then R := R + \"ok\"; endif",
     "\"errok\""},
};

// The rules that the named-rule cases call.
inline constexpr const char* kNamedRuleCallees =
    "rule integer Twice(integer X)\n{\n    return X * 2;\n}\n"
    "rule Out(integer X output, string T output)\n{\n    X := 4;\n    T := \"x\" + \"y\";\n}\n"
    "rule integer Fact(integer N)\n{\n    if N <= 1 then return 1; endif\n"
    "    return N * Fact(N - 1);\n}\n"
    "rule boolean Id(boolean X)\n{\n    return X;\n}\n"
    "rule string Name(anyvalue A)\n{\n    return \"n\" + \"m\";\n}\n";
// Bodies of `rule anyvalue E()` with locals V (integer) and T (string), beside the callees.
inline constexpr ValueCase kNamedRuleCases[] = {
    {"return Twice(21);", "42"},
    {"return Twice(Twice(3)) + 1;", "13"},
    {"return Fact(10);", "3628800"},
    {"Out(V, T); return T + \":\" + Name(V) + \":\";", "\"xy:nm:\""},
    {"Out(V, T); return V;", "4"},
    {"return Twice(\"a\");", "bad type of parameter 1"},
    {"return Twice(1, 2);", "bad argcount"},
    {"return V(1);", "function, rule or method required"},
    // an error inside a failure handler in an argument drops the inner call only
    {"return Id(fail(Twice(V / 0) = 1)) and Id(not fail(Twice(2) = 4));", "true"},
};

// Bodies run for the variable G with locals I (5), S ("ab") and A (anyvalue).
inline constexpr ValueCase kAttributeCases[] = {
    {"this.value := 5; return this.value;", "5"},
    {"G := 4; return this.value;", "4"},
    {"this.value := 4; return G;", "4"},
    {"return this;", "variable D.G"},
    {"I := S; return I;", "bad type combination"},
    {"I := this.visible; return I;", "cannot get value"},
    {"this.visible := true; return 1;", "cannot set value"},
    {"this.value := S; return 1;", "cannot set value"},
    {"W.B := 1; return 1;", "cannot set value"},
    {"null.visible := true; return 1;", "invalid object"},
    {"I := null.visible; return 1;", "source is not an object"},
    {"A := 3; return A;", "3"},
    {"A := S; A := A + \"c\"; return A;", "\"abc\""},
    {"I := A; return I;", "assigning void"},
};

// The rule texts of the cases: the first rule (the last for named rule calls) is the one
// that runs.
inline std::string OperatorRule(const std::string& expression) {
    return "rule anyvalue E()\n{\n    variable integer I := 5;\n"
           "    variable string S := \"ab\";\n    variable boolean B := true;\n"
           "    return " +
           expression + ";\n}\n";
}
inline std::string ControlFlowRule(const std::string& body) {
    return "rule anyvalue E()\n{\n    variable integer I := 5;\n"
           "    variable string S := \"ab\";\n    variable string R := \"\";\n"
           "    variable integer N;\n    " +
           body + (body.find("return") == std::string::npos ? "\n    return R;" : "") + "\n}\n";
}
inline std::string NamedRuleRules(const std::string& body) {
    return std::string(kNamedRuleCallees) +
           "rule anyvalue E()\n{\n    variable integer V;\n    variable string T;\n    " + body +
           "\n}\n";
}
inline std::string AttributeRule(const std::string& body) {
    return "rule anyvalue E()\n{\n    variable integer I := 5;\n    variable string S := \"ab\";\n"
           "    variable anyvalue A;\n    " +
           body + "\n}\n";
}
