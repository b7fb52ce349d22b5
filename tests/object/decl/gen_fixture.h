// Shared by the tests of the record code and binding-code generators: dialogs read from
// script text, what a writer puts on a string stream, and golden files beside the tests
// (written anew when PK_WRITE_GOLDEN is set).
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "file/stream.h"
#include "object/core/label.h"
#include "object/core/module.h"
#include "object/core/slot.h"
#include "parsed_dialog.h"

class GenTest : public ParsedDialogTest {
  protected:
    PK_ID Read(const std::string& text) {
        PK_ID id = Parse(text);
        EXPECT_NE(id, 0u) << ErrWin() << Log();
        return id;
    }
    // A string stream for a writer, and its text (the stream closed).
    static YStream* Out() { return YStreamOpenString(nullptr, 0, YSM_TEXT); }
    static std::string Take(YStream* s) {
        std::string text = StreamText(s);
        YStreamClose(s);
        return text;
    }
    // A golden file in the folder "golden" beside a source file (this one's by default).
    static std::string GoldenPath(const std::string& name, const std::string& here = __FILE__) {
        return here.substr(0, here.find_last_of("/\\")) + "/golden/" + name;
    }
    // Compares text with a golden file.
    static void ExpectGolden(const std::string& name, const std::string& text,
                             const std::string& here = __FILE__) {
        const std::string path = GoldenPath(name, here);
        if (std::getenv("PK_WRITE_GOLDEN")) std::ofstream(path, std::ios::binary) << text;
        EXPECT_EQ(text, ReadFile(path)) << name;
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        std::string text = s.str();
        // Files written by the engine in text mode carry CR LF on Windows.
        std::string plain;
        for (size_t k = 0; k < text.size(); ++k)
            if (!(text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')) plain += text[k];
        return plain;
    }
};
