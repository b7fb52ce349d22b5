// The server's log: levels, prefixes, outputs, long lines, and two threads at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "capture.h"

namespace {

// Reads every line of the file and drops a trailing carriage return, so a file written with CRLF
// endings compares equal to plain texts; a file that cannot be opened gives an empty vector.
std::vector<std::string> file_lines(const char* path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

// Writes one line of each kind: levels 0, 1 and 2, a verbose line, a status and an error. The
// cases below show that level 1 keeps "one" plus the status and error lines, while "two" and the
// verbose "three" need level 3.
void write_sample() {
    drv_log(0, "zero %d", 0);
    drv_log(1, "one");
    drv_log(2, "two");
    drv_log_verbose("three");
    drv_status("Connecting to %s:%s", "h", "1");
    // The error call returns 1 as well as showing its box.
    EXPECT_EQ(1, drv_error("bad %s", "port"));
}

TEST(Log, LevelsAndPrefixesInFile) {
    struct {
        int level;
        std::vector<std::string> lines;
    } cases[] = {
        {0, {"zero 0"}},
        {1, {"zero 0", "one", "!! Status: Connecting to h:1", "!!Error: bad port"}},
        {3, {"zero 0", "one", "two", "three", "!! Status: Connecting to h:1", "!!Error: bad port"}},
    };
    const char* path = "formhost_log_test.log";
    for (auto& c : cases) {
        capture_start(c.level);
        ASSERT_TRUE(drv_log_open(path));
        write_sample();
        drv_log_close();
        EXPECT_EQ(c.lines, file_lines(path)) << "level " << c.level;
        // While a file is open, lines go only to the file, so debugger output stays empty. Status
        // and box still reach the capture at every level, level 0 included.
        captured got = capture_take();
        EXPECT_EQ(std::vector<std::string>{"Connecting to h:1"}, got.status);
        EXPECT_EQ(std::vector<std::string>{"bad port"}, got.boxes) << "the box shows at any level";
        EXPECT_TRUE(got.debug.empty());
    }
    std::remove(path);
    // A folder that does not exist makes the open fail instead of throwing.
    EXPECT_FALSE(drv_log_open("no/such/folder/x.log"));
}

// Without a file each line goes to the debugger in pieces: the text and then a separate newline,
// or for a status the prefix, the text and the newline. The level-2 line is dropped at level 1.
TEST(Log, DebuggerOutputWithoutFile) {
    capture_start(1);
    drv_log(1, "text");
    drv_status("s");
    drv_log(2, "not written");
    std::vector<std::string> expect = {"text", "\n", "!! Status: ", "s", "\n"};
    EXPECT_EQ(expect, capture_take().debug);
}

// The 20000 characters are cut to 8191 both in the debugger line and in the box. At level 0 the
// error writes no debugger output, so the only two pieces are the logged text and its newline.
TEST(Log, LongLineIsCut) {
    capture_start(0);
    std::string long_text(20000, 'x');
    drv_log(0, "%s", long_text.c_str());
    drv_error("%s", long_text.c_str());
    captured got = capture_take();
    ASSERT_EQ(2u, got.debug.size());
    EXPECT_EQ(std::string(8191, 'x'), got.debug[0]);
    ASSERT_EQ(1u, got.boxes.size());
    EXPECT_EQ(8191u, got.boxes[0].size());
}

// The GUI thread and the receiver thread log at the same time: every line stays whole.
TEST(Log, TwoThreadsNeverMixLines) {
    const char* path = "formhost_log_threads.log";
    capture_start(3);
    ASSERT_TRUE(drv_log_open(path));
    const std::string a(300, 'a'), b(300, 'b');
    constexpr int kLines = 3000;
    auto writer = [](const std::string* text) {
        for (int i = 0; i < kLines; i++) drv_log(1, "%s %d", text->c_str(), i % 10);
    };
    std::thread t1(writer, &a), t2(writer, &b);
    t1.join();
    t2.join();
    drv_log_close();
    std::vector<std::string> lines = file_lines(path);
    ASSERT_EQ(size_t(2 * kLines), lines.size());
    int whole = 0;
    for (auto& line : lines) {
        std::string body = line.substr(0, 300);
        // A whole line is 300 letters of one thread, a space and one digit (i % 10), which makes
        // 302 characters. Any other length, or a mixed start, means two writes interleaved.
        whole += (body == a || body == b) && line.size() == 302;
    }
    EXPECT_EQ(2 * kLines, whole);
    std::remove(path);
}

// Debugger output takes three calls a line; they stay together too.
TEST(Log, TwoThreadsDebuggerOutput) {
    capture_start(1);
    auto writer = [](const char* text) {
        for (int i = 0; i < 2000; i++) drv_status("%s", text);
    };
    std::thread t1(writer, "first"), t2(writer, "second");
    t1.join();
    t2.join();
    std::vector<std::string> d = capture_take().debug;
    // 2000 statuses from each of 2 threads give 4000 lines of 3 pieces each. Checking every triple
    // in order proves that no piece of one line lands inside another.
    ASSERT_EQ(3u * 4000, d.size());
    for (size_t i = 0; i < d.size(); i += 3) {
        EXPECT_EQ("!! Status: ", d[i]);
        EXPECT_TRUE(d[i + 1] == "first" || d[i + 1] == "second");
        EXPECT_EQ("\n", d[i + 2]);
    }
}

} // namespace
