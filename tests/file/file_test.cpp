// File streams: round trips of text, dialog-file and binary streams, the detection of
// dialog files, and the error stack after each kind of failure.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "file/alloc.h"
#include "file/error.h"
#include "file/ffao.h"
#include "file/file.h"
#include "filetest.h"

namespace {
// Exercises the file-stream layer end to end. Streams are opened with YFileOpenOut or YFileOpenIn,
// driven through YStreamPrintf, YStreamPuts, YStreamWrite, YStreamRead, YStreamGetc and the
// ops.query hook, and closed with YStreamClose, whose 1 or 0 says whether everything reached disk.
// Each test checks the bytes on disk through the FileTest helpers. It also checks where a failure
// lands: either in the stream's own error field, which later calls keep, or as codes on the shared
// error stack read through Errors(). kCannotOpen, kFileOperFail and SystemError build the stack
// entries the tests expect.
constexpr PK_ErrorCode kCannotOpen = YErrorCode(YE_CannotOpen, YSEV_E);
constexpr PK_ErrorCode kFileOperFail = YErrorCode(YE_FileOperFail, YSEV_E);
// Tags an errno value with error severity and the Unix system domain, so it compares equal to the
// system entry a failed open stacks. The domain sits above bit 16, which is why some checks
// compare only errors[i] >> 16 when the exact errno varies.
constexpr PK_ErrorCode SystemError(int error) {
    return YErrorCode(error, YSEV_E, YSYS_UNIX);
}

class FileStreamTest : public FileTest {};

TEST_F(FileStreamTest, TextRoundTripThroughSmallBuffers) {
    std::string expected;
    YStream* out = YFileOpenOut("out.txt", YSM_TEXT, 16);
    ASSERT_NE(out, nullptr);
    for (int i = 0; i < 300; ++i) { // well past the 1024-byte input buffer
        out->indent = static_cast<uint8_t>(i % 11);
        YStreamPrintf(out, "line %d\n", i);
        expected += std::string(i % 11 >= 8 ? 1 : 0, '\t') + std::string(i % 11 % 8, ' ') +
                    "line " + std::to_string(i) + "\n";
    }
    EXPECT_EQ(YStreamClose(out), 1);
    EXPECT_EQ(TextOf("out.txt"), expected);

    int kind = -1;
    // kind starts at -1, so the check below proves the open wrote YSM_TEXT into it.
    YStream* in = YFileOpenIn("out.txt", YSM_TEXT, &kind, nullptr);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(kind, YSM_TEXT);
    std::string back = ReadAll(in);
    // Carriage returns are dropped before comparing, so the check holds whether or not the
    // platform translates newlines in text mode.
    std::erase(back, '\r');
    EXPECT_EQ(back, expected);
    EXPECT_EQ(in->error, 0);
    EXPECT_EQ(YStreamGetc(in), -1); // the end stays the end
    EXPECT_EQ(YStreamClose(in), 1);
}

TEST_F(FileStreamTest, FileStreamsKnowTheirDirectoryAndFileParts) {
    std::filesystem::create_directory("sub");
    YStream* out = YFileOpenOut("sub/part.txt", YSM_TEXT, 64);
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out->filePart, "part.txt");
    // The directory part is compared by filesystem equivalence, not as a string, so any spelling
    // of the same directory passes.
    EXPECT_TRUE(std::filesystem::equivalent(out->dirPart, dir_.file("sub")));
    YStreamClose(out);

    YStream* in = YFileOpenIn("sub/part.txt", YSM_TEXT, nullptr, nullptr);
    ASSERT_NE(in, nullptr);
    EXPECT_STREQ(in->filePart, "part.txt");
    EXPECT_TRUE(std::filesystem::equivalent(in->dirPart, dir_.file("sub")));
    YStreamClose(in);
}

TEST_F(FileStreamTest, LineFlushWritesEachLineAtOnce) {
    struct Case {
        uint16_t mode;
        const char* onDiskBeforeClose;
    };
    // Only the YSM_LINEFLUSH case has "one\n" on disk before close. With the other mode bits both
    // lines stay in the 1024-byte buffer. In every case the unfinished "tw" reaches disk only at
    // close.
    for (Case c : {Case{YSM_TEXT | YSM_LINEFLUSH, "one\n"}, Case{YSM_TEXT, ""},
                   Case{YSM_TEXT | 0x08, ""}, Case{YSM_TEXT | 0x18, ""}}) {
        SCOPED_TRACE(c.mode);
        YStream* out = YFileOpenOut("lines.txt", c.mode, 1024);
        ASSERT_NE(out, nullptr);
        YStreamPuts(out, "one\ntw");
        EXPECT_EQ(TextOf("lines.txt"), c.onDiskBeforeClose);
        EXPECT_EQ(YStreamClose(out), 1);
        EXPECT_EQ(TextOf("lines.txt"), "one\ntw");
    }
}

TEST_F(FileStreamTest, TextQueriesCountBufferedBytes) {
    // With a 4-byte buffer, "abcdef" puts four bytes on disk and keeps two buffered. Size and
    // position both report 6, so the queries count buffered bytes as well as those in the file.
    YStream* out = YFileOpenOut("q.txt", YSM_TEXT, 4);
    ASSERT_NE(out, nullptr);
    YStreamPuts(out, "abcdef"); // four on disk, two in the buffer
    EXPECT_EQ(out->ops.query(out, YSQ_SIZE), 6);
    EXPECT_EQ(out->ops.query(out, YSQ_POSITION), 6);
    YStreamClose(out);

    YStream* in = YFileOpenIn("q.txt", YSM_TEXT, nullptr, nullptr);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->ops.query(in, YSQ_SIZE), 6);
    YStreamGetc(in);
    YStreamGetc(in);
    // After two getc calls the position is 2, not the amount the input buffer has read ahead from
    // the file.
    EXPECT_EQ(in->ops.query(in, YSQ_POSITION), 2);
    YStreamClose(in);
}

// Dialog files and binary files write blocks through a buffer and read them back exactly.
TEST_F(FileStreamTest, BlockRoundTripIsByteExact) {
    std::string bytes;
    // Because 37 is odd, the 100 values are all distinct. The trailing "\r\n\n" then shows that
    // block streams do no line-ending translation.
    for (int i = 0; i < 100; ++i) bytes += static_cast<char>(i * 37 % 256); // "\n", "\r", 0
    bytes += "\r\n\n";
    for (uint16_t kind : {YSM_DIALOG, YSM_BINARY}) {
        SCOPED_TRACE(kind);
        // A 7-byte buffer divides neither 60 nor the remaining 43 of the 103 bytes, so both writes
        // and both reads cross buffer boundaries in the middle of a call.
        YStream* out = YFileOpenOut("data.bin", kind, 7);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(YStreamWrite(out, bytes.data(), 60), 60u);
        EXPECT_EQ(YStreamWrite(out, bytes.data() + 60, bytes.size() - 60), bytes.size() - 60);
        EXPECT_EQ(YStreamClose(out), 1);
        EXPECT_EQ(dir_.read("data.bin"), bytes);

        int found = 0;
        YStream* in = YFileOpenIn("data.bin", kind, &found, nullptr);
        ASSERT_NE(in, nullptr);
        EXPECT_EQ(found, kind);
        std::string back(bytes.size(), '?');
        EXPECT_EQ(YStreamRead(in, back.data(), 10), 10u);
        EXPECT_EQ(YStreamRead(in, back.data() + 10, back.size() - 10), back.size() - 10);
        EXPECT_EQ(back, bytes);
        char more;
        EXPECT_EQ(YStreamRead(in, &more, 1), 0u); // a request that cannot be met
        // A block read that cannot be filled is an error that the stream keeps. Text end-of-file,
        // by contrast, leaves error at 0.
        EXPECT_EQ(in->error, YERR_XXXX);
        YStreamClose(in);
    }
}

TEST_F(FileStreamTest, BinaryOutputSizeAndRewind) {
    YStream* out = YFileOpenOut("r.bin", YSM_BINARY, 4);
    ASSERT_NE(out, nullptr);
    YStreamWrite(out, "abcdef", 6);
    EXPECT_EQ(out->ops.query(out, YSQ_SIZE), 6);
    // Rewind returns 0 and moves the write point back to the start. "XY" then overwrites only the
    // first two bytes, and the file keeps its full six bytes rather than being cut short.
    EXPECT_EQ(out->ops.query(out, YSQ_REWIND), 0);
    YStreamWrite(out, "XY", 2);
    YStreamClose(out);
    EXPECT_EQ(dir_.read("r.bin"), "XYcdef");
}

// 0x0210 and 0x0805 in either byte order make a dialog file; anything else is text.
TEST_F(FileStreamTest, DetectionByTheFirstTwoBytes) {
    struct Case {
        std::string head;
        int kind;
    };
    // Each dialog signature appears in both byte orders. "DI", and pairs that mix one byte from
    // each signature, must come out as text.
    const Case cases[] = {
        {std::string("\x08\x05", 2), YSM_DIALOG},
        {std::string("\x05\x08", 2), YSM_DIALOG},
        {std::string("\x02\x10", 2), YSM_DIALOG},
        {std::string("\x10\x02", 2), YSM_DIALOG},
        {"DI", YSM_TEXT},
        {std::string("\x08\x02", 2), YSM_TEXT},
        {std::string("\x05\x05", 2), YSM_TEXT},
    };
    for (uint16_t mode : {YSM_DETECT, YSM_DETECT2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::PrintToString(c.head) + " mode " + std::to_string(mode));
            // Every head is followed by "ALOG x;\n", so the "DI" case is the plain text line
            // "DIALOG x;\n".
            std::string content = c.head + "ALOG x;\n";
            dir_.write("d.idc", content);
            int kind = 0;
            YStream* s = YFileOpenIn("d.idc", mode, &kind, nullptr);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(kind, c.kind);
            EXPECT_EQ(s->mode & 0xC07, c.kind); // what loaders dispatch on
            std::string back;
            // Dialog streams are read back as one block and text streams byte by byte through
            // ReadAll. Either way the two detection bytes must come back first, so detection must
            // not consume them.
            if (c.kind == YSM_DIALOG) {
                back.resize(content.size());
                EXPECT_EQ(YStreamRead(s, back.data(), back.size()), back.size());
            } else {
                back = ReadAll(s);
            }
            EXPECT_EQ(back, content); // the two bytes are not lost
            YStreamClose(s);
        }
    }
}

TEST_F(FileStreamTest, DetectionFailuresStackTheLibraryError) {
    // A missing file under detection stacks CannotOpen above the system's ENOENT entry.
    EXPECT_EQ(YFileOpenIn("missing.idc", YSM_DETECT, nullptr, nullptr), nullptr);
    EXPECT_EQ(Errors(), (std::vector<PK_ErrorCode>{kCannotOpen, SystemError(ENOENT)}));

    // Too short for the two bytes: the library's error, FileOperFail, CannotOpen.
    for (const char* content : {"", "x"}) {
        // Both the empty and the one-byte file fail the two-byte read. kind is reset from -1 to 0,
        // and only the domain of the last entry is checked, because its errno may differ.
        dir_.write("short.idc", content);
        int kind = -1;
        EXPECT_EQ(YFileOpenIn("short.idc", YSM_DETECT2, &kind, nullptr), nullptr);
        EXPECT_EQ(kind, 0);
        std::vector<PK_ErrorCode> errors = Errors();
        ASSERT_EQ(errors.size(), 3u);
        EXPECT_EQ(errors[0], kCannotOpen);
        EXPECT_EQ(errors[1], kFileOperFail);
        EXPECT_EQ(errors[2] >> 16, YSYS_UNIX);
    }

    // A directory cannot be opened (Windows) or read (POSIX).
    std::filesystem::create_directory("dir.idc");
    // On POSIX the open of a directory succeeds and the read fails; on Windows the open fails. The
    // stack depth therefore differs, so only its top and bottom entries are checked.
    EXPECT_EQ(YFileOpenIn("dir.idc", YSM_DETECT, nullptr, nullptr), nullptr);
    std::vector<PK_ErrorCode> errors = Errors();
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ(errors[0], kCannotOpen);
    EXPECT_EQ(errors.back() >> 16, YSYS_UNIX);
}

// With a fixed kind every failure leaves error 10 alone on the stack.
TEST_F(FileStreamTest, FixedKindFailuresLeaveErrorTen) {
    std::filesystem::create_directory("adir");
    dir_.write("ok.txt", "text");
    struct Case {
        const char* spec;
        uint16_t mode;
    };
    const std::string longName(300, 'n');
    // The cases cover missing files for each fixed kind, modes the opener refuses (0, 3, 5,
    // 0x400), and null, empty, separator-only or over-long names.
    const Case cases[] = {
        {"missing.txt", YSM_TEXT},
        {"missing.bin", YSM_BINARY},
        {"missing.dlg", YSM_DIALOG},
        {"ok.txt", 0},
        {"ok.txt", 3},
        {"ok.txt", 5},
        {"ok.txt", 0x400},
        {nullptr, YSM_TEXT},
        {"", YSM_TEXT},
        {";", YSM_TEXT},
        {"@", YSM_TEXT},
        {"@;;", YSM_BINARY},
        {longName.c_str(), YSM_TEXT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec ? c.spec : "(null)");
        // A leftover BuffTrunc entry is pushed first. The failed open must empty the stack, so
        // YERR_XXXX alone remains.
        YErrorRaiseCode(YERR_BuffTrunc, "test", 1, 0); // must be emptied away
        int kind = -1;
        EXPECT_EQ(YFileOpenIn(c.spec, c.mode, &kind, nullptr), nullptr);
        EXPECT_EQ(kind, 0);
        EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{YERR_XXXX});
    }
}

TEST_F(FileStreamTest, UnreadableTextFileEndsWithError) {
    // A directory opens for reading on POSIX; its first read fails.
    std::filesystem::create_directory("adir");
    YStream* s = YFileOpenIn("adir", YSM_TEXT, nullptr, nullptr);
    // Where the open itself fails, this test has nothing left to check.
    if (!s) GTEST_SKIP() << "directories do not open here";
    EXPECT_EQ(YStreamGetc(s), -1);
    EXPECT_EQ(s->error, YERR_XXXX);
    YStreamClose(s);
}

TEST_F(FileStreamTest, OutputCreationFailureIsReported) {
    std::filesystem::create_directory("adir");
    // Creation fails both under a missing parent directory and on an existing directory. The log
    // line names the spec, and "nodir" must not be created along the way.
    for (const char* name : {"nodir/x.txt", "adir"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(YFileOpenOut(name, YSM_TEXT, 64), nullptr);
        EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{YERR_XXXX});
        EXPECT_NE(Log().find(std::string("[E: Could not create ") + name + ": ("),
                  std::string::npos)
            << Log();
    }
    EXPECT_FALSE(dir_.exists("nodir"));
}

TEST_F(FileStreamTest, OutputRefusesBadModesAndNames) {
    const std::string longName(300, 'n');
    // Output refuses mode 0, the combined kind values 3, 5, 6 and 7, and YSM_DETECT. Each refusal
    // leaves exactly one entry on the stack.
    for (unsigned mode : {0u, 3u, 5u, 6u, 7u, unsigned{YSM_DETECT}}) {
        EXPECT_EQ(YFileOpenOut("x.txt", static_cast<uint16_t>(mode), 64), nullptr);
        EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{YERR_XXXX});
    }
    for (const char* spec : {static_cast<const char*>(nullptr), "", ";", "@", longName.c_str()}) {
        EXPECT_EQ(YFileOpenOut(spec, YSM_TEXT, 64), nullptr);
        EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{YERR_XXXX});
    }
    // No refused call may leave a file behind in the test directory.
    EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(FileStreamTest, ZeroBufferSizeStillWrites) {
    // A zero buffer size still gives a working stream, and the bytes are on disk once it is
    // closed.
    YStream* out = YFileOpenOut("z.txt", YSM_TEXT, 0);
    ASSERT_NE(out, nullptr);
    YStreamPuts(out, "zero\n");
    YStreamClose(out);
    EXPECT_EQ(TextOf("z.txt"), "zero\n");
}

TEST_F(FileStreamTest, TextFileWithNameToDeleteGoesWhenUnwritten) {
    for (bool write : {false, true}) {
        YStream* out = YFileOpenOut("del.txt", YSM_TEXT, 64);
        ASSERT_NE(out, nullptr);
        // With deleteName set, close removes a file that got no output. Once "kept" is written,
        // the file stays.
        out->deleteName = YMemStrdup("del.txt");
        if (write) YStreamPuts(out, "kept");
        YStreamClose(out);
        EXPECT_EQ(dir_.exists("del.txt"), write);
    }
}

#ifndef _WIN32
// A device that refuses every write: the stream keeps the error and writes nothing more.
TEST_F(FileStreamTest, WriteFailureIsKeptInTheStream) {
    // /dev/full opens normally but fails every write, which drives each kind of stream into its
    // flush error.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    YStream* bin = YFileOpenOut("/dev/full", YSM_BINARY, 4);
    ASSERT_NE(bin, nullptr);
    // Ten bytes through a 4-byte buffer force a flush of 4 bytes that fails, so the write reports
    // 0. The kept error makes the next write return 0 too, and close returns 0.
    EXPECT_EQ(YStreamWrite(bin, "0123456789", 10), 0u);
    EXPECT_EQ(bin->error, YERR_XXXX);
    EXPECT_EQ(YStreamWrite(bin, "x", 1), 0u);
    EXPECT_EQ(YStreamClose(bin), 0);
    EXPECT_NE(Log().find("[E: YFile_BinOut_Flush: flush error for 4 bytes]"), std::string::npos);

    YStream* dlg = YFileOpenOut("/dev/full", YSM_DIALOG, 64);
    ASSERT_NE(dlg, nullptr);
    // Two bytes fit in the 64-byte buffer, so the dialog flush first runs, and fails, at close, as
    // the logged byte count shows.
    YStreamWrite(dlg, "ab", 2);
    EXPECT_EQ(YStreamClose(dlg), 0);
    EXPECT_NE(Log().find("[E: YFile_DlgOut_Flush: flush error for 2 bytes]"), std::string::npos);

    YStream* text = YFileOpenOut("/dev/full", YSM_TEXT | YSM_LINEFLUSH, 64);
    ASSERT_NE(text, nullptr);
    // Line flush sends "line\n" at once, so the error is set before close. The longer line after
    // it must not overrun the buffer or clear the error.
    YStreamPuts(text, "line\n");
    EXPECT_EQ(text->error, YERR_XXXX);
    YStreamPuts(text, "more text than the buffer holds, more text than the buffer holds\n");
    EXPECT_EQ(YStreamClose(text), 0);
}
#endif

TEST_F(FileStreamTest, OpenFailuresUnderMemoryFaults) {
    dir_.write("in.txt", "text");
    // Each pass gives YMemFaultConfig a larger countdown, from 0 to 5, so the open paths meet an
    // allocation fault at a different point. Either the open works fully, or it returns null with
    // something on the stack.
    for (long countdown = 0; countdown < 6; ++countdown) {
        SCOPED_TRACE(countdown);
        YMemFaultConfig(countdown, false);
        if (YStream* s = YFileOpenIn("in.txt", YSM_DETECT, nullptr, nullptr)) {
            EXPECT_EQ(ReadAll(s), "text");
            YStreamClose(s);
        } else {
            EXPECT_FALSE(Errors().empty());
        }
        YMemFaultConfig(countdown, false);
        if (YStream* s = YFileOpenOut("out.txt", YSM_TEXT, 64))
            YStreamClose(s);
        else
            EXPECT_FALSE(Errors().empty());
        // -1 is passed at the end of each pass, so the following pass and later tests start from
        // that setting rather than a countdown.
        YMemFaultConfig(-1, false);
    }
}
} // namespace
