// The statement tree writers: node sizes, the first offset, "-5", raw bytes, the string
// pool, reserved room, roots, the size limits and running out of memory.
#include <string>

#include "rulefix.h"

namespace {
class TreeTest : public RuleTest {};

// Returns the node's offset in the tree, or 0 when the node is refused.
uint16_t Add(PK_ID rule, const YRuleNode& node) {
    return YRuleTreeAddNode(rule, node);
}

TEST_F(TreeTest, NodesArePackedBackToBackFromOffsetOne) {
    PK_ID rule = EventRule();
    struct Case {
        YRuleNode node;
        unsigned size;
    };
    const Case cases[] = {
        {YRuleNodeConst(DT_integer, 7), 6},
        {YRuleNodeMake(YN_THIS, {}), 1},
        {YRuleNodeMake(YN_ATTR, {6, 7}), 5},
        {YRuleNodeMake(YN_IDXUATTR, {3, 7, 1}), 7},
        {YRuleNodeMake(YN_BINARY, {73, 1, 1}), 6},
        {YRuleNodeMake(YN_BUILTIN, {2, 5, 1, 1}), 19},
        {YRuleNodeMake(YN_CALL, {1, 2, 1}), 20},
        {YRuleNodeMake(YN_NCHILD, {2, 0x10005, 3}), 9},
        {YRuleNodeMake(YN_FOR, {0, 1, 1, 1, 0, 0}), 13},
        {YRuleNodeMake(YN_SQL, {0, 1, 0, 1}), 9},
        {YRuleNodeMake(YN_METHOD, {1, 2, 8, 1}), 24},
        {YRuleNodeMake(YN_CLIPBOARD, {}), 1},
    };
    // Offsets start at 1, and each node follows the previous one, so the constant sits at 1, THIS
    // at 7, the attribute node at 8, and so on.
    unsigned expected = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.node.bytes[0]));
        EXPECT_EQ(YRuleNodeSize(c.node.bytes[0]), c.size);
        EXPECT_EQ(Add(rule, c.node), expected);
        expected += c.size;
    }
    EXPECT_EQ(Part(rule)->tree.length, expected);
    // Fields read back in layout order.
    const YRuleTree* tree = &Part(rule)->tree;
    // The method node is second to last: 1 plus the twelve sizes gives 121, and taking away the
    // clipboard's 1 byte and the method's own 24 leaves offset 96.
    uint16_t method = static_cast<uint16_t>(expected - 1 - 24);
    EXPECT_EQ(YRuleNodeField(tree, method, 0), 1u);
    EXPECT_EQ(YRuleNodeField(tree, method, 1), 2u);
    EXPECT_EQ(YRuleNodeField(tree, method, 2), 8u);
    // The NCHILD node starts after the seven nodes before it, at 1+6+1+5+7+6+19+20 = 65; its field
    // 1 keeps all of 0x10005, which is wider than 16 bits.
    EXPECT_EQ(YRuleNodeField(tree, 1 + 6 + 1 + 5 + 7 + 6 + 19 + 20, 1), 0x10005u);
    uint8_t copy[YRULE_NODE_MAX];
    // The copy's first byte is the kind, and byte 2 holds the constant's value 7.
    YRuleTreeNode(rule, 1, copy);
    EXPECT_EQ(copy[0], YN_CONST);
    EXPECT_EQ(copy[2], 7);
}

TEST_F(TreeTest, RefusedKindsHaveNoLayout) {
    for (unsigned kind : {0u, 7u, 8u, 32u, 33u, 42u, 255u})
        EXPECT_EQ(YRuleNodeSize(static_cast<uint8_t>(kind)), 0u) << kind;
}

TEST_F(TreeTest, MinusFiveIsOneConstantAndMinusXAUnaryNode) {
    PK_ID rule = EventRule();
    uint16_t five = Add(rule, YRuleNodeConst(DT_integer, 5));
    // A unary minus on an integer constant returns the constant's own offset with the value
    // negated in place, so the tree keeps length 1 + 6 = 7.
    EXPECT_EQ(Add(rule, YRuleNodeMake(YN_UNARY, {YOP_MINUS, five})), five);
    EXPECT_EQ(static_cast<int32_t>(YRuleNodeField(&Part(rule)->tree, five, 1)), -5);
    EXPECT_EQ(Part(rule)->tree.length, 7u) << "nothing appended";

    uint16_t x = Add(rule, YRuleNodeMake(YN_VAR, {0}));
    uint16_t minusX = Add(rule, YRuleNodeMake(YN_UNARY, {YOP_MINUS, x}));
    // A unary minus on a variable is appended as its own node, right after the 3-byte variable
    // node.
    EXPECT_EQ(minusX, x + 3);
    uint16_t flag = Add(rule, YRuleNodeConst(DT_boolean, 1));
    EXPECT_GT(Add(rule, YRuleNodeMake(YN_UNARY, {YOP_NOT, flag})), flag) << "not is kept";
    // The smallest integer negates without overflow.
    uint16_t min = Add(rule, YRuleNodeConst(DT_integer, 0x80000000u));
    // Negating 0x80000000 gives 0x80000000 again, so the folded constant keeps the same bits.
    EXPECT_EQ(Add(rule, YRuleNodeMake(YN_UNARY, {YOP_MINUS, min})), min);
    EXPECT_EQ(YRuleNodeField(&Part(rule)->tree, min, 1), 0x80000000u);
}

TEST_F(TreeTest, BytesStringsAndReservedRoom) {
    PK_ID rule = EventRule();
    // Five bytes ("note" and its terminator) stored at offset 1 put the next node at 6.
    EXPECT_EQ(YRuleTreeAddBytes(rule, "note", 5), 1u);
    EXPECT_EQ(Add(rule, YRuleNodeMake(YN_THIS, {})), 6u);

    EXPECT_EQ(YRuleTreeAddString(rule, "select a", 8), 1u);
    // The string pool also starts at offset 1 and keeps byte 0 zero: "select a" takes 8 bytes plus
    // a terminator, so "b" lands at 10.
    EXPECT_EQ(YRuleTreeAddString(rule, "b", 1), 10u);
    const YRuleStrings& pool = Part(rule)->strings;
    EXPECT_STREQ(pool.bytes + 1, "select a");
    EXPECT_STREQ(pool.bytes + 10, "b");
    EXPECT_EQ(pool.bytes[0], 0);
    EXPECT_GE(pool.capacity, 257u);

    EXPECT_EQ(YRuleTreeReserve(rule, 0), 1);
    uint16_t length = Part(rule)->tree.length;
    // Reserving does not move the length, but the capacity grows to at least 900 beyond it.
    ASSERT_EQ(YRuleTreeReserve(rule, 100), 1);
    EXPECT_EQ(Part(rule)->tree.length, length);
    EXPECT_GE(Part(rule)->tree.capacity, length + 900u);
}

TEST_F(TreeTest, NamedRulesTakeNoPrecondition) {
    PK_ID event = EventRule();
    PK_ID named = NamedRule("Check");
    for (PK_ID rule : {event, named}) {
        uint16_t pre = Add(rule, YRuleNodeConst(DT_boolean, 1));
        uint16_t body = Add(rule, YRuleNodeMake(YN_RETURN, {0, 0}));
        // Roots with a precondition are accepted for the event rule, while the named rule returns
        // 0 and keeps pre at 0; the body is stored for both.
        EXPECT_EQ(YRuleTreeSetRoots(rule, 3, pre, body), rule == event ? 1 : 0);
        EXPECT_EQ(Part(rule)->tree.pre, rule == event ? pre : 0);
        EXPECT_EQ(Part(rule)->tree.body, body);
    }
    EXPECT_EQ(YRuleTreeSetRoots(named, 2, 0, 0), 1) << "an empty body on a fresh tree";
    EXPECT_EQ(YRuleTreeSetRoots(EventRule(), 3, 0, 0), 1);
}

// A rule that outgrows the tree fails like any other store: the parser reports it, the
// process goes on, and what was stored stays.
TEST_F(TreeTest, AFullTreeRefusesTheNodeWithoutEndingTheProcess) {
    PK_ID rule = EventRule();
    uint16_t last = 0;
    unsigned stored = 0;
    for (;;) {
        // Each FOR node is 13 bytes and names the one before it, and the loop stops at the first
        // refusal.
        uint16_t at = Add(rule, YRuleNodeMake(YN_FOR, {last, 0, 0, 0, 0, 0}));
        if (!at) break;
        last = at;
        ++stored;
    }
    EXPECT_EQ(TopError(), Err(YE_CantExtend));
    unsigned length = Part(rule)->tree.length;
    EXPECT_LE(length, YRULE_TREE_MAX);
    EXPECT_GT(length + 13, YRULE_TREE_MAX) << "the tree filled up to its limit";
    // Only FOR nodes were stored, starting at offset 1, so the length fixes their count. A 1-byte
    // THIS node still fits and lands at the old length.
    EXPECT_EQ(stored, (length - 1) / 13);
    EXPECT_LE(Part(rule)->tree.capacity, YRULE_TREE_MAX);
    EXPECT_EQ(Add(rule, YRuleNodeMake(YN_THIS, {})), length) << "a smaller node still fits";
    EXPECT_EQ(YRuleTreeReserve(rule, 100), 0);
    EXPECT_EQ(YRuleTreeReserve(rule, 0x10000), 0);
    EXPECT_EQ(YRuleTreeAddBytes(rule, "xxxxxxxxxxxxxxxxxxxxxx", 20), 0);
    // A full tree still takes new roots that point at nodes already stored.
    EXPECT_EQ(YRuleTreeSetRoots(rule, 2, 0, last), 1);
}

// Offsets into the pool are 16 bits: a pool that would pass them is refused.
TEST_F(TreeTest, AFullStringPoolRefusesTheString) {
    PK_ID rule = EventRule();
    std::string text(10000, 's');
    unsigned stored = 0;
    while (YRuleTreeAddString(rule, text.c_str(), static_cast<unsigned>(text.size()))) ++stored;
    // Each string takes 10000 bytes plus a terminator; six fill offsets 1 to 60006, and a seventh
    // would reach 70008, past 16 bits.
    EXPECT_EQ(stored, 6u);
    EXPECT_EQ(TopError(), Err(YE_CantExtend));
    EXPECT_EQ(YRuleTreeAddString(rule, "tail", 4), 60007u) << "a short one fits";
    EXPECT_EQ(Part(rule)->strings.capacity, 60007u + 256);
}

TEST_F(TreeTest, OutOfMemoryLeavesTheTreeAsItWas) {
    PK_ID rule = EventRule();
    // 42 six-byte constants from offset 1 end at 253, so the 13-byte FOR node goes past 257 and
    // forces the allocation that is made to fail.
    for (int k = 0; k < 42; ++k) Add(rule, YRuleNodeConst(DT_integer, 1)); // 253 of 257
    YRuleTree before = Part(rule)->tree;
    EveryAllocationFails(
        [&] {
            return Add(rule, YRuleNodeMake(YN_FOR, {0, 0, 0, 0, 0, 0})) != 0;
        },
        [&] {
            EXPECT_EQ(Part(rule)->tree.length, before.length);
            EXPECT_EQ(Part(rule)->tree.capacity, before.capacity);
        });
    YRuleStrings pool = Part(rule)->strings;
    EveryAllocationFails([&] { return YRuleTreeAddString(rule, "sql", 3) != 0; },
                         [&] { EXPECT_EQ(Part(rule)->strings.length, pool.length); });
}

TEST_F(TreeTest, PointerConstantsAndDeadObjectsAreRefused) {
    PK_ID rule = EventRule();
    for (PK_Type type : {PK_Type{DT_string}, PK_Type{DT_pointer}, PK_Type{DT_deferred}}) {
        // The stack is cleared for each type so that TopError shows this add's refusal.
        YErrorStackClear();
        EXPECT_EQ(Add(rule, YRuleNodeConst(type, 0)), 0u);
        EXPECT_EQ(TopError(), Err(YE_BadType));
    }
    PK_ID gone = Owner();
    YObjectDelete(gone, 0, 1, 0, 1);
    // An instance constant naming a deleted object is refused, and the tree stays at length 0
    // because nothing was stored before.
    EXPECT_EQ(Add(rule, YRuleNodeConst(DT_instance, gone)), 0u);
    EXPECT_EQ(TopError(), Err(YE_InvObjID));
    EXPECT_EQ(Part(rule)->tree.length, 0u);
}
} // namespace
