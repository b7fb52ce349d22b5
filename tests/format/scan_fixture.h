// Fixture of the scanner tests: scanners on memory streams, and the tokens of an input
// written as short readable strings ("IDENT Foo", "NUMBER 5", "'('").
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine_test.h"
#include "file/stream.h"
#include "format/script/scan.h"
#include "object/core/class.h"

// Keeps each scanner paired with its memory stream, and the texts they read, until the test ends.
class ScanTest : public EngineTest {
  protected:
    // Each scanner is closed before its stream, and the current scanner is cleared so none closed
    // here stays current for the next test.
    void TearDown() override {
        for (auto& [scanner, stream] : open_) {
            YScanClose(scanner);
            YStreamClose(stream);
        }
        open_.clear();
        YScanSetCurrent(nullptr);
        EngineTest::TearDown();
    }

    // A scanner on a copy of the text; closed by the fixture.
    YScanner* Open(const std::string& text, const char* file = nullptr, int start = 0) {
        // The stream reads the kept copy in place, so the copy must live as long as the stream; a
        // deque keeps earlier elements in place when it grows.
        texts_.push_back(text);
        const std::string& kept = texts_.back();
        YStream* stream = YStreamOpenMemory(kept.data(), kept.size(), YSM_TEXT);
        YScanner* s = YScanOpen(stream, file, start);
        // A scanner that fails to open is not recorded, and null is returned.
        if (s) open_.push_back({s, stream});
        return s;
    }

    // The next token as a string; like the parser, it takes the identifier or string at once
    // and frees its slot unless `keep` is set.
    static std::string Next(YScanner* s, bool keep = false) {
        int token = YScanToken(s);
        if (!keep) {
            // Clearing the busy marks frees the identifier and string slots for the next token;
            // with `keep` they stay taken, as when the parser still needs the value.
            s->identBusy[0] = s->identBusy[1] = 0;
            s->stringBusy = 0;
        }
        // The token's value is read from the scanner's shared YScanValue, so it must be described
        // before the next scan overwrites it.
        return Describe(token, YScanValue);
    }

    // Every token up to the end of input (at most 200), the end not included.
    std::vector<std::string> Tokens(const std::string& text, bool lineMode = false) {
        YScanner* s = Open(text, "t.dlg");
        if (lineMode) YScanSetLineMode(s);
        std::vector<std::string> out;
        // The cap of 200 ends a scan that never reaches END; text with more tokens is cut short.
        for (int i = 0; i < 200; ++i) {
            std::string t = Next(s);
            if (t == "END") break;
            out.push_back(t);
        }
        return out;
    }

    // Named tokens print by name, those with a number value add the number, and those with a text
    // value add the text or "(null)"; keywords and start tokens print their raw code.
    static std::string Describe(int token, const YTokenValue& v) {
        auto n = [&](const char* name) {
            return std::string(name) + " " + std::to_string(v.number);
        };
        auto t = [&](const char* name) {
            return std::string(name) + " " + (v.text ? v.text : "(null)");
        };
        switch (token) {
        case YTOK_END: return "END";
        case YTOK_EXEC: return "EXEC";
        case YTOK_SQL: return "SQL";
        case YTOK_BADTOKEN: return "BAD";
        case YTOK_ASSIGN: return "ASSIGN";
        case YTOK_DOTDOT: return "DOTDOT";
        case YTOK_LESS: return "LESS";
        case YTOK_LESSEQUAL: return "LESSEQUAL";
        case YTOK_ISEQUAL: return "ISEQUAL";
        case YTOK_NOTEQUAL: return "NOTEQUAL";
        case YTOK_GREATEREQUAL: return "GREATEREQUAL";
        case YTOK_GREATER: return "GREATER";
        case YTOK_COLONBRACKET: return "COLONBRACKET";
        case YTOK_CLASSNAME: return std::string("CLASS ") + (v.classRec ? v.classRec->name : "?");
        case YTOK_BOOLEAN: return n("BOOLEAN");
        case YTOK_ATTRNAME: return n("ATTR");
        case YTOK_METHODNAME: return n("METHOD");
        case YTOK_FONTSTYLE: return n("FONTSTYLE");
        case YTOK_MODKEY: return n("MODKEY");
        case YTOK_EVENTNAME: return n("EVENT");
        case YTOK_KEYEVENT: return n("KEYEVENT");
        case YTOK_CHANGEDEVENT: return n("CHANGEDEVENT");
        case YTOK_EXTEVENT: return n("EXTEVENT");
        case YTOK_ENUMNAME: return n("ENUM");
        case YTOK_STRINGLIT: return t("STRING");
        case YTOK_CHARCONST: return std::string("CHAR ") + static_cast<char>(v.ch);
        case YTOK_NUMBER: return n("NUMBER");
        case YTOK_IDENT: return t("IDENT");
        case YTOK_COLONIDENT: return t("COLONIDENT");
        case YTOK_DOTIDENT: return t("DOTIDENT");
        case YTOK_WORD: return t("WORD");
        case YTOK_DATATYPENAME: return n("DATATYPE");
        case YTOK_BUILTIN: return n("BUILTIN");
        case YTOK_SQLTEXT: return t("SQLTEXT");
        case YTOK_SQLTEXT_DOLLAR: return t("SQLTEXT_DOLLAR");
        case YTOK_COMMENT: return t("COMMENT");
        default: break;
        }
        if (token >= YTOK_DIALOG && token <= YTOK_CONVFORMAT) return "KW " + std::to_string(token);
        if (token >= YTOK_DIALOG_START && token <= YTOK_EVENT_START)
            return "START " + std::to_string(token);
        // Single characters print quoted, so token 40 prints "'('"; any other code prints "?" with
        // its number.
        if (token > 0 && token < 256) return std::string("'") + static_cast<char>(token) + "'";
        return "?" + std::to_string(token);
    }

  private:
    std::vector<std::pair<YScanner*, YStream*>> open_;
    std::deque<std::string> texts_; // references stay valid as it grows
};
