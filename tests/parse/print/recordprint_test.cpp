// Records in scripts and binary files: members, child records, models, instances and
// parameter records print and read back as the same text, travel through both kinds of
// binary file unchanged, and damaged record images leave nothing behind.
#include <cstring>
#include <string>

#include "../bile_fixture.h"
#include "file/lebytes.h"
#include "object/decl/record.h"

namespace record_print {

constexpr const char* kRecords =
    "dialog D\n"
    "model record M { integer N[2]; string S[3]; .configurable true; .parameter true; }\n"
    "M I { }\n"
    "record R { integer A; record T { string B; boolean C; } }\n"
    "form F { integer Q; }\n"
    "window W { record Inner { integer Z; .configurable false; } }\n";

using RecordPrintTest = BileFileTest;

TEST_F(RecordPrintTest, RecordsPrintAndReadAsTheSameText) {
    PK_ID first = Parse(kRecords);
    ASSERT_NE(first, 0u) << ErrWin();
    const std::string printed = Print(first);
    for (const char* line : {"  .configurable true;\n", "  .parameter true;\n",
                             "    .configurable false;\n", "record T\n", "form F\n"})
        EXPECT_NE(printed.find(line), std::string::npos) << line << printed;
    PK_ID second = Parse(printed, YPARSE_DIALOG, "u.dlg");
    ASSERT_NE(second, 0u) << ErrWin() << printed;
    EXPECT_EQ(Print(second), printed);
    const YRecordPart* instance = YRecordPartOf(YObjectPeek(Find(second, "I")));
    EXPECT_EQ(instance->flags, uint32_t{YRF_CONFIG_VOID | YRF_CONFIGURABLE | YRF_PARAMETER});
    Drop(second);
    Drop(first);
}

TEST_F(RecordPrintTest, RecordsLoadAsTheyWereWritten) {
    ExpectRoundTrip(Parse(kRecords), 1, "a file of one dialog");
    ExpectRoundTrip(Parse(kRecords), 3, "a dump");
}

// The offset in the image of a field of a class's part (`own`: the record's own part, else
// the first part of the chain that names it).
size_t fieldAt(const YClassRecord* cls, const char* name, bool own) {
    const YClassRecord* chain[16];
    unsigned n = 0;
    for (const YClassRecord* c = cls; c && n < 16; c = c->parent) chain[n++] = c;
    size_t at = 0;
    for (unsigned k = n; k-- > 0;) {
        const YClassRecord* c = chain[k];
        if (!c->fields) continue;
        for (unsigned f = 0; f < c->fieldCount; ++f)
            if (std::strcmp(c->fields[f].name, name) == 0 && (!own || c == &YRecordClassRec))
                return at + c->fields[f].fileOffset;
        at += YFieldImageSize(c->fields, c->fieldCount);
    }
    return std::string::npos;
}

// The offset in the file of the image of the object with an ID.
size_t imageOf(const std::string& bytes, PK_ID id) {
    auto word = [&](size_t at) {
        return YLoad32(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
    };
    for (size_t at = 130; at + 10 <= bytes.size(); at += 10 + word(at))
        if (word(at) >= 24 && at + 10 + 20 <= bytes.size() && word(at + 10 + 16) == id)
            return at + 10;
    return std::string::npos;
}

// Record images that disagree with the file or with what the class knows are corrupt.
TEST_F(RecordPrintTest, DamagedRecordImagesAreRefused) {
    PK_ID dialog = Parse("dialog D\nrecord R { integer A; record T { string B; } }\n");
    ASSERT_NE(dialog, 0u) << ErrWin();
    const PK_ID r = Find(dialog, "R"), t = Find(dialog, "R.T");
    const std::string bytes = Dump(dialog);
    Drop(dialog);
    const size_t imageR = imageOf(bytes, r), imageT = imageOf(bytes, t);
    ASSERT_NE(imageR, std::string::npos);
    ASSERT_NE(imageT, std::string::npos);
    const struct {
        const char* what;
        size_t at;
        uint8_t value;
    } cases[] = {
        {"a child count one too high", imageR + fieldAt(&YRecordClassRec, "records.count", false),
         2},
        {"a child list marked without its record",
         imageT + fieldAt(&YRecordClassRec, "records", false), 1},
        {"a child list carried without its mark",
         imageR + fieldAt(&YRecordClassRec, "records", false), 0},
        {"a flag the class does not know", imageR + fieldAt(&YRecordClassRec, "flags", true), 0x11},
    };
    for (const auto& c : cases) {
        std::string damaged = bytes;
        damaged[c.at] = static_cast<char>(c.value);
        ExpectRefused(damaged, c.what);
    }
    PK_ID again = Load(bytes);
    ASSERT_NE(again, 0u) << ErrWin();
    Drop(again);
}

TEST_F(RecordPrintTest, EveryDamagedByteOfARecordLeavesNothing) {
    EveryDamageLeavesNothing(
        DumpScript("dialog D\nrecord R { integer A[2]; record T { string B; } }\n"));
}

} // namespace record_print
