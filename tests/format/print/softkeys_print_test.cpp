// Soft-key bars in scripts and binary files: a model and an instance print the keys set on
// each, read back as the same text and travel through binary files unchanged; an image with
// a key flag other than 0 or 1 is refused and leaves nothing.
#include <string>

#include "../bile_fixture.h"
#include "object/controls/softkeys.h"

namespace {

constexpr const char* kKeysDialog = "dialog D\n"
                                    "text Help \"Help\";\ntext Quit \"Quit\";\n"
                                    "model qx_softkeys Keys { .text[1] Help; .text[9] Quit; }\n"
                                    "Keys Bar { .text[9] Help; }\n"
                                    "qx_softkeys Plain { }\n";

constexpr const char* kKeysPrinted =
    "dialog D\n{\n  .xraster 0;\n  .yraster 0;\n}\ntext Help \"Help\";\ntext Quit \"Quit\";\n"
    "model qx_softkeys Keys\n{\n  .text[1] Help;\n  .text[9] Quit;\n}\n"
    "Keys Bar\n{\n  .text[9] Help;\n}\n"
    "qx_softkeys Plain\n{\n}\n";

using SoftkeysPrintTest = BileFileTest;

TEST_F(SoftkeysPrintTest, KeysPrintAndReadAsTheSameText) {
    ExpectPrintReadsBack(kKeysDialog, kKeysPrinted);
}

TEST_F(SoftkeysPrintTest, KeysTravelThroughBinaryFiles) {
    ExpectRoundTrip(Parse(kKeysDialog), 1, "a file of one dialog");
    ExpectRoundTrip(Parse(kKeysDialog), 3, "a dump");
}

TEST_F(SoftkeysPrintTest, DamagedKeyFlagsAreRefused) {
    const std::string bytes =
        DumpScript("dialog D\ntext T \"T\";\nqx_softkeys K { .text[2] T; }\n");
    // The last record of the class, its image after the 10-byte frame.
    size_t last = std::string::npos;
    for (size_t k = 130; k + 10 <= bytes.size();) {
        auto at = [&](size_t o) { return static_cast<uint8_t>(bytes[o]); };
        const uint32_t length =
            at(k) | at(k + 1) << 8 | at(k + 2) << 16 | uint32_t{at(k + 3)} << 24;
        if ((at(k + 8) | at(k + 9) << 8) == YCode('w', 'S')) last = k;
        k += 10 + length;
    }
    ASSERT_NE(last, std::string::npos);
    const size_t flags = last + 10 + YOBJECT_IMAGE;
    ASSERT_EQ(static_cast<uint8_t>(bytes[flags]), 1);     // key 1 follows
    ASSERT_EQ(static_cast<uint8_t>(bytes[flags + 1]), 0); // key 2 is set
    for (const size_t at : {flags, flags + 8}) {
        std::string damaged = bytes;
        damaged[at] = 2;
        ExpectRefused(damaged, "flag at " + std::to_string(at - flags));
    }
    EXPECT_NE(Load(bytes), 0u) << ErrWin();
}

TEST_F(SoftkeysPrintTest, EveryDamagedByteOfKeysLeavesNothing) {
    EveryDamageLeavesNothing(
        DumpScript("dialog D\ntext T \"T\";\nqx_softkeys K { .text[2] T; .text[9] T; }\n"));
}

} // namespace
