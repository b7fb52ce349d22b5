// Printing a text file on a recording device: lines, tabs, long lines, form feeds and pages,
// a page that cannot be started, the cancel flag, the font tries over the character sets,
// and the default printer's profile value.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "file/file.h"
#include "file/stream.h"
#include "wsi/core/iprint.h"

namespace {
// A page as the lines printed on it, each "y:text".
using PrintPage = std::vector<std::string>;

struct PrintRecorder {
    int lineHeight = 10;
    int printable = 60;  // five lines: the fifth ends at 60
    int failPageAt = 0;  // the page number whose start fails (0: none)
    int cancelAfter = 0; // lines after which the cancel flag is set (0: never)
    bool docFails = false;
    std::string title;
    std::vector<PrintPage> pages;
    bool pageOpen = false;
    int pageEnds = 0, docEnds = 0, lines = 0;
    bool lineOffPage = false;
    // The font tries: the face the device selects for each character set (empty: refused).
    std::vector<std::string> faceOf = {"", "", "", ""};
    std::vector<int> charsetsTried;
    int drops = 0, points = -1;

    // Casts the callbacks' ctx back to the recorder, so each callback acts on whichever recorder
    // built the device.
    static PrintRecorder& of(void* ctx) { return *static_cast<PrintRecorder*>(ctx); }

    // print() calls device() anew each time, after the test has reset dev, so ctx always points at
    // the dev being checked.
    YiPrintDevice device() {
        YiPrintDevice d{};
        d.ctx = this;
        d.selectFont = [](void* c, int pt, const char*, int charset, char* selected, size_t size) {
            PrintRecorder& r = of(c);
            r.points = pt;
            r.charsetsTried.push_back(charset);
            // Maps the charset argument to a faceOf slot: 0 goes to slot 0, 2 to slot 1, 128 to
            // slot 2, and any other value, such as 255, to slot 3.
            const size_t k = charset == 0 ? 0 : charset == 2 ? 1 : charset == 128 ? 2 : 3;
            std::snprintf(selected, size, "%s", r.faceOf[k].c_str());
            // An empty face is a refusal and returns 0; a non-empty face is returned even when it
            // is not the requested one, so the caller must compare names.
            return r.faceOf[k].empty() ? 0 : 1;
        };
        d.dropFont = [](void* c) { ++of(c).drops; };
        d.lineHeight = [](void* c) { return of(c).lineHeight; };
        d.printableHeight = [](void* c) { return of(c).printable; };
        d.startDoc = [](void* c, const char* t) {
            of(c).title = t;
            return of(c).docFails ? 0 : 1;
        };
        d.startPage = [](void* c) {
            PrintRecorder& r = of(c);
            // A second startPage before endPage fails here, so pages never overlap.
            EXPECT_FALSE(r.pageOpen);
            // The failure returns before a page is added. With failPageAt 2, the first start sees
            // size 0 (0 + 1 is 1, no match) and the second sees size 1 (match), so it returns -1.
            if (r.failPageAt == static_cast<int>(r.pages.size()) + 1) return -1;
            r.pages.emplace_back();
            r.pageOpen = true;
            return 1;
        };
        d.endPage = [](void* c) {
            EXPECT_TRUE(of(c).pageOpen);
            of(c).pageOpen = false;
            ++of(c).pageEnds;
            return 1;
        };
        // Returns the new count, which is never 0, so ending a document never reports failure.
        d.endDoc = [](void* c) { return ++of(c).docEnds; };
        d.text = [](void* c, int y, const char* line, int length) {
            PrintRecorder& r = of(c);
            EXPECT_TRUE(r.pageOpen);
            // A line at y must satisfy y >= lineHeight and y + lineHeight <= printable. With 10
            // and 60, y 50 passes because 60 <= 60, and y 60 fails because 70 > 60.
            if (y < r.lineHeight || y + r.lineHeight > r.printable) r.lineOffPage = true;
            // Builds the string from the pointer and length, so an embedded NUL survives, which
            // the NUL row relies on.
            r.pages.back().push_back(std::to_string(y) + ":" + std::string(line, length));
            // Sets the global flag from inside the nth text call, so the layout stops only if it
            // checks the flag between lines.
            if (++r.lines == r.cancelAfter) YiPrintCancelled = 1;
        };
        return d;
    }
};

class PrintLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedLog_ = YLogStream;
        // Sends the log to a string stream so the tests can compare the exact report text.
        YLogStream = log_ = YStreamOpenString(nullptr, 0, YSM_TEXT);
        // The cancel flag is global and some tests set it, so it is cleared before and after each
        // test.
        YiPrintCancelled = 0;
    }
    void TearDown() override {
        YStreamClose(log_);
        YLogStream = savedLog_;
        YiPrintCancelled = 0;
    }
    // Lays the bytes out on the recorder; the log's text is kept in log().
    void print(const std::string& bytes, const char* title = nullptr) {
        YStream* in = YStreamOpenMemory(bytes.data(), bytes.size(), YSM_TEXT);
        YiPrintLayout(in, title, dev.device());
        YStreamClose(in);
    }
    std::string log() {
        size_t n = 0;
        // Uses the returned length rather than a terminator to build the string.
        const char* text = YStreamStringText(log_, &n);
        return std::string(text, n);
    }
    PrintRecorder dev;

  private:
    YStream* log_ = nullptr;
    YStream* savedLog_ = nullptr;
};

std::string chars(int n, char c = 'x') {
    return std::string(static_cast<size_t>(n), c);
}

TEST_F(PrintLayoutTest, LinesTabsAndPages) {
    struct Row {
        const char* what;
        std::string in;
        std::vector<PrintPage> pages;
    };
    const std::vector<Row> rows = {
        {"two lines", "a\nb", {{"10:a", "20:b"}}},
        {"a last line feed adds nothing", "a\n", {{"10:a"}}},
        {"an empty file is one empty page", "", {{"10:"}}},
        {"empty lines count", "\n\nc\n", {{"10:", "20:", "30:c"}}},
        {"tabs go to multiples of 8", "a\tb\t\tc", {{"10:a       b               c"}}},
        {"the byte 255 is printed, not an end",
         "a\xff"
         "b\nc",
         {{"10:a\xff"
           "b",
           "20:c"}}},
        {"a NUL is a character too", std::string("a\0b", 3), {{std::string("10:a\0b", 6)}}},
        {"a form feed ends the page", "a\fb", {{"10:a"}, {"10:b"}}},
        {"a form feed ends the text", "a\f", {{"10:a"}}},
        {"two form feeds give an empty page", "a\f\fb", {{"10:a"}, {"10:"}, {"10:b"}}},
        {"five lines fill a page", "1\n2\n3\n4\n5\n", {{"10:1", "20:2", "30:3", "40:4", "50:5"}}},
        {"the sixth goes on the next page",
         "1\n2\n3\n4\n5\n6\n7",
         {{"10:1", "20:2", "30:3", "40:4", "50:5"}, {"10:6", "20:7"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh recorder for each row keeps pages, ends and title from carrying over between
        // rows.
        dev = PrintRecorder{};
        print(row.in);
        EXPECT_EQ(dev.pages, row.pages);
        // Every started page must be ended once, including the empty page of an empty file.
        EXPECT_EQ(dev.pageEnds, static_cast<int>(row.pages.size()));
        EXPECT_EQ(dev.docEnds, 1);
        EXPECT_FALSE(dev.lineOffPage);
        // A null title reaches startDoc as "TPK_Print".
        EXPECT_EQ(dev.title, "TPK_Print");
    }
    EXPECT_EQ(log(), "");
}

TEST_F(PrintLayoutTest, PagesHoldTheLinesThatFitBelowTheFirst) {
    struct Row {
        int lineHeight, printable, perPage;
    };
    // With height 10, a line at y fits while y + 10 <= printable. So 60 and 69 both stop before y
    // 60, while 70 admits y 60 for six lines. The first line is printed even when it does not fit,
    // which gives one line for heights 50 and 100.
    for (const Row& row : {Row{10, 60, 5}, Row{10, 69, 5}, Row{10, 70, 6}, Row{50, 60, 1},
                           Row{100, 60, 1}, Row{0, 60, 59}}) {
        SCOPED_TRACE(std::to_string(row.lineHeight) + " in " + std::to_string(row.printable));
        dev = PrintRecorder{};
        dev.lineHeight = row.lineHeight;
        dev.printable = row.printable;
        std::string in;
        // One line more than a page holds, so exactly one line spills onto page two; the last line
        // feed adds nothing.
        for (int k = 0; k < row.perPage + 1; ++k) in += "l\n";
        print(in, "Job");
        ASSERT_EQ(dev.pages.size(), 2u);
        EXPECT_EQ(static_cast<int>(dev.pages[0].size()), row.perPage);
        EXPECT_EQ(dev.pages[1].size(), 1u);
        EXPECT_EQ(dev.title, "Job");
        // When two lines cannot fit, the first line is already off the page, so the off-page flag
        // is checked only when at least two fit.
        if (row.lineHeight * 2 <= row.printable) {
            EXPECT_FALSE(dev.lineOffPage);
        }
    }
}

TEST_F(PrintLayoutTest, LongLinesGoOnWithoutLosingACharacter) {
    struct Row {
        const char* what;
        std::string in;
        std::vector<std::string> lines; // of the first page
        int cuts;                       // "Line too long" reports
    };
    // 512 characters fill one printed line; any further character, or a tab starting at column
    // 512, starts the next line and gives one report.
    const std::string full = chars(512);
    const std::vector<Row> rows = {
        {"512 characters are one line", full + "\nz", {"10:" + full, "20:z"}, 0},
        {"512 characters at the end", full, {"10:" + full}, 0},
        {"a form feed after 512", full + "\fz", {"10:" + full}, 0},
        {"the 513th begins the next line", full + "yz", {"10:" + full, "20:yz"}, 1},
        {"1100 characters", chars(1100), {"10:" + full, "20:" + full, "30:" + chars(76)}, 2},
        {"a tab at 508 ends at 512", chars(508) + "\tz", {"10:" + chars(508) + "    ", "20:z"}, 1},
        {"a tab at 511 ends at 512", chars(511) + "\tz", {"10:" + chars(511) + " ", "20:z"}, 1},
        {"a tab at 512 begins the next line", full + "\tz", {"10:" + full, "20:        z"}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        dev = PrintRecorder{};
        // The log builds up across rows, so only the text after this row's start is compared. For
        // example, 1100 characters give two cuts: 512 + 512 + 76.
        const std::string before = log();
        print(row.in);
        ASSERT_FALSE(dev.pages.empty());
        EXPECT_EQ(dev.pages[0], row.lines);
        std::string cuts;
        for (int k = 0; k < row.cuts; ++k) cuts += "Line too long -- truncated\n";
        EXPECT_EQ(log().substr(before.size()), cuts);
    }
}

TEST_F(PrintLayoutTest, StopsAtAFailedPageOrTheCancelFlag) {
    // The second page cannot start, so only the first page's five lines print, yet that page and
    // the document are still ended.
    dev.failPageAt = 2;
    print("1\n2\n3\n4\n5\n6\n7\n");
    EXPECT_EQ(dev.pages.size(), 1u);
    EXPECT_EQ(dev.pageEnds, 1);
    EXPECT_EQ(dev.docEnds, 1);

    dev = PrintRecorder{};
    // The very first start fails, so no page is ever opened or ended, but endDoc is still called.
    dev.failPageAt = 1;
    print("1\n");
    EXPECT_TRUE(dev.pages.empty());
    EXPECT_EQ(dev.pageEnds, 0);
    EXPECT_EQ(dev.docEnds, 1);

    dev = PrintRecorder{};
    // The flag set during the second line stops the layout before the third, and the open page is
    // still ended.
    dev.cancelAfter = 2;
    print("1\n2\n3\n4\n5\n6\n7\n");
    EXPECT_EQ(dev.pages, (std::vector<PrintPage>{{"10:1", "20:2"}}));
    EXPECT_EQ(dev.pageEnds, 1);
    EXPECT_EQ(dev.docEnds, 1);

    // A set flag at the start prints nothing; a document that cannot start is not ended.
    dev = PrintRecorder{};
    // A flag already set prints nothing but still ends the document, unlike a startDoc that fails.
    YiPrintCancelled = 1;
    print("1\n");
    EXPECT_TRUE(dev.pages.empty());
    EXPECT_EQ(dev.docEnds, 1);
    YiPrintCancelled = 0;
    dev = PrintRecorder{};
    dev.docFails = true;
    print("1\n");
    EXPECT_TRUE(dev.pages.empty());
    EXPECT_EQ(dev.docEnds, 0);
}

// The rows show the tries going through charsets 0, 2, 128 and 255 until a selected face begins
// with the requested one. "Courier New" satisfies "Courier", but not the reverse. Each
// non-matching face that was selected counts one drop, and a refused face counts none. A spec
// without a dot, with an empty face, with a non-digit, with five digits, or that is empty, tries
// nothing.
TEST(PrintFont, FontTextsAndCharacterSetTries) {
    struct Row {
        const char* spec;
        std::vector<std::string> faceOf; // what the device selects for ANSI, SYMBOL, SHIFTJIS, OEM
        bool kept;
        std::vector<int> tried;
        int drops;
        int points;
    };
    const std::vector<std::string> none = {"", "", "", ""};
    const std::vector<Row> rows = {
        {"10.Courier", {"Courier New", "", "", ""}, true, {0}, 0, 10},
        {"12.Courier", {"Arial", "Courier", "", ""}, true, {0, 2}, 1, 12},
        {"8.Mincho", {"Arial", "", "Mincho", ""}, true, {0, 2, 128}, 1, 8},
        {"8.Terminal", {"Arial", "Arial", "Arial", "Terminal"}, true, {0, 2, 128, 255}, 3, 8},
        {"9.Nowhere", {"Arial", "Arial", "Arial", "Arial"}, false, {0, 2, 128, 255}, 4, 9},
        {"9.Nowhere", none, false, {0, 2, 128, 255}, 0, 9},
        {"9.Courier New", {"Courier", "", "", ""}, false, {0, 2, 128, 255}, 1, 9},
        {".Courier", {"Courier", "", "", ""}, true, {0}, 0, 0},
        {"Courier", {"Courier", "", "", ""}, false, {}, 0, -1},
        {"12.", {"Courier", "", "", ""}, false, {}, 0, -1},
        {"1x.Courier", {"Courier", "", "", ""}, false, {}, 0, -1},
        {"12345.Courier", {"Courier", "", "", ""}, false, {}, 0, -1},
        {"", {"Courier", "", "", ""}, false, {}, 0, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.spec);
        PrintRecorder dev;
        dev.faceOf = row.faceOf;
        EXPECT_EQ(YiPrintSelectFont(dev.device(), YiPrintFontParse(row.spec)), row.kept);
        EXPECT_EQ(dev.charsetsTried, row.tried);
        EXPECT_EQ(dev.drops, row.drops);
        EXPECT_EQ(dev.points, row.points);
    }
    // A null spec parses as not given.
    EXPECT_FALSE(YiPrintFontParse(nullptr).given);
    // A face longer than a font request holds is cut to 31 characters.
    EXPECT_EQ(std::string(YiPrintFontParse(("10." + chars(40, 'F')).c_str()).face), chars(31, 'F'));
}

TEST(PrintPrinter, ProfileValueSplitsIntoDeviceDriverAndPort) {
    struct Row {
        const char* value;
        bool ok;
        const char *device, *driver, *port;
    };
    const Row rows[] = {
        {"HP,winspool,LPT1:", true, "HP", "winspool", "LPT1:"},
        {"HP,winspool,FILE:,extra", true, "HP", "winspool", "FILE:,extra"},
        {"HP,winspool", true, "HP", "winspool", ""},
        {"HP", true, "HP", "", ""},
        {",,", true, "", "", ""},
        {"", false, "", "", ""},
        {nullptr, false, "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value ? row.value : "null");
        // The rows expect empty strings even after a failed split, so every field is written
        // whatever the input.
        YiPrinterNames names;
        // Splits at the first two commas only; the port keeps any later commas.
        EXPECT_EQ(YiPrinterSplit(row.value, &names), row.ok);
        EXPECT_STREQ(names.device, row.device);
        EXPECT_STREQ(names.driver, row.driver);
        EXPECT_STREQ(names.port, row.port);
    }
    YiPrinterNames names;
    // A device name of 100 characters is cut to 80 while the driver after the comma is still
    // found.
    EXPECT_TRUE(YiPrinterSplit((chars(100) + ",d").c_str(), &names));
    EXPECT_EQ(std::string(names.device), chars(80));
    EXPECT_STREQ(names.driver, "d");
}
} // namespace
