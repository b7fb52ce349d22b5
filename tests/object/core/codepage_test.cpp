// Code pages: which pairs convert, the copy and line-end pages, '&' mnemonic markers, given,
// growing and counting buffers, the tables of the pages 3, 4, 7 and 9 with a round trip of
// every byte they map, conversion in place, texts converted for the window system, and
// out-of-memory paths.
#include <cstring>
#include <string>

#include "../text_fixture.h"

namespace {

class CodePageTest : public TextTest {};

// A string converted into a new buffer, or "<failed>".
std::string convert(const std::string& s, int from, int to) {
    char* out = YTextConvert(s.c_str(), nullptr, 0, from, to);
    if (!out) return "<failed>";
    std::string result(out);
    YMemFree(out);
    return result;
}

struct JobResult {
    int ok;
    std::string text;
    int mnemonicChar;
    int mnemonicPos;
};

// One job into a new buffer, with mnemonic handling.
JobResult mnemonicJob(const char* source, int to, char marker = 0, bool drop = false) {
    YCodePageJob job;
    job.source = source;
    job.to = static_cast<uint8_t>(to);
    job.mnemonic = 1;
    job.marker = static_cast<uint8_t>(marker);
    job.drop = drop;
    JobResult r{YCodePageConvert(&job), job.buffer ? job.buffer : "", job.mnemonicChar,
                job.mnemonicPos};
    YMemFree(job.buffer);
    return r;
}

TEST_F(CodePageTest, OnlyPairsWithTheInternalPageConvert) {
    const struct {
        int from, to;
        bool converts;
    } pairs[] = {
        {0, 1, true},   {1, 0, true},   {0, 2, true},    {2, 0, true},    {0, 3, true},
        {3, 0, true},   {0, 4, true},   {4, 0, true},    {0, 6, true},    {6, 0, true},
        {0, 7, true},   {7, 0, true},   {0, 8, true},    {8, 0, true},    {0, 9, true},
        {9, 0, true},   {0, 14, true},  {14, 0, true},   {0, 15, true},   {15, 0, true},
        {3, 4, false},  {2, 15, false}, {0, 0, false},   {0, 5, false},   {10, 0, false},
        {0, 13, false}, {0, 16, false}, {0, 255, false}, {0, 259, false}, {-1, 0, false},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(std::to_string(p.from) + " -> " + std::to_string(p.to));
        YErrorStackClear();
        EXPECT_EQ(convert("x", p.from, p.to) == "x", p.converts);
        EXPECT_EQ(topCode(), p.converts ? 0 : kTextUnsupCodePage);
    }

    // The code page of the programming interface takes only pages that convert.
    EXPECT_EQ(YCodePageSetActive(15), 1);
    EXPECT_EQ(YCodePageSetActive(5), 0);
    EXPECT_EQ(topCode(), kTextUnsupCodePage);
    EXPECT_EQ(YCodePageActive(), 15);
    EXPECT_EQ(YCodePageSetActive(0), 1);
}

TEST_F(CodePageTest, CopyAndLineEndPagesKeepTheCharacters) {
    const struct {
        const char* source;
        int from, to;
        const char* converted;
    } cases[] = {
        {"caf\xe9\t\n~", 0, 1, "caf\t\n~"}, // 7-bit only: the others are dropped
        {"caf\xe9", 1, 0, "caf\xe9"},
        {"\x80\xa4\xff", 0, 2, "\x80\xa4\xff"},
        {"\x80\xa4\xff", 8, 0, "\x80\xa4\xff"},
        {"\x80\xa4\xff", 0, 14, "\x80\xa4\xff"},
        {"\x80\xa4\xff", 15, 0, "\x80\xa4\xff"},
        {"a\nb\n\n", 0, 6, "a\r\nb\r\n\r\n"},
        {"a\r\nb\r\n\r\n", 6, 0, "a\nb\n\n"},
        {"a\rb\r\r\n\r", 6, 0, "a\rb\r\n\r"}, // a lone carriage return stays
        {"&File", 0, 6, "&File"},             // no mnemonic handling
        {"", 0, 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.converted);
        EXPECT_EQ(convert(c.source, c.from, c.to), c.converted);
    }
}

TEST_F(CodePageTest, MnemonicMarkersAreTakenOut) {
    const struct {
        const char* source;
        int to;
        char marker;
        const char* converted;
        int mnemonicChar, mnemonicPos;
    } cases[] = {
        {"A&&B", 2, 0, "A&B", 0, -1},
        {"&File", 2, 0, "File", 'F', 0},
        {"Save &as", 2, 0, "Save as", 'a', 5},
        {"&a&b", 2, 0, "ab", 'b', 2}, // a later marker wins
        {"&&&x", 2, 0, "&x", 'x', 2},
        {"End&", 2, 0, "End&", 0, -1}, // a marker at the end is a character
        {"End&", 3, 0, "End&", 0, -1},
        {"End&", 6, 0, "End&", 0, -1},
        {"&File", 2, '_', "_File", 'F', 0},
        {"&\xe4nd", 3, 0, "\x84nd", 0xe4, 0}, // the marked character is converted
        {"&\nx", 6, 0, "\r\nx", '\n', 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        JobResult r = mnemonicJob(c.source, c.to, c.marker);
        EXPECT_EQ(r.ok, 1);
        EXPECT_EQ(r.text, c.converted);
        EXPECT_EQ(r.mnemonicChar, c.mnemonicChar);
        EXPECT_EQ(r.mnemonicPos, c.mnemonicPos);
    }
}

TEST_F(CodePageTest, BuffersAreFilledGrownOrOnlyCounted) {
    // A given buffer: failure when it is full before the NUL, with what fitted written.
    const struct {
        const char* source;
        int to;
        size_t capacity;
        int ok;
        const char* written;
    } cases[] = {
        {"abc", 2, 4, 1, "abc"},     {"abc", 2, 3, 0, "abc"},     {"abcdef", 2, 4, 0, "abcd"},
        {"a\nb", 6, 5, 1, "a\r\nb"}, {"a\nb", 6, 4, 0, "a\r\nb"}, {"\xbd", 7, 3, 0, "1/2"},
        {"\xbd", 7, 4, 1, "1/2"},    {"", 2, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + std::to_string(c.capacity));
        char buffer[8];
        std::memset(buffer, 'x', sizeof buffer);
        YCodePageJob job;
        job.source = c.source;
        job.buffer = buffer;
        job.capacity = c.capacity;
        job.to = static_cast<uint8_t>(c.to);
        EXPECT_EQ(YCodePageConvert(&job), c.ok);
        EXPECT_EQ(job.buffer, buffer);
        EXPECT_EQ(job.allocate, 0);
        EXPECT_EQ(std::string(buffer, std::strlen(c.written)), c.written);
        if (c.ok) {
            EXPECT_EQ(buffer[std::strlen(c.written)], '\0');
        }
    }

    // Counting only.
    YCodePageJob count;
    count.source = "a\nb\n";
    count.to = 6;
    count.write = 0;
    EXPECT_EQ(YCodePageConvert(&count), 1);
    EXPECT_EQ(count.length, 6u);
    EXPECT_EQ(count.buffer, nullptr);

    // A buffer of its own, grown for the stand-in strings (5 bytes, then 8, then 13).
    YCodePageJob grown;
    grown.source = "\xbc\xbd\xbe\xbc";
    grown.to = 7;
    ASSERT_EQ(YCodePageConvert(&grown), 1);
    EXPECT_EQ(grown.allocate, 1);
    EXPECT_STREQ(grown.buffer, "1/41/23/41/4");
    EXPECT_EQ(grown.length, 12u);
    EXPECT_EQ(grown.capacity, 13u);
    YMemFree(grown.buffer);
}

TEST_F(CodePageTest, TablesFollowThePublishedCodePages) {
    const struct {
        const char* source;
        int from, to;
        const char* converted;
    } cases[] = {
        // IBM code page 437.
        {"\xe4\xfc\xdf\xa3\xa0", 0, 3, "\x84\x81\xe1\x9c\xff"},
        {"\x84\x81\xe1\x9c\xff\xe6\x9b", 3, 0, "\xe4\xfc\xdf\xa3\xa0\xb5\xa2"},
        {"\xb0\xc4", 3, 0, "??"},                 // box drawing
        {"\xc0\x85", 0, 3, "??"},                 // not in the page; a control of 0x80..0x9F
        {"\xa6\xa8\xb4\xb8", 0, 3, "|\"',"},      // stand-ins
        {"Az09~\x01\x7f", 0, 3, "Az09~\x01\x7f"}, // 7-bit characters pass
        {"Az09~\x01\x7f", 3, 0, "Az09~\x01\x7f"},
        // IBM code page 850.
        {"\xc0\xd8\xa4", 0, 4, "\xb7\x9d\xcf"},
        {"\xb7\x9d\xcf\x9e\xd5", 4, 0, "\xc0\xd8\xa4\xd7?"},
        // ISO 8859-15.
        {"\xbc\xbd\xbe\xa4\xe9", 0, 7, "1/41/23/4?\xe9"},
        {"\xa4\xa6\xbc\xe9\x85", 7, 0, "???\xe9?"},
        // HP Roman-8.
        {"\xa9\xae\xe4\xdf\xd7\xf7", 0, 9, "(C)(R)\xcc\xdex:"},
        {"\xcc\xde\xaf\x80", 9, 0, "\xe4\xdf??"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        EXPECT_EQ(convert(c.source, c.from, c.to), c.converted);
    }

    // The soft hyphen: a droppable '-' where the page lacks it.
    const struct {
        int to;
        bool drop;
        const char* converted;
    } hyphens[] = {
        {3, false, "a-b"},
        {3, true, "ab"},
        {9, false, "a-b"},
        {9, true, "ab"},
        {7, true,
         "a\xad"
         "b"}, // the page has it
    };
    for (const auto& h : hyphens) {
        SCOPED_TRACE(h.to);
        EXPECT_EQ(mnemonicJob("a\xad"
                              "b",
                              h.to, 0, h.drop)
                      .text,
                  h.converted);
    }
}

TEST_F(CodePageTest, EveryMappedByteConvertsThereAndBack) {
    // The pages without table: every byte, apart from the 8-bit ones that page 1 lacks.
    for (int page : {1, 2, 6, 8, 14, 15}) {
        SCOPED_TRACE(page);
        for (int b = 1; b < 256; ++b) {
            const std::string byte(1, static_cast<char>(b));
            std::string there = convert(byte, 0, page);
            if (page == 1 && b >= 0x80) {
                EXPECT_EQ(there, "") << b;
                continue;
            }
            EXPECT_EQ(convert(there, page, 0), byte) << b;
        }
    }

    // The table pages: the bytes of 0xA0..0xFF that a page holds, and the bytes of 0x80..0xFF
    // of the page that the internal page holds, as the published tables count them; each
    // mapping is one to one, so the counts agree.
    const struct {
        int page;
        int mapped;
    } pages[] = {{3, 53}, {4, 96}, {7, 88}, {9, 85}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        int out = 0, in = 0;
        for (int b = 1; b < 256; ++b) {
            const std::string byte(1, static_cast<char>(b));
            std::string there = convert(byte, 0, p.page);
            std::string back = convert(byte, p.page, 0);
            if (b < 0x80) {
                EXPECT_EQ(there, byte);
                EXPECT_EQ(back, byte);
                continue;
            }
            if (there.size() == 1 && static_cast<unsigned char>(there[0]) >= 0x80) {
                EXPECT_EQ(convert(there, p.page, 0), byte) << b;
                ++out;
            }
            ASSERT_EQ(back.size(), 1u) << b;
            if (back != "?") {
                EXPECT_EQ(convert(back, 0, p.page), byte) << b;
                ++in;
            }
        }
        EXPECT_EQ(out, p.mapped);
        EXPECT_EQ(in, p.mapped);
    }
}

TEST_F(CodePageTest, InPlaceConversionKeepsEscapesReadable) {
    const struct {
        const char* source;
        int from, to, escapes;
        const char* converted;
    } cases[] = {
        {"gr\xfc\xdf", 0, 3, 0, "gr\x81\xe1"},
        {"gr\x81\xe1", 3, 0, 0, "gr\xfc\xdf"},
        {"\xbc\xc0\x85|", 0, 7, 0, "?\xc0?|"}, // no room for a stand-in string
        {"a\xad"
         "b\xa6",
         0, 3, 0, "a-b|"},
        {"a\\374b", 0, 3, 0, "a\\374b"}, // escapes not asked for
        {"a\\374b", 0, 3, 1,
         "a\x81"
         "b"},
        {"\\201", 3, 0, 1, "\xfc"},
        {"\\246\\250", 0, 3, 1, "\\174\\042"}, // a 7-bit stand-in stays escaped
        {"\\244", 0, 3, 1, "\\244"},           // not in the page
        {"\\\\374", 0, 3, 1, "\\\\374"},
        {"\\012\\9\\400x\\", 0, 3, 1, "\\012\\9\\400x\\"},
        {"\\\xfc", 0, 3, 1, "\\\x81"},
        {"\xe4\n", 0, 6, 1, "\xe4\n"}, // a page without table
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        std::string s = c.source;
        size_t length = YCodePageInPlace(s.data(), c.from, c.to, c.escapes);
        EXPECT_EQ(length, std::strlen(c.converted));
        EXPECT_EQ(std::string(s.c_str()), c.converted);
    }
    EXPECT_EQ(YCodePageInPlace(nullptr, 0, 3, 1), 0u);
}

TEST_F(CodePageTest, TextsAreConvertedWithTheirMnemonic) {
    PK_ID file = text(module_, "&Datei\n\xf6"
                               "ffnen");
    PK_ID menu = text(module_, "Men&\xfc\xad");
    PK_ID plain = text(module_, "plain");
    char buffer[32];
    int pos = 7, ch = 7;
    EXPECT_EQ(YTextGetConverted(file, 0, buffer, sizeof buffer, 6, &pos, &ch, 0, 0), buffer);
    EXPECT_STREQ(buffer, "Datei\r\n\xf6"
                         "ffnen");
    EXPECT_EQ(ch, 'D');
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(YTextGetConverted(menu, 0, buffer, sizeof buffer, 3, &pos, &ch, '~', 1), buffer);
    EXPECT_STREQ(buffer, "Men~\x81");
    EXPECT_EQ(ch, 0xfc);
    EXPECT_EQ(pos, 3);
    char* owned = YTextGetConverted(plain, 0, nullptr, 0, 2, &pos, &ch, 0, 0);
    ASSERT_NE(owned, nullptr);
    EXPECT_STREQ(owned, "plain");
    EXPECT_EQ(ch, 0);
    EXPECT_EQ(pos, -1);
    YMemFree(owned);
    EXPECT_EQ(YTextGetConverted(0, 0, buffer, sizeof buffer, 2, &pos, &ch, 0, 0), buffer);
    EXPECT_STREQ(buffer, "");

    // Failures leave 255 and 0.
    EXPECT_EQ(YTextGetConverted(file, 0, buffer, 3, 6, &pos, &ch, 0, 0), nullptr);
    EXPECT_EQ(ch, 255);
    EXPECT_EQ(pos, 0);
    ch = pos = 7;
    EXPECT_EQ(YTextGetConverted(file, 0, buffer, sizeof buffer, 5, &pos, &ch, 0, 0), nullptr);
    EXPECT_EQ(topCode(), kTextUnsupCodePage);
    EXPECT_EQ(ch, 255);
    EXPECT_EQ(pos, 0);
}

TEST_F(CodePageTest, OutOfMemoryGivesBackNoBuffer) {
    // The first buffer, then each growth for the stand-in strings.
    char* out = nullptr;
    EveryAllocationFails(
        [&] { return (out = YTextConvert("\xbc\xbd\xbe", nullptr, 0, 0, 7)) != nullptr; }, [] {});
    EXPECT_STREQ(out, "1/41/23/4");
    YMemFree(out);

    PK_ID t = text(module_, "&Zeile\nZwei\n");
    int pos = 0, ch = 0;
    EveryAllocationFails(
        [&] { return (out = YTextGetConverted(t, 0, nullptr, 0, 6, &pos, &ch, 0, 0)) != nullptr; },
        [&] {
            EXPECT_EQ(ch, 255);
            EXPECT_EQ(pos, 0);
        });
    EXPECT_STREQ(out, "Zeile\r\nZwei\r\n");
    YMemFree(out);
}

} // namespace
