// The check of a tree from outside near the tree's end: offsets at, past or just before the
// last byte are refused, and a record or node that ends on the last byte is taken.
#include <gtest/gtest.h>

#include <vector>

#include "object/core/rulecode.h"
#include "object/core/slot.h"
#include "object/decl/rule.h"
#include "object/decl/ruletree.h"
#include "object/decl/treecheck.h"

namespace {

bool anyName(YRuleTreeName, uint8_t*, unsigned, void*) {
    return true;
}

void put16(std::vector<uint8_t>& b, unsigned at, unsigned v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// One local (index 0, no initialiser) at `decl` and a variable node naming `names` at `var`.
std::vector<uint8_t> localAndUse(unsigned length, unsigned decl, unsigned var, unsigned names) {
    std::vector<uint8_t> b(length);
    b[decl] = YN_LOCAL;
    b[decl + 1] = DT_integer;
    const PK_ID label = YIdMake(1, 7);
    for (unsigned k = 0; k < 4; ++k) b[decl + 10 + k] = static_cast<uint8_t>(label >> 8 * k);
    b[var] = YN_VAR;
    put16(b, var + 1, names);
    return b;
}

int check(std::vector<uint8_t> bytes, unsigned body, unsigned decl) {
    // An exact-size block, so a read past the tree shows under the address checker.
    std::vector<uint8_t> exact(bytes);
    YRuleTree tree{0,
                   static_cast<uint16_t>(body),
                   static_cast<uint16_t>(decl),
                   static_cast<uint16_t>(exact.size()),
                   static_cast<uint16_t>(exact.size()),
                   exact.data()};
    YRuleStrings strings{0, 0, nullptr};
    const YRuleTreeCheckArgs args{0, 1, false, anyName, nullptr};
    return YRuleTreeCheck(&tree, &strings, args);
}

TEST(TreeCheckTest, OffsetsAtTheTreesEnd) {
    const unsigned n = 1 + YRULE_DECL_SIZE + 3; // offset 0, the record at 1, a variable at 15
    struct Case {
        const char* what;
        unsigned length, decl, var, names, body, chain;
        int verdict;
    } cases[] = {
        {"variable last", n, 1, 15, 1, 15, 1, YRTC_SOUND},
        {"record last", n, 4, 1, 4, 1, 4, YRTC_SOUND},
        {"variable names past the end", n, 1, 15, 0xFFFF, 15, 1, YRTC_DAMAGED},
        {"variable names the length", n, 1, 15, n, 15, 1, YRTC_DAMAGED},
        {"variable names the last byte", n, 1, 15, n - 1, 15, 1, YRTC_DAMAGED},
        {"body is the last byte", n + 1, 1, 15, 1, n, 1, YRTC_DAMAGED},
        {"body is the length", n, 1, 15, 1, n, 1, YRTC_DAMAGED},
        {"body runs past the end", n, 1, 15, 1, n - 2, 1, YRTC_DAMAGED},
        {"chain runs past the end", n, 1, 15, 1, 15, n - YRULE_DECL_SIZE + 1, YRTC_DAMAGED},
        {"chain is the length", n, 1, 15, 1, 15, n, YRTC_DAMAGED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check(localAndUse(c.length, c.decl, c.var, c.names), c.body, c.chain), c.verdict)
            << c.what;
}

} // namespace
