// The enumeration name table: every constant the engine's classes, rules and programs use,
// looked up both ways, and the names that must stay apart from the other name tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "object/class.h"
#include "object/enums.h"
#include "object/types.h"

namespace {

struct EnumPair {
    const char* name;
    unsigned number;
};

// Every named constant known to the engine, by family. The full table names 154 of its
// 516 numbers; these are the ones known so far.
// clang-format off
constexpr EnumPair kPairs[] = {
    {"noicon", 10}, {"icon_hand", 11},
    {"nobutton", 30}, {"button_ok", 31}, {"button_cancel", 32}, {"button_retry", 33},
    {"button_abort", 34}, {"button_ignore", 35}, {"button_yes", 36}, {"button_no", 37},
    {"sel_row", 50}, {"sel_column", 51}, {"sel_area", 52}, {"sel_header", 53}, {"sel_single", 54},
    {"store_never", 60}, {"store_onfree", 61}, {"store_onchange", 62},
    {"edit_online", 70}, {"edit_offline", 71}, {"edit_locking", 72},
    {"winsys_windows", 81}, {"toolkit_windows", 102}, {"coltype_bw", 120}, {"coltype_color", 122},
    {"os_dos", 130}, {"os_nt", 135},
    {"opt_keep_window", 150}, {"opt_use_widget", 155}, {"opt_push_like", 159},
    {"opt_use_ownheap", 161}, {"opt_enable_tearoff", 163}, {"opt_mnemonic", 167},
    {"beep_error", 200}, {"beep_note", 201}, {"beep_ok", 202}, {"beep_question", 203},
    {"beep_warning", 204},
    {"bp_bottomright", 220}, {"bp_bottomleft", 221}, {"bp_topright", 222}, {"bp_topleft", 223},
    {"bind_solid", 230}, {"bind_spiral", 231}, {"bind_organizer", 232},
    {"shape_square", 240}, {"shape_rounded", 241}, {"shape_polygon", 242}, {"shape_chamfered", 243},
    {"tab_major", 250}, {"tab_minor", 251}, {"tristate", 260},
    {"state_unchecked", 270}, {"state_checked", 271}, {"state_indeterminate", 272},
    {"showwindow", 280}, {"hidewindow", 281}, {"minwindow", 282}, {"showinactive", 283},
    {"exenormal", 284}, {"exeshell", 285}, {"execommand", 286},
    {"single", 290}, {"multiple", 291}, {"extended", 292},
    {"type_text", 300}, {"type_object", 301}, {"type_user", 302}, {"type_file", 303},
    {"type_tile", 304},
    {"action_paste", 400}, {"action_cut", 401}, {"action_copy", 402},
    {"match_exact", 410}, {"match_first", 411}, {"match_begin", 412}, {"match_substr", 413},
    {"mode_none", 430}, {"mode_server", 431}, {"mode_client", 432},
    {"func_normal", 510}, {"func_spinbox", 515},
};
// clang-format on

TEST(EnumsTest, EveryPairBothWays) {
    for (const EnumPair& p : kPairs) {
        EXPECT_STREQ(YEnumName(p.number), p.name) << p.number;
        unsigned number = 0;
        EXPECT_EQ(YEnumByName(p.name, &number), 1) << p.name;
        EXPECT_EQ(number, p.number) << p.name;
    }
    static_assert(YEN_button_ok == 31 && YEN_single == 290 && YEN_func_spinbox == 515);
}

// The table names nothing beyond the pairs above: a new name needs its pair here.
TEST(EnumsTest, NamedNumbers) {
    unsigned named = 0;
    for (unsigned k = 0; k < YENUM_ROWS; ++k) named += YEnumName(k) != nullptr;
    EXPECT_EQ(named, std::size(kPairs));
    for (unsigned k : {0u, YENUM_ROWS, 0x10000u, ~0u}) EXPECT_EQ(YEnumName(k), nullptr) << k;
}

TEST(EnumsTest, UnknownNames) {
    unsigned number = 77;
    for (const char* name : {"", "Nobutton", "button_ok ", "button", "button_okay", ".visible",
                             "true", "object", "enum#30"})
        EXPECT_EQ(YEnumByName(name, &number), 0) << name;
    EXPECT_EQ(YEnumByName(nullptr, &number), 0);
    EXPECT_EQ(number, 77u);
}

// The scanner keeps every engine name in one table: no enumeration name may also be a
// datatype, attribute or class name.
TEST(EnumsTest, NamesDoNotClashWithOtherTables) {
    for (const EnumPair& p : kPairs) {
        for (unsigned k = 1; k <= YDATATYPE_ROWS; ++k) {
            const char* datatype = YDatatypeName(k);
            EXPECT_STRNE(datatype ? datatype : "", p.name);
        }
        EXPECT_NE(p.name[0], '.');
        for (const YClassRecord* r : YClassTable1) EXPECT_STRNE(r->name, p.name);
        for (const YClassRecord* r : YClassTable2) EXPECT_STRNE(r->name, p.name);
    }
}

} // namespace
