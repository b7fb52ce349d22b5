// The memory pair: two streams standing for the front end's DDE conversation.
#include "debugpair.h"

#include "file/alloc.h"
#include "file/stream.h"
#include "object/core/label.h"
#include "rule/debug/debug.h"
#include "rule/debug/debuglink.h"
#include "rule/event/event.h"
#include "rule/pcode.h"

namespace {
// The fixture of the running test, which the stream callbacks and host seams record into; SetUp
// sets it and TearDown clears it.
DebugPairTest* pairTest = nullptr;
std::string pairInput;  // what the front end has still to send
std::string pairOutput; // what it was sent

// Hands the input stream the script one byte per call; once the script is used up it returns -1
// (end of input), and first marks the stream in error when failInput_ is set, so both an ended and
// a failing front end can be tested.
int pairRefill(YStream* s) {
    if (pairInput.empty()) {
        if (pairTest && pairTest->failInput_) s->error = 1;
        return -1;
    }
    // The cast through unsigned char keeps a byte above 127 from coming back negative and reading
    // as the -1 end.
    const int c = static_cast<unsigned char>(pairInput.front());
    pairInput.erase(0, 1);
    return c;
}

// Once a flush has marked the stream in error, writes return 0 and append nothing to the captured
// output.
size_t pairWrite(YStream* s, const void* buf, size_t n) {
    if (s->error) return 0;
    pairOutput.append(static_cast<const char*>(buf), n);
    return n;
}

// outputFlushesLeft_ drops once per flush, and the flush that finds it at 0 fails: 1 lets one
// flush pass and fails the second, while -1 is never decremented, so flushes never fail.
int pairFlush(YStream* s, unsigned) {
    if (pairTest && pairTest->outputFlushesLeft_ >= 0 && pairTest->outputFlushesLeft_-- == 0)
        s->error = 1;
    return s->error ? -1 : 0;
}

int pairClose(YStream* s) {
    YStreamFree(s);
    return 0;
}

// Records the service and attempt count asked for, returns 0 when refuse_ is set, and otherwise
// returns 1 with text-mode input and output streams over the memory strings.
int pairConnect(const char* service, int attempts, int, YStream** in, YStream** out) {
    pairTest->service_ = service;
    pairTest->attempts_ = attempts;
    if (pairTest->refuse_) return 0;
    *in = YStreamNew();
    *out = YStreamNew();
    (*in)->mode = (*out)->mode = YSM_TEXT;
    (*in)->ops.refill = pairRefill;
    (*in)->ops.close = pairClose;
    (*out)->ops.writeBlock = pairWrite;
    (*out)->ops.flush = pairFlush;
    (*out)->ops.close = pairClose;
    return 1;
}

void pairShutdown() {
    ++pairTest->shutdowns_;
}
void pairExit(int code) {
    pairTest->exits_.push_back(code);
}
void pairNotice(bool on) {
    pairTest->notice_ = on;
}

} // namespace

// Resets the pair and the seams, then turns the debugger on with "DDE:pair", so the first Load
// connects through pairConnect.
void DebugPairTest::SetUp() {
    ParsedRuleTest::SetUp();
    pairTest = this;
    pairInput.clear();
    pairOutput.clear();
    sentMark_ = 0;
    exits_.clear();
    shutdowns_ = 0;
    notice_ = failInput_ = refuse_ = false;
    outputFlushesLeft_ = -1;
    service_.clear();
    YDebugHost = {pairShutdown, pairExit, pairNotice};
    YDebugDde = {nullptr, pairConnect};
    YDebugOptions options;
    options.connection = "DDE:pair";
    YDebugSetOptions(options);
}

void DebugPairTest::TearDown() {
    YDebugForget();
    YDebugSetOptions(YDebugOptions{});
    YDebugDde = {};
    YPcodeBreakRequest = false;
    pairTest = nullptr;
    ParsedRuleTest::TearDown();
}

void DebugPairTest::Script(const std::string& lines) {
    pairInput += lines;
}

// Only a module that parsed becomes module_ and is announced; on 0, module_ keeps its earlier
// value.
PK_ID DebugPairTest::Load(const std::string& text) {
    const PK_ID d = Parse(text);
    if (d) {
        module_ = d;
        YDebugModuleStarted(d);
    }
    return d;
}

std::string DebugPairTest::Call(const std::string& name, std::vector<YValue> args) {
    const PK_ID label = YLabelLookup(YIdModuleObject(module_), name.c_str());
    const PK_ID rule = label ? YLabelResolve(label, 0) : 0;
    if (!rule) return "no rule " + name;
    PK_ID self = module_;
    YValue result;
    const int ok = YEvalCallRule(rule, &self, static_cast<int>(args.size()), args.data(), &result);
    std::string text = ok ? Show(result) : "failed";
    if (ok && result.type == DT_string) YMemFree(result.v.s);
    return text;
}

std::string DebugPairTest::RuleWord(const std::string& name) {
    const PK_ID label = YLabelLookup(YIdModuleObject(module_), name.c_str());
    const YDebugRuleEntry* e = label ? YDebugEntryOf(YLabelResolve(label, 0)) : nullptr;
    return e ? "r" + std::to_string(e->number) : "";
}

std::string DebugPairTest::Output() const {
    return pairOutput;
}

// Returns the output after the mark and moves the mark to the end: after "ab" and then "c" are
// sent, calls return "ab", then "c", then "".
std::string DebugPairTest::Sent() {
    std::string text = pairOutput.substr(sentMark_);
    sentMark_ = pairOutput.size();
    return text;
}
