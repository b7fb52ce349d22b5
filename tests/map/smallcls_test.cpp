// The window, button, radio, check box, static text and group box vocabularies on live
// objects: reads and writes through each class's hooks as the layer makes them (the engine
// value read first, a changed value written after), and the descriptors' engine rows
// against the engine's own attribute names.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "map/m_class.h"
#include "map/m_convrt.h"
#include "map/m_error.h"
#include "map/m_obj.h"
#include "map/m_util.h"
#include "map_fixture.h"
#include "pk.h"

namespace smallcls_test {

constexpr PK_Attribute kXleft = 21, kYtop = 25, kWidth = 23, kHeight = 27, kActive = 10,
                       kVisible = 1, kIconifyable = 80, kTitlebar = 85;

const native_attr* ClassRow(const native_class& cls, const char* name) {
    for (const native_attr& row : cls.attrs)
        if (name_compare(row.name, name) == 0) return &row;
    return nullptr;
}

class SmallClassTest : public MapTest {
  protected:
    static int Get(const native_class& cls, PK_ID object, const char* name, PK_Value* out) {
        const native_attr* row = ClassRow(cls, name);
        EXPECT_NE(row, nullptr) << cls.name << "." << name;
        if (!row) return -1;
        *out = pk_void();
        // Texts come as strings of the current language, as the host wants them.
        if (row->attr && !PK_GetValue(object, row->attr, 0, out, PKF_TextCurrentLanguage))
            *out = pk_void();
        return cls.get(object, row->attr, row->own, 0, out);
    }
    static int Set(const native_class& cls, PK_ID object, const char* name, PK_Value value) {
        const native_attr* row = ClassRow(cls, name);
        EXPECT_NE(row, nullptr) << cls.name << "." << name;
        if (!row) return -1;
        const int rc = cls.set(object, row->attr, row->own, 0, &value);
        if (rc == MAP_OK && row->attr) {
            EXPECT_TRUE(EngineSet(object, row->attr, value)) << name;
        }
        return rc;
    }
    static int32_t Int(const PK_Value& v) { return v.v.i; }
    static std::string Str(const PK_Value& v) {
        return v.type == DT_string && v.v.s ? v.v.s : "(not a string)";
    }
};

// The engine's name of every engine row, as the class tables mean them.
TEST_F(SmallClassTest, EngineRowsNameTheEngineAttributesTheyStandFor) {
    std::map<PK_Attribute, std::string> engine;
#define YATTR(id, ident, name) engine[id] = name;
#include "object/core/attrtab.inc"
#undef YATTR
    struct Case {
        const native_class* cls;
        const char* host;
        const char* engine;
    } const cases[] = {
        {&native_dialog, "title", ".title"},
        {&native_grpbox, "border", ".borderwidth"},
        {&native_stext, "text", ".text"},
        {&native_chkbox, "text", ".text"},
        {&native_chkbox, "active", ".active"},
        {&native_radiob, "text", ".text"},
        {&native_radiob, "active", ".active"},
        {&native_pushbn, "text", ".text"},
        {&native_imagebn, "text", ".text"},
        {&native_editxt, "editable", ".editable"},
        {&native_editxt, "multiline", ".multiline"},
        {&native_editxt, "hsb", ".hsb_visible"},
        {&native_editxt, "vsb", ".vsb_visible"},
        {&native_editxt, "border", ".borderwidth"},
        {&native_editxt, "maxchars", ".maxchars"},
    };
    for (const Case& c : cases) {
        const native_attr* row = ClassRow(*c.cls, c.host);
        ASSERT_NE(row, nullptr) << c.cls->name << "." << c.host;
        EXPECT_EQ(engine[row->attr], c.engine) << c.cls->name << "." << c.host;
        EXPECT_EQ(row->own, 0);
    }
    // Every other row is the class's own, with a case its hooks know.
    const native_class* all[] = {&native_dialog, &native_grpbox, &native_stext,   &native_chkbox,
                                 &native_radiob, &native_pushbn, &native_imagebn, &native_editxt};
    for (const native_class* cls : all)
        for (const native_attr& row : cls->attrs)
            EXPECT_NE(row.attr == 0, row.own == 0) << row.name;
}

TEST_F(SmallClassTest, DescriptorsCarryTheirClassNamesAndCodes) {
    struct Case {
        const native_class* cls;
        const char* name;
        uint16_t code;
        bool creates;
    } const cases[] = {
        {&native_dialog, "Dialog", map_code('W', 'N'), true},
        {&native_grpbox, "GroupBox", map_code('G', 'B'), false},
        {&native_stext, "StaticText", map_code('S', 'T'), false},
        {&native_chkbox, "CheckBox", map_code('C', 'B'), false},
        {&native_radiob, "RadioButton", map_code('R', 'B'), false},
        {&native_pushbn, "PushButton", map_code('P', 'B'), false},
        {&native_imagebn, "ImageButton", map_code('I', 'M'), false},
        {&native_editxt, "EditText", map_code('E', 'T'), false},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.cls->name, c.name);
        EXPECT_EQ(c.cls->code, c.code) << c.name;
        EXPECT_EQ(c.cls->create != nullptr, c.creates) << c.name;
        EXPECT_NE(c.cls->get, nullptr) << c.name;
        EXPECT_NE(c.cls->set, nullptr) << c.name;
        EXPECT_EQ(c.cls->update, nullptr) << c.name;
    }
}

// A window made ready for the host: Enter and F2..F9 run no rule, F1 asks for help. The key
// rules read and write their own places in the vector.
TEST_F(SmallClassTest, NewWindowHelpsOnF1AndTheKeysReadTheirRules) {
    ASSERT_NE(LoadText("dialog D\n{\n}\nwindow W\n{\n    integer QvKbRule[10] := 5;\n}\n"), 0u);
    const PK_ID w = Id("W");
    ASSERT_EQ(native_dialog.create(w), MAP_OK) << TakeLog();

    const char* keys[] = {"cr", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9"};
    for (int k = 0; k < 10; ++k) {
        PK_Value v{};
        ASSERT_EQ(Get(native_dialog, w, keys[k], &v), MAP_OK) << keys[k];
        EXPECT_EQ(Int(v), k == 1 ? -1 : 0) << keys[k];
    }
    ASSERT_EQ(Set(native_dialog, w, "f9", pk_int(17)), MAP_OK);
    ASSERT_EQ(Set(native_dialog, w, "cr", pk_int(3)), MAP_OK);
    PK_Value v{};
    ASSERT_EQ(Get(native_dialog, w, "f9", &v), MAP_OK);
    EXPECT_EQ(Int(v), 17);
    ASSERT_EQ(Get(native_dialog, w, "cr", &v), MAP_OK);
    EXPECT_EQ(Int(v), 3);
    ASSERT_EQ(Get(native_dialog, w, "f8", &v), MAP_OK);
    EXPECT_EQ(Int(v), 0) << "a key writes only its own place";

    // Without the vector the window cannot take its key rules: a reported failure.
    ASSERT_NE(LoadText("dialog E\n{\n}\nwindow Bare\n{\n}\n", "e.dlg"), 0u);
    TakeLog();
    EXPECT_EQ(native_dialog.create(Id("Bare")), MAP_FAILED);
    EXPECT_NE(TakeLog().find("ERROR 1: Unable to get attribute index"), std::string::npos);
}

TEST_F(SmallClassTest, WindowBorderAltAndDo) {
    ASSERT_NE(LoadText("dialog D\n{\n}\nwindow W\n{\n    .titlebar true; .iconifyable true;"
                       " .visible false;\n}\n"),
              0u);
    const PK_ID w = Id("W");
    PK_Value v{};
    ASSERT_EQ(Get(native_dialog, w, "border", &v), MAP_OK);
    EXPECT_EQ(Int(v), 0) << "the border always reads 0";
    ASSERT_EQ(Get(native_dialog, w, "alt", &v), MAP_OK);
    EXPECT_EQ(Int(v), 0);
    EXPECT_EQ(Set(native_dialog, w, "alt", pk_int(4)), MAP_OK);

    EXPECT_EQ(Set(native_dialog, w, "border", pk_int(0)), MAP_OK);
    EXPECT_EQ(Int(EngineGet(w, kTitlebar)), 0);
    EXPECT_EQ(Int(EngineGet(w, kIconifyable)), 0);
    EXPECT_EQ(Set(native_dialog, w, "border", pk_int(2)), MAP_OK);
    EXPECT_EQ(Int(EngineGet(w, kTitlebar)), 1);
    EXPECT_EQ(Int(EngineGet(w, kIconifyable)), 1);

    EXPECT_EQ(Set(native_dialog, w, "do", pk_int(1)), MAP_OK) << TakeLog();
    EXPECT_EQ(Int(EngineGet(w, kVisible)), 1);
    ASSERT_EQ(Get(native_dialog, w, "do", &v), MAP_OK);
    EXPECT_EQ(v.type, DT_boolean);
    EXPECT_EQ(Int(v), 1);
    EXPECT_EQ(Set(native_dialog, w, "do", pk_int(0)), MAP_OK) << TakeLog();
    EXPECT_EQ(Int(EngineGet(w, kVisible)), 0);
    ASSERT_EQ(Get(native_dialog, w, "do", &v), MAP_OK);
    EXPECT_EQ(Int(v), 0);

    TakeLog();
    EXPECT_EQ(native_dialog.get(w, 0, 99, 0, &v), MAP_BAD);
    EXPECT_EQ(native_dialog.set(w, 0, 99, 0, &v), MAP_BAD);
    EXPECT_EQ(TakeLog(), "") << "an unknown case is answered without a report";
}

// A negative left or top puts the window in the middle of the screen; others are kept.
TEST_F(SmallClassTest, WindowAtMinusOneIsCentred) {
    ASSERT_NE(LoadText("dialog D\n{\n}\nwindow W\n{\n    .xleft 10; .ytop 10; .width 200;"
                       " .height 100;\n}\n"),
              0u);
    const PK_ID w = Id("W");
    g_map.screen_width = 640; // as read once from the engine's setup object
    g_map.screen_height = 480;
    int32_t centre_x = 0, centre_y = 0;
    ASSERT_EQ(center_x(w, 0, &centre_x), MAP_OK);
    ASSERT_EQ(center_y(w, 0, &centre_y), MAP_OK);
    EXPECT_GT(centre_x, 0);
    EXPECT_GT(centre_y, 0);

    struct Case {
        PK_Attribute attr;
        int32_t in, out;
    } const cases[] = {
        {kXleft, -1, centre_x}, {kXleft, -500, centre_x}, {kXleft, 0, 0},
        {kXleft, 30, 30},       {kYtop, -1, centre_y},    {kYtop, 12, 12},
    };
    for (const Case& c : cases) {
        PK_Value v = pk_int(c.in);
        EXPECT_EQ(native_dialog.set(w, c.attr, 0, 0, &v), MAP_OK) << TakeLog();
        EXPECT_EQ(Int(v), c.out) << c.attr << " " << c.in;
    }
    EXPECT_EQ(Int(EngineGet(w, kXleft)), 10) << "the layer writes the engine, not the hook";
}

// Buttons keep a border and no size adjustment whatever the host writes, and their natural
// height; the image button shares the push button's vocabulary.
TEST_F(SmallClassTest, ButtonsReadAFixedBorderAndDropTheirHeight) {
    ASSERT_NE(LoadText("dialog D\n{\n}\nwindow W\n{\n    pushbutton P { .text \"Ok\"; }\n}\n"), 0u);
    const PK_ID p = Id("W.P");
    for (const native_class* cls : {&native_pushbn, &native_imagebn}) {
        SCOPED_TRACE(cls->name);
        PK_Value v{};
        ASSERT_EQ(Get(*cls, p, "border", &v), MAP_OK);
        EXPECT_EQ(Int(v), 1);
        ASSERT_EQ(Get(*cls, p, "adjust", &v), MAP_OK);
        EXPECT_EQ(Int(v), 0);
        EXPECT_EQ(Set(*cls, p, "border", pk_int(0)), MAP_OK);
        EXPECT_EQ(Set(*cls, p, "adjust", pk_int(1)), MAP_OK);
        ASSERT_EQ(Get(*cls, p, "border", &v), MAP_OK);
        EXPECT_EQ(Int(v), 1);

        PK_Value h = pk_int(40);
        EXPECT_EQ(cls->set(p, kHeight, 0, 0, &h), MAP_OK);
        EXPECT_EQ(Int(h), 0) << "the height is left to the button";
        PK_Value w = pk_int(40);
        EXPECT_EQ(cls->set(p, kWidth, 0, 0, &w), MAP_OK);
        EXPECT_EQ(Int(w), 40);
        EXPECT_EQ(Set(*cls, p, "text", pk_string("Go")), MAP_OK);
        ASSERT_EQ(Get(*cls, p, "text", &v), MAP_OK);
        EXPECT_EQ(Str(v), "Go");
        EXPECT_EQ(cls->get(p, 0, 9, 0, &v), MAP_BAD);
    }
}

// The group's active button: the first set radio button among the group box's children, or
// the window's when the button lies in none; its path, or "" when none is set.
TEST_F(SmallClassTest, RadioActivebtnNamesTheGroupsSetButton) {
    ASSERT_NE(LoadText("dialog D\n{\n}\nwindow W\n{\n"
                       "    groupbox G {\n"
                       "        radiobutton R1 { .ytop 0; }\n"
                       "        pushbutton P { .ytop 20; .active true; }\n"
                       "        radiobutton R2 { .ytop 40; .active true; }\n"
                       "    }\n"
                       "    radiobutton Loose { .ytop 100; }\n"
                       "    radiobutton Other { .ytop 120; }\n}\n"),
              0u);
    struct Case {
        const char* button;
        const char* expected;
    } const cases[] = {
        {"W.G.R1", "W.G.R2"},
        {"W.G.R2", "W.G.R2"},
        {"W.Loose", ""}, // the group box's buttons are not the window's
    };
    for (const Case& c : cases) {
        PK_Value v{};
        ASSERT_EQ(Get(native_radiob, Id(c.button), "activebtn", &v), MAP_OK) << TakeLog();
        EXPECT_EQ(Str(v), c.expected) << c.button;
    }
    ASSERT_TRUE(EngineSet(Id("W.Other"), kActive, pk_bool(true)));
    PK_Value v{};
    ASSERT_EQ(Get(native_radiob, Id("W.Loose"), "activebtn", &v), MAP_OK);
    EXPECT_EQ(Str(v), "W.Other");

    // The focus goes to the group's set button, or to the button itself when none is set.
    ASSERT_EQ(Set(native_radiob, Id("W.G.R1"), "focus", pk_bool(true)), MAP_OK) << TakeLog();
    ASSERT_EQ(Get(native_radiob, Id("W.G.R2"), "focus", &v), MAP_OK);
    EXPECT_EQ(Int(v), 1);
    ASSERT_EQ(Get(native_radiob, Id("W.G.R1"), "focus", &v), MAP_OK);
    EXPECT_EQ(Int(v), 0);
    ASSERT_TRUE(EngineSet(Id("W.G.R2"), kActive, pk_bool(false)));
    ASSERT_EQ(Set(native_radiob, Id("W.G.R1"), "focus", pk_bool(true)), MAP_OK) << TakeLog();
    ASSERT_EQ(Get(native_radiob, Id("W.G.R1"), "focus", &v), MAP_OK);
    EXPECT_EQ(Int(v), 1);

    TakeLog();
    EXPECT_EQ(Set(native_radiob, Id("W.Loose"), "activebtn", pk_string("W.Loose")), MAP_BAD);
    EXPECT_EQ(Set(native_radiob, Id("W.Loose"), "active", pk_bool(true)), MAP_OK);
    EXPECT_EQ(TakeLog(), "");
}

// Rows the engine carries whole: the hooks add nothing, and the title a group box does not
// draw reads empty.
TEST_F(SmallClassTest, EngineCarriedClassesAndTheGroupTitle) {
    ASSERT_NE(LoadText("dialog D\n{\n}\nwindow W\n{\n"
                       "    checkbox C { .text \"c\"; }\n"
                       "    statictext S { .text \"s\"; }\n"
                       "    groupbox G { .borderwidth 2; }\n}\n"),
              0u);
    PK_Value v{};
    ASSERT_EQ(Set(native_chkbox, Id("W.C"), "active", pk_bool(true)), MAP_OK);
    ASSERT_EQ(Get(native_chkbox, Id("W.C"), "active", &v), MAP_OK);
    EXPECT_EQ(Int(v), 1);
    ASSERT_EQ(Set(native_stext, Id("W.S"), "text", pk_string("new")), MAP_OK);
    ASSERT_EQ(Get(native_stext, Id("W.S"), "text", &v), MAP_OK);
    EXPECT_EQ(Str(v), "new");
    ASSERT_EQ(Get(native_grpbox, Id("W.G"), "border", &v), MAP_OK);
    EXPECT_EQ(Int(v), 2);
    ASSERT_EQ(Get(native_grpbox, Id("W.G"), "title", &v), MAP_OK);
    EXPECT_EQ(Str(v), "");
    EXPECT_EQ(Set(native_grpbox, Id("W.G"), "title", pk_string("T")), MAP_OK);

    TakeLog();
    const struct {
        const native_class* cls;
        const char* object;
    } owners[] = {{&native_chkbox, "W.C"}, {&native_stext, "W.S"}, {&native_grpbox, "W.G"}};
    for (const auto& o : owners) {
        EXPECT_EQ(o.cls->get(Id(o.object), 0, 5, 0, &v), MAP_BAD) << o.cls->name;
        EXPECT_EQ(o.cls->set(Id(o.object), 0, 5, 0, &v), MAP_BAD) << o.cls->name;
    }
    EXPECT_EQ(TakeLog(), "");
}

} // namespace smallcls_test
