// The rule debugger over a memory pair: the engine with the debugger on, whose front end is
// a script of input lines and a captured output, and whose exit and shutdown are recorded
// instead of ending the test program. Modules read here are announced as the loader does.
#pragma once

#include <string>
#include <vector>

#include "../rulefix.h"
#include "rule/debug/debug_int.h"

class DebugPairTest : public ParsedRuleTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Lines the front end answers with, in order (appended to what is left).
    void Script(const std::string& lines);
    // Read from script text and announced to the debugger (connecting on the first); 0 when
    // the text could not be read.
    PK_ID Load(const std::string& text);
    // Runs a named rule of the last module loaded: "$V" of its value, or "failed".
    std::string Call(const std::string& name, std::vector<YValue> args = {});
    // The rule number the debugger gave a named rule ("r%ld"), "" when it has none.
    std::string RuleWord(const std::string& name);
    // What the engine sent to the front end, all of it, or since the last call of Sent().
    std::string Output() const;
    std::string Sent();

  public:
    // The exit seam: codes the debugger ended the program with, shutdowns, the exit notice.
    std::vector<int> exits_;
    int shutdowns_ = 0;
    bool notice_ = false;
    // Faults of the front end: the input fails (no answer) when the script is used up and
    // this is set; the output fails after this many flushes (-1 never).
    bool failInput_ = false;
    int outputFlushesLeft_ = -1;
    // The connection the DDE method was asked for (service, attempts) and whether it answers.
    std::string service_;
    int attempts_ = 0;
    bool refuse_ = false;

  protected:
    PK_ID module_ = 0;

  private:
    size_t sentMark_ = 0;
};
