// Start-server details: reply texts, option scanning, log line format, message list.
#include <gtest/gtest.h>

#include <string>

#include "arch/win32/spawnhost/logfmt.h"
#include "arch/win32/spawnhost/msglist.h"
#include "arch/win32/spawnhost/options.h"
#include "arch/win32/spawnhost/replies.h"

namespace {

TEST(Replies, Table) {
    struct {
        srv_outcome what;
        const char* arg;
        const char* reply;
        const char* list;
        const char* box;
    } cases[] = {
        {OUT_MISSING_MODULE, "", "-1 Protocol Error: Missing DDE Server Module Name",
         "Protocol Error: Missing DDE Server Module Name",
         "Protocol Error:\nMissing DDE Server Module Name"},
        {OUT_BAD_DDE_REQUEST, "", "-1 Protocol Error: Bad DDE Request",
         "Protocol Error: Bad DDE Request", "Protocol Error:\nBad DDE Request"},
        {OUT_NO_INITIATE, "", "-1 Protocol Error: Could not initiate DDE",
         "Protocol Error: Could not initiate DDE", "Protocol Error:\nCould not initiate DDE"},
        {OUT_UNKNOWN_ACTION, "frob", "-1 Protocol Error: frob: Unknown DDE Action",
         "Protocol Error: frob: Unknown DDE Action", "Protocol Error:\nfrob: Unknown DDE Action"},
        {OUT_NOT_ACTIVE, "M", "-1 DDE: Module \"M\" is not active and I don't know how to start it",
         "DDE: Module \"M\" is not active and I don't know how to start it",
         "DDE:\nModule \"M\" is not active and I don't know how to start it"},
        {OUT_BAD_TYPE, "", "-1 Protocol Error: : Bad Request type",
         "Protocol Error: : Bad Request type", "Protocol Error:\n: Bad Request type"},
        {OUT_BAD_TYPE, "XYZ", "-1 Protocol Error: XYZ: Bad Request type",
         "Protocol Error: XYZ: Bad Request type", "Protocol Error:\nXYZ: Bad Request type"},
        {OUT_BAD_FORMAT, "FormHostX", "-1 Configuration Error: FormHostX: Bad command format",
         "Configuration Error: FormHostX: Bad command format",
         "Configuration Error:\nFormHostX: Bad command format"},
        {OUT_TOO_LONG, "[modules] PKTEST",
         "-1 Configuration Error: [modules] PKTEST: Value too long",
         "Configuration Error: [modules] PKTEST: Value too long",
         "Configuration Error:\n[modules] PKTEST: Value too long"},
        {OUT_DDE_TIMED_OUT, "", "1 Protocol Warning: DDE server timed out",
         "Protocol Warning: DDE server timed out", ""},
        {OUT_DDE_NO_ACK, "", "1 Protocol Warning: DDE server did not acknowledge",
         "Protocol Warning: DDE server did not acknowledge", ""},
        {OUT_DDE_NO_DATA, "", "1 DDE data not available",
         "Protocol Warning: DDE data not available", ""},
    };
    // Each outcome gives three texts. The reply starts with a status number (-1 for errors, 1 for
    // warnings). The list text drops that number. The box text breaks the line after the category
    // word, and is empty for warnings. OUT_DDE_NO_DATA's reply alone omits "Protocol Warning:". An
    // empty argument still leaves ": " in place.
    for (auto& c : cases) {
        srv_texts t = srv_outcome_texts(c.what, c.arg);
        EXPECT_EQ(c.reply, t.reply);
        EXPECT_EQ(c.list, t.list);
        EXPECT_EQ(c.box, t.box);
    }
    // A "%s" inside the argument is text, never a conversion.
    EXPECT_EQ("-1 Protocol Error: %s%n: Bad Request type",
              srv_outcome_texts(OUT_BAD_TYPE, "%s%n").reply);
}

TEST(Replies, StartFailed) {
    // Here the reply's leading number is the error code itself (2), which also appears in
    // parentheses.
    srv_texts t = srv_start_failed_texts(2, "File not found.");
    EXPECT_EQ("2 WinExec failed (2): File not found.", t.reply);
    EXPECT_EQ("WinExec failed (2): File not found.", t.list);
    EXPECT_EQ("WinExec failed (2):\nFile not found.", t.box);
}

TEST(Options, PortTable) {
    struct {
        const char* cmdline;
        const char* expect;
    } cases[] = {
        {"-port 7001", "7001"},
        {"-portx 7001", "spawnhost"},
        {"x -port\t 7001 y", "7001"},
        {"-port", "spawnhost"},
        {"-port   ", "spawnhost"},
        {"-port 1 /port 2", "2"},
        {"/PORT 3 -port 1", "3"},
        {"-PORT 4 /port 2", "4"},
        {"-portx 1 -port 2", "spawnhost"}, // only the first place counts
        {"", "spawnhost"},
    };
    // "-portx" does not count, and tabs and blanks before the value are skipped. A missing value
    // leaves the default. The rows with several spellings fix which one wins, and the "-portx 1
    // -port 2" row shows that a spelling's first occurrence is the only one looked at.
    for (auto& c : cases) {
        std::string service = "spawnhost";
        scan_port_option(c.cmdline, service);
        EXPECT_EQ(c.expect, service) << c.cmdline;
    }
    std::string service;
    // A 400-digit value is cut to kMaxServiceName characters.
    scan_port_option("-port " + std::string(400, '9'), service);
    EXPECT_EQ(kMaxServiceName, service.size());
}

TEST(LogLine, Format) {
    std::tm when{};
    when.tm_year = 126;
    when.tm_mon = 11;
    when.tm_mday = 5;
    when.tm_wday = 6;
    when.tm_hour = 9;
    when.tm_min = 8;
    when.tm_sec = 7;
    // The line shows weekday, day of month and time, but no month or year. The number is
    // right-aligned in five columns, and a wider one is printed in full.
    EXPECT_EQ("Sat 05 09:08:07 (   42) : hello\n", log_format_line(when, 42, "hello"));
    EXPECT_EQ("Sat 05 09:08:07 (123456) : x\n", log_format_line(when, 123456, "x"));
    // A peer's line end cannot start a forged line of its own.
    EXPECT_EQ("Sat 05 09:08:07 (   42) : RECV: type = X\\r\\nSat 05 09:08:07 (   1) : ok\n",
              log_format_line(when, 42, "RECV: type = X\r\nSat 05 09:08:07 (   1) : ok"));
}

TEST(LogLine, EscapedControls) {
    struct {
        std::string text, expect;
    } cases[] = {
        {"plain text, Z:\\no\\such.exe", "plain text, Z:\\no\\such.exe"},
        {"a\rb\nc\td", "a\\rb\\nc\\td"},
        {std::string("\0\x01\x1b[2J\x7f", 7), "\\x00\\x01\\x1B[2J\\x7F"},
        {"\xe9t\xe9 \x80", "\xe9t\xe9 \x80"}, // code page text is kept
        {"", ""},
    };
    for (auto& c : cases) {
        // Controls become \r, \n, \t or uppercase \xHH, and DEL is escaped too. Bytes of 0x80 and
        // above are kept. Backslashes are left alone, so escaping twice changes nothing.
        EXPECT_EQ(c.expect, escape_controls(c.text)) << c.expect;
        EXPECT_EQ(c.expect, escape_controls(c.expect)) << "escaping twice changes nothing";
    }
}

TEST(MessageList, WrapsAtTwentyAndCutsLines) {
    msg_list list;
    for (int i = 1; i <= 20; i++) msg_list_add(list, "line " + std::to_string(i));
    EXPECT_EQ(20, list.count);
    // A 21st line restarts the list with the marker line followed by the new line, leaving a count
    // of 2.
    msg_list_add(list, "line 21");
    ASSERT_EQ(2, list.count);
    EXPECT_STREQ("--wrapping around--", list.lines[0]);
    EXPECT_STREQ("line 21", list.lines[1]);

    msg_list_add(list, std::string(100, 'x'));
    EXPECT_EQ(80, list.length[2]);
    EXPECT_EQ(std::string(80, 'x'), list.lines[2]);

    msg_list_add(list, "RECV: type = \x01\r\n");
    EXPECT_STREQ("RECV: type = \\x01\\r\\n", list.lines[3]) << "control characters escaped";
    // 78 'y' plus two newlines escapes to 82 characters. The 80-character cut then keeps only the
    // first "\\n".
    msg_list_add(list, std::string(78, 'y') + "\n\n");
    EXPECT_EQ(std::string(78, 'y') + "\\n", list.lines[4]) << "cut after escaping";
}

TEST(MessageList, Reserve) {
    msg_list list;
    for (int i = 0; i < 15; i++) msg_list_add(list, "l");
    // The list restarts once count plus the reserved lines reaches 20.
    msg_list_reserve(list, 4); // 19 < 20: room enough
    EXPECT_EQ(15, list.count);
    msg_list_add(list, "l");
    msg_list_reserve(list, 4); // 16 + 4 = 20: start again
    EXPECT_EQ(1, list.count);
    EXPECT_STREQ("--wrapping around--", list.lines[0]);
}

} // namespace
