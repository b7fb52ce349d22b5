// The fixture of the interpreter tests: rules written into a window of a new dialog, run
// through the rule entry, their results shown as text.
#pragma once

#include <string>
#include <vector>

#include "file/alloc.h"
#include "interpcases.h"
#include "object/core/idvec.h"
#include "rule/evalcall.h"
#include "rulefix.h"

class InterpTest : public ParsedRuleTest {
  protected:
    // The named rules written into window W of a new dialog (in order); empty when the text
    // was refused.
    std::vector<PK_ID> Rules(const std::string& rules) {
        PK_ID d = Parse(
            "dialog D\nvariable integer G := 7;\nwindow W\n{\n    pushbutton B\n    {\n    }\n" +
            rules + "}\n");
        if (!d) return {};
        dialog_ = d;
        auto* vec =
            reinterpret_cast<const YIdVector*>(YObjectQuery(Find(d, "W"), YA_NamedRuleVec, 0));
        return vec ? std::vector<PK_ID>(vec->data, vec->data + vec->count) : std::vector<PK_ID>{};
    }
    // Runs the first of the rules with the arguments: "$V" of the result, or "failed".
    std::string Run(const std::string& rules, std::vector<YValue> args = {}) {
        std::vector<PK_ID> list = Rules(rules);
        if (list.empty()) return "not read: " + ErrWin();
        return Call(list[0], args);
    }
    std::string Call(PK_ID rule, std::vector<YValue> args = {}) {
        PK_ID self = Find(dialog_, selfPath_);
        YValue result;
        int ok = YEvalCallRule(rule, &self, static_cast<int>(args.size()), args.data(), &result);
        std::string text = ok ? Show(result) : "failed";
        if (result.type == DT_string) YMemFree(result.v.s);
        return text;
    }
    // A rule returning the value of an expression, with locals I (integer), S (string), B
    // (boolean) set to 5, "ab" and true.
    std::string Eval(const std::string& expression) { return Run(OperatorRule(expression)); }
    PK_ID dialog_ = 0;
    std::string selfPath_ = "W"; // the object the rules run for
};

// The message of the first error report in the log, "" without one.
inline std::string FirstError(const std::string& log) {
    const std::string mark = "***ERROR IN EVAL: ";
    size_t at = log.find(mark);
    if (at == std::string::npos) return "";
    at += mark.size();
    return log.substr(at, log.find('\n', at) - at);
}

// A function stand-in that is usable in rules: (string[3] S input, string T output); it
// records the input it was given, sets T to "out" and answers with the input's length.
inline std::string seenInput;
inline int twoParams(PK_ID, uint8_t* types, uint8_t* directions, uint16_t* lengths) {
    types[0] = types[1] = DT_string;
    directions[0] = 1;
    directions[1] = 2;
    lengths[0] = 3;
    return 2;
}
inline int recordInput(PK_ID, unsigned, YValue* args, YValue* result) {
    seenInput = args[0].v.s;
    args[1] = YValueStr("out");
    *result = YValueInt(static_cast<int32_t>(seenInput.size()));
    return 1;
}
