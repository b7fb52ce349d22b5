// Writing the records of binary dialog files: the bytes of a record, the skipped empty
// record, and write errors that are reported rather than taken for success.
#include "../biletest.h"

namespace {

class BileWriteTest : public BileTest {
  protected:
    void TearDown() override {
        YBileWriteEnd();
        if (out_) YStreamClose(out_);
        BileTest::TearDown();
    }
    void ToString() {
        out_ = YStreamOpenString(nullptr, 0, YSM_BINARY);
        YBileWriteBegin(out_, 1);
    }
    // A stream that takes `room` bytes and fails after them.
    void ToBuffer(size_t room) {
        buffer_.assign(room + 1, '\0');
        out_ = YStreamOpenString(buffer_.data(), buffer_.size(), YSM_BINARY);
        YBileWriteBegin(out_, 1);
    }
    std::string Written() {
        size_t n = 0;
        const char* text = YStreamStringText(out_, &n);
        return text ? std::string(text, n) : std::string();
    }
    YStream* out_ = nullptr;
    std::string buffer_;
};

TEST_F(BileWriteTest, RecordsAreTheirGoldenBytes) {
    struct Case {
        uint16_t type;
        uint32_t value;
        std::string payload;
        int force;
        std::string bytes;
    } cases[] = {
        {0x4449, 2, std::string("ab\0", 3), 0,
         std::string("\x03\x00\x00\x00\x02\x00\x00\x00\x49\x44"
                     "ab\0",
                     13)},
        {0x2D2D, 0, "", 1, std::string("\0\0\0\0\0\0\0\0\x2D\x2D", 10)},
        {0x2D5D, 0, "", 1, std::string("\0\0\0\0\0\0\0\0\x5D\x2D", 10)},
        {0x4C54, 0x01020304, "", 0, std::string("\0\0\0\0\x04\x03\x02\x01\x54\x4C", 10)},
        {0x4C54, 0, "", 0, ""}, // empty list or absent string: nothing written
        {0x4C54, 0, "xyz", 0,
         std::string("\x03\0\0\0\0\0\0\0\x54\x4C"
                     "xyz",
                     13)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ToString();
        EXPECT_EQ(YBileWriteRecord(c.type, c.value, c.payload.data(),
                                   static_cast<uint32_t>(c.payload.size()), c.force),
                  1);
        EXPECT_EQ(Written(), c.bytes);
        EXPECT_EQ(Written(), c.bytes.empty() ? "" : Rec(c.type, c.value, c.payload));
        YBileWriteEnd();
        YStreamClose(out_);
        out_ = nullptr;
    }
}

// A stream that fails in the record header or in its payload: the error is reported, the
// stack holds only the internal error, and the answer is 0.
TEST_F(BileWriteTest, FailedWriteAtEveryByteIsReported) {
    const std::string payload = "payload";
    for (size_t room = 0; room < YBILE_RECORD_HEADER_SIZE + payload.size(); ++room) {
        SCOPED_TRACE(room);
        ToBuffer(room);
        YErrorRaiseCode(Err(YE_ParseError), "test", 1, 0);
        EXPECT_EQ(YBileWriteRecord(0x4449, 1, payload.data(), 7, 0), 0);
        EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{YERR_XXXX});
        EXPECT_NE(Log().find("Write error on binary file"), std::string::npos);
        YBileWriteEnd();
        YStreamClose(out_);
        out_ = nullptr;
    }
    YErrorStackClear();
    EXPECT_EQ(YBileWriteRecord(0x4449, 1, "x", 1, 1), 0) << "no file being written";
    EXPECT_EQ(TopErrorCode(), YERR_XXXX);
}

// The end-of-file marker that cannot be written is a failure, never a success.
TEST_F(BileWriteTest, EndOfFileMarkerThatFailsIsNotSuccess) {
    ToBuffer(5);
    EXPECT_EQ(YBileWriteFileEnd(), 0);
    EXPECT_NE(Log().find("BILE: Write failure"), std::string::npos) << Log();
    YBileWriteEnd();
    YStreamClose(out_);

    ToString();
    EXPECT_EQ(YBileWriteFileEnd(), 1);
    EXPECT_EQ(Written(), EndOfFile());
}

} // namespace
