// Every emulated class through the layer's entry: NEW by each class name, GET and SET of the
// class's own and the common attributes with the reply and the engine value after a write,
// "!" and user-defined attributes, a waiting POPUP, DEL, and each failure code with its line.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "map/m_popup.h"
#include "map/m_util.h"
#include "map/map.h"
#include "map_fixture.h"
#include "object/core/types.h"
#include "pk.h"
#include "requests.h"
#include "wsiheadless/headless.h"

namespace reqtable_test {

using namespace map_requests;

const char* const kReqDialog = "dialog Req\n"
                               "window Main\n{\n"
                               "    .visible false;\n"
                               "}\n";

// What NEW makes under Main for each class name, and the class a GET of ".class" answers.
struct NewRow {
    const char* classname;
    const char* path;
    const char* reply;
    const char* answers; // the ".class" reply, or null when nothing was made
};
const NewRow kNewRows[] = {
    {"groupbox", "Main.Gb", "12 0 void", "GroupBox"},
    {"statictext", "Main.St", "12 0 void", "StaticText"},
    {"checkbox", "Main.Cb", "12 0 void", "CheckBox"},
    {"radiobutton", "Main.Rb", "12 0 void", "RadioButton"},
    {"radiobutton", "Main.Rc", "12 0 void", "RadioButton"},
    {"pushbutton", "Main.Pb", "12 0 void", "PushButton"},
    {"imagebutton", "Main.Ib", "12 0 void", "ImageButton"},
    {"edittext", "Main.Et", "12 0 void", "EditText"},
    {"listbox", "Main.Lb", "12 0 void", "ListBox"},
    {"poptext", "Main.Pt", "12 0 void", "PopText"},
    {"helptext", "Main.Ht", "12 0 void", "ListBox"},
    {"dialog", "Win", "12 0 void", "Dialog"},
    {"pushbutton", "Win.Pb", "12 0 void", "PushButton"},
};

// An engine value as a reply writes one: "int N" (booleans too), "'text'" or "void".
std::string engineShow(const PK_Value& v) {
    switch (v.type) {
    case DT_integer:
    case DT_boolean: return "int " + std::to_string(v.v.i);
    case DT_string: return "'" + std::string(v.v.s ? v.v.s : "") + "'";
    case 0: return "void";
    default: return "type " + std::to_string(v.type);
    }
}

// An engine attribute read as the host gets texts (in the current language), shown as above.
std::string engineRead(PK_ID object, PK_Attribute attr, int index = 0) {
    PK_Value v{};
    if (!PK_GetValue(object, attr, index, &v, PKF_TextCurrentLanguage)) return "(failed)";
    return engineShow(v);
}

class ReqTableTest : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        req_ = LoadText(kReqDialog, "req.dlg");
        ASSERT_NE(req_, 0u);
        TakeLog();
    }

    std::string Serve(const drv_request& r) { return serveLine(r, cfg_); }
    std::string Get(const char* path) { return Serve(objRequest(PKDRV_GET, path)); }
    std::string Set(const char* path, drv_value v) { return Serve(setRequest(path, v)); }
    // NEW of every class name that the engine can make.
    void MakeAll() {
        for (const NewRow& row : kNewRows) {
            ASSERT_EQ(Serve(newRequest(row.path, row.classname)), row.reply)
                << row.classname << TakeLog();
        }
        TakeLog();
    }

    PK_ID req_ = 0;
    drv_config cfg_;
};

TEST_F(ReqTableTest, NewByEveryClassNameThenDel) {
    for (const NewRow& row : kNewRows) {
        SCOPED_TRACE(row.classname);
        EXPECT_EQ(Serve(newRequest(row.path, row.classname)), row.reply) << TakeLog();
        const std::string cls = std::string(row.path) + ".class";
        if (row.answers) {
            EXPECT_EQ(Get(cls.c_str()), std::string("7 0 '") + row.answers + "'") << TakeLog();
        } else {
            EXPECT_EQ(Get(cls.c_str()), "7 7 void");
        }
    }
    EXPECT_EQ(g_map.current_dialog, defaults_) << "a bare label goes into the defaults dialog";
    for (auto at = std::rbegin(kNewRows); at != std::rend(kNewRows); ++at) {
        const NewRow& row = *at;
        SCOPED_TRACE(row.classname);
        if (!row.answers) continue;
        EXPECT_EQ(Serve(objRequest(PKDRV_DEL, row.path)), "12 0 void") << TakeLog();
        EXPECT_EQ(Id(row.path), 0u);
        EXPECT_EQ(Serve(objRequest(PKDRV_DEL, row.path)), "12 1 void");
    }
    EXPECT_NE(Id("Main"), 0u) << "the window itself stays";
}

// One request of a class table: a GET or SET through the entry and its reply; for a SET the
// engine attribute (0: none checked) read straight afterwards.
struct ClassRow {
    const char* path;
    bool set;
    drv_value value;
    const char* reply;
    PK_Attribute attr;
    int index;
    const char* after;
};

ClassRow get(const char* path, const char* reply) {
    return {path, false, {}, reply, 0, 0, nullptr};
}
ClassRow set(const char* path, drv_value v, const char* reply, PK_Attribute attr = 0,
             const char* after = nullptr, int index = 0) {
    return {path, true, v, reply, attr, index, after};
}

// The class's own attributes and the common ones on an object of every emulated class; the
// rows run in order, so a GET reads what the SET before it wrote.
TEST_F(ReqTableTest, GetAndSetOfEveryEmulatedClass) {
    MakeAll();
    const ClassRow rows[] = {
        // The window.
        set("Main.title", wireString("Requests"), "12 0 void", YA_title, "'Requests'"),
        get("Main.title", "7 0 'Requests'"),
        set("Main.x", wireInt(30), "12 0 void", YA_xleft, "int 30"),
        get("Main.x", "7 0 int 30"),
        get("Main.class", "7 0 'Dialog'"),
        get("Main.id", "7 0 'Main'"),
        get("Main.border", "7 0 int 0"),
        set("Main.border", wireInt(0), "12 0 void", YA_titlebar, "int 0"),
        set("Win.f1", wireInt(7), "12 0 void"),
        get("Win.f1", "7 0 int 7"),
        set("Win.f1", wireString("x"), "12 1 void"),
        get("Main.alt", "7 0 int 0"),
        set("Main.do", wireInt(1), "12 0 void", YA_visible, "int 1"),
        get("Main.do", "7 0 int 1"),
        get("Main.visible", "7 0 int 1"),
        set("Main.do", wireInt(0), "12 0 void", YA_visible, "int 0"),
        get("Win.f2", "7 0 int 0"),
        get("Win.cr", "7 0 int 0"),
        set("Win.x", wireInt(-1), "12 0 void"),
        set("Win.Pb.x", wireInt(5), "12 0 void", YA_xleft, "int 4"),
        get("Win.Pb.x", "7 0 int 4"),
        // The group box.
        set("Main.Gb.border", wireInt(2), "12 0 void", YA_borderwidth, "int 2"),
        get("Main.Gb.border", "7 0 int 2"),
        set("Main.Gb.title", wireString("Group"), "12 0 void"),
        get("Main.Gb.title", "7 0 ''"),
        // The static text.
        set("Main.St.text", wireString("Hello"), "12 0 void", YA_text, "'Hello'"),
        get("Main.St.text", "7 0 'Hello'"),
        set("Main.St.text", wireInt(5), "12 1 void", YA_text, "'Hello'"),
        get("Main.St.cy", "7 8 void"),
        // The check box.
        set("Main.Cb.active", wireInt(3), "12 0 void", YA_active, "int 1"),
        get("Main.Cb.active", "7 0 int 1"),
        set("Main.Cb.text", wireString("Tick"), "12 0 void", YA_text, "'Tick'"),
        // The radio buttons.
        get("Main.Rb.activebtn", "7 0 ''"),
        set("Main.Rc.active", wireInt(1), "12 0 void", YA_active, "int 1"),
        get("Main.Rb.activebtn", "7 0 'Main.Rc'"),
        set("Main.Rb.activebtn", wireString("Main.Rb"), "12 11 void"),
        // The buttons.
        get("Main.Pb.border", "7 0 int 1"),
        get("Main.Pb.adjust", "7 0 int 0"),
        set("Main.Pb.border", wireInt(5), "12 0 void"),
        set("Main.Pb.text", wireString("Go"), "12 0 void", YA_text, "'Go'"),
        set("Main.Pb.h", wireInt(40), "12 0 void", YA_height, "int 0"),
        set("Main.Pb.w", wireInt(40), "12 0 void", YA_width, "int 40"),
        get("Main.Ib.border", "7 0 int 1"),
        get("Main.Ib.help", "7 0 ''"),
        // The edit text.
        set("Main.Et.multiline", wireInt(1), "12 0 void", YA_multiline, "int 1"),
        set("Main.Et.content", wireString("a\nb\nc"), "12 0 void", YA_content, "'a\nb\nc'"),
        get("Main.Et.content", "7 0 'a\nb\nc'"),
        get("Main.Et.length", "7 0 int 5"),
        get("Main.Et.vheight", "7 0 int 3"),
        set("Main.Et.cy", wireInt(1), "12 0 void", YA_startsel, "int 3"),
        get("Main.Et.cy", "7 0 int 1"),
        get("Main.Et.line", "7 0 'b'"),
        get("Main.Et.line[3]", "7 0 'c'"),
        set("Main.Et.line[2]", wireString("B\r"), "12 0 void", YA_content, "'a\nB\nc'"),
        set("Main.Et.cy", wireInt(-1), "12 11 void"),
        set("Main.Et.delch", wireInt(1), "12 11 void", YA_content, "'a\nB\nc'"),
        set("Main.Et.w", wireInt(10), "12 0 void", YA_width, "int 11"),
        get("Main.Et.title", "7 0 ''"),
        // The list boxes.
        set("Main.Lb.content", wireString("x\r\ny\nz\n"), "12 0 void", YA_itemcount, "int 3"),
        get("Main.Lb.content", "7 0 'x\ny\nz\n'"),
        get("Main.Lb.length", "7 0 int 6"),
        get("Main.Lb.line[2]", "7 0 'y'"),
        get("Main.Lb.content[3]", "7 0 'z'"),
        set("Main.Lb.cy", wireInt(2), "12 0 void", YA_activeitem, "int 3"),
        get("Main.Lb.cy", "7 0 int 2"),
        set("Main.Lb.delln", wireInt(0), "12 0 void", YA_itemcount, "int 3"),
        set("Main.Lb.cy", wireString("2"), "12 1 void"),
        set("Main.Ht.add", wireString("help"), "12 0 void", YA_itemcount, "int 1"),
        get("Main.Ht.line[1]", "7 0 'help'"),
        // The common attributes.
        set("Win.Pb.rule", wireInt(4), "12 0 void"),
        get("Win.Pb.rule", "7 0 int 4"),
        get("Win.Pb!QvRule", "7 0 int 4"),
        set("Win.Pb!QvRule", wireInt(6), "12 0 void"),
        get("Win.Pb.rule", "7 0 int 6"),
        get("Main.Pb.rule", "7 1 void"),
        set("Main.Cb.sensitive", wireInt(0), "12 0 void", YA_sensitive, "int 0"),
        get("Main.Cb.sensitive", "7 0 int 0"),
        set("Main.Cb.fgc", wireInt(3), "12 0 void"),
        get("Main.Cb.fgc", "7 0 int 0"),
        set("Main.St.udata", wireString("mine"), "12 0 void", YA_userdata, "'mine'"),
        get("Main.St.udata", "7 0 'mine'"),
        set("Main.St.visible", wireInt(0), "12 0 void", YA_visible, "int 0"),
        get("Main.St.visible", "7 0 int 0"),
        get("Main.first", "7 0 'Main.Gb'"),
        set("Win.Pb.focus", wireInt(1), "12 0 void"),
        get("Win.Pb.focus", "7 0 int 1"),
        get("Win.focusobj", "7 0 'Win.Pb'"),
        // A radio button's focus goes to its group's set button.
        set("Main.Rb.focus", wireInt(1), "12 0 void"),
        get("Main.Rc.focus", "7 0 int 1"),
        get("Main.Rb.focus", "7 0 int 0"),
        get("Main.focusobj", "7 0 'Main.Rc'"),
        get("Main.Gb.next", "7 0 'Main.St'"),
        get("Main.Ht.next", "7 0 ''"),
        set("Main.Pb.next", wireString("x"), "12 1 void"),
        set("Main.Pb.focusobj", wireString("x"), "12 1 void"),
        // The engine's attributes and a user-defined one by name.
        get("Main.Pb!text", "7 0 'Go'"),
        set("Main.Pb!width", wireInt(50), "12 0 void", YA_width, "int 50"),
        get("Main.Pb!parent", "7 0 'Main'"),
        get("Main.Pb!nosuch", "7 8 void"),
        set("Main.Pb!nosuch", wireInt(1), "12 8 void"),
        set("Main.Pb!class", wireInt(1), "12 1 void"),
        // Names that are not the class's.
        get("Main.Pb.content", "7 8 void"),
        set("Main.Pb.content", wireString("x"), "12 1 void"),
        get("Main.Pb.text[x]", "7 8 void"),
    };
    for (const ClassRow& r : rows) {
        SCOPED_TRACE(std::string(r.set ? "SET " : "GET ") + r.path);
        EXPECT_EQ(r.set ? Set(r.path, r.value) : Get(r.path), r.reply) << TakeLog();
        if (!r.attr) continue;
        std::string object = r.path;
        object.resize(object.find_last_of(".!"));
        EXPECT_EQ(engineRead(Id(object.c_str()), r.attr, r.index), r.after);
    }
}

// Each failure code the entry answers, with the line the log gets for it.
TEST_F(ReqTableTest, FailureCodesCarryTheirMessageLines) {
    MakeAll();
    drv_request load = request(PKDRV_LOAD);
    load.load.fname = "nowhere.dlg";
    struct Case {
        drv_request request;
        const char* reply;
        const char* line; // the start of the log's error line
    } const cases[] = {
        {setRequest("Main.Pb.nosuch", wireInt(1)), "12 1 void",
         "ERROR 1: Undefined attribute, (map/m_set:"},
        {setRequest("Main.Pb.text", wireInt(1)), "12 1 void",
         "ERROR 1: Bad attribute type, STRING expected, (map/m_convrt:"},
        {load, "8 2 void", "ERROR 2: Unable to load native dialog, (map/m_load:"},
        {objRequest(PKDRV_GET, "Main.Gone.text"), "7 7 void",
         "ERROR 7: No such object, (map/m_set:"},
        {objRequest(PKDRV_GET, "Main"), "7 7 void", "ERROR 7: No attribute, (map/m_set:"},
        {objRequest(PKDRV_GET, "Main.Pb.nosuch"), "7 8 void",
         "ERROR 8: Undefined attribute, (map/m_set:"},
        {objRequest(PKDRV_GET, ".nosuch"), "7 8 void",
         "ERROR 8: Undefined global attribute, (map/m_set:"},
        {newRequest("Main.Odd", "nosuchclass"), "12 11 void",
         "ERROR 11: Unable to locate model, (map/m_new:"},
        {setRequest("Main.Rb.activebtn", wireString("Main.Rb")), "12 11 void",
         "ERROR 11: RadioButton does not take activebtn, (map/m_set:"},
        {setRequest("Main.Et.delch", wireInt(1)), "12 11 void",
         "ERROR 11: EditText does not take delch, (map/m_set:"},
        {setRequest("Main.Et.cy", wireInt(-1)), "12 11 void",
         "ERROR 11: EditText does not take cy, (map/m_set:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Serve(c.request), c.reply);
        const std::string log = TakeLog();
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
    }
}

// A POPUP of style -1 shows the template with the host's text and buttons and leaves the
// reply to the button's rule; run, it focuses the default button and becomes the DO window.
TEST_F(ReqTableTest, PopupWaitsWithTheDefaultButtonFocused) {
    const PK_ID popup = Id("QvPopup"), second = Id("QvPopup.QvPB2"), third = Id("QvPopup.QvPB3");
    ASSERT_TRUE(popup && second && third);
    drv_request r = request(PKDRV_POPUP);
    r.popup = {-1, 0, "", -1, -1, "", "Save?", 3, {"Yes", "No", "Cancel", "", ""}, 2};
    g_map.do_window = 0;
    YiHeadlessSetvals().clear();
    EXPECT_EQ(Serve(r), "waits") << TakeLog();
    EXPECT_EQ(g_map.do_window, 0u) << "serving builds the popup, the driver runs it";
    popup_run();
    EXPECT_EQ(engineRead(popup, YA_visible), "int 1");
    EXPECT_EQ(engineRead(Id("QvPopup.QvMsg"), YA_content), "'Save?'");
    EXPECT_EQ(engineRead(second, YA_text), "'No'");
    EXPECT_EQ(engineRead(third, YA_visible), "int 1");
    EXPECT_EQ(engineRead(Id("QvPopup.QvPB4"), YA_visible), "int 0");
    EXPECT_EQ(g_map.do_window, popup);
    std::vector<PK_ID> focused;
    for (const YiHeadlessSetval& s : YiHeadlessSetvals())
        if (s.attribute == YA_focus) focused.push_back(s.id);
    EXPECT_EQ(focused, std::vector<PK_ID>{second});
}

} // namespace reqtable_test
