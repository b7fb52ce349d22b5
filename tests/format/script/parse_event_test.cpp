// Replay event statements: one statement per line, read into an event record; blank lines
// are skipped, and a statement that names no loaded dialog or the wrong class fails.
#include "../parse_fixture.h"

#include "file/stream.h"
#include "object/core/types.h"

namespace {
// Parses one dialog for each test, so that replay statements can name Demo.Main and Demo.Main.Ok.
// Each test reads its statements through Replay.
class ParseEventTest : public ParseTest {
  protected:
    void SetUp() override {
        ParseTest::SetUp();
        dialog_ = Parse("dialog Demo\nwindow Main { pushbutton Ok { } }");
        ASSERT_NE(dialog_, 0u) << ErrWin();
    }
    // Clears the record before closing the scanner and stream, then lets the base fixture tear
    // down.
    void TearDown() override {
        YParseEventClear(&record_);
        if (scanner_) YScanClose(scanner_);
        YStreamClose(stream_);
        ParseTest::TearDown();
    }
    // Keeps the text in text_ so the pointer handed to the memory stream stays valid until the
    // next Replay or TearDown. The scanner is stored so TearDown can close it.
    YScanner* Replay(const std::string& text) {
        text_ = text;
        stream_ = YStreamOpenMemory(text_.data(), text_.size(), YSM_TEXT);
        return scanner_ = YScanOpen(stream_, "r.rec", 0);
    }
    PK_ID dialog_ = 0;
    std::string text_;
    YStream* stream_ = nullptr;
    YScanner* scanner_ = nullptr;
    // Filled by each YParseReplayEvent call with the target, events, flags, position, index,
    // argument and up to YPARSE_EVENT_ATTRS attribute settings.
    YParseEventRecord record_;
};
} // namespace

TEST_F(ParseEventTest, StatementsAreReadOnePerLine) {
    YScanner* s = Replay("pushbutton Demo.Main.Ok select activate;\n\n\n"
                         "window Demo.Main close; pos := (3, 4); index := 2; .x [1] := 5; "
                         ".title := \"T\";\n"
                         "window Demo.Main key Demo.Main.Ok; index := [1, 2];\n");
    ASSERT_NE(s, nullptr);
    // Each call returns 1 for a statement read. The second call passes over the two blank lines
    // that follow the first statement.
    ASSERT_EQ(YParseReplayEvent(s, &record_), 1) << ErrWin();
    EXPECT_EQ(record_.target, Find(dialog_, "Main.Ok"));
    // Event number n sets bit n - 1.
    EXPECT_EQ(record_.events, 1u << 10 | 1u << 1); // select 11, activate 2
    EXPECT_EQ(record_.flags, 0u);

    ASSERT_EQ(YParseReplayEvent(s, &record_), 1) << ErrWin();
    EXPECT_EQ(record_.target, Find(dialog_, "Main"));
    EXPECT_EQ(record_.events, 1u << 5); // close 6
    // pos and index each set a flag, and the .x and .title settings land in attrs in the order
    // they were written.
    EXPECT_EQ(record_.flags, uint32_t{YPEV_POS | YPEV_INDEX});
    EXPECT_EQ(record_.x, 3);
    EXPECT_EQ(record_.y, 4);
    EXPECT_EQ(record_.index.v.i, 2);
    ASSERT_EQ(record_.count, 2);
    EXPECT_EQ(record_.attrs[0].attribute, YA_x);
    EXPECT_EQ(record_.attrs[0].index.v.i, 1);
    EXPECT_EQ(record_.attrs[0].value.v.i, 5);
    EXPECT_EQ(record_.attrs[1].attribute, YA_title);
    EXPECT_STREQ(record_.attrs[1].value.v.s, "T");

    ASSERT_EQ(YParseReplayEvent(s, &record_), 1) << ErrWin();
    EXPECT_EQ(record_.events, 1u << 13); // key 14
    EXPECT_EQ(record_.argument.v.id, Find(dialog_, "Main.Ok"));
    // index := [1, 2] sets YPEV_PAIR instead of YPEV_INDEX.
    EXPECT_EQ(record_.flags, uint32_t{YPEV_PAIR});

    // At end of input the call returns 0, resets the target to 0 and writes no message.
    EXPECT_EQ(YParseReplayEvent(s, &record_), 0) << "end of the replay file";
    EXPECT_EQ(record_.target, 0u);
    EXPECT_EQ(ErrWin(), "");
}

TEST_F(ParseEventTest, BadStatementsFail) {
    struct Case {
        const char* line;
        const char* message;
    };
    for (Case c : {
             Case{"window Nope select;", "Dialog Nope not found"},
             Case{"pushbutton Demo.Main select;", "window Demo.Main is not a pushbutton"},
             Case{"window Demo.Main select; integer := 2;", "found 'integer' instead of 'index'"},
             Case{"window Demo.Main select; index := \"x\";", "wrong datatype of index '\"x\"'"},
             Case{"window Demo.Main select; .x := ;", "syntax error"},
         }) {
        // Closes the previous case's scanner and stream before opening the next one.
        if (scanner_) YScanClose(scanner_);
        YStreamClose(stream_);
        // Only messages written after this offset are searched, so a message left by an earlier
        // case cannot satisfy a later one.
        size_t before = ErrWin().size();
        YScanner* s = Replay(std::string(c.line) + "\n");
        EXPECT_EQ(YParseReplayEvent(s, &record_), 0) << c.line;
        EXPECT_NE(ErrWin().find(c.message, before), std::string::npos) << c.line << "\n"
                                                                       << ErrWin().substr(before);
    }
}

TEST_F(ParseEventTest, ExcessAttributesAreDropped) {
    std::string line = "window Demo.Main select;";
    // Writes 33 settings with the values 0 to 32. The first ones are kept in order, so attrs[31]
    // holds 31. The rest are dropped with a message, and the statement still succeeds.
    for (int k = 0; k < 33; ++k) line += " .x := " + std::to_string(k) + ";";
    YScanner* s = Replay(line + "\n");
    ASSERT_EQ(YParseReplayEvent(s, &record_), 1) << ErrWin();
    EXPECT_EQ(record_.count, YPARSE_EVENT_ATTRS);
    EXPECT_EQ(record_.attrs[31].value.v.i, 31);
    EXPECT_NE(ErrWin().find("Excess attributes ignored"), std::string::npos);
}
