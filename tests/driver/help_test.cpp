// The help viewer on the engine with the defaults dialog: the URL text, the walk up the
// parents for a help tag, the dialog whose help path is used, help_show's reports, and the
// browser asked to come to the front only after it took the URL. The DDE side is the
// headless one, which records each call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/m_attrid.h"
#include "map/m_util.h"
#include "map/map.h"
#include "map/map_fixture.h"
#include "map/requests.h"
#include "server/driver/drvconf.h"
#include "server/driver/helpdde_fake.h"
#include "server/driver/helpview.h"

namespace help_test {

const char* const kUrlTail = "\",,0xFFFFFFFF,0x0";

// A dialog with its own help path: a window with a tag and a button with one, a button
// without (its window's is used), and a window and button with none at all.
const char* const kHelpDialog = "dialog Helped\n{\n}\n"
                                "variable string QvHelpPath := \"hp/\";\n"
                                "window W\n{\n"
                                "    .visible false; .help \"win\";\n"
                                "    pushbutton B { .help \"btn\"; }\n"
                                "    pushbutton C { }\n"
                                "}\n"
                                "window V\n{\n"
                                "    .visible false;\n"
                                "    pushbutton D { }\n"
                                "}\n";

TEST(OpenUrlText, JoinsBasePathAndTagInQuotesWithTheFlags) {
    const std::string tag1005(1005, 't');
    struct {
        const char *base, *path, *tag;
        bool view_file;
        bool ok;
        std::string text;
    } cases[] = {
        {"B/", "p/", "t", false, true, "\"B/p/t\",,0xFFFFFFFF,0x0"},
        {"B/", "p/", "t", true, true, "\"B/p/t\",,0xFFFFFFFF,0x3"},
        {"", "", "", false, true, "\"\",,0xFFFFFFFF,0x0"},
        {"B/", nullptr, nullptr, false, true, "\"B/\",,0xFFFFFFFF,0x0"},
        // 18 characters around the URL: 1005 of tag make exactly 1023.
        {"", "", tag1005.c_str(), false, true, "\"" + tag1005 + kUrlTail},
        {"b", "", tag1005.c_str(), false, false, ""},
    };
    for (const auto& c : cases) {
        std::string text = "left over";
        EXPECT_EQ(c.ok, openurl_text(c.base, c.path, c.tag, c.view_file, text)) << c.text;
        EXPECT_EQ(c.text, text);
        EXPECT_LE(text.size(), kOpenUrlMax);
    }
}

class HelpTest : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        saved_ = drv_configuration();
        drv_config& cfg = drv_configuration();
        cfg.help_base_url = "http://h/";
        cfg.file_base_url = "file:///f/";
        cfg.man_base_url = "http://m/";
        fake_ = helpdde_fake{};
    }
    void TearDown() override {
        drv_configuration() = saved_;
        fake_ = helpdde_fake{};
        MapTest::TearDown();
    }
    // Each do_DDE call as "module topic action argument".
    std::vector<std::string> Calls() const {
        std::vector<std::string> out;
        for (const helpdde_call& c : fake_.calls)
            out.push_back(c.module + " " + c.topic + " " + c.action + " " + c.argument +
                          (c.value.empty() ? "" : " value=" + c.value));
        return out;
    }
    // The URL argument of the first call, or "(none)".
    std::string Url() const { return fake_.calls.empty() ? "(none)" : fake_.calls[0].argument; }
    void SetHelpPath(PK_ID dialog, const char* path) {
        const PK_ID variable = PK_DialogPathToID(dialog, 0, "QvHelpPath");
        ASSERT_NE(variable, 0u);
        ASSERT_TRUE(EngineSet(variable, kAttrValue, pk_string(path)));
    }

    drv_config saved_;
    helpdde_fake& fake_ = helpdde_fake_state();
};

TEST_F(HelpTest, BrowserIsActivatedOnlyAfterItTookTheUrl) {
    const std::string url = "\"http://b/p/t" + std::string(kUrlTail);
    struct {
        std::vector<int> answers;
        int result;
        std::vector<std::string> calls;
    } cases[] = {
        {{1, 1},
         1,
         {"netscape WWW_OpenURL REQUEST " + url, "netscape WWW_Activate REQUEST 0xFFFFFFFF,0x0"}},
        {{1, 0},
         0,
         {"netscape WWW_OpenURL REQUEST " + url, "netscape WWW_Activate REQUEST 0xFFFFFFFF,0x0"}},
        {{0}, 0, {"netscape WWW_OpenURL REQUEST " + url}},
    };
    for (const auto& c : cases) {
        fake_ = helpdde_fake{};
        fake_.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(c.result, OpenURL("http://b/", "p/", "t", false));
        EXPECT_EQ(c.calls, Calls());
    }
    EXPECT_NE(TakeLog().find("OpenURL(url=http://b/, path=p/, tag=t)"), std::string::npos);
}

TEST_F(HelpTest, UrlTooLongForTheBrowserIsNotSent) {
    // Over the 255 characters of a DDE item name, and over the 1023 of the text.
    for (size_t length : {238u, 1100u}) {
        fake_ = helpdde_fake{};
        TakeLog();
        EXPECT_EQ(0, OpenURL("http://b/", std::string(length, 'p').c_str(), "", false));
        EXPECT_TRUE(fake_.calls.empty()) << length;
        const std::string limit = length < 1000 ? "255" : "1023";
        EXPECT_NE(TakeLog().find("OpenURL() refused: URL text longer than " + limit),
                  std::string::npos)
            << length;
    }
    // A path of 228 makes a text of exactly 255: sent whole.
    fake_ = helpdde_fake{};
    EXPECT_EQ(1, OpenURL("http://b/", std::string(228, 'p').c_str(), "", false));
    ASSERT_EQ(2u, fake_.calls.size());
    EXPECT_EQ(255u, fake_.calls[0].argument.size());
}

TEST_F(HelpTest, FilesAndManualPagesUseTheirOwnBase) {
    EXPECT_EQ(1, HelpViewFile("a.html"));
    EXPECT_EQ("\"file:///f/a.html\",,0xFFFFFFFF,0x3", Url());
    fake_ = helpdde_fake{};
    EXPECT_EQ(1, HelpManPage("ls.1"));
    EXPECT_EQ("\"http://m/ls.1" + std::string(kUrlTail), Url());
    const std::string log = TakeLog();
    EXPECT_NE(log.find("HelpViewFile(path=a.html)"), std::string::npos) << log;
    EXPECT_NE(log.find("HelpManPage(path=ls.1)"), std::string::npos) << log;
}

TEST_F(HelpTest, ObjectHelpWalksUpThePartsForATag) {
    ASSERT_NE(LoadText(kHelpDialog, "helped.dlg"), 0u);
    const PK_ID w = Id("W");
    struct {
        const char* path;
        std::string url;
        std::string log; // a line the walk writes
    } cases[] = {
        {"W.B", "\"http://h/hp/btn", "HelpOnObject(obj="},
        {"W.C", "\"http://h/hp/win",
         "missing .help attribute, trying parentID=" + std::to_string(w)},
        {"V.D", "\"http://h/hp/", "missing .help attribute, no parent: empty tag"},
    };
    for (const auto& c : cases) {
        fake_ = helpdde_fake{};
        TakeLog();
        const PK_ID object = Id(c.path);
        ASSERT_NE(object, 0u) << c.path;
        EXPECT_EQ(1, HelpOnObject(object)) << c.path;
        EXPECT_EQ(c.url + kUrlTail, Url()) << c.path;
        const std::string log = TakeLog();
        EXPECT_NE(log.find(c.log), std::string::npos) << c.path << "\n" << log;
        EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    }
}

TEST_F(HelpTest, HostHelpTakesThePathOfTheFirstSlotsDialog) {
    SetHelpPath(defaults_, "slot0/");
    const PK_ID other = LoadText(kHelpDialog, "helped.dlg");
    ASSERT_NE(other, 0u);
    ASSERT_EQ(g_map.current_dialog, other);

    // The host's HELP request names no object.
    drv_request help = map_requests::request(PKDRV_HELP);
    help.help.tag = "topic";
    drv_reply reply;
    map_serve(help, reply, drv_configuration());
    EXPECT_EQ("\"http://h/slot0/topic" + std::string(kUrlTail), Url());
    EXPECT_NE(TakeLog().find("HelpOnTag(obj=0, tag=topic)"), std::string::npos);

    // With an object, its own dialog's path.
    fake_ = helpdde_fake{};
    EXPECT_EQ(1, HelpOnTag(Id("W.B"), "t"));
    EXPECT_EQ("\"http://h/hp/t" + std::string(kUrlTail), Url());
}

TEST_F(HelpTest, HelpShowReportsWhatItCannotFindAndAsksNoBrowser) {
    const PK_ID pathless =
        LoadText("dialog Bare\n{\n}\nwindow W { .visible false; }\n", "bare.dlg");
    const PK_ID wrong = LoadText("dialog Odd\n{\n}\nvariable integer QvHelpPath := 3;\n"
                                 "window X { .visible false; }\n",
                                 "odd.dlg");
    ASSERT_NE(pathless, 0u);
    ASSERT_NE(wrong, 0u);
    struct {
        PK_ID object;
        std::string line;
    } cases[] = {
        {pathless, "ERROR 1: Unable to obtain QvHelpPath variable ID, (server/helpview:124)"},
        {wrong, "ERROR 1: Unable to obtain QvHelpPath variable value, (server/helpview:130)"},
        {0xFFFFu, "ERROR 1: Unable to obtain dialog ID, (server/helpview:116)"},
    };
    for (const auto& c : cases) {
        TakeLog();
        EXPECT_EQ(0, help_show(c.object, "t")) << c.line;
        EXPECT_NE(TakeLog().find(c.line), std::string::npos) << c.line;
        EXPECT_TRUE(fake_.calls.empty()) << c.line;
    }
    // No dialog in the first slot for the host's help.
    g_map.dialog_slots[0] = 0;
    EXPECT_EQ(0, HelpOnTag(0, "t"));
    EXPECT_NE(TakeLog().find("Unable to obtain dialog ID, (server/helpview:116)"),
              std::string::npos);
    EXPECT_TRUE(fake_.calls.empty());
}

} // namespace help_test
