// The enumeration name table: every constant the engine's classes, rules and programs use,
// looked up both ways, and the names that must stay apart from the other name tables.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "object/core/class.h"
#include "object/core/enums.h"
#include "object/core/types.h"

namespace {

struct EnumPair {
    const char* name;
    unsigned number; // kOwn: the table chooses the number
};
constexpr unsigned kOwn = 0;

// Every enumeration name that the engine's classes, rules, readers and printers use, by
// family, with the number that dialog files and the host protocol carry; kOwn where no
// number is fixed from outside and the table chose one.
// clang-format off
constexpr EnumPair kPairs[] = {
    {"noicon", 10}, {"icon_hand", 11}, {"icon_question", kOwn}, {"icon_exclamation", kOwn},
    {"icon_asterisk", kOwn}, {"icon_information", kOwn}, {"icon_query", kOwn},
    {"icon_warning", kOwn}, {"icon_error", kOwn},
    {"nobutton", 30}, {"button_ok", 31}, {"button_cancel", 32}, {"button_retry", 33},
    {"button_abort", 34}, {"button_ignore", 35}, {"button_yes", 36}, {"button_no", 37},
    {"sel_row", 50}, {"sel_column", 51}, {"sel_area", 52}, {"sel_header", 53}, {"sel_single", 54},
    {"store_never", 60}, {"store_onfree", 61}, {"store_onchange", 62},
    {"edit_online", 70}, {"edit_offline", 71}, {"edit_locking", 72},
    {"winsys_windows", 81}, {"toolkit_windows", 102}, {"coltype_bw", 120}, {"coltype_color", 122},
    {"os_dos", 130}, {"os_nt", 135},
    {"opt_keep_window", 150}, {"opt_use_widget", 155}, {"opt_use_3d", 157}, {"opt_push_like", 159},
    {"opt_use_ownheap", 161}, {"opt_enable_tearoff", 163}, {"opt_win31_sizing", 165},
    {"opt_mnemonic", 167}, {"opt_preload", kOwn}, {"opt_no_clipping", kOwn}, {"opt_help", kOwn},
    {"opt_auto_close", kOwn}, {"opt_et_margin", kOwn}, {"opt_old_colwidth", kOwn},
    {"opt_old_select", kOwn}, {"opt_accept_child", kOwn}, {"opt_motif_shadow", kOwn},
    {"opt_focus_frame", kOwn},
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
    {"color_red", kOwn}, {"color_green", kOwn}, {"color_blue", kOwn}, {"color_hue", kOwn},
    {"color_light", kOwn}, {"color_sat", kOwn}, {"color_black", kOwn}, {"color_white", kOwn},
    {"alpha_dimmed", kOwn}, {"alpha_blinking", kOwn}, {"alpha_underlined", kOwn},
    {"alpha_reversed", kOwn}, {"alpha_default", kOwn}, {"alpha_on", kOwn}, {"alpha_off", kOwn},
    {"face_default", kOwn}, {"face_bold", kOwn}, {"face_medium", kOwn}, {"face_normal", kOwn},
    {"face_italic", kOwn}, {"face_roman", kOwn}, {"face_oblique", kOwn},
    {"scale_factor", kOwn}, {"scale_offset", kOwn},
    {"style_lines", kOwn}, {"style_buttons", kOwn}, {"style_root", kOwn},
    {"action_paste", 400}, {"action_cut", 401}, {"action_copy", 402},
    {"match_exact", 410}, {"match_first", 411}, {"match_begin", 412}, {"match_substr", 413},
    {"mode_none", 430}, {"mode_server", 431}, {"mode_client", 432},
    {"func_normal", 510}, {"func_spinbox", 515},
};
// clang-format on

// Each name resolves to its number, and the number back to the name.
TEST(EnumsTest, EveryNameBothWays) {
    for (const EnumPair& p : kPairs) {
        unsigned number = 0;
        ASSERT_EQ(YEnumByName(p.name, &number), 1) << p.name;
        if (p.number != kOwn) {
            EXPECT_EQ(number, p.number) << p.name;
        }
        EXPECT_NE(number, 0u) << p.name;
        EXPECT_STREQ(YEnumName(number), p.name) << number;
    }
    static_assert(YEN_button_ok == 31 && YEN_single == 290 && YEN_func_spinbox == 515);
    static_assert(YEN_opt_use_3d == 157 && YEN_opt_win31_sizing == 165);
}

// The table names nothing beyond the list above: a new name needs its pair there.
TEST(EnumsTest, NamedNumbers) {
    unsigned named = 0;
    for (unsigned k = 0; k < YENUM_ROWS; ++k) named += YEnumName(k) != nullptr;
    EXPECT_EQ(named, std::size(kPairs));
    for (unsigned k : {0u, YENUM_ROWS, 0x10000u, ~0u}) EXPECT_EQ(YEnumName(k), nullptr) << k;
}

// Families that are indexed from their first constant (a bit or a slot per member) hold
// consecutive numbers in their listed order; the options fill the block 150..167.
TEST(EnumsTest, FamiliesAreConsecutive) {
    using Family = std::initializer_list<const char*>;
    const Family families[] = {
        {"noicon", "icon_hand", "icon_question", "icon_exclamation", "icon_asterisk",
         "icon_information", "icon_query", "icon_warning", "icon_error"},
        {"nobutton", "button_ok", "button_cancel", "button_retry", "button_abort", "button_ignore",
         "button_yes", "button_no"},
        {"color_red", "color_green", "color_blue", "color_hue", "color_light", "color_sat"},
        {"color_black", "color_white"},
        {"alpha_dimmed", "alpha_blinking", "alpha_underlined", "alpha_reversed"},
        {"alpha_default", "alpha_on", "alpha_off"},
        {"face_default", "face_bold", "face_medium", "face_normal", "face_italic", "face_roman",
         "face_oblique"},
        {"scale_factor", "scale_offset"},
        {"style_lines", "style_buttons", "style_root"},
    };
    for (const Family& family : families) {
        unsigned first = 0;
        ASSERT_EQ(YEnumByName(*family.begin(), &first), 1) << *family.begin();
        unsigned k = first;
        for (const char* name : family) EXPECT_STREQ(YEnumName(k++), name) << first;
    }
    for (unsigned k = 150; k <= 167; ++k) {
        const char* name = YEnumName(k);
        EXPECT_TRUE(name && std::strncmp(name, "opt_", 4) == 0) << k;
    }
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
