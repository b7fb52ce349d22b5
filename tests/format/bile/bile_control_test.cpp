// Controls printed and in binary dialog files: the attribute lines and the child block, which
// read back as the same text; the identifiers travel as their own records and the child as an
// object of its own; a mode outside the three, unknown flag bits, a container mark or a
// missing identifier record are refused, and no damaged or cut byte leaves anything behind.
#include <string>

#include "../bile_fixture.h"
#include "object/controls/control.h"

namespace {

const char* const kControls = "dialog D\n"
                              "model control Base\n{\n"
                              "  .mode mode_server;\n"
                              "  .uuid \"cccc-1\";\n"
                              "  .interfaceid \"iiii-1\";\n"
                              "  statictext Face\n  {\n  }\n"
                              "}\n"
                              "control C\n{\n"
                              "  .mode mode_client;\n"
                              "  .name \"Lib.C\";\n"
                              "  .connect true;\n"
                              "  edittext E\n  {\n  }\n"
                              "}\n"
                              "Base I\n{\n"
                              "  .uuid \"own\";\n"
                              "}\n";

class BileControlTest : public BileFileTest {};

TEST_F(BileControlTest, ControlsPrintReadBackAndTravel) {
    ExpectPrintsAndTravels(kControls, {"  .mode mode_client;\n", "  .name \"Lib.C\";\n",
                                       "  .connect true;\n", "  child edittext E\n",
                                       "  .interfaceid \"iiii-1\";\n", "  .uuid \"own\";\n"});
}

TEST_F(BileControlTest, CorruptImagesAreRefused) {
    PK_ID dialog = Parse(kControls);
    ASSERT_NE(dialog, 0u) << ErrWin();
    const PK_ID c = Find(dialog, "C");
    const std::string bytes = Dump(dialog, 1);
    Drop(dialog);
    const size_t image = imageOfObject(bytes, c);
    ASSERT_NE(image, std::string::npos);
    auto at = [&](const char* field) {
        return image + fieldInImage(&YControlClassRec, field, &YControlClassRec);
    };
    ExpectEachRefused(bytes, {
                                 {"a mode of 433", at("mode"), 0xB1},
                                 {"a mode of 429", at("mode"), 0xAD},
                                 {"an unknown flag", at("flags") + 1, 0x02},
                                 {"a container mark", at("container"), 0x01},
                                 {"a marked uuid without its record", at("uuid"), 0x01},
                             });
    EveryDamageLeavesNothing(bytes);
}

} // namespace
