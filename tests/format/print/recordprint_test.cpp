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
    // These lines show the flags and the nested blocks at their depth in the print.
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

// Record images that disagree with the file or with what the class knows are corrupt.
TEST_F(RecordPrintTest, DamagedRecordImagesAreRefused) {
    // R has one child T, and T has none; the cases below break exactly that shape.
    PK_ID dialog = Parse("dialog D\nrecord R { integer A; record T { string B; } }\n");
    ASSERT_NE(dialog, 0u) << ErrWin();
    const PK_ID r = Find(dialog, "R"), t = Find(dialog, "R.T");
    const std::string bytes = Dump(dialog);
    Drop(dialog);
    const size_t imageR = imageOfObject(bytes, r), imageT = imageOfObject(bytes, t);
    ASSERT_NE(imageR, std::string::npos);
    ASSERT_NE(imageT, std::string::npos);
    // A count of 2 claims a second child of R. A mark on T claims a list it lacks. A cleared mark
    // on R hides a list the file still carries.
    ExpectEachRefused(
        bytes, {
                   {"a child count one too high",
                    imageR + fieldInImage(&YRecordClassRec, "records.count"), 2},
                   {"a child list marked without its record",
                    imageT + fieldInImage(&YRecordClassRec, "records"), 1},
                   {"a child list carried without its mark",
                    imageR + fieldInImage(&YRecordClassRec, "records"), 0},
                   {"a flag the class does not know",
                    imageR + fieldInImage(&YRecordClassRec, "flags", &YRecordClassRec), 0x11},
               });
}

TEST_F(RecordPrintTest, EveryDamagedByteOfARecordLeavesNothing) {
    // Every byte of a dialog with an array member and a nested record is damaged in turn, and no
    // damaged load may leave objects behind.
    EveryDamageLeavesNothing(
        DumpScript("dialog D\nrecord R { integer A[2]; record T { string B; } }\n"));
}

} // namespace record_print
