// File search: alternatives, search lists from the environment and the default list, the
// reference path, drive letters, and the bounds on every piece of a specification.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "binding/ucalls.h"
#include "file/alloc.h"
#include "file/file.h"
#include "filetest.h"

namespace {
// Tests of YFileFind and YFileSplitName. A specification is ';'-separated alternatives after an
// optional '@'. Each alternative is a plain name, VAR:rest searched through the directories listed
// in that variable or in the default list, or ~:rest joined to the path set by
// YFileSetReferencePath. The fixture clears TPK_HOMEDIR in the process environment before each
// test, and Find turns a null result into "(null)" so every outcome compares as a string.
class FileFindTest : public FileTest {
  protected:
    void SetUp() override {
        FileTest::SetUp();
        SetProcessEnv("TPK_HOMEDIR", nullptr);
    }
    // Makes files (and their directories) below the current directory.
    static void Make(const std::vector<const char*>& files) {
        for (const char* f : files) {
            std::filesystem::path p(f);
            if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
            std::ofstream(p) << "x";
        }
    }
    // Returns "(null)" when nothing is found, so not-found expectations are written like any other
    // result.
    static std::string Find(const char* spec, int needNotExist, const char* dirs = nullptr) {
        const char* found = YFileFind(spec, needNotExist, dirs);
        return found ? found : "(null)";
    }
};

struct FindCase {
    const char* title;
    std::vector<const char*> files;
    const char* homedir; // TPK_HOMEDIR, or null
    // Passed to YFileFind as its directory list, searched only when the variable gives no list.
    const char* defaults;
    const char* spec;
    // Nonzero accepts a candidate path even when no file exists there.
    int needNotExist;
    const char* expected;
    bool raises; // error 10 on the stack afterwards
};

TEST_F(FileFindTest, ResolvesSpecifications) {
    // The traces show an asymmetry. With the variable's list and needNotExist set, the first
    // candidate h1/b.cfg comes back. With only the default list, the same setting gives null and
    // an error, so the default list offers no candidate unless a file is found. An empty variable
    // counts as no list, so d1 is searched.
    const FindCase cases[] = {
        {"plain, exists", {"a.cfg"}, nullptr, nullptr, "a.cfg", 0, "a.cfg", false},
        {"plain, missing", {}, nullptr, nullptr, "a.cfg", 0, "(null)", false},
        {"plain, may be missing", {}, nullptr, nullptr, "a.cfg", 1, "a.cfg", false},
        {"first alternative",
         {"a.cfg", "h1/b.cfg"},
         "h1",
         nullptr,
         "@a.cfg;TPK_HOMEDIR:b.cfg",
         0,
         "a.cfg",
         false},
        {"variable's list",
         {"h2/b.cfg"},
         "h1;h2",
         nullptr,
         "@a.cfg;TPK_HOMEDIR:b.cfg",
         0,
         "h2/b.cfg",
         false},
        {"first directory that has it",
         {"h1/b.cfg", "h2/b.cfg"},
         "h1;h2",
         nullptr,
         "TPK_HOMEDIR:b.cfg",
         0,
         "h1/b.cfg",
         false},
        {"empty entries skipped",
         {"h2/b.cfg"},
         ";;h2;",
         nullptr,
         "TPK_HOMEDIR:b.cfg",
         0,
         "h2/b.cfg",
         false},
        {"none found, may be missing",
         {},
         "h1;h2",
         nullptr,
         "TPK_HOMEDIR:b.cfg",
         1,
         "h1/b.cfg",
         false},
        {"none found", {}, "h1;h2", nullptr, "@a.cfg;TPK_HOMEDIR:b.cfg", 0, "(null)", true},
        {"variable before defaults",
         {"h1/b.cfg", "d1/b.cfg"},
         "h1",
         "d1",
         "TPK_HOMEDIR:b.cfg",
         0,
         "h1/b.cfg",
         false},
        {"default list", {"d2/b.cfg"}, nullptr, "d1;d2", "TPK_HOMEDIR:b.cfg", 0, "d2/b.cfg", false},
        {"default list, may be missing",
         {},
         nullptr,
         "d1;d2",
         "TPK_HOMEDIR:b.cfg",
         1,
         "(null)",
         true},
        {"no list, rest alone",
         {"b.cfg"},
         nullptr,
         nullptr,
         "TPK_HOMEDIR:b.cfg",
         0,
         "b.cfg",
         false},
        {"no list, rest may be missing",
         {},
         nullptr,
         nullptr,
         "TPK_HOMEDIR:b.cfg",
         1,
         "b.cfg",
         false},
        {"empty variable is no list",
         {"d1/b.cfg"},
         "",
         "d1",
         "TPK_HOMEDIR:b.cfg",
         0,
         "d1/b.cfg",
         false},
        {"drive letter as it stands",
         {},
         nullptr,
         nullptr,
         "c:/no/such/file",
         0,
         "c:/no/such/file",
         false},
        {"tilde without reference", {"r.idc"}, nullptr, nullptr, "~:r.idc", 0, "r.idc", false},
        {"later alternative", {"c.cfg"}, nullptr, nullptr, "@a.cfg;b.cfg;c.cfg", 0, "c.cfg", false},
        {"only separators", {}, nullptr, nullptr, "@;;", 1, "(null)", false},
        {"only at", {}, nullptr, nullptr, "@", 1, "(null)", false},
        {"empty", {}, nullptr, nullptr, "", 1, "(null)", false},
        {"empty rest", {}, nullptr, nullptr, "TPK_HOMEDIR:", 1, "(null)", false},
        {"tilde alone", {}, nullptr, nullptr, "~:", 1, "(null)", false},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case runs in its own scratch directory made current, so files from one case cannot
        // satisfy another. The current directory is restored before scratch goes out of scope.
        TempDir scratch;
        std::filesystem::current_path(scratch.path());
        Make(c.files);
        SetProcessEnv("TPK_HOMEDIR", c.homedir);
        // Emptying the stack first makes raises reflect this one call only.
        YErrorStackClear();
        EXPECT_EQ(Find(c.spec, c.needNotExist, c.defaults), c.expected);
        EXPECT_EQ(!Errors().empty(), c.raises);
        if (c.raises) {
            EXPECT_EQ(Errors().front(), YERR_XXXX);
        }
        std::filesystem::current_path(dir_.path());
    }
    SetProcessEnv("TPK_HOMEDIR", nullptr);
}

TEST_F(FileFindTest, EngineEnvironmentComesFirst) {
    Make({"p/b.cfg", "e/b.cfg"});
    SetProcessEnv("TPK_HOMEDIR", "p");
    // A definition made through YEnvDefine wins over the process environment: "e" is searched, not
    // "p".
    ASSERT_TRUE(YEnvDefine("TPK_HOMEDIR=e"));
    EXPECT_EQ(Find("TPK_HOMEDIR:b.cfg", 0), "e/b.cfg");
    SetProcessEnv("TPK_HOMEDIR", nullptr);
}

TEST_F(FileFindTest, ReferencePathJoins) {
    struct Case {
        const char* rest;
        const char* expected;
    };
    // With reference c:/work/app, "../" goes up one level, and "./" or a bare name joins below the
    // reference. A rest that starts with '.' but not "./" or "../" gives no result. In the last
    // case that bad first alternative is skipped and y joins.
    const Case cases[] = {
        {"~:../d.idc", "c:/work/d.idc"},
        {"~:./d.idc", "c:/work/app/d.idc"},
        {"~:d.idc", "c:/work/app/d.idc"},
        {"~:sub/d.idc", "c:/work/app/sub/d.idc"},
        {"~:.d.idc", "(null)"},
        {"~:..d.idc", "(null)"},
        {"~:.", "(null)"},
        {"~:.x;~:y", "c:/work/app/y"},
    };
    YFileSetReferencePath("c:/work/app");
    for (const Case& c : cases) EXPECT_EQ(Find(c.rest, 1), c.expected) << c.rest;

    YFileSetReferencePath("c:\\work\\app");
    // Backslashes in the reference path are kept as they are. ".." cuts back to the last separator
    // of either kind, giving "c:\work" followed by "/d.idc".
    EXPECT_EQ(Find("~:../d.idc", 1), "c:\\work/d.idc");
    YFileSetReferencePath("app");
    // A one-part reference leaves no directory after "..", so the bare name comes back.
    EXPECT_EQ(Find("~:../d.idc", 1), "d.idc");

    // The reference path is searched for real when the file must exist.
    Make({"ref/app/x.idc", "ref/y.idc"});
    YFileSetReferencePath((dir_.path() + "/ref/app").c_str());
    EXPECT_EQ(Find("~:x.idc", 0), dir_.path() + "/ref/app/x.idc");
    EXPECT_EQ(Find("~:../y.idc", 0), dir_.path() + "/ref/y.idc");
    // With needNotExist 0 the joined path must exist on disk; z.idc does not, so the result is
    // null.
    EXPECT_EQ(Find("~:z.idc", 0), "(null)");
}

TEST_F(FileFindTest, ReferencePathTooLongIsCleared) {
    YFileSetReferencePath("c:/work/app");
    std::string ok(255, 'r');
    // 255 characters is accepted as a reference path. 256 logs an error and clears the path, so
    // "~:x" falls back to plain x, as it does after a null path.
    YFileSetReferencePath(ok.c_str());
    EXPECT_EQ(Find("~:x", 1), ok + "/x");
    YFileSetReferencePath(std::string(256, 'r').c_str());
    EXPECT_NE(Log().find("[E: Reference path too long]"), std::string::npos) << Log();
    EXPECT_EQ(Find("~:x", 1), "x");
    YFileSetReferencePath("c:/work/app");
    YFileSetReferencePath(nullptr);
    EXPECT_EQ(Find("~:x", 1), "x");
}

TEST_F(FileFindTest, LongPiecesAreSkipped) {
    Make({"a.cfg"});
    const std::string alt255(255, 'n'), alt256(256, 'n');
    // An alternative of 256 characters is skipped in favor of a.cfg, while one of 255 is kept. Ten
    // thousand separators give no alternative at all.
    EXPECT_EQ(Find((alt256 + ";a.cfg").c_str(), 1), "a.cfg");
    EXPECT_EQ(Find(alt255.c_str(), 1), alt255);
    EXPECT_EQ(Find(std::string(10000, ';').c_str(), 1), "(null)");

    // A directory and the rest joined must stay under 254 characters.
    std::string dir(248, 'd'); // + "/" + "b.cfg" = 254
    SetProcessEnv("TPK_HOMEDIR", dir.c_str());
    // 248 + 1 + 5 reaches 254, so this directory is skipped even when the file may be missing.
    EXPECT_EQ(Find("TPK_HOMEDIR:b.cfg", 1), "(null)");
    Make({"h/b.cfg"});
    SetProcessEnv("TPK_HOMEDIR", (dir + ";h").c_str());
    // The overlong entry is skipped and the next entry "h" is searched.
    EXPECT_EQ(Find("TPK_HOMEDIR:b.cfg", 0), "h/b.cfg");
    dir.pop_back();
    SetProcessEnv("TPK_HOMEDIR", dir.c_str());
    // One character shorter makes 253, so the joined candidate is returned.
    EXPECT_EQ(Find("TPK_HOMEDIR:b.cfg", 1), dir + "/b.cfg");
    SetProcessEnv("TPK_HOMEDIR", nullptr);

    // A very long reference path and rest do not overflow the result.
    YFileSetReferencePath(std::string(255, 'r').c_str());
    // The reference join is not held to the 254 bound: 255 + "/" + 253 gives 509 characters, and
    // they come back whole.
    EXPECT_EQ(Find(("~:" + std::string(253, 'x')).c_str(), 1).size(), 255u + 1 + 253);
}

TEST_F(FileFindTest, ResultMayBeSearchedAgain) {
    Make({"a.cfg"});
    const char* first = YFileFind("a.cfg", 0, nullptr);
    ASSERT_NE(first, nullptr);
    // The returned pointer can itself be passed as a specification and still resolves to a.cfg.
    EXPECT_EQ(Find(first, 0), "a.cfg");
}

TEST_F(FileFindTest, SplitsNamesIntoAbsoluteDirectoryAndFile) {
    auto slashes = [](std::string text) {
        std::replace(text.begin(), text.end(), '\\', '/');
        return text;
    };
    // Backslashes become slashes, so relative cases compare against the current directory on
    // either platform.
    const std::string cwd = slashes(std::filesystem::current_path().string());
    struct Case {
        const char* name;
        bool relative; // the directory is below the current one
        const char* dir;
        const char* file;
    };
    // Absolute names keep their directory as written, including a bare "/" or "c:\". Relative
    // names get the current directory in front, "x.txt" and "" give the bare current directory,
    // and "dir/" gives an empty file part.
    const Case cases[] = {
        {"/a/b/c.txt", false, "/a/b", "c.txt"},
        {"/c.txt", false, "/", "c.txt"},
        {"c:/w/x.idc", false, "c:/w", "x.idc"},
        {"c:\\x.idc", false, "c:\\", "x.idc"},
        {"sub/x.txt", true, "/sub", "x.txt"},
        {"a\\b.txt", true, "/a", "b.txt"},
        {"x.txt", true, "", "x.txt"},
        {"dir/", true, "/dir", ""},
        {"", true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char* dir = nullptr;
        char* file = nullptr;
        YFileSplitName(c.name, &dir, &file);
        ASSERT_NE(dir, nullptr);
        ASSERT_NE(file, nullptr);
        if (c.relative)
            EXPECT_EQ(slashes(dir), cwd + c.dir);
        else
            EXPECT_STREQ(dir, c.dir);
        EXPECT_STREQ(file, c.file);
        YMemFree(dir);
        YMemFree(file);
    }
    // Both outputs start non-null, so the check shows that a null name sets them to null rather
    // than leaving them untouched.
    char* dir = reinterpret_cast<char*>(1);
    char* file = reinterpret_cast<char*>(1);
    YFileSplitName(nullptr, &dir, &file);
    EXPECT_EQ(dir, nullptr);
    EXPECT_EQ(file, nullptr);
}
} // namespace
