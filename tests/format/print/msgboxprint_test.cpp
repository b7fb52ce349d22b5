// Message boxes in scripts and binary files: the texts, each slot set of its own, then the
// default, the icon and the flags, read back as the same text and carried through binary files;
// an image with a slot, icon or default outside its values is refused and leaves nothing.
#include <string>

#include "../bile_fixture.h"
#include "object/windows/messagebox.h"

namespace {

// The model fills all three slots, the default, the icon and the reliable flag. A changes only
// slot 3 and adds sysmodal. B comes straight from the class with one slot. The prints therefore
// hold both inherited and own values.
constexpr const char* kBoxDialog = "dialog D\n"
                                   "text Q \"Save the changes?\";\n"
                                   "model messagebox Ask {\n"
                                   "  .title \"Editor\"; .text Q;\n"
                                   "  .button[1] button_yes; .button[2] button_no;\n"
                                   "  .button[3] button_cancel; .defbutton 2;\n"
                                   "  .icon icon_query; .reliable true;\n"
                                   "}\n"
                                   "Ask A { .button[3] nobutton; .sysmodal true; }\n"
                                   "messagebox B { .button[2] button_cancel; }\n";

using MsgboxPrintTest = BileFileTest;

TEST_F(MsgboxPrintTest, PrintParsePrintAndBinaryGiveTheSameText) {
    // The model's block is matched in two pieces around its title line. Its .text is printed
    // before .title, although the script sets them the other way round. A and B print only the
    // lines they set.
    ExpectPrintsAndTravels(kBoxDialog,
                           {"model messagebox Ask\n{\n  .text Q;\n  .title ",
                            "  .button[1] button_yes;\n  .button[2] button_no;\n"
                            "  .button[3] button_cancel;\n  .defbutton 2;\n  .icon icon_query;\n"
                            "  .reliable true;\n}\n",
                            "Ask A\n{\n  .button[3] nobutton;\n  .sysmodal true;\n}\n",
                            "messagebox B\n{\n  .button[2] button_cancel;\n}\n"});
}

TEST_F(MsgboxPrintTest, AForcedPrintWritesEveryLineInItsPlace) {
    PK_ID d = Parse(kBoxDialog);
    ASSERT_NE(d, 0u) << ErrWin();
    std::vector<std::string> names = ForcedNames(Find(d, "B"));
    const std::vector<std::string> own = {"text",      "title",     "button[1]",
                                          "button[2]", "button[3]", "defbutton",
                                          "icon",      "reliable",  "sysmodal"};
    // A forced print lists the base classes' lines first. This guard keeps the erase below from
    // running past the start, and the last nine names must be the box's own, in this order.
    ASSERT_GE(names.size(), own.size());
    names.erase(names.begin(), names.end() - static_cast<long>(own.size()));
    EXPECT_EQ(names, own);
}

// The part's image after `object`'s: the default slot at 12, the icon at 13, the slots at 15,
// 17 and 19.
TEST_F(MsgboxPrintTest, ImagesOutsideTheValuesAreRefused) {
    PK_ID parsed = Parse("dialog D\nmessagebox B { .button[2] button_cancel; .icon icon_hand; }\n");
    ASSERT_NE(parsed, 0u) << ErrWin();
    const std::string bytes = Dump(parsed, 1);
    // B's id is taken from the live dialog before the drop. From then on the checks read only the
    // copied bytes.
    const size_t box = imageOfObject(bytes, Find(parsed, "B"));
    Drop(parsed);
    ASSERT_NE(box, std::string::npos);
    const size_t part = box + YOBJECT_IMAGE;
    EXPECT_EQ(fieldInImage(&YMessageboxClassRec, "icon"), YOBJECT_IMAGE + 13);
    // B sets no default, so this byte holds 1. Slots are two bytes each, low byte first, which
    // puts slot 3's high byte at 20.
    EXPECT_EQ(static_cast<uint8_t>(bytes[part + 12]), 1) << "the default slot";
    EXPECT_EQ(static_cast<uint8_t>(bytes[part + 13]), YEN_icon_hand) << "the icon's low byte";
    EXPECT_EQ(static_cast<uint8_t>(bytes[part + 17]), YEN_button_cancel) << "slot 2's low byte";
    // Each case puts its value at its offset in a copy of the file and expects that file to be
    // refused.
    ExpectEachRefused(bytes, {
                                 {"slot 1 at 29", part + 15, 29},
                                 {"slot 2 at 38", part + 17, 38},
                                 {"slot 3 high byte", part + 20, 1},
                                 {"icon 9", part + 13, 9},
                                 {"icon 19", part + 13, 19},
                                 {"default slot 0", part + 12, 0},
                                 {"default slot 4", part + 12, 4},
                                 {"an unknown flag", part + 1, 0x08},
                             });
}

TEST_F(MsgboxPrintTest, EveryDamagedByteOfBoxesLeavesNothing) {
    // Every byte of the dumped box dialog is damaged in turn, and no damaged load may leave
    // objects behind.
    EveryDamageLeavesNothing(DumpScript(kBoxDialog));
}

} // namespace
