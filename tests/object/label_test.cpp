// Labels: name syntax, definition and uniqueness, the index rules of resolution, unbinding,
// growth of the tables to their limits, names of labels whose module is gone, comparison
// across modules, and out-of-memory paths that must leave every label as it was.
#include <cstdio>
#include <cstring>
#include <string>

#include "file/alloc.h"
#include "file/stream.h"
#include "labelfix.h"
#include "object/slot.h"

namespace {
constexpr PK_ErrorCode Err(unsigned index) {
    return YErrorCode(index, YSEV_E);
}

// Label names in strcmp order: three characters, the first a capital or '_'.
std::string SortedName(unsigned k) {
    static const char first[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ_";
    static const char rest[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
    const unsigned n = sizeof rest - 1;
    return std::string{first[k / (n * n)], rest[k / n % n], rest[k % n]};
}

// The entry of a label, read straight from the module's table.
const YLabelEntry& EntryIn(YLabelTable* table, PK_ID label) {
    return YLabelEntries(table)[YIdObject(label) - 1];
}

using LabelSyntaxTest = LabelTest;
using LabelBindTest = LabelTest;
using LabelResolveTest = LabelTest;
using LabelTableTest = LabelTest;
using LabelMemoryTest = LabelTest;
} // namespace

TEST_F(LabelSyntaxTest, NamesStartWithACapitalAndStayShort) {
    const std::string longest(31, 'X'), tooLong(32, 'X');
    const struct {
        const char* name;
        int good;
    } cases[] = {
        {"A", 1},         {"_", 1},        {"Ok_2", 1}, {"_x9", 1},   {longest.c_str(), 1},
        {"Zz", 1},        {"a", 0},        {"9A", 0},   {"A-B", 0},   {"A B", 0},
        {"A\xC3\xA9", 0}, {"\xC3\x89", 0}, {"", 0},     {nullptr, 0}, {tooLong.c_str(), 0},
    };
    for (const auto& c : cases) {
        ClearErrors();
        const char* shown = c.name ? c.name : "(null)";
        EXPECT_EQ(YLabelCheckName(c.name), c.good) << shown;
        EXPECT_EQ(TopError(), c.good ? 0 : Err(YE_LabelSyntax)) << shown;
        // A bad name never reaches the table.
        EXPECT_EQ(YLabelDefine(mod_, c.name, 0, 0) != 0, c.good == 1) << shown;
    }
    EXPECT_EQ(YLabelTableCount(mod_), 6);
}

TEST_F(LabelBindTest, DefineFindsTheLabelAgainAndCountsItsHolders) {
    PK_ID a = Node(nullptr), b = Node(nullptr);
    PK_ID label = YLabelDefine(mod_, "Ok", a, 0);
    ASSERT_NE(label, 0u);
    EXPECT_EQ(YIdModuleBits(label), YIdModuleBits(mod_));
    EXPECT_EQ(YLabelLookup(mod_, "Ok"), label);
    EXPECT_EQ(YLabelLookup(mod_, "OK"), 0u);
    EXPECT_EQ(YLabelDefine(mod_, "Ok", b, 0), label);
    EXPECT_EQ(YLabelDefine(mod_, "Ok", 0, 0), label); // a holder that binds nothing
    const YLabelEntry& e = EntryIn(Table(), label);
    EXPECT_EQ(e.useCount, 3);
    EXPECT_EQ(e.bound, 2);
    EXPECT_EQ(e.nonLink, 2);
    EXPECT_EQ(YLabelBoundCount(label), 2);
    EXPECT_STREQ(YLabelName(label), "Ok");
    EXPECT_EQ(YLabelTableCount(mod_), 1);
    EXPECT_EQ(YLabelUnbind(label, 0), 1);
    EXPECT_EQ(e.useCount, 2);
}

TEST_F(LabelBindTest, AUniqueLabelKeepsOneHolderButLinks) {
    PK_ID a = Node(nullptr), b = Node(nullptr), link = Link(nullptr);
    PK_ID label = YLabelDefine(mod_, "Win", a, 1);
    ASSERT_NE(label, 0u);
    const YLabelEntry& e = EntryIn(Table(), label);

    // The same object again with the unique flag: nothing changes.
    EXPECT_EQ(YLabelDefine(mod_, "Win", a, 1), label);
    EXPECT_EQ(e.useCount, 1);
    EXPECT_EQ(e.bound, 1);

    // Another object that wants to be the only holder.
    EXPECT_EQ(YLabelDefine(mod_, "Win", b, 1), 0u);
    EXPECT_EQ(TopError(), Err(YE_LabelExists));
    EXPECT_NE(Log().find("[W: label \"Win\" already exists]"), std::string::npos) << Log();

    // Another object without the flag: the label must stay unique.
    ClearErrors();
    EXPECT_EQ(YLabelBind(label, b, 0), 0);
    EXPECT_EQ(TopError(), Err(YE_UniqueLabel));
    EXPECT_NE(Log().find("[W: label \"Win\" is not unique]"), std::string::npos) << Log();
    EXPECT_EQ(e.useCount, 1);
    EXPECT_EQ(e.bound, 1);

    // A link stands for the object elsewhere: it may share the name.
    EXPECT_EQ(YLabelBind(label, link, 0), 1);
    EXPECT_EQ(e.bound, 2);
    EXPECT_EQ(e.nonLink, 1);
    EXPECT_EQ(YLabelResolve(label, 0), a);

    // Once nothing is bound, a unique bind takes the label over.
    EXPECT_EQ(YLabelUnbind(label, link), 1);
    EXPECT_EQ(YLabelUnbind(label, a), 1);
    EXPECT_EQ(YLabelBind(label, 0, 0), 1); // a holder keeps it in use
    EXPECT_EQ(YLabelBind(label, b, 1), 1);
    EXPECT_EQ(YLabelResolve(label, 0), b);
}

// Bound in the order given: 'n' a node, 'l' a link. The expectation names the bound object
// by its place in that order (1-based), 0 for none.
TEST_F(LabelResolveTest, TheIndexPicksAnObjectUnderTheAmbiguityRules) {
    const struct {
        const char* bound;
        int index;
        int expected;
        unsigned error; // YE_ row, 0 for none
    } cases[] = {
        {"nnn", 1, 3, 0},
        {"nnn", 2, 2, 0},
        {"nnn", 3, 1, 0},
        {"nnn", 4, 0, 0},
        {"nnn", 0, 0, YE_AmbigLabelRef},
        {"nnn", -1, 0, YE_AmbigLabelRef},
        {"lnl", 0, 2, 0},
        {"lll", 0, 1, 0},
        {"lll", 2, 2, 0},
        {"n", 0, 1, 0},
        {"n", 1, 1, 0},
        {"n", 2, 0, 0},
        {"l", 1, 1, 0},
        {"l", 2, 0, YE_AmbigLabelRef},
        {"", 0, 0, YE_NoLabelRefs},
        {"", 1, 0, YE_NoLabelRefs},
    };
    int k = 0;
    for (const auto& c : cases) {
        const std::string name = "L" + std::to_string(++k);
        PK_ID label = Label(name.c_str());
        std::vector<PK_ID> objects;
        for (const char* p = c.bound; *p; ++p) {
            objects.push_back(*p == 'n' ? Node(nullptr) : Link(nullptr));
            ASSERT_EQ(YLabelBind(label, objects.back(), 0), 1);
        }
        ClearErrors();
        PK_ID want = c.expected ? objects[static_cast<size_t>(c.expected - 1)] : 0;
        EXPECT_EQ(YLabelResolve(label, c.index), want) << c.bound << "[" << c.index << "]";
        EXPECT_EQ(TopError(), c.error ? Err(c.error) : 0) << c.bound << "[" << c.index << "]";
    }
}

TEST_F(LabelBindTest, UnbindingKeepsTheListInOrder) {
    PK_ID a = Node(nullptr), b = Link(nullptr), c = Node(nullptr);
    PK_ID label = Label("Item");
    for (PK_ID o : {a, b, c}) ASSERT_EQ(YLabelBind(label, o, 0), 1);
    const YLabelEntry& e = EntryIn(Table(), label);
    EXPECT_EQ(e.nonLink, 2);

    ASSERT_EQ(YLabelUnbind(label, b), 1); // a link: the non-link count stays
    EXPECT_EQ(e.bound, 2);
    EXPECT_EQ(e.nonLink, 2);
    EXPECT_EQ(YLabelResolve(label, 1), c);
    EXPECT_EQ(YLabelResolve(label, 2), a);

    ASSERT_EQ(YLabelUnbind(label, c), 1); // two to one: a moves back into the entry
    EXPECT_EQ(e.bound, 1);
    EXPECT_EQ(e.nonLink, 1);
    EXPECT_EQ(e.first, YIdObject(a));
    EXPECT_EQ(YLabelResolve(label, 0), a);
    EXPECT_EQ(e.useCount, 2); // the define's holder and a's

    // The nodes went back to the pool: binding again takes no more.
    const uint16_t capacity = Table()->nodePools[YIdObject(label) & 3].capacity;
    for (PK_ID o : {b, c}) ASSERT_EQ(YLabelBind(label, o, 0), 1);
    EXPECT_EQ(Table()->nodePools[YIdObject(label) & 3].capacity, capacity);

    EXPECT_THROW(YLabelUnbind(label, Node(nullptr)), Terminated); // not bound
    ASSERT_EQ(YLabelUnbind(label, a), 1);
    ASSERT_EQ(YLabelUnbind(label, b), 1);
    ASSERT_EQ(YLabelUnbind(label, c), 1);
    EXPECT_EQ(e.bound, 0);
    EXPECT_EQ(e.nonLink, 0);
    ASSERT_EQ(YLabelUnbind(label, 0), 1);
    EXPECT_THROW(YLabelUnbind(label, 0), Terminated); // no holder is left
    EXPECT_EQ(YLabelLookup(mod_, "Item"), label);     // the entry and its name stay
}

TEST_F(LabelBindTest, MisuseIsAnInternalError) {
    PK_ID other = NewModule();
    PK_ID label = Label("Here");
    PK_ID foreign = YIdMake(YIdModule(other), 1);
    EXPECT_THROW(YLabelDefine(mod_, "Here", 0, 1), Terminated); // unique without an object
    EXPECT_THROW(YLabelBind(label, foreign, 0), Terminated);    // an object of another module
    EXPECT_THROW(YLabelResolve(label + 1, 0), Terminated);      // a free entry
    EXPECT_THROW(YLabelResolve(label + 100, 0), Terminated);    // beyond the table
    EXPECT_THROW(YLabelName(YIdObject(label)), Terminated);     // no module bits
    // A module-like object without the module's record has no table: nothing to find or make.
    EXPECT_EQ(YLabelLookup(module_, "Here"), 0u);
    ClearErrors();
    EXPECT_EQ(YLabelDefine(module_, "Here", 0, 0), 0u);
    EXPECT_EQ(TopError(), Err(YE_CantAssignLabel));
    EXPECT_STREQ(YLabelName(YIdModuleBits(module_) | 1), "<nolabel>");
}

TEST_F(LabelTableTest, TheDummyLabelIsMadeOnce) {
    PK_ID dummy = YLabelCreateDummy(mod_);
    ASSERT_NE(dummy, 0u);
    EXPECT_EQ(YLabelCreateDummy(mod_), dummy);
    EXPECT_STREQ(YLabelName(dummy), "<dummy>");
    EXPECT_EQ(EntryIn(Table(), dummy).useCount, 0);
    EXPECT_EQ(YLabelLookup(mod_, "<dummy>"), dummy);
}

TEST_F(LabelTableTest, EntriesGrowByDoublingThenByOneThousandTwentyFour) {
    const struct {
        unsigned labels, capacity;
    } steps[] = {{1, 16},      {16, 16},     {17, 32},    {2048, 2048},
                 {2049, 4096}, {4096, 4096}, {4097, 5120}};
    unsigned made = 0;
    for (const auto& s : steps) {
        for (; made < s.labels; ++made) ASSERT_NE(Label(SortedName(made).c_str()), 0u);
        EXPECT_EQ(Table()->capacity, s.capacity) << s.labels << " labels";
        EXPECT_EQ(Table()->freeCount, s.capacity - s.labels);
    }
    for (unsigned k = 0; k < made; k += 97) {
        PK_ID label = YLabelLookup(mod_, SortedName(k).c_str());
        EXPECT_EQ(YIdObject(label), k + 1);
        EXPECT_EQ(YLabelName(label), SortedName(k));
    }
    EXPECT_EQ(YLabelTableCount(mod_), static_cast<long>(made));
}

// Four pools of 2000 bytes grown by 1000 up to 65000 hold 16249 four-byte names each.
TEST_F(LabelTableTest, FullNamePoolsRefuseTheNextLabel) {
    unsigned k = 0;
    for (; k < 70000; ++k) {
        if (!YLabelDefine(mod_, SortedName(k).c_str(), 0, 0)) break;
    }
    EXPECT_EQ(k, 4u * 16249u);
    EXPECT_EQ(Errors(), (std::vector<PK_ErrorCode>{Err(YE_CantAssignLabel), Err(YE_LabelsFull)}));
    for (const YLabelPool& pool : Table()->pools) EXPECT_EQ(pool.capacity, 65000);
    EXPECT_EQ(YLabelTableCount(mod_), static_cast<long>(k));
    EXPECT_EQ(YLabelLookup(mod_, SortedName(k).c_str()), 0u);
    EXPECT_STREQ(YLabelName(YLabelLookup(mod_, SortedName(k - 1).c_str())),
                 SortedName(k - 1).c_str());
    EXPECT_EQ(YLabelTableBytes(mod_), 4 * 0xFFFF); // the tallies stop at their top
}

TEST_F(LabelTableTest, PrintListsTheNamesInOrderAndStatisticsCountThem) {
    for (const char* name : {"Zeta", "Alpha", "_under", "Mid"}) Label(name);
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    YLabelTablePrint(s, mod_);
    EXPECT_EQ(StreamText(s), "Alpha\nMid\nZeta\n_under\n");
    YStreamClose(s);
    EXPECT_EQ(YLabelTableCount(mod_), 4);
    EXPECT_EQ(YLabelTableBytes(mod_), 1000 + 2000); // pool 0 grew twice
    PK_ID empty = NewModule();
    EXPECT_EQ(YLabelTableCount(empty), 0);
    EXPECT_EQ(YLabelTableBytes(empty), 0);
    EXPECT_EQ(YLabelTableCount(module_), 0); // statistics ask any module quietly
}

TEST_F(LabelTableTest, NamesOfLabelsWhoseModuleIsGone) {
    PK_ID other = NewModule();
    PK_ID gone = YLabelDefine(other, "Gone", 0, 0);
    PK_ID here = Label("Gone");
    EXPECT_EQ(YLabelEqual(gone, here), 1);
    DropModule(other);
    EXPECT_STREQ(YLabelName(0), "-?-");
    EXPECT_STREQ(YLabelName(gone), "-?-");
    EXPECT_EQ(YLabelEqual(gone, here), 0);
    EXPECT_EQ(YLabelEqual(gone, gone), 1);
    EXPECT_EQ(YLabelTranslate(other, gone, mod_), 0u);
}

TEST_F(LabelTableTest, ComparisonAndTranslationAcrossModules) {
    PK_ID other = NewModule();
    PK_ID a = Label("Abc"), b = Label("Abd"), under = Label("_x");
    PK_ID a2 = YLabelDefine(other, "Abc", 0, 0), z2 = YLabelDefine(other, "Z", 0, 0);
    const struct {
        PK_ID x, y;
        int compare, equal;
    } cases[] = {
        {a, a, 0, 1},  {a, b, -1, 0},      {b, a, 1, 0},   {a, a2, 0, 1},
        {a2, a, 0, 1}, {z2, under, -1, 0}, {a, z2, -1, 0}, {0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(YLabelCompare(c.x, c.y), c.compare) << YLabelName(c.x) << " " << YLabelName(c.y);
        EXPECT_EQ(YLabelEqual(c.x, c.y), c.equal) << YLabelName(c.x) << " " << YLabelName(c.y);
    }
    EXPECT_EQ(YLabelTranslate(mod_, a, mod_), a);
    EXPECT_EQ(YLabelTranslate(mod_, a, other), a2);
    EXPECT_EQ(YLabelTranslate(mod_, b, other), 0u);
    EXPECT_EQ(YLabelTranslate(other, z2, mod_), 0u);
}

// A table read from a file carries the module bits of the module it was written from.
TEST_F(LabelTableTest, RebaseWritesTheModuleBitsIntoTheTable) {
    PK_ID node = Node("Button");
    Table()->moduleBits = YIdModuleBits(YIdMake(YIdModule(mod_) + 7, 0));
    PK_ID label = YLabelLookup(mod_, "Button");
    EXPECT_EQ(YIdModuleBits(label), YIdModuleBits(mod_)); // labels carry the module's own bits
    EXPECT_EQ(YLabelResolve(label, 0), node);
    YLabelTableRebase(mod_);
    EXPECT_EQ(Table()->moduleBits, YIdModuleBits(mod_));
}

// Every failed allocation leaves the table as it was, with the cause on the stack, and the
// next try succeeds. Starting points: no table; a full entry block; a full sorted index.
TEST_F(LabelMemoryTest, AFailedDefineChangesNoLabel) {
    for (unsigned existing : {0u, 16u, 49u}) {
        PK_ID module = NewModule();
        for (unsigned k = 0; k < existing; ++k) YLabelDefine(module, SortedName(k).c_str(), 0, 0);
        for (long fault = 0;; ++fault) {
            ClearErrors();
            YMemFaultConfig(fault, false);
            PK_ID label = YLabelDefine(module, "Fresh", 0, 0);
            YMemFaultConfig(-1, false);
            if (label) {
                EXPECT_GT(fault, 0) << existing;
                EXPECT_EQ(YLabelLookup(module, "Fresh"), label);
                break;
            }
            EXPECT_EQ(Errors(),
                      (std::vector<PK_ErrorCode>{Err(YE_CantAssignLabel), YERR_AllocFail}))
                << existing << " labels, fault " << fault;
            EXPECT_EQ(YLabelLookup(module, "Fresh"), 0u);
            EXPECT_EQ(YLabelTableCount(module), static_cast<long>(existing));
            if (YLabelTable* t = Table(module)) {
                EXPECT_EQ(t->freeCount, t->capacity - existing);
            }
            ASSERT_LT(fault, 20);
        }
        DropModule(module);
    }
}

TEST_F(LabelMemoryTest, AFailedBindKeepsTheBoundObjects) {
    PK_ID a = Node("Twice"), b = Node(nullptr);
    PK_ID label = YLabelLookup(mod_, "Twice");
    const YLabelEntry& e = EntryIn(Table(), label);
    ClearErrors();
    YMemFaultConfig(0, false);
    EXPECT_EQ(YLabelBind(label, b, 0), 0);
    YMemFaultConfig(-1, false);
    EXPECT_EQ(TopError(), Err(YE_XXXX));
    EXPECT_EQ(e.bound, 1);
    EXPECT_EQ(e.nonLink, 1);
    EXPECT_EQ(e.useCount, 1);
    EXPECT_EQ(YLabelResolve(label, 0), a);
    ASSERT_EQ(YLabelBind(label, b, 0), 1);
    EXPECT_EQ(YLabelResolve(label, 1), b);
    EXPECT_EQ(YLabelResolve(label, 2), a);
}
