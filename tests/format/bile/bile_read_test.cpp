// Reading the records of binary dialog files: one record read ahead, one held back for a
// reader that asked for a record the writer skipped; cut and lying files; no memory.
#include <cstring>
#include <iterator>
#include <string>

#include "../biletest.h"
#include "format/bile/bileobj.h"

namespace {

using BileReadTest = BileTest;

struct Got {
    uint16_t type;
    uint32_t value;
    std::string payload;
    bool operator==(const Got&) const = default;
};
void PrintTo(const Got& g, std::ostream* os) {
    *os << std::hex << g.type << std::dec << "/" << g.value << "/'" << g.payload << "'";
}

// One read; a failed one answers type 0xFFFF.
Got Read(uint16_t expected) {
    uint16_t type = 0;
    uint32_t value = 0, length = 0;
    void* data = YBileRead(&type, &value, &length, expected);
    if (!data) return {0xFFFF, 0, ""};
    Got g{type, value, std::string(static_cast<char*>(data), length)};
    YMemFree(data);
    return g;
}

constexpr uint16_t kA = 0x4141, kB = 0x4242, kC = 0x4343;

TEST_F(BileReadTest, LookAheadAndHeldRecordFollowTheRequests) {
    const std::string file = Rec(kA, 1, "a") + Rec(kB, 2, "bb") + Rec(kC, 3, "ccc") + EndOfFile();
    struct Step {
        uint16_t expected;
        Got got;
        uint16_t nextType; // after the read
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"in the writer's order",
         {{kA, {kA, 1, "a"}, kB}, {kB, {kB, 2, "bb"}, kC}, {kC, {kC, 3, "ccc"}, YBILE_END_FILE}}},
        {"any type",
         {{0, {kA, 1, "a"}, kB}, {0, {kB, 2, "bb"}, kC}, {0, {kC, 3, "ccc"}, YBILE_END_FILE}}},
        {"a skipped record comes back empty and the next one stays",
         {{kC, {kC, 0, ""}, kA}, {kA, {kA, 1, "a"}, kB}, {kB, {kB, 2, "bb"}, kC}}},
        {"the held record waits through several skipped ones",
         {{kA, {kA, 1, "a"}, kB},
          {kA, {kA, 0, ""}, kB},
          {kC, {kC, 0, ""}, kB},
          {kB, {kB, 2, "bb"}, kC},
          {kC, {kC, 3, "ccc"}, YBILE_END_FILE}}},
        {"any type takes the held record",
         {{kC, {kC, 0, ""}, kA}, {0, {kA, 1, "a"}, kB}, {0, {kB, 2, "bb"}, kC}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Begin(file), 1);
        EXPECT_EQ(YBileNextType(), kA);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Read(c.steps[i].expected), c.steps[i].got);
            EXPECT_EQ(YBileNextType(), c.steps[i].nextType);
        }
        EXPECT_EQ(YErrorStackCount(), 0);
    }
}

TEST_F(BileReadTest, EmptyRecordIsTheSharedEmptyBlock) {
    ASSERT_EQ(Begin(Rec(kA, 0, "") + Rec(kB, 5, "hello") + EndOfFile()), 1);
    uint16_t type = 0;
    uint32_t value = 9, length = 9;
    void* data = YBileRead(&type, &value, &length, kA);
    EXPECT_TRUE(YMemIsEmptyBlock(data));
    EXPECT_EQ(type, kA);
    EXPECT_EQ(length, 0u);
    data = YBileRead(&type, &value, &length, kC);
    EXPECT_TRUE(YMemIsEmptyBlock(data));
    EXPECT_EQ(type, kC);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(Read(kB), (Got{kB, 5, "hello"}));
}

// Cut at every byte: the reads up to the cut succeed, the one that meets it fails with the
// read error on top and the report, and nothing leaks.
TEST_F(BileReadTest, CutFileFailsAtTheCut) {
    const std::string file = Rec(kA, 1, "first") + Rec(kB, 0, "") + Rec(kC, 2, "xy") + EndOfFile();
    for (size_t cut = 0; cut < file.size(); ++cut) {
        SCOPED_TRACE(cut);
        YErrorStackClear();
        if (!Begin(file.substr(0, cut))) {
            EXPECT_LT(cut, YBILE_RECORD_HEADER_SIZE);
            continue;
        }
        int failed = 0;
        for (uint16_t type : {kA, kB, kC}) {
            Got g = Read(type);
            if (g.type == 0xFFFF) {
                ++failed;
                break;
            }
        }
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(TopErrorCode(), Err(YE_XBinaryReadFailed));
        EXPECT_NE(Log().find("YBileRead FAILS"), std::string::npos);
    }
}

// A length the file claims is not taken on trust: beyond what any record needs it is
// refused unread, below that the memory follows the bytes that really come.
TEST_F(BileReadTest, LyingLengthFailsWithoutTheMemory) {
    for (uint32_t length : {0xFFFFFFFFu, YBILE_MAX_RECORD + 1, YBILE_MAX_RECORD, 1000000u}) {
        SCOPED_TRACE(length);
        YErrorStackClear();
        ASSERT_EQ(Begin(Le32(length) + Le32(1) + Le16(kA) + "short"), 1);
        EXPECT_EQ(Read(kA).type, 0xFFFF);
        EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{Err(YE_XBinaryReadFailed)});
    }
}

TEST_F(BileReadTest, NoFileToReadFails) {
    EXPECT_EQ(Read(kA).type, 0xFFFF);
    EXPECT_EQ(TopErrorCode(), Err(YE_XBinaryReadFailed));
    EXPECT_EQ(YBileReadBegin(nullptr), 0);
}

// With the n-th heap request failing, a read answers null with the allocation failure alone
// and the report; once the memory is there every request is delivered. A payload longer
// than one read step grows its block as the bytes come.
TEST_F(BileReadTest, OutOfMemoryWhileReading) {
    const std::string big(40000, 'z');
    const std::string file = Rec(kA, 1, "a") + Rec(kB, 2, big) + Rec(kC, 3, "c") + EndOfFile();
    const Got wants[] = {{kA, 1, "a"}, {kC, 0, ""}, {kB, 2, big}};
    for (long fault = 0;; ++fault) {
        SCOPED_TRACE(fault);
        ASSERT_LT(fault, 10);
        ASSERT_EQ(Begin(file), 1);
        YErrorStackClear();
        YMemFaultConfig(fault, false);
        size_t delivered = 0;
        while (delivered < std::size(wants) && Read(wants[delivered].type) == wants[delivered])
            ++delivered;
        bool failed = YMemFaultCount() > 0;
        YMemFaultConfig(-1, false);
        if (!failed) {
            EXPECT_EQ(delivered, std::size(wants));
            EXPECT_EQ(fault, 4) << "one block for 'a', three steps for the long payload";
            break;
        }
        EXPECT_LT(delivered, std::size(wants));
        EXPECT_EQ(Errors(), std::vector<PK_ErrorCode>{YERR_AllocFail});
        EXPECT_NE(Log().find("YBileRead FAILS"), std::string::npos);
    }
}

// The typed readers take a record the writer skipped as empty without reading when the next
// record is held back already. Each read of a table of request sequences gives what the
// record read itself (YBileRead with the tag) gives: the same entries, the same next record,
// the same failure.
enum class Form { Ids, Text, Pairs };
std::string ReadTyped(Form form, uint16_t tag) {
    switch (form) {
    case Form::Ids: {
        PK_ID* ids = nullptr;
        uint16_t count = 9;
        if (!YBileReadIdArray(tag, &ids, &count)) return "failed";
        std::string bytes;
        for (uint16_t k = 0; k < count; ++k) bytes += Le32(ids[k]);
        YMemFree(ids);
        return std::to_string(count) + ":" + bytes;
    }
    case Form::Text: {
        char* text = nullptr;
        if (!YBileReadString(tag, &text)) return "failed";
        std::string got = text ? std::to_string(std::strlen(text) + 1) + ":" + text + '\0' : "0:";
        YMemFree(text);
        return got;
    }
    case Form::Pairs: {
        uint32_t count = 9;
        void* block = YBileReadArray(tag, 2, &count);
        if (!block) return "failed";
        std::string got =
            std::to_string(count) + ":" + std::string(static_cast<char*>(block), 2 * count);
        YMemFree(block);
        return got;
    }
    }
    return "";
}
std::string ReadWhole(uint16_t tag) {
    const Got g = Read(tag);
    if (g.type == 0xFFFF) return "failed";
    EXPECT_EQ(g.type, tag);
    return std::to_string(g.value) + ":" + g.payload;
}

TEST_F(BileReadTest, SkippedRecordsReadAsTheRecordReadGivesThem) {
    const std::string ids = Rec(kA, 2, Le32(7) + Le32(0x10005));
    const std::string text = Rec(kB, 3, std::string("hi") + '\0');
    const std::string pairs = Rec(kC, 2, "wxyz");
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::pair<Form, uint16_t>> reads;
    } cases[] = {
        {"all present",
         ids + text + pairs + EndOfFile(),
         {{Form::Ids, kA}, {Form::Text, kB}, {Form::Pairs, kC}}},
        {"each skipped once before it comes",
         ids + text + pairs + EndOfFile(),
         {{Form::Text, kB},
          {Form::Ids, kA},
          {Form::Pairs, kC},
          {Form::Text, kB},
          {Form::Pairs, kC}}},
        {"a run of skipped ones behind a held record",
         pairs + EndOfFile(),
         {{Form::Ids, kA},
          {Form::Text, kB},
          {Form::Ids, kA},
          {Form::Text, kB},
          {Form::Pairs, kC},
          {Form::Pairs, kC}}},
        {"skipped up to the end of the file",
         EndOfFile(),
         {{Form::Ids, kA}, {Form::Text, kB}, {Form::Pairs, kC}}},
        {"a cut record fails at the first read that meets it",
         ids + Rec(kC, 2, "wxyz").substr(0, 13),
         {{Form::Text, kB}, {Form::Ids, kA}, {Form::Pairs, kC}, {Form::Text, kB}}},
        {"a cut header behind a skipped one",
         ids.substr(0, 12),
         {{Form::Text, kB}, {Form::Ids, kA}, {Form::Pairs, kC}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t i = 0; i < c.reads.size(); ++i) {
            SCOPED_TRACE(i);
            // Both from the start, the whole read after the same earlier requests.
            std::vector<std::string> typed, whole;
            std::vector<uint16_t> typedNext, wholeNext;
            std::vector<PK_ErrorCode> typedErrors, wholeErrors;
            for (bool full : {false, true}) {
                YErrorStackClear();
                if (!Begin(c.file)) break;
                for (size_t k = 0; k <= i; ++k) {
                    const auto [form, tag] = c.reads[k];
                    const std::string got = k == i && full ? ReadWhole(tag) : ReadTyped(form, tag);
                    (full ? whole : typed).push_back(got);
                    (full ? wholeNext : typedNext).push_back(YBileNextType());
                    if (got == "failed") break;
                }
                (full ? wholeErrors : typedErrors) = Errors();
            }
            EXPECT_EQ(typed.back(), whole.back());
            EXPECT_EQ(typedNext, wholeNext);
            EXPECT_EQ(typedErrors.empty(), wholeErrors.empty());
            if (!typedErrors.empty() && !wholeErrors.empty()) {
                EXPECT_EQ(typedErrors.back(), wholeErrors.back()) << "the first error raised";
            }
        }
    }
}

} // namespace
