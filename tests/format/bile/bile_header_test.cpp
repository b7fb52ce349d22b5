// The header of binary dialog files: the bytes this system writes, and the load's refusal
// of a header that is short, unfinished, foreign or from another version or platform.
#include <cstring>

#include "../biletest.h"
#include "object/core/slot.h"

namespace {

using BileHeaderTest = BileTest;

TEST_F(BileHeaderTest, WrittenHeaderIsTheGoldenBytes) {
    for (uint16_t kind : {1, 2, 3}) {
        YStream* out = YStreamOpenString(nullptr, 0, YSM_BINARY);
        YBileWriteBegin(out, kind);
        ASSERT_EQ(YBileWriteHeader(0x01020304), 1);
        size_t n = 0;
        const char* text = YStreamStringText(out, &n);
        EXPECT_EQ(std::string(text, n), GoldenHeader(kind, 0x01020304)) << kind;
        EXPECT_EQ(n, YBILE_HEADER_SIZE);
        EXPECT_EQ(YBileKind(), kind);
        YBileWriteEnd();
        YStreamClose(out);
    }
}

TEST_F(BileHeaderTest, EncodeAndDecodeAgree) {
    YBileHeader h = YBileHeaderOf(3, 0xA1B2C3D4);
    uint8_t raw[YBILE_HEADER_SIZE];
    YBileHeaderEncode(h, raw);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(raw), sizeof raw), GoldenHeader(3, 0xA1B2C3D4));
    YBileHeader back = YBileHeaderDecode(raw);
    EXPECT_EQ(back.signature, 0x0805);
    EXPECT_EQ(back.kind, 3);
    EXPECT_EQ(back.object, 0xA1B2C3D4u);
    EXPECT_EQ(std::memcmp(back.build, h.build, sizeof h.build), 0);
    EXPECT_EQ(YBileHeaderCheck(back), 1);
}

TEST_F(BileHeaderTest, FailedHeaderWriteIsAnInternalError) {
    char small[64];
    YStream* out = YStreamOpenString(small, sizeof small, YSM_BINARY);
    YBileWriteBegin(out, 1);
    YErrorRaiseCode(Err(YE_ParseError), "test", 1, 0);
    EXPECT_EQ(YBileWriteHeader(7), 0);
    EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{YERR_XXXX}) << "the stack is cleared first";
    YBileWriteEnd();
    YStreamClose(out);
    EXPECT_EQ(YBileWriteHeader(7), 0) << "no file to write to";
}

// Every cut short of the header and the first record header.
TEST_F(BileHeaderTest, ShortFileFailsToLoad) {
    std::string file = GoldenHeader(1, 0) + Rec(0x4449, 1, "abcd") + EndOfFile();
    for (size_t cut = 0; cut < YBILE_HEADER_SIZE + YBILE_RECORD_HEADER_SIZE; ++cut) {
        SCOPED_TRACE(cut);
        YErrorStackClear();
        EXPECT_EQ(YBileLoadBinary(Open(file.substr(0, cut)), 0), 0u);
        EXPECT_EQ(TopErrorCode(), Err(YE_DileLoadFailed));
    }
}

TEST_F(BileHeaderTest, UnfinishedAndForeignFilesAreRefusedByName) {
    struct Case {
        std::string first;
        const char* report;
    } cases[] = {
        {Le16(0x0210), "Binary file was not properly closed"},
        {Le16(0x1002), "Not a binary file (signature=1002)"},
        {Le16(0x0508), "Not a binary file (signature=508)"},
        {Le16(0x0000), "Not a binary file (signature=0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        std::string file = c.first + GoldenHeader(1, 0).substr(2) + EndOfFile();
        YErrorStackClear();
        EXPECT_EQ(YBileLoadBinary(Open(file), 0), 0u);
        EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{Err(YE_DileBadSignat)});
        EXPECT_NE(Log().find(c.report), std::string::npos) << Log();
    }
}

// A flipped byte in each field: the version fields and the engine name are a version
// mismatch, the platform and build names another system; the kind and the identifier are
// not checked. The names are compared over all 40 bytes, the zero fill included.
TEST_F(BileHeaderTest, EveryCheckedByteIsChecked) {
    for (size_t at = 2; at < YBILE_HEADER_SIZE; ++at) {
        SCOPED_TRACE(at);
        std::string file = GoldenHeader(1, 0) + EndOfFile();
        file[at] = static_cast<char>(file[at] ^ 0x20);
        PK_ErrorCode expected = at < 4     ? Err(YE_XBinaryReadFailed)
                                : at < 46  ? Err(YE_DileWrongVers)
                                : at < 126 ? Err(YE_DileWrongSys)
                                           : Err(YE_XBinaryReadFailed);
        YErrorStackClear();
        EXPECT_EQ(YBileLoadBinary(Open(file), 0), 0u);
        EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{expected});
    }
}

// A sound header is taken (its kind becomes the current one) and the load stops where the
// objects would be read, with the reader left closed.
TEST_F(BileHeaderTest, SoundHeaderSetsTheKindAndAStrayRecordFailsTheLoad) {
    std::string file = GoldenHeader(3, 0x00010001) + Rec(YBILE_END_MODULE, 0, "") + EndOfFile();
    EXPECT_EQ(YBileLoadBinary(Open(file), 0), 0u);
    ASSERT_FALSE(Errors().empty());
    EXPECT_EQ(Errors()[0], Err(YE_XBinaryReadFailed));
    EXPECT_EQ(YModuleCount(), 0u);
    EXPECT_EQ(YBileKind(), 3);
    EXPECT_EQ(YBileNextType(), 0) << "the reader is closed";
}

} // namespace
