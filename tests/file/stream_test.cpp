// String, memory and message-box streams, and the stream record's defaults.
#include <cstring>

#include "binding/ucalls.h"
#include "engine_test.h"
#include "file/alloc.h"
#include "file/error.h"
#include "file/file.h"
#include "wsiheadless/headless.h"

namespace {
// Each test starts with no recorded headless message boxes, so the box counts checked in the
// message-box test come only from that test.
class StreamTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        YiHeadlessBoxes().clear();
    }
};

// Each byte is cast to unsigned char, so bytes above 0x7F reach YStreamPutc as values 128 to 255
// rather than as negative numbers.
void putAll(YStream* s, const char* text) {
    for (; *text; ++text) YStreamPutc(s, static_cast<unsigned char>(*text));
}

TEST_F(StreamTest, CallersBufferKeepsRoomForTheTerminator) {
    // Four bytes hold three characters plus the terminator, so the fourth character ('d') is the
    // first to fail.
    char buf[4];
    YStream* s = YStreamOpenString(buf, sizeof buf, YSM_TEXT);
    putAll(s, "abc");
    EXPECT_EQ(s->error, 0);
    EXPECT_EQ(YStreamPutc(s, 'd'), -1);
    EXPECT_EQ(s->error, YERR_BuffTrunc);
    EXPECT_EQ(YStreamPutc(s, 'e'), -1); // a stream with an error writes nothing more
    // n starts at 1 so the test can show that a stream with an error sets the length to 0 rather
    // than leaving it alone.
    size_t n = 1;
    EXPECT_EQ(YStreamStringText(s, &n), nullptr);
    EXPECT_EQ(n, 0u);
    YStreamClose(s);
    EXPECT_STREQ(buf, "abc");
}

TEST_F(StreamTest, OwnBufferGrowsByItsStep) {
    // A null buffer makes the stream own and grow its buffer; it reads back as an empty text
    // before anything is written.
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    EXPECT_STREQ(YStreamStringText(s, nullptr), "");
    std::string text(1200, 'x');
    putAll(s, text.c_str());
    // After 1200 characters the buffer is 1500 bytes, which checks the growth step rather than the
    // text length.
    EXPECT_EQ(s->size, 1500u);
    size_t n = 0;
    EXPECT_EQ(std::string(YStreamStringText(s, &n)), text);
    EXPECT_EQ(n, 1200u);
    EXPECT_EQ(s->ops.query(s, YSQ_POSITION), 1200);
    YStreamClose(s);
}

// The log stream growing past the allocator's size warning: the warning, written into the
// stream whose buffer is being resized, is dropped instead of moving the buffer twice, and
// leaves the stream's indentation as it was (its line end does not start a new line).
TEST_F(StreamTest, LogStreamGrowingPastTheSizeWarningKeepsItsText) {
    // The stream starts at 0x4000 bytes. Each of the 700 lines is four blanks, 99 characters and a
    // line end, which is 104 bytes, so 72800 bytes in all, well past 0x10000.
    YStream* s = YStreamOpenString(nullptr, 0x4000, YSM_TEXT);
    YStream* saved = YLogStream;
    YLogStream = s;
    s->indent = 4;
    std::string line(99, 'y'), text;
    for (int k = 0; k < 700; ++k) {
        putAll(s, (line + "\n").c_str());
        text += "    " + line + "\n";
    }
    // The log stream is put back before s is closed, so nothing is logged into a closed stream.
    YLogStream = saved;
    size_t n = 0;
    EXPECT_EQ(std::string(YStreamStringText(s, &n)), text);
    EXPECT_EQ(s->error, 0);
    YStreamClose(s);
    // Written again with another log stream, the same growth is reported there.
    YStream* t = YStreamOpenString(nullptr, 0x4000, YSM_TEXT);
    // Here 0x10000 characters grow t past the warning size. The warning now goes to the restored
    // log stream, where Log() finds it.
    text = std::string(0x10000, 'y');
    putAll(t, text.c_str());
    YStreamClose(t);
    EXPECT_NE(Log().find("MS-Windows sizelimit exceeded"), std::string::npos);
}

TEST_F(StreamTest, GrowthFailureSetsOutOfMemory) {
    YStream* s = YStreamOpenString(nullptr, 10, YSM_TEXT);
    putAll(s, "123456789");
    // Nine characters and the terminator fill the 10-byte buffer. With this fault setting, the
    // growth needed for the next character fails.
    YMemFaultConfig(0, false);
    EXPECT_EQ(YStreamPutc(s, 'x'), -1);
    EXPECT_EQ(s->error, YERR_AllocFail);
    EXPECT_EQ(YStreamStringText(s, nullptr), nullptr);
    YStreamClose(s);
}

// A rewind keeps the buffer and starts writing again at its beginning. A release frees the buffer,
// and the next write allocates a new one.
TEST_F(StreamTest, FlushRewindsOrReleases) {
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    putAll(s, "first");
    YStreamFlush(s, YSF_REWIND);
    putAll(s, "2nd");
    EXPECT_STREQ(YStreamStringText(s, nullptr), "2nd");
    YStreamFlush(s, YSF_RELEASE);
    EXPECT_EQ(s->buf, nullptr);
    putAll(s, "third");
    EXPECT_STREQ(YStreamStringText(s, nullptr), "third");
    YStreamClose(s);
}

TEST_F(StreamTest, IndentationIsWrittenAfterEachLineEnd) {
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    putAll(s, "a\n");
    // The indent is set after "a\n" yet still applies to "b". Indentation is written when the
    // character after a line end arrives, using the indent in force then. An indent of 11 comes
    // out as one tab and three blanks.
    s->indent = 11;
    putAll(s, "b\nc");
    s->indent = 0;
    putAll(s, "\nd");
    EXPECT_STREQ(YStreamStringText(s, nullptr), "a\n\t   b\n\t   c\nd");
    YStreamClose(s);
}

TEST_F(StreamTest, MemoryStreamReadsToTheEnd) {
    // The NUL and 0xFF bytes come back as 0 and 255, so only the end of the data yields -1.
    // Reading again after the end still yields -1.
    const char data[] = {'h', 'i', '\0', '\xff'};
    YStream* s = YStreamOpenMemory(data, sizeof data, YSM_TEXT);
    std::vector<int> got;
    for (int c; (c = YStreamGetc(s)) != -1;) got.push_back(c);
    EXPECT_EQ(got, (std::vector<int>{'h', 'i', 0, 0xff}));
    EXPECT_EQ(YStreamGetc(s), -1);
    YStreamClose(s);
}

TEST_F(StreamTest, MessageBoxStreamShowsItsTextWhenFlushed) {
    YStream* s = YStreamOpenMessageBox();
    YApiSetRunState(PK_RS_Initialized);
    YStreamFlush(s, 0); // empty: no box
    EXPECT_TRUE(YiHeadlessBoxes().empty());
    putAll(s, "line one\nline two");
    YStreamFlush(s, 0);
    ASSERT_EQ(YiHeadlessBoxes().size(), 1u);
    EXPECT_EQ(YiHeadlessBoxes()[0].text, "line one\nline two");
    EXPECT_EQ(YiHeadlessBoxes()[0].title, "Warning");
    EXPECT_EQ(YApiRunState(), unsigned{PK_RS_Initialized});
    putAll(s, "last");
    YStreamClose(s); // close flushes first
    ASSERT_EQ(YiHeadlessBoxes().size(), 2u);
    EXPECT_EQ(YiHeadlessBoxes()[1].text, "last");
}

TEST_F(StreamTest, MisuseIsAnInternalError) {
    // A bare stream record from YStreamNew cannot be written or read as a string, and both calls
    // end in Terminated.
    YStream* s = YStreamNew();
    EXPECT_THROW(YStreamPutc(s, 'x'), Terminated);
    EXPECT_THROW(YStreamStringText(s, nullptr), Terminated);
    YStreamFree(s);
}
} // namespace
