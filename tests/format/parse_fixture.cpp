// The parser tests' fixture.
#include "parse_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "file/stream.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "rule/event/evqueue.h"
#include "wsiheadless/headless.h"

// Each test starts from freshly initialised classes, a reset headless window layer and the default
// event services, after the engine fixture's own setup.
void ParseTest::SetUp() {
    EngineTest::SetUp();
    YClassInit();
    YiHeadlessReset();
    YEventServices = YEventServicesDefault;
}

void ParseTest::TearDown() {
    // Allocation faults are switched off first, so that a test that stopped in the middle of a
    // fault loop cannot make the deletes below fail.
    YMemFaultConfig(-1, false);
    // The leftover of the last failed parse joins the list, so that it is deleted with the rest.
    if (failed_) made_.push_back(failed_);
    try {
        // Deleted newest first; an id that is no longer live, because it was already deleted, is
        // skipped.
        for (auto it = made_.rbegin(); it != made_.rend(); ++it)
            if (YObjectIsLive(*it)) YObjectDelete(*it, 1, 1, 0, 1);
    } catch (const Terminated&) {
        // A delete that ends the engine becomes a test failure showing the log and the error
        // window, and teardown goes on, so the module count is still checked.
        ADD_FAILURE() << "the delete ended the engine:\n" << Log() << ErrWin();
    }
    made_.clear();
    YScanSetCurrent(nullptr);
    // Any module still counted here means a parse or load left objects that nothing deleted.
    EXPECT_EQ(YModuleCount(), 0u) << "objects left alive";
    EngineTest::TearDown();
}

PK_ID ParseTest::Parse(const std::string& text, int mode, const char* file) {
    YStream* stream = YStreamOpenMemory(text.data(), text.size(), YSM_TEXT);
    PK_ID id = YParseStream(stream, file, 0, 0, 0, mode);
    YStreamClose(stream);
    if (id) made_.push_back(id);
    // A failed parse can leave a partial result; if a different earlier leftover was pending, it
    // moves to made_ so both get deleted, and failed_ keeps the newest. A repeat of the same
    // leftover is not added twice.
    if (PK_ID left = YParseFailedResult()) {
        if (failed_ && failed_ != left) made_.push_back(failed_);
        failed_ = left;
    }
    return id;
}

std::string ParseTest::DataPath(const std::string& name) {
    // The corpus is found next to this source file through __FILE__, whatever the working
    // directory.
    return (std::filesystem::path(__FILE__).parent_path() / "data" / name).generic_string();
}

std::string ParseTest::DataText(const std::string& name) {
    // A file that does not open gives an empty text rather than an error.
    std::ifstream in(DataPath(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

PK_ID ParseTest::ParseFile(const std::string& name) {
    // Names ending in ".mod" parse as module files, all others as dialog files.
    int mode = name.ends_with(".mod") ? YPARSE_MODULE : YPARSE_DIALOG;
    return Parse(DataText(name), mode, name.c_str());
}

PK_ID ParseTest::Find(PK_ID module, const std::string& path) const {
    PK_ID at = module;
    size_t start = 0;
    // For "Win.Ok", "Win" is looked up as a label of the module object and found as a child of the
    // module, then "Ok" as a child of Win; an unknown name or a missing child gives 0.
    while (at && start <= path.size()) {
        size_t dot = path.find('.', start);
        // For the last name, dot is npos, and a length of npos takes the rest of the path.
        std::string name = path.substr(start, dot == std::string::npos ? dot : dot - start);
        PK_ID label = YLabelLookup(YIdModuleObject(module), name.c_str());
        if (!label) return 0;
        at = YObjectFindChild(at, label, 0, 0, 0, nullptr, 0, 0);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return at;
}

YValue ParseTest::Get(PK_ID id, PK_Attribute attr, const YValue* index) const {
    YValue none, out;
    // With no index given, an empty value is passed; a failed get answers a default YValue.
    if (!YObjectGetValue(id, attr, nullptr, index ? index : &none, &out, 0)) return YValue{};
    return out;
}

std::string ParseTest::GetString(PK_ID id, PK_Attribute attr, const YValue* index) const {
    YValue v = Get(id, attr, index);
    // A value that is not a string, or a null string, reads as "".
    return v.type == DT_string && v.v.s ? v.v.s : "";
}

void ParseTest::Drop(PK_ID id) {
    // The id also leaves made_ and failed_, so that TearDown does not delete it a second time.
    if (YObjectIsLive(id)) YObjectDelete(id, 1, 1, 0, 1);
    std::erase(made_, id);
    if (failed_ == id) failed_ = 0;
}

void ParseTest::CheckDiags(const std::string& prelude, std::initializer_list<DiagCase> cases) {
    for (const DiagCase& c : cases) {
        std::string text = c.script;
        bool module = text.rfind("module", 0) == 0;
        if (!module && text.rfind("dialog", 0) != 0) text = prelude + text;
        // Only the diagnostics of this parse count: the error window's length before it is kept,
        // and the new tail is compared.
        size_t before = ErrWin().size();
        YErrorStackClear();
        PK_ID id = Parse(text, module ? YPARSE_MODULE : YPARSE_DIALOG);
        std::string said = ErrWin().substr(before);
        EXPECT_EQ(id != 0, c.parses) << c.script << "\n" << said;
        // An empty message demands that the parse say nothing at all.
        if (*c.message)
            EXPECT_NE(said.find(c.message), std::string::npos)
                << c.script << "\nwanted: " << c.message << "\ngot: " << said;
        else
            EXPECT_EQ(said, "") << c.script;
        if (id) Drop(id);
        // A failed parse's leftover is deleted at once, and failed_ is cleared, so each case
        // starts with nothing alive.
        if (PK_ID left = YParseFailedResult()) Drop(left);
        failed_ = 0;
        EXPECT_EQ(YModuleCount(), 0u) << c.script;
    }
}
