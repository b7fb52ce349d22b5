// Menus in scripts and binary files: a dialog with a menu bar, cascades and popup menus prints
// its menu lines, reads back as the same text and travels through binary files unchanged;
// images of a menu item or separator with an unknown style, and a menu box whose entry list
// has lost its record, are refused and leave nothing.
#include <string>

#include "../bile_fixture.h"
#include "format/bile/bileobj.h"
#include "object/controls/menu.h"

namespace {

constexpr const char* kMenuDialog =
    "dialog D\ntext Open \"&Open\";\ntext File \"&File\";\n"
    "model menuitem Tick { .style 2; .active true; }\n"
    "window W {\n"
    "  menubox Bar { .title File; .options[opt_enable_tearoff] true;\n"
    "    menuitem O { .text Open; .defbutton true; .options[opt_use_widget] true; }\n"
    "    menusep S { .style 2; }\n"
    "    menubox More { menuitem R1 { .style 1; .active true; } menuitem R2 { .style 1; }\n"
    "      Tick T { } }\n"
    "  }\n"
    "  menubox Help { .helpmenu true; menuitem About { } }\n"
    "  groupbox G { menubox Pop { menuitem Cut { .sensitive false; } } }\n"
    "}\n";

constexpr const char* kMenusPrinted =
    "dialog D\n{\n  .xraster 0;\n  .yraster 0;\n}\ntext Open \"&Open\";\ntext File \"&File\";\n"
    "model menuitem Tick\n{\n  .active true;\n  .style 2;\n}\n"
    "window W\n{\n"
    "  child groupbox G\n  {\n    child menubox Pop\n    {\n"
    "      child menuitem Cut\n      {\n\t.sensitive false;\n      }\n    }\n  }\n"
    "  child menubox Bar\n  {\n    .title File;\n    .options[opt_enable_tearoff] true;\n"
    "    child menuitem O\n    {\n      .text Open;\n      .defbutton true;\n"
    "      .options[opt_use_widget] true;\n    }\n"
    "    child menusep S\n    {\n      .style 2;\n    }\n"
    "    child menubox More\n    {\n"
    "      child menuitem R1\n      {\n\t.active true;\n\t.style 1;\n      }\n"
    "      child menuitem R2\n      {\n\t.style 1;\n      }\n"
    "      child Tick T\n      {\n      }\n    }\n  }\n"
    "  child menubox Help\n  {\n    .helpmenu true;\n    child menuitem About\n    {\n    }\n"
    "  }\n}\n";

// The offset of the last record of a type (a default object of the class may come first).
size_t lastRecordAt(const std::string& bytes, uint16_t type) {
    auto word = [&](size_t o, int n) {
        uint32_t v = 0;
        for (int b = n - 1; b >= 0; --b) v = v << 8 | static_cast<uint8_t>(bytes[o + b]);
        return v;
    };
    size_t last = std::string::npos;
    for (size_t k = 130; k + 10 <= bytes.size(); k += 10 + word(k, 4))
        if (word(k + 8, 2) == type) last = k;
    return last;
}

using MenuPrintTest = BileFileTest;

TEST_F(MenuPrintTest, MenuBarsCascadesAndPopupsPrintAndReadAsTheSameText) {
    ExpectPrintReadsBack(kMenuDialog, kMenusPrinted);
}

TEST_F(MenuPrintTest, MenusTravelThroughBinaryFiles) {
    ExpectRoundTrip(Parse(kMenuDialog), 1, "a file of one dialog");
    ExpectRoundTrip(Parse(kMenuDialog), 3, "a dump");
}

TEST_F(MenuPrintTest, DamagedMenuImagesAreRefused) {
    const std::string bytes = DumpScript("dialog D\nwindow W { menubox Bar { menuitem I { "
                                         ".style 2; } menusep S { .style 1; } } }\n");
    const size_t item = lastRecordAt(bytes, YCode('M', 'I'));
    const size_t sep = lastRecordAt(bytes, YCode('M', 'S'));
    const size_t list = lastRecordAt(bytes, YTag('@', 'M'));
    ASSERT_TRUE(item != std::string::npos && sep != std::string::npos && list != std::string::npos);
    const size_t itemStyle = item + 10 + YOPERABLE_IMAGE + YMenuitemFields[1].fileOffset;
    const size_t sepStyle = sep + 10 + YOBJECT_IMAGE + YMenusepFields[1].fileOffset;
    ASSERT_EQ(static_cast<uint8_t>(bytes[itemStyle]), 2);
    ASSERT_EQ(static_cast<uint8_t>(bytes[sepStyle]), 1);
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    } const cases[] = {
        {"menu item style 3", itemStyle, 3},
        {"menu item style 255", itemStyle, 255},
        {"separator style 3", sepStyle, 3},
    };
    for (const Case& c : cases) {
        std::string damaged = bytes;
        damaged[c.at] = static_cast<char>(c.value);
        ExpectRefused(damaged, c.what);
        LoadLeavesNothing(damaged, c.what);
    }
    // The entry list without its record: the image still counts two entries.
    const uint32_t length =
        static_cast<uint8_t>(bytes[list]) | static_cast<uint8_t>(bytes[list + 1]) << 8;
    std::string cut = bytes;
    cut.erase(list, 10 + length);
    ExpectRefused(cut, "no '@M' record");
    LoadLeavesNothing(cut, "no '@M' record");
    PK_ID d = Load(bytes);
    ASSERT_NE(d, 0u) << ErrWin();
}

TEST_F(MenuPrintTest, EveryDamagedByteOfMenusLeavesNothing) {
    EveryDamageLeavesNothing(DumpScript("dialog D\ntext Go \"Go\";\nwindow W { menubox Bar { "
                                        ".title Go; menuitem I { .text Go; .style 1; } menusep S "
                                        "{ } menubox Sub { } } groupbox G { menubox P { } } }\n"));
}

} // namespace
