// Images in scripts and binary files: their reference lines after `plain`'s, read back as the
// same text, binary images carried unchanged (their references counted), and images with
// unknown flag bits refused.
#include <string>
#include <vector>

#include "../bile_fixture.h"
#include "object/controls/image.h"

namespace {

// B names its picture by a string rather than a tile object. C sets nothing and is the one the
// forced print examines. P takes its picture from the model `Pic`.
constexpr const char* kImagesDialog =
    "dialog D\n"
    "tile Dots 16, 2, \"#.#.\", \".#.#\";\n"
    "color Ink \"RED\";\n"
    "model image Pic { .picture Dots; }\n"
    "window W {\n"
    "  image A { .text \"Open\"; .imagefgc Ink; .imagebgc Ink; .picture Dots; }\n"
    "  image B { .picture \"COMBO\"; }\n"
    "  image C { }\n"
    "  Pic P { .text \"From the model\"; }\n"
    "}\n";

class ImagePrintTest : public BileFileTest {
  protected:
    // Drops as many leading names as `plain` forces and keeps the rest as the image class's own
    // lines, four for W.C.
    static std::vector<std::string> OwnLines(PK_ID id) {
        std::vector<std::string> names = ForcedNames(id);
        names.erase(names.begin(), names.begin() + PlainForcedNames().size());
        return names;
    }
};

TEST_F(ImagePrintTest, PrintParsePrintAndBinaryGiveTheSameText) {
    ExpectPrintsAndTravels(kImagesDialog,
                           {"  child image A\n  {\n    .text \"Open\";\n    .imagefgc Ink;\n"
                            "    .imagebgc Ink;\n    .picture Dots;\n  }\n",
                            "  child image B\n  {\n    .picture \"COMBO\";\n  }\n",
                            "  child Pic P\n  {\n    .text \"From the model\";\n  }\n"});
}

TEST_F(ImagePrintTest, AForcedPrintWritesTheReferencesAfterPlain) {
    PK_ID d = Parse(kImagesDialog);
    ASSERT_NE(d, 0u) << ErrWin();
    EXPECT_EQ(OwnLines(Find(d, "W.C")),
              (std::vector<std::string>{"text", "imagefgc", "imagebgc", "picture"}));
}

TEST_F(ImagePrintTest, UnknownFlagsAreCorrupt) {
    const std::string bytes = DumpScript("dialog D\nwindow W { image I { .text \"x\"; } }\n");
    const size_t found = ImageAt(bytes, YCode('I', 'M'));
    ASSERT_NE(found, std::string::npos);
    std::string damaged = bytes;
    // ORs one bit into the byte just past the plain part; the byte's other bits keep their written
    // values.
    damaged[found + YPLAIN_IMAGE] = static_cast<char>(bytes[found + YPLAIN_IMAGE] | 0x10);
    ExpectRefused(damaged, "an unknown image flag");
    // The same bytes without the extra bit still load.
    EXPECT_NE(Load(bytes), 0u) << ErrWin();
}

TEST_F(ImagePrintTest, EveryDamagedByteOfImagesLeavesNothing) {
    EveryDamageLeavesNothing(DumpScript(kImagesDialog));
}

} // namespace
