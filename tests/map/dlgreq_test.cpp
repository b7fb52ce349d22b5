// The requests on whole dialogs (LOAD, DRAW, DO, HELP, RULE, FUNC) and the entry that serves
// every request: request records built as the decoder leaves them, served against a small
// started dialog, and their replies, trace lines and log lines read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "binding/fcall.h"
#include "map/m_load.h"
#include "map/m_util.h"
#include "map/map.h"
#include "map_fixture.h"
#include "object/core/types.h"
#include "requests.h"
#include "rule/event/event.h"
#include "rule/interp.h"
#include "wsiheadless/headless.h"

namespace dlgreq_test {

using namespace map_requests;

uintptr_t twiceEntry(uintptr_t n) {
    return n * 2;
}

// A dialog with rules of every argument kind, a rule under the reserved name of the
// defaults dialog's save request, and a function bound to twiceEntry.
const char* const kAppDialog = "dialog App\n"
                               "function integer Twice(integer N);\n"
                               "rule integer Add(integer A, integer B)\n{\n"
                               "    return A + B;\n}\n"
                               "rule string Shout(string S)\n{\n    return S + \"!\";\n}\n"
                               "rule anyvalue Same(anyvalue V)\n{\n    return V;\n}\n"
                               "rule anyvalue Self()\n{\n    return this;\n}\n"
                               "rule string QvSaveDialog(string P)\n{\n    return P;\n}\n"
                               "rule string Keep(string P)\n{\n    return P;\n}\n"
                               "window Main\n{\n"
                               "    .visible false;\n"
                               "    pushbutton Ok { }\n"
                               "}\n";

class DlgReqTest : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        YFcallInstall();
        app_ = LoadText(kAppDialog, "app.dlg");
        ASSERT_NE(app_, 0u);
        PK_FuncMap functions[] = {{"Twice", reinterpret_cast<PK_EntryFunc>(&twiceEntry)}};
        ASSERT_EQ(PK_BindFunctions(functions, 1, app_, 0, 0), 1) << Log();
        cfg_.dlg_path = "";
        TakeLog();
    }
    void TearDown() override {
        YPcodeServe = YPcodeServeDefault;
        YFunctionEntry = YFunctionEntryDefault;
        MapTest::TearDown();
    }

    // Serves the request; the reply as showReply writes it, "waits" when it is left for later.
    std::string Serve(const drv_request& r) { return serveLine(r, cfg_); }
    bool Visible(PK_ID object) {
        const PK_Value v = EngineGet(object, YA_visible);
        return v.type == DT_boolean && v.v.i;
    }

    PK_ID app_ = 0;
    drv_config cfg_;
};

// One table of every request this layer serves and of what it leaves to the driver: the
// reply record code, result and value, or that the reply waits.
TEST_F(DlgReqTest, EveryRequestIsAnsweredWithItsRecord) {
    drv_request bad = objRequest(PKDRV_GET, "Main!visible");
    bad.status = drv_decoded::bad_packet;
    drv_request unknownType = ruleRequest("Same", "", {});
    unknownType.rule.argc = 1;
    unknownType.rule.argv[0].type = 7;
    drv_request nineArgs = ruleRequest("Add", "", {});
    nineArgs.rule.argc = 9;
    drv_request negativeArgs = funcRequest("Twice", {});
    negativeArgs.func.argc = -1;
    drv_request otherPopup = request(PKDRV_POPUP);
    otherPopup.popup.style = 2;
    otherPopup.popup.btn_cnt = 9;
    drv_request loadMissing = request(PKDRV_LOAD);
    loadMissing.load.fname = "missing.dlg";
    drv_request help = request(PKDRV_HELP);
    help.help.tag = "%s%n";

    struct Case {
        const char* what;
        drv_request request;
        const char* reply;
    } cases[] = {
        {"NEW of no class", newRequest("Main.Odd", "nosuchclass"), "12 11 void"},
        {"SET", setRequest("Main.Ok!visible", wireInt(0)), "12 0 void"},
        {"SET of no object", setRequest("Main.Gone!visible", wireInt(0)), "12 7 void"},
        {"GET", objRequest(PKDRV_GET, "Main.Ok!visible"), "7 0 int 0"},
        {"GET of no object", objRequest(PKDRV_GET, "Main.Gone!visible"), "7 7 void"},
        {"GET of an object value", objRequest(PKDRV_GET, "Main.Ok!window"), "7 0 'Main'"},
        {"SET back", setRequest("Main.Ok!visible", wireInt(1)), "12 0 void"},
        {"DRAW of nothing", objRequest(PKDRV_DRAW, ""), "12 0 void"},
        {"DRAW of a button", objRequest(PKDRV_DRAW, "Main.Ok"), "12 0 void"},
        {"DRAW of no object", objRequest(PKDRV_DRAW, "Main.Gone"), "12 1 void"},
        {"DO of no object", objRequest(PKDRV_DO, "Gone"), "12 1 void"},
        {"DO of a window", objRequest(PKDRV_DO, "Main"), "waits"},
        {"LOAD of no file", loadMissing, "8 2 void"},
        {"HELP", help, "12 0 void"},
        {"RULE with integers", ruleRequest("Add", "", {wireInt(40), wireInt(2)}), "14 0 int 42"},
        {"RULE with a string", ruleRequest("Shout", "Main", {wireString("hey")}), "14 0 'hey!'"},
        {"RULE of no rule", ruleRequest("Nope", "", {}), "14 7 void"},
        {"RULE on no object", ruleRequest("Add", "Nowhere", {wireInt(1), wireInt(2)}), "14 7 void"},
        {"RULE that fails", ruleRequest("Add", "", {wireString("x"), wireInt(2)}), "14 1 void"},
        {"RULE argument of no kind", unknownType, "14 0 void"},
        {"RULE with nine arguments", nineArgs, "14 11 void"},
        {"FUNC", funcRequest("Twice", {wireInt(21)}), "15 0 int 42"},
        {"FUNC of no function", funcRequest("Thrice", {wireInt(21)}), "15 7 void"},
        {"FUNC of a rule", funcRequest("Add", {wireInt(1), wireInt(2)}), "15 1 void"},
        {"FUNC with a negative count", negativeArgs, "15 11 void"},
        {"DEL", objRequest(PKDRV_DEL, "Main.Ok"), "12 0 void"},
        {"DEL of no object", objRequest(PKDRV_DEL, "Main.Ok"), "12 1 void"},
        {"POPUP of another style", otherPopup, "13 1 void btn 0"},
        {"STOP is the driver's", request(PKDRV_STOP), "12 -1 void"},
        {"DEBUG is the driver's", request(PKDRV_DEBUG), "12 -1 void"},
        {"ASYNC is the driver's", request(PKDRV_ASYNC), "12 -1 void"},
        {"code 11", request(11), "12 -1 void"},
        {"a reply code", request(PKDRV_STATUS), "12 -1 void"},
        {"not decoded", bad, "12 -1 void"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_map.do_window = 0;
        EXPECT_EQ(Serve(c.request), c.reply) << TakeLog();
    }
}

// A request that is not served writes the one error line and nothing into the engine's trace.
TEST_F(DlgReqTest, UnservedRequestIsLoggedAsError) {
    drv_request bad = objRequest(PKDRV_DEL, "Main");
    bad.status = drv_decoded::bad_packet;
    snprintf(bad.error, sizeof bad.error, "obj.path: offset 999 outside the heap");
    const std::string before = Trace();
    EXPECT_EQ(Serve(request(11)), "12 -1 void");
    EXPECT_EQ(TakeLog(), "req = *ERROR*\n");
    EXPECT_EQ(Serve(bad), "12 -1 void");
    EXPECT_EQ(TakeLog(), "req = *ERROR*\nobj.path: offset 999 outside the heap\n");
    EXPECT_EQ(Trace(), before);
    EXPECT_NE(Id("Main"), 0u) << "an undecoded DEL deletes nothing";
}

// Names that LOAD asked the engine for, in order, as the engine's call trace quotes them.
std::vector<std::string> loadsTried(const std::string& trace) {
    std::vector<std::string> names;
    const std::string call = "[IC] PK_LoadDialog (\"";
    for (size_t at = trace.find(call); at != std::string::npos; at = trace.find(call, at + 1)) {
        const size_t from = at + call.size();
        names.push_back(trace.substr(from, trace.find("\", ", from) - from));
    }
    return names;
}

// The working directory for the time of a test.
class InDirectory {
  public:
    explicit InDirectory(const std::string& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~InDirectory() { std::filesystem::current_path(old_); }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

  private:
    std::filesystem::path old_;
};

// The LOAD name: through TPKLIB, in DlgPath with backslashes, or as given; the host's
// extension tried as Idc, then Tpk; a built name that does not fit is refused untried. Names
// are relative to a scratch directory, and a DlgPath "lib" leads to "lib\\x" (a directory on
// Windows, part of a file name elsewhere).
TEST_F(DlgReqTest, LoadNameVariants) {
    const std::string longDir(1015, 'd');
    struct Case {
        const char* what;
        bool tpklib;
        std::string dlgpath, name, idc;
        std::vector<std::string> files, tried;
        int rc;
    } cases[] = {
        {"as native", false, "", "app.dlg", "idc", {"app.idc"}, {"app.idc"}, 0},
        {"then as the other", false, "", "app.dlg", "idc", {"app.tpk"}, {"app.idc", "app.tpk"}, 0},
        {"neither", false, "", "app.dlg", "idc", {"app.dlg"}, {"app.idc", "app.tpk"}, 2},
        {"other case as given", false, "", "app.DLG", "idc", {"app.DLG"}, {"app.DLG"}, 0},
        {"no extension", false, "", "app", "idc", {"app"}, {"app"}, 0},
        {"only the extension", false, "", ".dlg", "idc", {".idc"}, {".idc"}, 0},
        {"in the dialog path",
         false,
         "lib",
         "forms/app.dlg",
         "idc",
         {"lib\\app.tpk"},
         {"lib\\\\app.idc", "lib\\\\app.tpk"},
         0},
        {"through TPKLIB", true, "lib", "forms/app.dlg", "idc", {"app.idc"}, {"TPKLIB:app.idc"}, 0},
        {"path of 1023", false, longDir, "abcdefg", "idc", {}, {longDir + "\\\\abcdefg"}, 2},
        {"path of 1024", false, longDir, "abcdefgh", "idc", {}, {}, 2},
        {"other extension too long",
         false,
         longDir,
         "abc.dlg",
         "idcx",
         {},
         {longDir + "\\\\abc.tpk"},
         2},
    };
    std::filesystem::create_directory(dir_.file("lib"));
    InDirectory here(dir_.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& f : c.files) dir_.write(f, "dialog Loaded\nwindow W { }\n");
        SetProcessEnv("TPKLIB", c.tpklib ? dir_.path().c_str() : nullptr);
        cfg_.dlg_path = c.dlgpath;
        cfg_.idc = c.idc;
        drv_request r = request(PKDRV_LOAD);
        r.load.fname = c.name.c_str();
        const size_t traced = Trace().size();
        const PK_ID before = g_map.current_dialog;
        EXPECT_EQ(Serve(r), "8 " + std::to_string(c.rc) + " void");
        EXPECT_EQ(loadsTried(Trace().substr(traced)), c.tried);
        if (c.rc == 0) {
            EXPECT_NE(g_map.current_dialog, before) << "the new dialog is started and current";
            EXPECT_EQ(dialog_slot_of(g_map.current_dialog), 2);
            made_.push_back(g_map.current_dialog);
            dialog_slot_free(2);
        }
        for (const std::string& f : c.files) std::filesystem::remove(dir_.file(f));
    }
    SetProcessEnv("TPKLIB", nullptr);
    const std::string log = TakeLog();
    EXPECT_NE(log.find("ERROR 2: Unable to load native dialog, (map/m_load:"), std::string::npos);
    EXPECT_NE(log.find("ERROR 2: Dialog file name too long (1024 characters), (map/m_load:"),
              std::string::npos)
        << log;
}

// DRAW shows a window and flushes the screen; anything else is left as it is.
TEST_F(DlgReqTest, DrawShowsOnlyWindows) {
    const PK_ID main = Id("Main"), ok = Id("Main.Ok");
    screen_update(1);
    EXPECT_EQ(Serve(objRequest(PKDRV_DRAW, "")), "12 0 void");
    EXPECT_EQ(Serve(objRequest(PKDRV_DRAW, "Main.Ok")), "12 0 void");
    EXPECT_FALSE(Visible(main));
    EXPECT_TRUE(Visible(ok));
    EXPECT_TRUE(screen_update_pending());
    EXPECT_EQ(Serve(objRequest(PKDRV_DRAW, "main")), "12 0 void");
    EXPECT_TRUE(Visible(main));
    EXPECT_FALSE(screen_update_pending());
}

// DO shows the object's window, remembers the object for the focus, makes the window the DO
// window and leaves the reply; a DO that fails changes nothing and answers at once.
TEST_F(DlgReqTest, DoHandsTheWindowToTheUser) {
    const PK_ID main = Id("Main"), ok = Id("Main.Ok");
    g_map.last_do_window = 0;
    EXPECT_EQ(Serve(objRequest(PKDRV_DO, "Main.Gone")), "12 1 void");
    EXPECT_EQ(g_map.do_window, 0u);
    EXPECT_EQ(g_map.last_do_window, 0u);
    EXPECT_NE(TakeLog().find("ERROR 1: No such object, (map/m_load:"), std::string::npos);

    EXPECT_EQ(Serve(objRequest(PKDRV_DO, "Main.Ok")), "waits");
    EXPECT_TRUE(Visible(main));
    EXPECT_EQ(g_map.do_window, main);
    EXPECT_EQ(g_map.last_do_window, main);
    bool focused = false; // the window system was asked to focus the button
    for (const YiHeadlessSetval& u : YiHeadlessSetvals())
        focused = focused || (u.id == ok && u.attribute == 137);
    EXPECT_TRUE(focused) << "the remembered button takes the focus";
    EXPECT_EQ(g_map.focus_object, 0u) << "given, so no longer remembered";
    EXPECT_EQ(winsys_.calls.back().what, "foreground");

    g_map.do_window = 0;
    g_map.focus_object = 0;
    EXPECT_EQ(Serve(objRequest(PKDRV_DO, "Main")), "waits");
    EXPECT_EQ(g_map.do_window, main);
    EXPECT_EQ(g_map.focus_object, 0u) << "a window is no focus target";
}

// A rule runs on the named object, or on the current dialog; arguments of every kind.
TEST_F(DlgReqTest, RuleRunsOnTheObjectOrTheCurrentDialog) {
    EXPECT_EQ(Serve(ruleRequest("Self", "", {})), "14 0 'App'");
    EXPECT_EQ(Serve(ruleRequest("Self", "Main.Ok", {})), "14 0 'Main.Ok'");
    EXPECT_EQ(Serve(ruleRequest("Same", "", {wireInt(-7)})), "14 0 int -7");
    EXPECT_EQ(Serve(ruleRequest("Same", "", {wireString("")})), "14 0 ''");
    EXPECT_EQ(Serve(ruleRequest("Same", "", {drv_value{}})), "14 0 void");
    EXPECT_EQ(Serve(funcRequest("Twice", {wireInt(-4)})), "15 0 int -8");
}

// FUNC calls the function as the programming interface does, and an unbound function is not
// called there even when its declaration has a body: that body is the simulation run for the
// rules that call the function.
TEST_F(DlgReqTest, FuncOfAnUnboundFunctionWithABodyAnswersOne) {
    ASSERT_NE(LoadText("dialog Sim\n"
                       "function integer Half(integer N input)\n{\n    return N / 2;\n}\n"
                       "rule integer UseHalf(integer N)\n{\n    return Half(N);\n}\n",
                       "sim.dlg"),
              0u);
    EXPECT_EQ(Serve(ruleRequest("UseHalf", "", {wireInt(42)})), "14 0 int 21");
    TakeLog();
    EXPECT_EQ(Serve(funcRequest("Half", {wireInt(42)})), "15 1 void");
    EXPECT_NE(TakeLog().find("Unable to call function"), std::string::npos);
}

// Entry and exit lines around each request's argument lines; host text never acts as a
// format or as a trace directive.
TEST_F(DlgReqTest, TraceLinesOfARequest) {
    drv_request odd = ruleRequest("Same", "%s$5>", {wireInt(5), wireString("%d$5<"), {}});
    odd.rule.argv[2].type = 9;
    const size_t from = Trace().size();
    Serve(odd);
    const std::string trace = Trace().substr(from);
    EXPECT_NE(trace.find("[QV] DrvRule()\n"
                         "     [IA] rule.name = Same\n"
                         "     [IA] rule.path = %s$5>\n"
                         "     [IA] rule.argc = 3\n"
                         "     [IA] argv[0] int 5\n"
                         "     [IA] argv[1] string %d$5<\n"
                         "     [IA] argv[2].?type?\n"),
              std::string::npos)
        << trace;
    EXPECT_NE(trace.find("\n[ER] DrvRule() = 7\n"), std::string::npos) << trace;
    EXPECT_NE(TakeLog().find("argv[2].type = ERROR\n"), std::string::npos);

    drv_request popup = request(PKDRV_POPUP);
    popup.popup = {3, 4, "P", 5, 6, "T", "X", 2, {"a", "b", "c", "", ""}, 2};
    const size_t popupFrom = Trace().size();
    Serve(popup);
    EXPECT_NE(Trace().substr(popupFrom).find("[QV] DrvPopup()\n"
                                             "     [IA] popup.style     = 3\n"
                                             "     [IA] popup.btn_style = 4\n"
                                             "     [IA] popup.parent    = P\n"
                                             "     [IA] popup.x         = 5\n"
                                             "     [IA] popup.y         = 6\n"
                                             "     [IA] popup.title     = T\n"
                                             "     [IA] popup.text      = X\n"
                                             "     [IA] popup.btn_cnt   = 2\n"
                                             "     [IA] popup.btn[0] = a\n"
                                             "     [IA] popup.btn[1] = b\n"
                                             "     [IA] popup.def_btn   = 2\n"
                                             "[ER] DrvPopup() = 1\n"),
              std::string::npos)
        << Trace().substr(popupFrom);

    drv_request set = request(PKDRV_SET);
    set.set.path = "Main!visible";
    set.set.value = wireInt(0);
    const size_t setFrom = Trace().size();
    Serve(set);
    EXPECT_NE(Trace().substr(setFrom).find("[QV] DrvSet()\n"
                                           "     [IA] set.path = Main!visible\n"
                                           "     [IA] int 0\n"),
              std::string::npos)
        << Trace().substr(setFrom);
}

// The defaults dialog's save rule gets its file path placed in the dialog directory with
// backslashes; a path that does not fit is refused without calling the rule. Other rules and
// other first arguments pass unchanged.
TEST_F(DlgReqTest, SaveDialogPathIsMapped) {
    const std::string fits = "a/" + std::string(70, 'n'); // 79 with the directory
    const std::string over = fits + "x";
    struct Case {
        const char* rule;
        std::string dlgpath, path, mapped; // "" when no path is mapped
    } cases[] = {
        {"QvSaveDialog", "c:\\dlg", "a/b.dlg", "c:\\dlg\\a\\b.dlg"},
        {"QvSaveDialog", "c:\\dlg", "d:/x.dlg", "d:\\x.dlg"},
        {"QvSaveDialog", "c:/dlg", "/top/x.dlg", "\\top\\x.dlg"},
        {"QvSaveDialog", "c:/dlg", "\\top/x.dlg", "\\top\\x.dlg"},
        {"QvSaveDialog", "", "a/b.dlg", "a\\b.dlg"},
        {"QvSaveDialog", "c:/dlg", "", "c:\\dlg\\"},
        {"QvSaveDialog", "c:\\dlg", fits, "c:\\dlg\\a\\" + fits.substr(2)},
        {"QvSaveDialog", "c:\\dlg", over, ""},
        {"Keep", "c:\\dlg", "a/b.dlg", ""},
        {"qvSaveDialog", "c:\\dlg", "a/b.dlg", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule + (" " + c.path));
        cfg_.dlg_path = c.dlgpath;
        const size_t from = Trace().size();
        const std::string reply = Serve(ruleRequest(c.rule, "", {wireString(c.path.c_str())}));
        const std::string trace = Trace().substr(from);
        const size_t at = trace.find("[!!] target path mapped to ");
        if (c.mapped.empty()) {
            EXPECT_EQ(at, std::string::npos) << trace;
        } else {
            EXPECT_EQ(trace.substr(at, trace.find('\n', at) - at),
                      "[!!] target path mapped to " + c.mapped);
            EXPECT_EQ(reply, "14 0 '" + c.mapped + "'") << "what the rule received";
        }
        if (c.path == over) {
            EXPECT_EQ(reply, "14 7 void");
            EXPECT_EQ(trace.find("PK_CallRule"), std::string::npos) << "the rule is not called";
        }
    }
    const std::string log = TakeLog();
    EXPECT_NE(log.find("ERROR 7: Path too long for the dialog file: c:\\dlg\\a\\nnn"),
              std::string::npos)
        << log;
    const size_t from = Trace().size();
    Serve(ruleRequest("QvSaveDialog", "", {wireInt(3), wireString("a/b")}));
    EXPECT_EQ(Trace().find("[!!]", from), std::string::npos) << "an integer is no path";
}

} // namespace dlgreq_test
