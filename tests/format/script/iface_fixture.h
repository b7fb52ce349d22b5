// Fixture of the interface-file tests: a dialog with an import, interface files read under
// that import from memory or from a temporary folder, and the stubs they made described as
// text ("W.S statictext" per link: the path of link names and the class it stands for).
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "../parse_fixture.h"
#include "file/stream.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/import.h"
#include "object/core/label.h"
#include "object/core/link.h"
#include "object/core/slot.h"
#include "object/core/types.h"

class IfaceTest : public ParseTest {
  protected:
    void SetUp() override {
        ParseTest::SetUp();
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() / ("pk_iface_" + std::string(info->name()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        ParseTest::TearDown();
        std::filesystem::remove_all(dir_);
    }

    // A file of the temporary folder; its path with '/' separators.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return Path(name);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).generic_string(); }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // A dialog D with a window W, and an import of it.
    PK_ID Dialog() { return Parse("dialog D\nwindow W\n{\n}\n"); }
    PK_ID Import(PK_ID dialog, const char* name = "I") {
        YCreateArgs args;
        args.cls = &YImportClassRec;
        args.module = dialog;
        args.parent = dialog;
        args.name = name;
        return YObjectCreate(&args);
    }
    // Reads an interface text under an import: 1 when the whole file was read.
    int ReadInterface(PK_ID import, const std::string& text) {
        YStream* s = YStreamOpenMemory(text.data(), text.size(), YSM_TEXT);
        return YParseImportStream(s, "t.if", 0, import, 0) != 0;
    }

    // The links of the module made after object number `after`, one line each.
    static std::string Stubs(PK_ID dialog, unsigned after) {
        std::string out;
        const PK_ID module = YIdModuleObject(dialog);
        for (unsigned n = after + 1; n <= YModuleHighest(module); ++n) {
            const PK_ID id = YIdMake(YIdModule(module), n);
            if (!YObjectIsLive(id) || YObjectClassRaw(id) != &YLinkClassRec) continue;
            out += Name(id) + " " + YClassByCode(Part(id).classCode)->name + "\n";
        }
        return out;
    }
    static YLinkPart Part(PK_ID link) {
        YObjectLockGuard held(link);
        return *YLinkPartOf(held.object());
    }
    // The names of the links from the import down to this one, joined by '.'.
    static std::string Name(PK_ID link) {
        YLinkPart p = Part(link);
        std::string name = p.label ? YLabelName(p.label) : "?";
        if (p.parent && YObjectClassRaw(p.parent) == &YLinkClassRec)
            return Name(p.parent) + "." + name;
        return name;
    }
    // A query answering a text (the import's file names).
    static std::string Query(PK_ID id, PK_Attribute query) {
        auto text = reinterpret_cast<const char*>(YObjectQuery(id, query, 0));
        return text ? text : "";
    }
    static unsigned Highest(PK_ID dialog) { return YModuleHighest(YIdModuleObject(dialog)); }
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    std::filesystem::path dir_;
};
