// Timers in scripts and binary files: their values print and read back as the same text
// (instances print only what they set themselves), travel through both kinds of binary file
// unchanged, and damaged timer images (a time out of range, a text marked without its
// record) are corrupt records that leave nothing behind.
#include <string>

#include "../bile_fixture.h"
#include "format/bile/bileobj.h"
#include "object/decl/timerobj.h"

namespace timer_print {

constexpr const char* kTimers =
    "dialog D\n"
    "model timer M { .starttime \"10:30\"; .incrtime \"+1D\"; .count 5; }\n"
    "M I { .active true; }\n"
    "timer T { .starttime \"+1.500\"; .incrtime \"+0:0:10\"; .count 3; .active true; }\n"
    "timer E { .incrtime \"+\"; }\n";

using TimerPrintTest = BileFileTest;

TEST_F(TimerPrintTest, TimersPrintAndReadAsTheSameText) {
    PK_ID first = Parse(kTimers);
    ASSERT_NE(first, 0u) << ErrWin();
    const std::string printed = Print(first);
    for (const char* line : {"  .starttime \"10:30\";\n", "  .incrtime \"+1D\";\n", "  .count 5;\n",
                             "  .starttime \"+1.500\";\n", "  .active true;\n", "  .count 3;\n",
                             "  .incrtime \"+\";\n"})
        EXPECT_NE(printed.find(line), std::string::npos) << line << printed;
    PK_ID second = Parse(printed, YPARSE_DIALOG, "u.dlg");
    ASSERT_NE(second, 0u) << ErrWin() << printed;
    EXPECT_EQ(Print(second), printed);
    const YTimerPart* instance = YTimerPartOf(YObjectPeek(Find(second, "I")));
    EXPECT_EQ(instance->flags,
              uint32_t{YTF_VOID_COUNT | YTF_VOID_START | YTF_VOID_INCR | YTF_ACTIVE});
    EXPECT_EQ(instance->count, 5u);
    EXPECT_STREQ(instance->startText, "10:30");
    Drop(second);
    Drop(first);
}

TEST_F(TimerPrintTest, TimersLoadAsTheyWereWritten) {
    ExpectRoundTrip(Parse(kTimers), 1, "a file of one dialog");
    ExpectRoundTrip(Parse(kTimers), 3, "a dump");
}

// The offset in the image of a field of the timer's own part.
size_t fieldAt(const char* name) {
    return fieldInImage(&YTimerClassRec, name, &YTimerClassRec);
}

TEST_F(TimerPrintTest, DamagedTimerImagesAreRefused) {
    PK_ID dialog = Parse("dialog D\ntimer T { .starttime \"10:30\"; }\ntimer U { }\n");
    ASSERT_NE(dialog, 0u) << ErrWin();
    ASSERT_EQ(YBileImageSize(&YTimerClassRec), 228u);
    const PK_ID t = Find(dialog, "T"), u = Find(dialog, "U");
    const std::string bytes = Dump(dialog);
    Drop(dialog);
    const size_t imageT = imageOfObject(bytes, t), imageU = imageOfObject(bytes, u);
    ASSERT_NE(imageT, std::string::npos);
    ASSERT_NE(imageU, std::string::npos);
    ExpectEachRefused(
        bytes, {
                   {"an hour of 24", imageT + fieldAt("start.hour"), 24},
                   {"a month of 13", imageT + fieldAt("start.month"), 13},
                   {"a day of 0", imageT + fieldAt("start.day"), 0},
                   {"an increment of ten thousand thousandths",
                    imageU + fieldAt("incr.thousandths") + 1, 0x27},
                   {"a time flag nobody knows", imageT + fieldAt("start.flags"), 0x81},
                   {"a flag the class does not know", imageT + fieldAt("flags"), 0x20},
                   {"a start text marked without its record", imageU + fieldAt("starttime"), 1},
                   {"an increment text marked without its record", imageU + fieldAt("incrtime"), 1},
               });
}

TEST_F(TimerPrintTest, EveryDamagedByteOfATimerLeavesNothing) {
    EveryDamageLeavesNothing(
        DumpScript("dialog D\ntimer T { .starttime \"10:30\"; .incrtime \"+1D\"; }\n"));
}

} // namespace timer_print
