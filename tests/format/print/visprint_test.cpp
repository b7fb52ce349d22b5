// The visible classes in scripts and binary files: windows and group boxes (and instances of
// their models) print their attribute lines in class-chain order, read back as the same
// text, and travel through binary files unchanged; `plain`'s geometry lines follow its
// anchoring; damaged images of aggregates and visible objects are refused.
#include <sstream>
#include <string>
#include <vector>

#include "../bile_fixture.h"
#include "object/windows/groupbox.h"

namespace {

constexpr const char* kVisibleDialog =
    "dialog D\ncolor Red \"red\";\nfont Fixed \"fixed\";\n"
    "model groupbox Frame { .xorigin -4; .vsb_arrows false; .hsb_linemotion 10;\n"
    "  groupbox Inner { .vwidth 65535; } }\n"
    "window W { .borderwidth 3; .reffont Fixed; .xraster 8; .yraster 0; .hsb_visible true;\n"
    "  .hsb_optional false; .vheight 480;\n"
    "  groupbox G { .bordercolor Red; .yorigin -32767; .vsb_pagemotion 32767; }\n"
    "  Frame F { .xorigin 12; .Inner.vheight 5; .Inner.borderwidth 0; }\n}\n";

constexpr const char* kPrinted = "dialog D\n{\n  .xraster 0;\n  .yraster 0;\n}\n"
                                 "color Red \"red\";\nfont Fixed \"fixed\";\n"
                                 "model groupbox Frame\n{\n  .xorigin -4;\n  .hsb_linemotion 10;\n"
                                 "  .vsb_arrows false;\n  child groupbox Inner\n  {\n"
                                 "    .vwidth 65535;\n  }\n}\n"
                                 "window W\n{\n  .borderwidth 3;\n  .reffont Fixed;\n"
                                 "  .xraster 8;\n  .yraster 0;\n  .vheight 480;\n"
                                 "  .hsb_visible true;\n  .hsb_optional false;\n"
                                 "  child groupbox G\n  {\n    .bordercolor Red;\n"
                                 "    .yorigin -32767;\n    .vsb_pagemotion 32767;\n  }\n"
                                 "  child Frame F\n  {\n    .xorigin 12;\n"
                                 "    .Inner.borderwidth 0;\n    .Inner.vheight 5;\n  }\n}\n";

class VisPrintTest : public BileFileTest {
  protected:
    template <typename Part>
    static Part& PartOf(PK_ID id) {
        return *static_cast<Part*>(YObjectPeek(id));
    }
};

// The offset of the header of the n-th record (from 0) of a type after the file header.
size_t nthRecord(const std::string& bytes, uint16_t type, int n) {
    auto word = [&](size_t at, int width) {
        uint32_t v = 0;
        for (int k = width - 1; k >= 0; --k) v = v << 8 | static_cast<uint8_t>(bytes[at + k]);
        return v;
    };
    for (size_t at = 130; at + 10 <= bytes.size(); at += 10 + word(at, 4))
        if (word(at + 8, 2) == type && n-- == 0) return at;
    return std::string::npos;
}

// The offset of a field in the image of a group box.
size_t imageOffset(const YFieldDesc* fields, uint16_t count, size_t partAt, const char* name) {
    for (uint16_t k = 0; k < count; ++k)
        if (std::string(fields[k].name) == name) return partAt + fields[k].fileOffset;
    ADD_FAILURE() << name;
    return 0;
}

TEST_F(VisPrintTest, GroupBoxesAndInstancesPrintAndReadAsTheSameText) {
    ExpectPrintReadsBack(kVisibleDialog, kPrinted);
}

// The same classes in binary files, the children built for a hierarchical instance among
// them (they name their model's label without being bound to it).
TEST_F(VisPrintTest, GroupBoxesAndInstancesLoadAsTheyWereWritten) {
    ExpectRoundTrip(Parse(kVisibleDialog), 1, "a file of one dialog");
    ExpectRoundTrip(Parse(kVisibleDialog), 3, "a dump");
}

// Forced, a group box writes every line of `object`, `operable`, `plain`, `aggreg` and
// `groupbox`, in that order, after the user data's.
TEST_F(VisPrintTest, AForcedPrintListsEveryClassInChainOrder) {
    PK_ID d = Parse("dialog D\nwindow W { groupbox G { } }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    std::vector<std::string> expected = PlainForcedNames();
    expected.insert(expected.end(),
                    {"borderwidth", "bordercolor", "reffont", "xraster", "yraster", "xorigin",
                     "yorigin", "vwidth", "vheight", "hsb_visible", "hsb_optional", "hsb_arrows",
                     "hsb_linemotion", "hsb_pagemotion", "vsb_visible", "vsb_optional",
                     "vsb_arrows", "vsb_linemotion", "vsb_pagemotion"});
    EXPECT_EQ(ForcedNames(Find(d, "W.G")), expected);
}

// `plain` writes the edges and the extent its anchoring uses; the base classes write their
// own values.
TEST_F(VisPrintTest, GeometryLinesFollowTheAnchoring) {
    PK_ID d = Parse("dialog D\nwindow W { groupbox G { } }\n");
    ASSERT_NE(d, 0u) << ErrWin();
    const PK_ID g = Find(d, "W.G");
    auto& record = PartOf<YGroupboxRecord>(g);
    YPlainPart& p = record.aggreg.plain.plain;
    p.flags &= ~uint32_t{YPL_XAUTO | YPL_XLEFT | YPL_WIDTH | YPL_XRIGHT | YPL_YAUTO | YPL_YTOP |
                         YPL_HEIGHT | YPL_YBOTTOM};
    p.xleft = 5, p.width = 40, p.xright = 7, p.ytop = -2, p.height = 30, p.ybottom = 9;
    struct Case {
        int8_t anchor;
        const char* x;
        const char* y;
    } const cases[] = {
        {1, "  .xauto 1;\n  .xleft 5;\n  .width 40;\n",
         "  .yauto 1;\n  .ytop -2;\n  .height 30;\n"},
        {0, "  .xauto 0;\n  .xleft 5;\n  .xright 7;\n",
         "  .yauto 0;\n  .ytop -2;\n  .ybottom 9;\n"},
        {-1, "  .xauto -1;\n  .width 40;\n  .xright 7;\n",
         "  .yauto -1;\n  .height 30;\n  .ybottom 9;\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.anchor});
        p.xauto = p.yauto = c.anchor;
        EXPECT_EQ(PrintOne(g, 0), std::string("groupbox G\n{\n") + c.x + c.y + "}\n");
    }
    // The boolean values of the base parts, each by its own inherited bit.
    YObjectPart& base = record.aggreg.plain.operable.object.base;
    YOperablePart& operable = record.aggreg.plain.operable.operable;
    base.flags &= ~uint32_t{YOB_SENSITIVE | YOB_SENSITIVE_VALUE};
    operable.flags = (operable.flags & ~uint32_t{YOP_ACTIVE}) | YOP_ACTIVE_VALUE;
    p.flags = YPlainDefaults.flags & ~uint32_t{YPL_SIZERASTER};
    p.flags |= YPL_SIZERASTER_VALUE;
    EXPECT_EQ(PrintOne(g, 0),
              "groupbox G\n{\n  .sensitive false;\n  .active true;\n  .sizeraster true;\n}\n");
    base.flags = YOBJ_DEFAULT_FLAGS;
    operable.flags = YOperableDefaults.flags;
    p.flags = YPlainDefaults.flags;
}

// Images whose marks and anchoring cannot be right fail the load and leave nothing; a
// pending rule name, which lives in memory only, is forgotten.
TEST_F(VisPrintTest, DamagedVisibleImagesAreRefused) {
    const std::string bytes =
        DumpScript("dialog D\nwindow W { groupbox E { } groupbox G { groupbox K { } } }\n");
    const uint16_t gb = YCode('G', 'B');
    const size_t children =
        imageOffset(YAggregFields.data(), YAggregFields.size(), YPLAIN_IMAGE, "children");
    // E comes first; G is the group box whose image marks a child list.
    const size_t e = nthRecord(bytes, gb, 0);
    size_t g = std::string::npos;
    for (int n = 0; n < 3 && g == std::string::npos; ++n)
        if (size_t at = nthRecord(bytes, gb, n);
            at != std::string::npos && bytes[at + 10 + children])
            g = at;
    ASSERT_NE(e, std::string::npos);
    ASSERT_NE(g, std::string::npos);
    ASSERT_NE(e, g);
    const size_t xauto =
        imageOffset(YPlainFields.data(), YPlainFields.size(), YOPERABLE_IMAGE, "xauto");
    const size_t yauto =
        imageOffset(YPlainFields.data(), YPlainFields.size(), YOPERABLE_IMAGE, "yauto");
    struct Case {
        const char* what;
        size_t at; // in the file
        char value;
    } const cases[] = {
        {"a child list marked without its record", e + 10 + children, 1},
        {"a child list read without its mark", g + 10 + children, 0},
        {"x anchoring 2", e + 10 + xauto, 2},
        {"y anchoring -2", e + 10 + yauto, -2},
    };
    for (const Case& c : cases) {
        ASSERT_LT(c.at, bytes.size()) << c.what;
        ASSERT_NE(bytes[c.at], c.value) << c.what;
        std::string damaged = bytes;
        damaged[c.at] = c.value;
        ExpectRefused(damaged, c.what);
    }
    std::string pending = bytes;
    const size_t flags =
        imageOffset(YPlainFields.data(), YPlainFields.size(), YOPERABLE_IMAGE, "flags");
    pending[e + 10 + flags + 2] |= 0x02; // bit 17
    PK_ID d = Load(pending);
    ASSERT_NE(d, 0u) << ErrWin();
    const YPlainPart& p = PartOf<YGroupboxRecord>(Find(d, "W.E")).aggreg.plain.plain;
    EXPECT_EQ(p.flags & YPL_PENDINGRULE, 0u);
    EXPECT_EQ(p.pendingRule, nullptr);
}

TEST_F(VisPrintTest, EveryDamagedByteOfGroupBoxesLeavesNothing) {
    EveryDamageLeavesNothing(DumpScript("dialog D\nwindow W { .borderwidth 2; groupbox G { "
                                        ".vwidth 9; .hsb_arrows false; menubox P { } } }\n"
                                        "model groupbox M { groupbox Inner { } }\n"
                                        "window V { M I { } }\n"));
}

// A popup menu is its object's one extra child: printed as a child block, read back from
// the text and from binary files.
TEST_F(VisPrintTest, APopupMenuTravelsWithItsObject) {
    const char* script = "dialog D\nwindow W { groupbox G { menubox Pm { } } }\n";
    PK_ID d = Parse(script);
    ASSERT_NE(d, 0u) << ErrWin();
    EXPECT_NE(PartOf<YGroupboxRecord>(Find(d, "W.G")).aggreg.plain.plain.popupMenu, 0u);
    const std::string printed = Print(d);
    EXPECT_NE(printed.find("  child groupbox G\n  {\n    child menubox Pm\n    {\n    }\n  }\n"),
              std::string::npos)
        << printed;
    PK_ID again = Parse(printed, YPARSE_DIALOG, "u.dlg");
    ASSERT_NE(again, 0u) << ErrWin() << printed;
    EXPECT_EQ(Print(again), printed);
    Drop(again);
    ExpectRoundTrip(d, 1, "a file of one dialog");
    ExpectRoundTrip(Parse(script), 3, "a dump");
}

} // namespace
