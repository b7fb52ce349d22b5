// The shortcut of the duplicate-label check: a label just made can match no child when no
// other module knows its text and no module holds a link, and then the walk over the
// parent's children is left out. Random creates, renames and deletes compare every answer
// with the walk and with what the test itself knows the parents hold.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../inheritfix.h"

namespace {
constexpr int kIndexNames = 10;
constexpr int kIndexParents = 3;

class LabelIndexTest : public InheritTest {
  protected:
    // The answer of the full walk: 1 when no child of the parent matches the label.
    static int WalkFree(PK_ID parent, PK_ID label) {
        YChildSearch result;
        PK_ID found = YObjectFindChild(parent, label, 0, 0, 1, &result, 0, 0);
        return !found && !(result.flags & YCS_DONE);
    }
    static int CheckFree(PK_ID parent, PK_ID label) {
        return YObjectQuery(parent, YA_CheckChild, static_cast<intptr_t>(label)) != 0;
    }
    // The shortcut's answer for a label as the label check sees one it has just made.
    static bool Shortcut(PK_ID label) {
        PK_ID before = YChildSearchNewLabel(label);
        bool misses = YChildSearchMissesAll(label);
        YChildSearchNewLabel(before);
        return misses;
    }
    // Whether the log got a refusal of the label since `mark`.
    bool RefusedSince(size_t mark, const std::string& name) const {
        return Log().find("has another child or attribute with label " + name + ", ignored label",
                          mark) != std::string::npos;
    }
};

TEST_F(LabelIndexTest, RandomCreatesRenamesAndDeletesAgreeWithTheWalk) {
    std::vector<PK_ID> parents;
    char name[16];
    for (int k = 0; k < kIndexParents; ++k) {
        std::snprintf(name, sizeof name, "Parent%d", k);
        parents.push_back(Box(3, 0, name));
        ASSERT_NE(parents.back(), 0u) << TopError();
    }
    std::map<PK_ID, std::pair<PK_ID, std::string>> kids; // kid -> parent, label text
    auto taken = [&](PK_ID parent, const std::string& text, PK_ID except) {
        for (const auto& [kid, place] : kids)
            if (kid != except && place.first == parent && place.second == text) return true;
        return false;
    };
    std::mt19937 rng(2718);
    int fresh = 0;
    for (int step = 0; step < 2000; ++step) {
        SCOPED_TRACE(step);
        const int op = static_cast<int>(rng() % 10);
        const PK_ID parent = parents[rng() % kIndexParents];
        std::string text = "N" + std::to_string(rng() % kIndexNames);
        if (op == 0) text = "Fresh" + std::to_string(fresh++);
        const size_t mark = Log().size();
        if (op < 5 || kids.empty()) { // create
            bool refuse = taken(parent, text, 0);
            PK_ID kid = Button(3, 0, text.c_str(), parent);
            ASSERT_NE(kid, 0u) << TopError();
            ASSERT_EQ(RefusedSince(mark, text), refuse) << text;
            kids[kid] = {parent, refuse ? LabelText(kid) : text};
            if (!refuse) {
                ASSERT_EQ(LabelText(kid), text);
            }
        } else {
            auto at = kids.begin();
            std::advance(at, static_cast<long>(rng() % kids.size()));
            PK_ID kid = at->first;
            if (op < 8) { // rename
                bool refuse = taken(at->second.first, text, kid) && at->second.second != text;
                ASSERT_TRUE(Set(kid, YA_label, YValueStr(text.c_str()))) << TopError();
                ASSERT_EQ(RefusedSince(mark, text), refuse) << text;
                if (!refuse) at->second.second = text;
                ASSERT_EQ(LabelText(kid), at->second.second);
            } else { // delete
                ASSERT_EQ(YObjectDelete(kid, 0, 1, 0, 1), 1) << TopError();
                kids.erase(at);
            }
        }
        // A label made now: the shortcut leaves the walk out, and the walk finds nothing.
        bool made = false;
        PK_ID probe = YLabelDefine(mod_, ("Probe" + std::to_string(step)).c_str(), 0, 0, &made);
        ASSERT_TRUE(made);
        ASSERT_TRUE(Shortcut(probe));
        for (PK_ID p : parents) ASSERT_EQ(WalkFree(p, probe), 1);
        // Every label in play, under every parent: the check, the walk and the test agree.
        for (int n = 0; n < kIndexNames; ++n) {
            std::string t = "N" + std::to_string(n);
            PK_ID label = YLabelLookup(mod_, t.c_str());
            if (!label) continue;
            for (PK_ID p : parents) {
                int expected = taken(p, t, 0) ? 0 : 1;
                ASSERT_EQ(WalkFree(p, label), expected) << t;
                ASSERT_EQ(CheckFree(p, label), expected) << t;
            }
        }
    }
}

TEST_F(LabelIndexTest, TheShortcutYieldsToOtherModulesAndLinks) {
    PK_ID box = Box(3, 0, "Holder");
    ASSERT_NE(box, 0u) << TopError();
    bool made = false;
    PK_ID label = YLabelDefine(mod_, "Lonely", 0, 0, &made);
    ASSERT_TRUE(made);
    EXPECT_TRUE(Shortcut(label));
    EXPECT_FALSE(YChildSearchMissesAll(label)) << "only for the label named as new";
    // A link anywhere: its label query forwards and may raise, so the walk is made.
    PK_ID link = 0;
    void* record = MakeLink(&link);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(Shortcut(label));
    YObjectUnlock(link, record); // nothing holds it: destroyed
    ASSERT_FALSE(YObjectIsLive(link));
    EXPECT_TRUE(Shortcut(label));
    // Another module that knows the text: a child of it could match by text.
    PK_ID other = NewModule("Other");
    ASSERT_NE(other, 0u) << TopError();
    EXPECT_TRUE(Shortcut(label));
    ASSERT_NE(YLabelDefine(other, "Lonely", 0, 0), 0u);
    EXPECT_FALSE(Shortcut(label));
    EXPECT_EQ(WalkFree(box, label), 1);
}

TEST_F(LabelIndexTest, ARealDuplicateIsRefusedWithTheSameWords) {
    PK_ID box = Box(3, 0, "Holder");
    PK_ID first = Button(3, 0, "Twice", box);
    ASSERT_NE(first, 0u) << TopError();
    PK_ID second = Button(3, 0, "Twice", box);
    ASSERT_NE(second, 0u) << TopError();
    EXPECT_NE(
        Log().find("[W: Object 'testbox Mod.Holder' has another child or attribute with label "
                   "Twice, ignored label"),
        std::string::npos)
        << Log();
    EXPECT_NE(LabelOf(second), LabelOf(first));
    EXPECT_EQ(YLabelBoundCount(LabelOf(first)), 1) << "the binding was undone";
    // A rename onto the taken label is refused the same way and keeps the old label.
    PK_ID third = Button(3, 0, "Other", box);
    YValue out;
    ASSERT_EQ(Set(third, YA_label, YValueStr("Twice"), nullptr, &out), 1);
    EXPECT_FALSE(out.flags & YV_CHANGED);
    EXPECT_EQ(LabelText(third), "Other");
}
} // namespace
