// Labels: name syntax, definition and uniqueness, the index rules of resolution, unbinding,
// growth of the tables to their limits, names of labels whose module is gone, comparison
// across modules, and out-of-memory paths that must leave every label as it was.
#include <cstdio>
#include <cstring>
#include <string>

#include "../labelfix.h"
#include "file/alloc.h"
#include "file/error.h"
#include "file/stream.h"
#include "object/core/slot.h"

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

// Names looked up again and again, in tables that come and go (a new table may take the
// place of one that is gone), are found as the table holds them, and only there.
TEST_F(LabelTableTest, LookupsAgreeWithTheTableThatIsAsked) {
    char name[8];
    auto nameOf = [&](int k) {
        std::snprintf(name, sizeof name, "N%03d", k);
        return name;
    };
    std::vector<PK_ID> here;
    for (int k = 0; k < 300; ++k) here.push_back(Label(nameOf(k)));
    PK_ID other = NewModule();
    std::vector<PK_ID> there(300);
    for (int k = 299; k >= 0; --k) there[k] = YLabelDefine(other, nameOf(k), 0, 0);
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < 300; ++k) {
            EXPECT_EQ(YLabelLookup(mod_, nameOf(k)), here[k]) << name;
            EXPECT_EQ(YLabelLookup(other, nameOf(k)), there[k]) << name;
        }
    }
    EXPECT_NE(here[0] & 0xFFFF, there[0] & 0xFFFF) << "the numbers differ between the tables";
    DropModule(other);
    for (int pass = 0; pass < 3; ++pass) {
        PK_ID third = NewModule();
        PK_ID five = YLabelDefine(third, nameOf(5), 0, 0);
        ASSERT_NE(five, 0u);
        for (int k = 0; k < 300; ++k)
            EXPECT_EQ(YLabelLookup(third, nameOf(k)), k == 5 ? five : 0u) << name;
        bool made = false;
        PK_ID six = YLabelDefine(third, nameOf(6), 0, 0, &made);
        EXPECT_TRUE(made);
        EXPECT_EQ(YLabelLookup(third, nameOf(6)), six);
        EXPECT_EQ(YLabelDefine(third, nameOf(6), 0, 0, &made), six);
        EXPECT_FALSE(made);
        EXPECT_EQ(YLabelLookup(mod_, nameOf(6)), here[6]);
        DropModule(third);
    }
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

// --- tables in binary dialog files ------------------------------------------------------------

namespace {
// The place of a header field in the table's image.
unsigned HeaderAt(const char* name) {
    for (const YFieldDesc& f : YLabelHeaderFields)
        if (std::strcmp(f.name, name) == 0) return f.fileOffset;
    ADD_FAILURE() << name;
    return 0;
}
unsigned EntryAt(unsigned number, unsigned field) {
    return YLABEL_HEADER_IMAGE + YLABEL_ENTRY_IMAGE * (number - 1) + field;
}
uint16_t Get16(const LabelRecord& r, unsigned at) {
    return static_cast<uint16_t>(r.bytes.at(at) | r.bytes.at(at + 1) << 8);
}
void Put16(LabelRecord& r, unsigned at, unsigned v) {
    r.bytes.at(at) = static_cast<uint8_t>(v);
    r.bytes.at(at + 1) = static_cast<uint8_t>(v >> 8);
}

// The records in the order they are written: the table, the index, nodes 0-3, names 0-3.
enum : size_t { kTableRec = 0, kIndexRec = 1, kNodesRec = 2, kNamesRec = 6 };

class LabelImageTest : public LabelTest {
  protected:
    // Labels of every kind: a unique one, one bound to nodes and a link with a node given back,
    // one held without objects, the anonymous one; "Item" has label number 2.
    void SetUp() override {
        LabelTest::SetUp();
        win_ = YLabelDefine(mod_, "Win", Node(nullptr), 1);
        item_ = Label("Item");
        PK_ID n1 = Node(nullptr), n2 = Node(nullptr), link = Link(nullptr);
        for (PK_ID o : {n1, link, n2, Node(nullptr)}) YLabelBind(item_, o, 0);
        YLabelUnbind(item_, n2);
        Label("Held");
        YLabelCreateDummy(mod_);
        for (const char* name : {"Zed", "_u", "Alpha"}) Node(name);
    }

    PK_ID win_ = 0, item_ = 0;
};
} // namespace

TEST_F(LabelImageTest, ATableReadIntoAnotherModuleKeepsItsLabels) {
    LabelRecordFile file;
    ASSERT_EQ(YLabelTableWrite(mod_), 1);
    std::vector<uint16_t> types;
    for (const LabelRecord& r : file.records) types.push_back(r.type);
    EXPECT_EQ(types,
              (std::vector<uint16_t>{YLR_TABLE, YLR_INDEX, YLR_NODES, YLR_NODES, YLR_NODES,
                                     YLR_NODES, YLR_NAMES, YLR_NAMES, YLR_NAMES, YLR_NAMES}));
    YLabelTable* from = Table();
    EXPECT_EQ(file.records[kTableRec].value, from->capacity);
    EXPECT_EQ(file.records[kTableRec].bytes.size(), 90u + 11u * from->capacity);
    EXPECT_EQ(Get16(file.records[kTableRec], EntryAt(2, 0)), 3) << "Item's bound count";

    PK_ID other = NewModule();
    ASSERT_EQ(YLabelTableRead(other), 1);
    YLabelTable* to = Table(other);
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->moduleBits, YIdModuleBits(mod_)) << "until the module is rebased";
    YLabelTableRebase(other);
    EXPECT_EQ(to->moduleBits, YIdModuleBits(other));

    const PK_ID bits = YIdModuleBits(other);
    ASSERT_EQ(to->capacity, from->capacity);
    EXPECT_EQ(YLabelTableCount(other), YLabelTableCount(mod_));
    for (unsigned n = 1; n <= from->capacity; ++n) {
        const YLabelEntry &a = YLabelEntries(from)[n - 1], &b = YLabelEntries(to)[n - 1];
        EXPECT_EQ(b.useCount, a.useCount) << n;
        if (a.useCount == YLABEL_FREE) continue;
        EXPECT_EQ(b.bound, a.bound) << n;
        EXPECT_EQ(b.nonLink, a.nonLink) << n;
        EXPECT_EQ(b.unique, a.unique) << n;
        EXPECT_STREQ(YLabelName(bits | n), YLabelName(YIdModuleBits(mod_) | n));
        for (int i = 1; i <= a.bound; ++i)
            EXPECT_EQ(YLabelResolve(bits | n, i),
                      bits | YIdObject(YLabelResolve(YIdModuleBits(mod_) | n, i)));
    }
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    YLabelTablePrint(s, other);
    EXPECT_EQ(StreamText(s), "<dummy>\nAlpha\nHeld\nItem\nWin\nZed\n_u\n");
    YStreamClose(s);

    // The table read goes on working: lookups, new names, more holders.
    EXPECT_EQ(YLabelLookup(other, "Item"), bits | YIdObject(item_));
    EXPECT_EQ(YLabelResolve(bits | YIdObject(win_), 0), bits | YIdObject(YLabelResolve(win_, 0)));
    PK_ID fresh = YLabelDefine(other, "Fresh", 0, 0);
    EXPECT_NE(fresh, 0u);
    EXPECT_EQ(YLabelLookup(other, "Fresh"), fresh);
    EXPECT_EQ(YLabelLookup(mod_, "Fresh"), 0u);
    EXPECT_EQ(YLabelBind(bits | YIdObject(item_), 0, 0), 1);
}

// The index and the node pools report and write capacities in steps of 50 and 100 whatever
// block lies under them; a table read back from those capacities grows on from them.
TEST_F(LabelImageTest, ReadTablesGrowOnFromTheCapacitiesWritten) {
    // The capacities the steps give for a count of names and of nodes in use.
    auto indexFor = [](unsigned names) { return (names + 1) / 50 * 50 + 50; };
    auto nodesFor = [](unsigned used) { return (used + 99) / 100 * 100; };
    const unsigned pool = YIdObject(item_) & 3;
    auto grow = [&](PK_ID module, unsigned names, unsigned binds) {
        const PK_ID label = YIdModuleBits(module) | YIdObject(item_);
        for (unsigned k = 0; k < names; ++k) ASSERT_NE(Label(SortedName(k).c_str()), 0u);
        for (unsigned k = 0; k < binds; ++k) ASSERT_EQ(YLabelBind(label, Node(nullptr), 0), 1);
    };
    // Every bound node of the pool and every name is where the table says.
    auto check = [&](PK_ID module, unsigned names) {
        YLabelTable* t = Table(module);
        unsigned used = 0;
        for (unsigned n = 1; n <= t->capacity; ++n) {
            const YLabelEntry& e = YLabelEntries(t)[n - 1];
            if (e.useCount != YLABEL_FREE && (n & 3) == pool) used += e.bound;
        }
        EXPECT_EQ(t->nodePools[pool].capacity, nodesFor(used));
        EXPECT_EQ(t->indexCapacity, indexFor(t->count));
        for (unsigned k = 0; k < names; ++k)
            ASSERT_NE(YLabelLookup(module, SortedName(k).c_str()), 0u) << k;
        const PK_ID label = YIdModuleBits(module) | YIdObject(item_);
        const unsigned bound = YLabelEntries(t)[YIdObject(item_) - 1].bound;
        for (unsigned i = 1; i <= bound; ++i) ASSERT_NE(YLabelResolve(label, i), 0u) << i;
    };

    grow(mod_, 120, 290); // nodes past 256, index past 128: blocks larger than the capacity
    check(mod_, 120);
    LabelRecordFile file;
    ASSERT_EQ(YLabelTableWrite(mod_), 1);
    EXPECT_EQ(file.records[kNodesRec + pool].value, Table()->nodePools[pool].capacity);
    EXPECT_EQ(file.records[kIndexRec].value, Table()->indexCapacity);

    PK_ID other = NewModule();
    ASSERT_EQ(YLabelTableRead(other), 1);
    YLabelTableRebase(other);
    check(other, 120);
    std::swap(mod_, other); // new nodes and names go to the module read
    grow(mod_, 300, 400);
    check(mod_, 300);
    std::swap(mod_, other);
}

// A file is input like any other: records that do not make a sound table are refused with
// an error, never trusted, and the module is left without a table.
TEST_F(LabelImageTest, UnsoundRecordsAreRefused) {
    LabelRecordFile file;
    ASSERT_EQ(YLabelTableWrite(mod_), 1);
    const std::vector<LabelRecord> written = file.records;
    const unsigned item = YIdObject(item_);
    const unsigned head = YLabelEntries(Table())[item - 1].first; // Item's first node
    const size_t itemNodes = kNodesRec + (item & 3);
    const uint16_t nodeCapacity = Table()->nodePools[item & 3].capacity;
    const struct {
        const char* what;
        void (*change)(LabelRecordFile& f, unsigned item, unsigned head, size_t nodes,
                       uint16_t capacity);
        PK_ErrorCode error;
    } cases[] = {
        {"the table cannot be read", [](auto& f, auto...) { f.failReadAt = 0; }, Err(YE_XXXX)},
        {"a node pool cannot be read", [](auto& f, auto...) { f.failReadAt = 3; }, Err(YE_XXXX)},
        {"a name pool cannot be read", [](auto& f, auto...) { f.failReadAt = 8; }, Err(YE_XXXX)},
        {"no table record", [](auto& f, auto...) { f.records.erase(f.records.begin()); },
         Err(YE_XBinaryReadFailed)},
        {"the value is not the length's capacity",
         [](auto& f, auto...) { ++f.records[kTableRec].value; }, Err(YE_XBinaryReadFailed)},
        {"the header's capacity is not the record's",
         [](auto& f, auto...) {
             Put16(f.records[kTableRec], HeaderAt("capacity"), f.records[kTableRec].value - 1);
         },
         Err(YE_XBinaryReadFailed)},
        {"the free count is wrong",
         [](auto& f, auto...) {
             auto& r = f.records[kTableRec];
             Put16(r, HeaderAt("free"), Get16(r, HeaderAt("free")) + 1u);
         },
         Err(YE_XBinaryReadFailed)},
        {"the hint is beyond the entries",
         [](auto& f, auto...) {
             Put16(f.records[kTableRec], HeaderAt("hint"), f.records[kTableRec].value);
         },
         Err(YE_XBinaryReadFailed)},
        {"a use count below the bound count",
         [](auto& f, unsigned n, auto...) { Put16(f.records[kTableRec], EntryAt(n, 6), 1); },
         Err(YE_XBinaryReadFailed)},
        {"a name beyond its pool",
         [](auto& f, unsigned n, auto...) { Put16(f.records[kTableRec], EntryAt(n, 4), 0xFFFC); },
         Err(YE_XBinaryReadFailed)},
        {"a name without its end",
         [](auto& f, auto...) { Put16(f.records[kTableRec], HeaderAt("pool0.used"), 1); },
         Err(YE_XBinaryReadFailed)},
        {"an index place beyond the table",
         [](auto& f, auto...) { Put16(f.records[kIndexRec], 0, 999); }, Err(YE_XBinaryReadFailed)},
        {"an index out of order",
         [](auto& f, auto...) {
             auto& r = f.records[kIndexRec];
             uint16_t first = Get16(r, 0);
             Put16(r, 0, Get16(r, 2));
             Put16(r, 2, first);
         },
         Err(YE_XBinaryReadFailed)},
        {"a node record shorter than its pool",
         [](auto& f, unsigned, unsigned, size_t nodes, uint16_t) {
             f.records[nodes].bytes.resize(f.records[nodes].bytes.size() - 4);
         },
         Err(YE_XBinaryReadFailed)},
        {"a bound list that loops",
         [](auto& f, unsigned, unsigned h, size_t nodes, uint16_t) {
             Put16(f.records[nodes], 4 * h + 2, h);
         },
         Err(YE_XBinaryReadFailed)},
        {"a bound list that leaves its pool",
         [](auto& f, unsigned, unsigned h, size_t nodes, uint16_t cap) {
             Put16(f.records[nodes], 4 * h + 2, cap);
         },
         Err(YE_XBinaryReadFailed)},
        {"a free list that runs into a bound list",
         [](auto& f, unsigned n, unsigned h, size_t nodes, uint16_t) {
             auto& r = f.records[kTableRec];
             Put16(r, HeaderAt("nodes0.free") + 8 * (n & 3), h);
             (void)nodes;
         },
         Err(YE_XBinaryReadFailed)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        file.records = written;
        file.Rewind();
        file.failReadAt = -1;
        c.change(file, item, head, itemNodes, nodeCapacity);
        PK_ID other = NewModule();
        ClearErrors();
        EXPECT_EQ(YLabelTableRead(other), 0);
        EXPECT_EQ(TopError(), c.error);
        EXPECT_EQ(Table(other), nullptr);
        EXPECT_EQ(YLabelLookup(other, "Item"), 0u);
        DropModule(other);
    }
}

TEST_F(LabelImageTest, WritingAndReadingNeedTheRecordsAndMemory) {
    PK_ID empty = NewModule();
    ClearErrors();
    EXPECT_EQ(YLabelTableWrite(mod_), 0) << "no binary file to write to";
    EXPECT_EQ(TopError(), Err(YE_XXXX));
    EXPECT_EQ(YLabelTableRead(empty), 0);
    EXPECT_EQ(TopError(), Err(YE_XXXX));

    LabelRecordFile file;
    EXPECT_EQ(YLabelTableWrite(empty), 1);
    EXPECT_TRUE(file.records.empty()) << "a module without labels writes no table";
    file.failWrites = true;
    EXPECT_EQ(YLabelTableWrite(mod_), 0);
    file.failWrites = false;

    ASSERT_EQ(YLabelTableWrite(mod_), 1);
    for (long fault = 0;; ++fault) {
        ASSERT_LT(fault, 40);
        file.Rewind();
        ClearErrors();
        YMemFaultConfig(fault, false);
        int read = YLabelTableRead(empty);
        YMemFaultConfig(-1, false);
        if (read) break;
        EXPECT_EQ(Errors().back(), YERR_AllocFail) << fault;
        EXPECT_EQ(Table(empty), nullptr) << fault;
    }
    EXPECT_EQ(YLabelLookup(empty, "Item"), YIdModuleBits(empty) | YIdObject(item_));
}

// The 16-bit counts of the table refuse rather than wrap: a label's holders stop at 65,534,
// a node pool at 65,535 nodes (labels 1 and 5 share pool 1).
TEST_F(LabelTableTest, SixteenBitCountsRefuseRatherThanWrap) {
    PK_ID object = Node(nullptr);
    PK_ID first = Label("One"), shares = 0;
    for (int k = 2; k <= 5; ++k) shares = Label(SortedName(static_cast<unsigned>(k)).c_str());
    ASSERT_EQ(YIdObject(shares) & 3, YIdObject(first) & 3);
    int bound = 0;
    while (YLabelBind(first, object, 0)) ++bound;
    EXPECT_EQ(bound, 0xFFFE - 1) << "one holder is the define's";
    EXPECT_EQ(TopError(), Err(YE_XXXX));
    EXPECT_EQ(EntryIn(Table(), first).useCount, 0xFFFE);
    int more = 0;
    while (YLabelBind(shares, object, 0)) ++more;
    EXPECT_EQ(Table()->nodePools[YIdObject(first) & 3].capacity, 0xFFFF);
    EXPECT_EQ(bound + more, 0xFFFF) << "every node of the pool is in use";
    EXPECT_EQ(EntryIn(Table(), shares).bound, more);
    EXPECT_EQ(YLabelResolve(shares, 1), object);
}
