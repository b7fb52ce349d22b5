// Rules in binary dialog files: a small dialog with an event rule and a named rule is pinned
// by a golden file and reads back as it was written; damaged trees, event lists and flag
// blocks are refused, and no damaged byte, cut or failing allocation leaves anything behind.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../bile_fixture.h"
#include "file/alloc.h"
#include "object/core/rulecode.h"
#include "object/core/slot.h"
#include "object/core/userdata.h"
#include "object/decl/rule.h"
#include "rule/rule.h"

namespace {

// An event rule on a key with an accelerator and on a user attribute's change, and a named
// rule with parameters, locals and embedded SQL; both name objects of the dialog.
constexpr const char* kDialog = R"(dialog G
accelerator Enter 'E';
variable integer Count := 0;
window W
{
    integer N := 0;
    pushbutton Ok
    {
    }
    on key Enter, .N changed, extevent "go" before
    {
        variable integer K := -1;
        Count := Count + this.N[K] * K;
        if W.Ok.visible then
            print "done";
        endif
    }
    rule integer Sum(integer A input, integer B)
    {
        variable integer Total := A + B;
        exec sql select a into :(Total) from t where b = $(A);
        return Total;
    }
}
)";

// Where the parts of a rule lie in the golden file: its image's rule part, its tree's bytes,
// and the nodes of its tree by kind (reached from the roots and the locals' initialisers).
struct RulePlaces {
    size_t part = 0; // the rule part of the image
    size_t tree = 0; // the first byte of the tree (offset 0)
    uint16_t body = 0, decl = 0;
    std::vector<std::pair<uint8_t, uint16_t>> nodes; // kind, offset
    uint16_t nodeOf(uint8_t kind) const {
        for (const auto& [k, at] : nodes)
            if (k == kind) return at;
        return 0;
    }
};

class BileRuleTest : public BileFileTest {
  protected:
    std::string GoldenBytes() { return DumpScript(kDialog); }

    // The nodes of a rule's tree by kind, in walk order.
    static std::vector<std::pair<uint8_t, uint16_t>> nodesOf(const YRuleTree& t) {
        std::vector<std::pair<uint8_t, uint16_t>> nodes;
        std::vector<uint16_t> stack{t.pre, t.body};
        YRuleDecl d;
        for (uint16_t at = t.decl; at && YRuleDeclAt(&t, at, &d); at = d.next)
            stack.push_back(d.init);
        while (!stack.empty()) {
            const uint16_t at = stack.back();
            stack.pop_back();
            if (!at) continue;
            const uint8_t kind = t.bytes[at];
            nodes.emplace_back(kind, at);
            const char* fields = YRuleNodeLayouts[kind].fields;
            for (unsigned k = 0; fields[k]; ++k)
                if (fields[k] == 'n')
                    stack.push_back(static_cast<uint16_t>(YRuleNodeField(&t, at, k)));
        }
        return nodes;
    }

    // The golden bytes, and the places of its event rule (0) and its named rule (1).
    std::string GoldenWithPlaces(RulePlaces (&places)[2]) {
        PK_ID dialog = Parse(kDialog);
        EXPECT_NE(dialog, 0u) << ErrWin();
        const char* names[] = {nullptr, "W.Sum"};
        for (int k = 0; k < 2; ++k) {
            PK_ID rule = names[k] ? Find(dialog, names[k]) : 0;
            if (!names[k]) { // the one event rule of the window
                const PK_ID window = Find(dialog, "W");
                auto* w = static_cast<YUserdataObject*>(YObjectLock(window));
                rule = w->userdata.rules.count == 1 ? w->userdata.rules.data[0] : 0;
                YObjectUnlock(window, w);
            }
            auto* r = YRuleOf(YObjectLock(rule));
            EXPECT_NE(r, nullptr) << k;
            places[k].body = r->rule.tree.body;
            places[k].decl = r->rule.tree.decl;
            places[k].nodes = nodesOf(r->rule.tree);
            YObjectUnlock(rule, r);
        }
        const std::string bytes = Dump(dialog);
        Drop(dialog);
        const std::vector<size_t> images = recordsOf(bytes, YCode('R', 'U'));
        const std::vector<size_t> trees = recordsOf(bytes, YCode(',', 'T'));
        EXPECT_EQ(images.size(), 2u);
        EXPECT_EQ(trees.size(), 2u);
        for (int k = 0; k < 2 && images.size() == 2 && trees.size() == 2; ++k) {
            places[k].part = images[k] + 10 + 24 + 8; // record header, thing, resrc
            places[k].tree = trees[k] + 10;
        }
        return bytes;
    }

    // The offsets of the headers of every record of a type.
    static std::vector<size_t> recordsOf(const std::string& bytes, uint16_t type) {
        std::vector<size_t> found;
        auto word = [&](size_t at, int n) {
            uint32_t v = 0;
            for (int k = n - 1; k >= 0; --k) v = v << 8 | static_cast<uint8_t>(bytes[at + k]);
            return v;
        };
        for (size_t at = 130; at + 10 <= bytes.size(); at += 10 + word(at, 4))
            if (word(at + 8, 2) == type) found.push_back(at);
        return found;
    }
};

TEST_F(BileRuleTest, TheSmallDialogWritesTheGoldenBytes) {
    const std::string path = DataPath("../golden/rules.bin");
    // With PK_WRITE_GOLDEN set the file is written anew (after a deliberate format change).
    if (std::getenv("PK_WRITE_GOLDEN")) std::ofstream(path, std::ios::binary) << GoldenBytes();
    const std::string golden = readFile(path);
    ASSERT_FALSE(golden.empty());
    EXPECT_TRUE(GoldenBytes() == golden);
}

// The rules hold their objects: deleting the loaded dialog gives every reference back.
TEST_F(BileRuleTest, RulesReadBackAsTheyWereWritten) {
    for (int kind : {1, 3}) ExpectRoundTrip(Parse(kDialog), kind, "kind " + std::to_string(kind));
}

// A rule that was compiled (it ran) is written as the tree it was compiled from: the copy
// read back prints as the original and compiles again.
TEST_F(BileRuleTest, ACompiledRuleIsWrittenAsItsTree) {
    const PK_ID dialog = Parse(kDialog);
    ASSERT_NE(dialog, 0u) << ErrWin();
    ASSERT_EQ(YRuleCompile(Find(dialog, "W.Sum")), 1);
    const std::string printed = Print(dialog);
    const std::string bytes = Dump(dialog);
    Drop(dialog);
    const PK_ID read = Load(bytes);
    ASSERT_NE(read, 0u) << ErrWin() << Log();
    EXPECT_EQ(Print(read), printed);
    EXPECT_EQ(YRuleCompile(Find(read, "W.Sum")), 1);
    Drop(read);
}

void put16(std::string& b, size_t at, unsigned v) {
    b[at] = static_cast<char>(v);
    b[at + 1] = static_cast<char>(v >> 8);
}

// Damaged rules of the golden dialog: each is refused as a corrupt record, and nothing stays.
TEST_F(BileRuleTest, DamagedRulesAreRefused) {
    RulePlaces rules[2];
    const std::string bytes = GoldenWithPlaces(rules);
    const RulePlaces &event = rules[0], &named = rules[1];
    const size_t events = recordAt(bytes, YCode(',', 'g'));
    ASSERT_NE(events, std::string::npos);
    const size_t first = events + 10 + 12, second = first + 10; // event entries
    const uint16_t sql = named.nodeOf(YN_SQL), member = event.nodeOf(YN_MEMBER);
    uint16_t object = 0;
    for (const auto& [kind, at] : event.nodes)
        if (kind == YN_CONST && YTypeIsObject(static_cast<uint8_t>(bytes[event.tree + at + 1])))
            object = at;
    ASSERT_TRUE(sql && member && object && named.decl);
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    const Case cases[] = {
        {"a node offset past the tree", [&](std::string& b) { put16(b, named.part + 15, 0xFFF0); }},
        {"an unknown node kind", [&](std::string& b) { b[named.tree + named.body] = 8; }},
        {"a node reached twice", [&](std::string& b) { put16(b, event.part + 13, event.body); }},
        {"a statement that follows itself",
         [&](std::string& b) { put16(b, named.tree + named.body + 1, named.body); }},
        {"a precondition on a named rule",
         [&](std::string& b) { put16(b, named.part + 13, named.body); }},
        {"a declaration chain that is not one",
         [&](std::string& b) { put16(b, named.part + 17, named.body); }},
        {"one parameter more than the chain", [&](std::string& b) { b[named.part + 5] = 3; }},
        {"a string offset past the pool",
         [&](std::string& b) { put16(b, named.tree + sql + 7, 0x7FFF); }},
        {"a label that is none of the dialog's",
         [&](std::string& b) { put16(b, named.tree + named.decl + 10, 0xFFF0); }},
        {"a member label that is none of the dialog's",
         [&](std::string& b) { put16(b, event.tree + member + 3, 0xFFF0); }},
        {"an object constant that names no object of the file",
         [&](std::string& b) { put16(b, event.tree + object + 2, 0x0FFF); }},
        {"an event number 0", [&](std::string& b) { b[first] = 0; }},
        {"an event number 29", [&](std::string& b) { b[first] = 29; }},
        {"an event mask that is not the events'", [&](std::string& b) { b[events + 10 + 8] ^= 4; }},
        {"an event repeated",
         [&](std::string& b) {
             b.replace(second, 10, b.substr(first, 10));
             b[events + 10 + 8] &= ~1; // no `changed` left
         }},
        {"more events than the capacity", [&](std::string& b) { b[events + 10 + 4] = 9; }},
        {"an event block whose length is not its capacity's",
         [&](std::string& b) { b[events + 10 + 6] = 4; }},
        {"an argument datatype that holds a pointer",
         [&](std::string& b) { b[first + 5] = DT_pointer; }},
        {"compiled code", [&](std::string& b) { b[event.part + 31] = 1; }},
        {"argument flags without their record", [&](std::string& b) { b[named.part + 35] = 1; }},
        {"a rule flag no rule has", [&](std::string& b) { b[event.part + 3] = 0x40; }},
    };
    for (const Case& c : cases) {
        std::string damaged = bytes;
        c.damage(damaged);
        ExpectRefused(damaged, c.what);
    }
}

// A rule's ',l' record of another length than the rule's parameters and locals.
TEST_F(BileRuleTest, FlagBytesMustMatchTheCounts) {
    PK_ID dialog = Parse(kDialog);
    ASSERT_NE(dialog, 0u) << ErrWin();
    PK_ID sum = Find(dialog, "W.Sum");
    ASSERT_NE(sum, 0u);
    auto* r = YRuleOf(YObjectLock(sum));
    ASSERT_NE(r, nullptr);
    r->rule.argFlags = static_cast<uint8_t*>(YMemAlloc(2));
    r->rule.argFlags[0] = DT_integer | 0x40;
    r->rule.argFlags[1] = DT_integer;
    YObjectUnlock(sum, r);
    const std::string bytes = Dump(dialog);
    Drop(dialog);
    const size_t flags = recordAt(bytes, YCode(',', 'l'));
    ASSERT_NE(flags, std::string::npos);
    PK_ID again = Load(bytes);
    ASSERT_NE(again, 0u) << ErrWin();
    uint8_t types[8], directions[8];
    EXPECT_EQ(YRuleArgTypes(Find(again, "W.Sum"), types, directions), 2);
    EXPECT_EQ(directions[0], 1);
    Drop(again);
    for (int delta : {-1, 1}) {
        std::string damaged = bytes;
        damaged[flags + 4] = static_cast<char>(damaged[flags + 4] + delta);
        damaged[flags] = static_cast<char>(damaged[flags] + delta);
        if (delta > 0)
            damaged.insert(flags + 10, 1, '\0');
        else
            damaged.erase(flags + 10, 1);
        ExpectRefused(damaged, "flags " + std::to_string(delta));
    }
}

// A string table entry that names the dialog itself (a text is what it must name): the load
// fails at its end, after the dialog's table was moved into its module, without recursing.
TEST_F(BileRuleTest, AStringTableEntryMustNameAText) {
    std::string bytes = GoldenBytes();
    const size_t table = recordAt(bytes, YCode('$', 's'));
    ASSERT_NE(table, std::string::npos) << "the printed text is in the string table";
    bytes.replace(table + 10, 4, bytes.substr(126, 4)); // the header's object: the dialog
    ExpectRefused(bytes, "the dialog as a text");
}

TEST_F(BileRuleTest, EveryDamagedByteAndEveryTruncationLeavesNothing) {
    EveryDamageLeavesNothing(GoldenBytes());
}

TEST_F(BileRuleTest, EveryFailingAllocationFailsTheLoadCleanly) {
    EveryAllocationFailureFailsCleanly(GoldenBytes());
}

} // namespace
