// Fixture of the parser tests: dialog script text parsed from memory streams, the objects it
// made found by name, their attribute values read back, and every dialog and module the
// parses left deleted after the test (the store must be empty then).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine_test.h"
#include "file/value.h"
#include "format/script/parser.h"
#include "format/script/scan.h"
#include "pk.h"

// One case of a table: a script and the diagnostic it must give ("" for none).
struct DiagCase {
    const char* script;
    const char* message;
    bool parses; // the parse succeeds
};

class ParseTest : public EngineTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Parses a text as a dialog file (or another mode): the result, 0 on failure. What a
    // failed parse made is kept for TearDown in failed_.
    PK_ID Parse(const std::string& text, int mode = YPARSE_DIALOG, const char* file = "t.dlg");
    // Parses a file of the corpus (tests/format/data).
    PK_ID ParseFile(const std::string& name);

  public:
    // A file of the corpus, and its text.
    static std::string DataPath(const std::string& name);
    static std::string DataText(const std::string& name);

  protected:
    // The object bound to a dotted path of names below a module object ("Win.Ok").
    PK_ID Find(PK_ID module, const std::string& path) const;
    // An attribute value (index: none); DT_void when the get fails.
    YValue Get(PK_ID id, PK_Attribute attr, const YValue* index = nullptr) const;
    int32_t GetInt(PK_ID id, PK_Attribute attr, const YValue* index = nullptr) const {
        return Get(id, attr, index).v.i;
    }
    std::string GetString(PK_ID id, PK_Attribute attr, const YValue* index = nullptr) const;
    // Deletes a parse result now (it is then no longer cleaned up).
    void Drop(PK_ID id);
    // Parses each script of a table and checks its diagnostic. A script is read after the
    // prelude unless it starts with "module" (then it is a module file) or "dialog"; what a
    // parse made or left is deleted at once, and nothing may stay alive.
    void CheckDiags(const std::string& prelude, std::initializer_list<DiagCase> cases);
    // Parses a text as a dialog file with the n-th heap request failing, for n = 0, 1, ...
    // until a parse meets no failure: that one must succeed, after more than 100 requests.
    // `failedParse` checks the error stack after each parse that met the failure and failed;
    // what a parse made or left is deleted at once, and nothing may stay alive.
    void EveryParseAllocationFails(const std::string& text,
                                   const std::function<void()>& failedParse);

    PK_ID failed_ = 0; // what the last failed parse made
    std::vector<PK_ID> made_;
};
