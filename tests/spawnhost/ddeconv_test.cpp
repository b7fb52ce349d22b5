// The DDE client's conversation table and the storing of text values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/dde/ddeconv.h"

namespace {

// Turns a small integer into a dde_wnd so tests can name conversations by number. These are not
// real windows.
dde_wnd W(uintptr_t n) {
    return reinterpret_cast<dde_wnd>(n);
}

// Every test starts and ends with an empty table. TearDown also clears dde_trace_hook, so one
// test's trace callback never outlives it.
class ConvTable : public ::testing::Test {
  protected:
    void SetUp() override { ResetConvTable(); }
    void TearDown() override {
        ResetConvTable();
        dde_trace_hook = nullptr;
    }
};

// The table holds eight conversations. The ninth AddConv returns 0 and leaves no trace in the
// count or in lookups.
TEST_F(ConvTable, NinthConversationIsNotAdded) {
    for (uintptr_t i = 1; i <= 8; i++) EXPECT_EQ(1, AddConv(W(i), W(100 + i), "app", "top"));
    EXPECT_EQ(0, AddConv(W(9), W(109), "app", "top"));
    EXPECT_EQ(8, ConvCount());
    EXPECT_EQ(nullptr, FindConv(W(9)));
}

TEST_F(ConvTable, RemoveKeepsOrderAndIterates) {
    AddConv(W(1), W(11), "A", "T");
    AddConv(W(2), W(12), "B", "T");
    AddConv(W(3), W(13), "C", "T");
    // A second removal of the same pair returns 0. NextConv(nullptr) then walks the remaining
    // conversations in insertion order and ends with nullptr.
    EXPECT_EQ(1, RemoveConv(W(2), W(12)));
    EXPECT_EQ(0, RemoveConv(W(2), W(12)));
    EXPECT_EQ(W(1), NextConv(nullptr));
    EXPECT_EQ(W(3), NextConv(W(1)));
    EXPECT_EQ(nullptr, NextConv(W(3)));
    // Name lookup ignores case. GetConvNames returns 0 on success and nonzero for an unknown
    // window.
    EXPECT_EQ(W(3), FindConvByName("c", "t"));
    EXPECT_EQ(nullptr, FindConvByName("B", "T"));
    char app[kDdeNameSize], topic[kDdeNameSize];
    EXPECT_EQ(0, GetConvNames(W(3), app, topic));
    EXPECT_STREQ("C", app);
    EXPECT_NE(0, GetConvNames(W(2), app, topic));
}

TEST_F(ConvTable, NamesAreCutTo31) {
    std::string longname(40, 'n');
    AddConv(W(1), W(2), longname.c_str(), "t");
    EXPECT_EQ(31u, std::string(FindConv(W(1))->application).size());
}

TEST_F(ConvTable, PendingAndTerminating) {
    // An unknown conversation reports DDE_NONE and counts as terminating (1), so callers treat it
    // as already going away.
    EXPECT_EQ(DDE_NONE, GetConvPendingAck(W(5)));
    EXPECT_EQ(1, IsConvTerminating(W(5), W(6)));
    AddConv(W(5), W(6), "a", "t");
    EXPECT_FALSE(IsConvBusy(W(5)));
    SetConvPendingAck(W(5), DDE_REQUEST, DDE_BUSY);
    EXPECT_TRUE(IsConvBusy(W(5)));
    EXPECT_EQ(DDE_REQUEST, GetConvPendingAck(W(5)));
    EXPECT_EQ(0, IsConvTerminating(W(5), W(6)));
    SetConvTerminating(W(5), W(6));
    EXPECT_EQ(1, IsConvTerminating(W(5), W(6)));
}

TEST_F(ConvTable, ItemsAndValues) {
    AddConv(W(1), W(2), "a", "t");
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(1, AddConvItem(W(1), ("item" + std::to_string(i)).c_str()));
    // Each conversation holds five items. The sixth is refused, and setting a value on it also
    // fails.
    EXPECT_EQ(0, AddConvItem(W(1), "sixth"));
    EXPECT_FALSE(HasConvItem(W(1), "sixth"));
    EXPECT_EQ(0, SetConvItemValue(W(1), "sixth", "v", 1));
    char buf[300];
    EXPECT_EQ(0, GetConvItemValue(W(1), "item0", buf, sizeof buf)); // no value yet

    std::string v300(300, 'v');
    // Item names ignore case, and a 300-character value is stored cut to 256.
    EXPECT_EQ(1, SetConvItemValue(W(1), "ITEM0", v300.c_str(), v300.size()));
    EXPECT_EQ(1, GetConvItemValue(W(1), "item0", buf, sizeof buf));
    EXPECT_EQ(256u, std::string(buf).size());

    // The stored value stops at the CR, giving "abc". A 3-byte buffer then receives "ab" plus its
    // NUL. A zero size or null buffer still returns 1 without writing.
    EXPECT_EQ(1, SetConvItemValue(W(1), "item1", "abc\r\ndef", 8));
    EXPECT_EQ(1, GetConvItemValue(W(1), "item1", buf, 3));
    EXPECT_STREQ("ab", buf);
    EXPECT_EQ(1, GetConvItemValue(W(1), "item1", buf, 0));
    EXPECT_EQ(1, GetConvItemValue(W(1), "item1", nullptr, 10));

    // Re-adding an existing item returns 1 but drops its value. After item0 is removed, the fifth
    // slot is free again for "new".
    EXPECT_EQ(1, AddConvItem(W(1), "item1")); // existing item loses its value
    EXPECT_EQ(0, GetConvItemValue(W(1), "item1", buf, sizeof buf));
    RemoveConvItem(W(1), "item0");
    EXPECT_FALSE(HasConvItem(W(1), "item0"));
    EXPECT_EQ(1, AddConvItem(W(1), "new"));
}

TEST_F(ConvTable, ValueLength) {
    // The length stops at the first CR or NUL, at the given byte count, or at 256, whichever comes
    // first.
    EXPECT_EQ(3u, dde_value_length("abc\rdef", 7));
    EXPECT_EQ(2u, dde_value_length("ab\0c", 4));
    EXPECT_EQ(4u, dde_value_length("abcdef", 4)); // end of the block's data
    std::string big(400, 'x');
    EXPECT_EQ(256u, dde_value_length(big.c_str(), big.size()));
}

TEST_F(ConvTable, TraceLines) {
    // The hook is a captureless lambda, so it can only reach a static vector. AddConv itself
    // writes no trace line, which is why only three are expected.
    static std::vector<std::string> lines;
    lines.clear();
    dde_trace_hook = [](const char* t) { lines.push_back(t); };
    AddConv(W(0x10), W(0x20), "a", "t");
    SetConvPendingAck(W(0x10), DDE_EXECUTE, DDE_BUSY);
    RemoveConv(W(0x10), W(0x20));
    RemoveConv(W(0x10), W(0x20));
    ASSERT_EQ(3u, lines.size());
    // Window values are printed in hex without a prefix, so 0x10 appears as "10".
    EXPECT_EQ("DDE SetConvPendingAck(10/20) ePendingAck=EXECUTE, eAck=BUSY", lines[0]);
    EXPECT_EQ("DDE RemoveConv(10/20) nConvCount=0", lines[1]);
    EXPECT_EQ("DDE RemoveConv(10/20) conv not found", lines[2]);
    EXPECT_STREQ("???", dde_ack_name(7));
}

} // namespace
