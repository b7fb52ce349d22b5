// The child search for a label that was made just now: the children it can skip give the
// answer a walk over every child gives, and a link child is still asked.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "../labelfix.h"
#include "object/core/dispatch.h"

namespace {
class ChildSearchTest : public LabelTest {
  protected:
    using Outcome = std::tuple<PK_ID, int, uint32_t, std::vector<PK_ErrorCode>>;
    // Searches the parent's children for the label, marked as new or not.
    Outcome Search(PK_ID parent, PK_ID label, bool markNew) {
        ClearErrors();
        PK_ID before = markNew ? YChildSearchNewLabel(label) : 0;
        YChildSearch result;
        PK_ID found = YObjectFindChild(parent, label, 0, 0, 1, &result, 0, 0);
        if (markNew) YChildSearchNewLabel(before);
        return {found, result.matches, result.flags, Errors()};
    }
};

TEST_F(ChildSearchTest, ANewLabelGivesTheAnswerOfTheFullWalk) {
    PK_ID parent = Node(nullptr);
    for (const char* name : {"Alpha", "Beta", "Gamma"}) ASSERT_NE(Node(name, parent), 0u);
    PK_ID fresh = Label("Fresh");
    Outcome full = Search(parent, fresh, false);
    EXPECT_EQ(std::get<0>(full), 0u);
    EXPECT_EQ(Search(parent, fresh, true), full);
}

TEST_F(ChildSearchTest, ALinkChildIsAskedForANewLabelToo) {
    PK_ID parent = Node(nullptr);
    ASSERT_NE(Node("Alpha", parent), 0u);
    PK_ID link = Link(nullptr);
    int at = YPOS_APPEND;
    ASSERT_TRUE(YObjectAcceptChild(parent, link, &at, 0));
    PK_ID fresh = Label("Fresh");
    Outcome full = Search(parent, fresh, false);
    EXPECT_EQ(std::get<0>(full), 0u);
    EXPECT_TRUE(std::get<3>(full).empty()) << "a link answers its own label";
    EXPECT_EQ(Search(parent, fresh, true), full);
    at = YPOS_REMOVE;
    ASSERT_TRUE(YObjectAcceptChild(parent, link, &at, 0));
}
} // namespace
