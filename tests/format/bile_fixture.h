// The fixture of the binary dialog file tests: dumping a parsed dialog, loading bytes back,
// printing what came back, and loads that must fail without leaving anything behind.
#pragma once

#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "file/alloc.h"
#include "file/errtab.h"
#include "file/file.h"
#include "file/lebytes.h"
#include "file/stream.h"
#include "format/bile/bile.h"
#include "format/print/oprint.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/root.h"
#include "object/core/slot.h"
#include "parse_fixture.h"

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The printed text without its comment lines (comments are not kept in binary files).
inline std::string withoutComments(const std::string& text) {
    std::string out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("!!", 0) != 0) out += line + "\n";
    return out;
}

// The offset of the header of the first record of a type after the file header.
inline size_t recordAt(const std::string& bytes, uint16_t type) {
    auto word = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int k = n - 1; k >= 0; --k) v = v << 8 | static_cast<uint8_t>(bytes[at + k]);
        return v;
    };
    for (size_t at = 130; at + 10 <= bytes.size(); at += 10 + word(at, 4))
        if (word(at + 8, 2) == type) return at;
    return std::string::npos;
}

// The offset of a field in the image of an object of the class: the parts of its chain,
// root first, each as long as its field table says; the first field of the name (with
// `owner`, only a field of that class's own part).
inline size_t fieldInImage(const YClassRecord* cls, const char* name,
                           const YClassRecord* owner = nullptr) {
    const YClassRecord* chain[16];
    unsigned n = 0;
    for (const YClassRecord* c = cls; c && n < 16; c = c->parent) chain[n++] = c;
    size_t at = 0;
    for (unsigned k = n; k-- > 0;) {
        const YClassRecord* c = chain[k];
        if (!c->fields) continue;
        for (unsigned f = 0; f < c->fieldCount; ++f)
            if (std::strcmp(c->fields[f].name, name) == 0 && (!owner || c == owner))
                return at + c->fields[f].fileOffset;
        at += YFieldImageSize(c->fields, c->fieldCount);
    }
    return std::string::npos;
}

// The offset in the file of the image of the object with an ID (its record's payload).
inline size_t imageOfObject(const std::string& bytes, PK_ID id) {
    auto word = [&](size_t at) {
        return YLoad32(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
    };
    for (size_t at = 130; at + 10 <= bytes.size(); at += 10 + word(at))
        if (word(at) >= 24 && at + 10 + 20 <= bytes.size() && word(at + 10 + 16) == id)
            return at + 10;
    return std::string::npos;
}

class BileFileTest : public ParseTest {
  protected:
    // One object printed as a block of its own.
    static std::string PrintOne(PK_ID id, unsigned flags) {
        YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
        YObjectPrintScript(id, s, 0, YPF_HEADER | flags, 0);
        std::string text = YStreamStringText(s, nullptr);
        YStreamClose(s);
        return text;
    }
    // The attribute names of an object's forced print, in order.
    static std::vector<std::string> ForcedNames(PK_ID id) {
        std::istringstream text(PrintOne(id, YPF_FORCE));
        std::vector<std::string> names;
        for (std::string line; std::getline(text, line);)
            if (line.rfind("  .", 0) == 0) names.push_back(line.substr(3, line.find(' ', 3) - 3));
        return names;
    }
    // What every visible object prints forced, `object`'s, `operable`'s and `plain`'s lines
    // after the user data's.
    static std::vector<std::string> PlainForcedNames() {
        return {"repos_id", "userdata",    "visible",    "sensitive",     "navigable",  "fgc",
                "bgc",      "font",        "cursor",     "help",          "statushelp", "active",
                "function", "accelerator", "toolhelp",   "source",        "target",     "xauto",
                "xleft",    "width",       "xright",     "yauto",         "ytop",       "height",
                "ybottom",  "posraster",   "sizeraster", "validationrule"};
    }
    // A dialog parsed from `script` prints as `expected`, and that print reads back into a
    // dialog that prints the same text.
    void ExpectPrintReadsBack(const char* script, const char* expected) {
        PK_ID first = Parse(script);
        ASSERT_NE(first, 0u) << ErrWin();
        const std::string printed = Print(first);
        EXPECT_EQ(printed, expected);
        PK_ID second = Parse(printed, YPARSE_DIALOG, "u.dlg");
        ASSERT_NE(second, 0u) << ErrWin() << printed;
        EXPECT_EQ(Print(second), printed);
        Drop(second);
        Drop(first);
    }
    // Writes a dialog as a binary dialog file of a kind and answers its bytes.
    std::string Dump(PK_ID dialog, int kind = 1) {
        const std::string path = dir_.file("out.bin");
        EXPECT_EQ(YBileWriteDump(path.c_str(), dialog, kind), 1) << ErrWin();
        return readFile(path);
    }
    // Loads bytes as a binary dialog file; 0 when the load fails.
    PK_ID Load(const std::string& bytes) {
        YStream* s = YStreamOpenMemory(bytes.data(), bytes.size(), YSM_DIALOG);
        PK_ID id = YBileLoadBinary(s, 0);
        YStreamClose(s);
        if (id) made_.push_back(id);
        return id;
    }
    // The printed script of a loaded dialog. The store marks a module read from a binary file,
    // and the printer then prints its objects as "<binary object ...>": the mark is taken off
    // to compare what the file carried.
    std::string Print(PK_ID id) {
        YModuleRecordOf(id)->flags &= ~YMF_BINARY;
        char buffer[1 << 16] = {};
        YStream* s = YStreamOpenString(buffer, sizeof buffer, 0);
        YObjectPrintScript(id, s, 0, YPF_NOREPOSID, 0);
        YStreamClose(s);
        return withoutComments(buffer);
    }
    std::vector<int> RefCounts(PK_ID module) {
        std::vector<int> counts;
        for (unsigned n = 1; n <= YModuleHighest(module); ++n) {
            PK_ID id = YIdMake(YIdModule(module), n);
            counts.push_back(YObjectIsLive(id) ? YObjectRefCount(id) : -1);
        }
        return counts;
    }
    // Loading must fail and leave no object; a load that succeeds (a damaged byte that still
    // makes sense) is deleted again.
    void LoadLeavesNothing(const std::string& bytes, const std::string& what) {
        // Thousands of failed loads: each reports into a stream of its own.
        YStream *log = YLogStream, *errWin = YErrWinStream;
        YLogStream = YStreamOpenString(nullptr, 0, YSM_TEXT);
        YErrWinStream = YStreamOpenString(nullptr, 0, YSM_TEXT);
        PK_ID id = Load(bytes);
        YStreamClose(YLogStream);
        YStreamClose(YErrWinStream);
        YLogStream = log;
        YErrWinStream = errWin;
        if (id) {
            made_.pop_back();
            YObjectDelete(id, 0, 1, 0, 1);
        }
        YErrorStackClear();
        ASSERT_EQ(YModuleCount(), 0u) << what;
        ASSERT_EQ(YRootTopObjects()->count, 0) << what;
    }
    // A parsed dialog written as a file of the kind and read back: the same printed text and
    // reference counts. Lists are read back with the room they fill, so from the second file
    // on the bytes stay. The dialog and its copies are deleted again, and nothing is left.
    void ExpectRoundTrip(PK_ID dialog, int kind, const std::string& what) {
        ASSERT_NE(dialog, 0u) << what << ErrWin();
        const std::string printed = Print(dialog);
        const std::vector<int> counts = RefCounts(dialog);
        const std::string bytes = Dump(dialog, kind);
        Drop(dialog);
        PK_ID again = Load(bytes);
        ASSERT_NE(again, 0u) << what << ErrWin() << Log();
        EXPECT_TRUE(YModuleIsBinary(again)) << what;
        EXPECT_EQ(Print(again), printed) << what;
        EXPECT_EQ(RefCounts(again), counts) << what;
        const std::string second = Dump(again, kind);
        Drop(again);
        PK_ID third = Load(second);
        ASSERT_NE(third, 0u) << what << ErrWin();
        EXPECT_TRUE(Dump(third, kind) == second) << what;
        Drop(third);
        EXPECT_EQ(YModuleCount(), 0u) << what;
    }
    // A dialog of the script prints with each of the lines, reads back from its print as the
    // same text, and travels through a file of one dialog and a dump unchanged.
    void ExpectPrintsAndTravels(const char* script, std::initializer_list<const char*> lines) {
        PK_ID first = Parse(script);
        ASSERT_NE(first, 0u) << ErrWin();
        const std::string printed = Print(first);
        for (const char* line : lines)
            EXPECT_NE(printed.find(line), std::string::npos) << line << "in\n" << printed;
        PK_ID second = Parse(printed, YPARSE_DIALOG, "u.dlg");
        ASSERT_NE(second, 0u) << ErrWin() << printed;
        EXPECT_EQ(Print(second), printed);
        Drop(second);
        ExpectRoundTrip(first, 1, "a file of one dialog");
        ExpectRoundTrip(Parse(script), 3, "a dump");
    }
    // One byte of a file set to a value, and what that makes of the file.
    struct ByteDamage {
        const char* what;
        size_t at;
        uint8_t value;
    };
    // Each damage alone makes the file refused; the file as it was still loads.
    void ExpectEachRefused(const std::string& bytes, std::initializer_list<ByteDamage> cases) {
        for (const ByteDamage& c : cases) {
            std::string damaged = bytes;
            damaged[c.at] = static_cast<char>(c.value);
            ExpectRefused(damaged, c.what);
        }
        PK_ID again = Load(bytes);
        ASSERT_NE(again, 0u) << ErrWin();
        Drop(again);
    }
    // A file damaged so that its reader refuses it: the load fails with a corrupt record (a
    // child's failure ends as error 10 of its parent's load) and leaves nothing.
    void ExpectRefused(const std::string& damaged, const std::string& what) {
        EXPECT_EQ(Load(damaged), 0u) << what;
        const PK_ErrorCode top = Top();
        EXPECT_TRUE(top == YERR_XXXX || top == YErrorCode(YE_XBinaryReadFailed, YSEV_E))
            << what << " " << (top & 0xFFFF);
        YErrorStackClear();
        EXPECT_EQ(YModuleCount(), 0u) << what;
    }
    // Every byte of a file damaged in turn, and the file cut after every byte: each load must
    // fail (or succeed) without leaving anything behind.
    void EveryDamageLeavesNothing(const std::string& bytes) {
        for (size_t at = 0; at < bytes.size(); ++at) {
            std::string damaged = bytes;
            damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
            LoadLeavesNothing(damaged, "byte " + std::to_string(at));
            LoadLeavesNothing(bytes.substr(0, at), "cut at " + std::to_string(at));
        }
    }
    // The load of a file with its first, second, ... allocation failing: each fails cleanly,
    // until the load needs no failing allocation.
    void EveryAllocationFailureFailsCleanly(const std::string& bytes) {
        for (long n = 0;; ++n) {
            YMemFaultConfig(n, false);
            PK_ID id = Load(bytes);
            const long faults = YMemFaultCount();
            YMemFaultConfig(-1, false);
            if (id) {
                EXPECT_EQ(faults, 0) << n;
                break;
            }
            ASSERT_GT(faults, 0) << n;
            YErrorStackClear();
            ASSERT_EQ(YModuleCount(), 0u) << "allocation " << n;
            ASSERT_LT(n, 5000);
        }
    }
    // The file of a dialog parsed from a script (the dialog is dropped again).
    std::string DumpScript(const std::string& script, int kind = 1) {
        PK_ID dialog = Parse(script);
        EXPECT_NE(dialog, 0u) << script << ErrWin();
        std::string bytes = Dump(dialog, kind);
        Drop(dialog);
        return bytes;
    }
    // Where the image of the first object of a class code begins in a file (its record's
    // payload, after the 10-byte record header), npos when there is none.
    static size_t ImageAt(const std::string& bytes, uint16_t code) {
        for (size_t at = 130; at + 10 <= bytes.size();) {
            uint32_t len = 0;
            for (int k = 3; k >= 0; --k) len = len << 8 | static_cast<uint8_t>(bytes[at + k]);
            const uint16_t t = static_cast<uint16_t>(static_cast<uint8_t>(bytes[at + 8]) |
                                                     static_cast<uint8_t>(bytes[at + 9]) << 8);
            if (t == code) return at + 10;
            at += 10 + len;
        }
        return std::string::npos;
    }
    // The newest error on the stack (0 for none).
    static PK_ErrorCode Top() {
        PK_ErrorCode codes[8] = {};
        return YErrorStackCodes(codes, 8) > 0 ? codes[0] : 0;
    }
    TempDir dir_;
};
