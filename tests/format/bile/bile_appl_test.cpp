// Applications in printed scripts and binary dialog files: the declaration with its flags and
// the passed attributes that differ from the defaults (user name and password in clear, as
// written), read back the same; a file carries their stored strings; damaged strings and
// marks without their records are refused.
#include <string>
#include <vector>

#include "../bile_fixture.h"
#include "file/lebytes.h"
#include "object/core/types.h"
#include "object/decl/appl.h"

namespace {

constexpr const char* kApps = "dialog D\n"
                              "application A {\n"
                              "  .transport \"TCP\";\n"
                              "  .connect \"host:1\";\n"
                              "  .username \"me\";\n"
                              "  .password \"secret\";\n"
                              "  .storagemode 2;\n"
                              "  .local true;\n"
                              "  function c integer Compute(integer X input);\n"
                              "}\n"
                              "application Plain { }\n"
                              "window W { }\n";

constexpr const char* kPrinted = "application A\n"
                                 "{\n"
                                 "  .local true;\n"
                                 "  .transport \"TCP\";\n"
                                 "  .connect \"host:1\";\n"
                                 "  .username \"me\";\n"
                                 "  .password \"secret\";\n"
                                 "  .storagemode 2;\n"
                                 "  function c integer Compute(integer X input);\n"
                                 "}\n"
                                 "application Plain\n"
                                 "{\n"
                                 "}\n";

// Where an application's part starts in its image: after the header and the userdata part.
constexpr size_t kAppl = 24 + 53;

class BileApplTest : public BileFileTest {
  protected:
    static size_t ImageOf(const std::string& bytes, PK_ID id) {
        auto word = [&](size_t at) {
            return YLoad32(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
        };
        for (size_t at = 130; at + 10 <= bytes.size(); at += 10 + word(at))
            if (word(at) >= 24 && at + 30 <= bytes.size() && word(at + 26) == id) return at + 10;
        return std::string::npos;
    }
};

TEST_F(BileApplTest, AnApplicationPrintsAndReadsBack) {
    PK_ID d = Parse(kApps);
    ASSERT_NE(d, 0u) << ErrWin();
    EXPECT_NE(Print(d).find(kPrinted), std::string::npos) << Print(d);
    // A forced attributes pass writes every flag and passed attribute.
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    const PK_ID plain = Find(d, "Plain");
    void* object = YObjectLock(plain);
    YHeader(object)->cls->printfunc(object, s, plain, YPF_ATTRS | YPF_FORCE, 0);
    YObjectUnlock(plain, object);
    const std::string forced = YStreamStringText(s, nullptr);
    YStreamClose(s);
    EXPECT_NE(forced.find(".active false;\n.extevent false;\n.local false;\n.transport \"\";\n"
                          ".connect \"\";\n.exec \"\";\n.username \"\";\n.password \"\";\n"
                          ".transaction \"\";\n.extended false;\n.abendcode \"\";\n"
                          ".returncode 0;\n.luwtoken 0;\n.systemname \"\";\n.storagemode 0;\n"),
              std::string::npos)
        << forced;
    const std::string printed = Print(d);
    Drop(d);
    PK_ID again = Parse(printed, YPARSE_DIALOG, "u.dlg");
    ASSERT_NE(again, 0u) << ErrWin() << printed;
    EXPECT_EQ(Print(again), printed);
    Drop(again);
}

// An application without a name prints as its keyword and the blank after it.
TEST_F(BileApplTest, AnAnonymousApplicationPrintsAndReadsBack) {
    ExpectPrintReadsBack("dialog D\napplication { .exec \"x\"; }\n",
                         "dialog D\n{\n  .xraster 0;\n  .yraster 0;\n}\napplication \n{\n"
                         "  .exec \"x\";\n}\n");
}

TEST_F(BileApplTest, FilesOfEveryKindReadBack) {
    ExpectRoundTrip(Parse(kApps), 1, "a file of the dialog");
    ExpectRoundTrip(Parse(kApps), 3, "a dump");
}

// The strings that are not stored come back empty; the others as they were.
TEST_F(BileApplTest, OnlyStoredStringsTravel) {
    PK_ID d = Parse(kApps);
    ASSERT_NE(d, 0u);
    YValue text = YValueStr("ABEND");
    ASSERT_EQ(YObjectSetValue(Find(d, "A"), YA_abendcode, nullptr, nullptr, &text, 0, 0, 0), 1);
    const std::string bytes = Dump(d);
    Drop(d);
    PK_ID again = Load(bytes);
    ASSERT_NE(again, 0u) << ErrWin();
    YValue got;
    ASSERT_EQ(YObjectGetValue(Find(again, "A"), YA_abendcode, nullptr, nullptr, &got, 0), 1);
    EXPECT_STREQ(got.v.s, "");
    ASSERT_EQ(YObjectGetValue(Find(again, "A"), YA_password, nullptr, nullptr, &got, 0), 1);
    EXPECT_STREQ(got.v.s, "secret");
}

TEST_F(BileApplTest, DamagedApplicationsAreRefused) {
    PK_ID d = Parse(kApps);
    ASSERT_NE(d, 0u);
    const PK_ID plain = Find(d, "Plain");
    const std::string bytes = Dump(d);
    Drop(d);
    struct Case {
        const char* what;
        uint16_t tag;   // a record of the tag, or 0: the image of Plain
        size_t offset;  // in the record header, or in the image
        uint32_t value; // written there
    } cases[] = {
        {"a transport whose value is not its length", YCode('t', ','), 4, 99},
        {"a password whose value is not its length", YCode('p', ','), 4, 2},
        {"a connection marked without its record", 0, kAppl + 8, 1},
        {"an exec marked without its record", 0, kAppl + 12, 1},
    };
    for (const Case& c : cases) {
        std::string damaged = bytes;
        const size_t at = c.tag ? recordAt(damaged, c.tag) : ImageOf(damaged, plain);
        ASSERT_NE(at, std::string::npos) << c.what;
        for (size_t k = 0; k < 4; ++k)
            damaged[at + c.offset + k] = static_cast<char>(c.value >> (8 * k));
        ExpectRefused(damaged, c.what);
    }
}

TEST_F(BileApplTest, EveryDamagedByteAndEveryTruncationLeavesNothing) {
    EveryDamageLeavesNothing(
        DumpScript("dialog D\napplication A { .exec \"run\"; .local true; function F(); }\n"));
}

} // namespace
