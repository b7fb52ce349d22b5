// Debugger sessions over the memory pair: stops, the command loop, stepping through nested
// rules; the output checked byte for byte.
#include <gtest/gtest.h>

#include "debugpair.h"
#include "rule/debug/debuglink.h"

namespace {
const std::string kNested = "dialog D\n"
                            "rule integer Inner(integer X input)\n{\n"
                            "    variable integer Y;\n    Y := X * 2;\n    return Y + 1;\n}\n"
                            "rule integer Outer()\n{\n"
                            "    variable integer Z;\n    Z := Inner(3);\n    Z := Z + 1;\n"
                            "    return Z;\n}\n";

class DebugSessionTest : public DebugPairTest {};

TEST_F(DebugSessionTest, StopsAtABreakpointAndSteps) {
    ASSERT_NE(Load(kNested), 0u) << ErrWin();
    long inner = 0;
    ASSERT_TRUE(YDebugParseRule("Inner", &inner));
    ASSERT_NE(YDebugAddBreakpoint(inner, 5, true, nullptr, 0), nullptr);
    Sent();
    Script("print X\nstep\nprint Y\nstep\nstep\nprint Z\ncontinue\n");
    EXPECT_EQ(Call("Outer"), "8");
    EXPECT_EQ(Sent(), ":16\n-m1.r1:       5     Y := (X * 2);\n:3\n->\n:8\n-3\n:3\n->\n"
                      ":16\n-m1.r1:       6     return (Y + 1);\n:3\n->\n:8\n-6\n:3\n->\n"
                      ":16\n-m1.r1:       7 }\n:20\n-D.Inner returning: 7\n:3\n->\n"
                      ":16\n-m1.r2:       6     Z := (Z + 1);\n:3\n->\n:8\n-7\n:3\n->\n");
    EXPECT_TRUE(exits_.empty());
}
} // namespace
