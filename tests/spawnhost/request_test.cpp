// Start-server requests: framing, DLG command lines and DDE data.
#include <gtest/gtest.h>

#include <string>

#include "arch/win32/spawnhost/request.h"

namespace {

TEST(Framing, LengthWordLimits) {
    struct {
        uint32_t length;
        frame_check expect;
    } cases[] = {
        {0, frame_check::too_short},
        {3, frame_check::too_short},
        {4, frame_check::ok},
        {1023, frame_check::ok},
        {1024, frame_check::too_long},
        {0x80000000u, frame_check::too_long},
        {0xFFFFFFFFu, frame_check::too_long},
    };
    // With a limit of 1023, lengths 4 through 1023 pass. Below 4 is too short, since the length
    // counts the 4-byte length word itself. Values up to 0xFFFFFFFF are all too_long, with no
    // wrap-around.
    for (auto& c : cases) EXPECT_EQ(c.expect, srv_check_length(c.length, 1023)) << c.length;
}

TEST(Framing, BigEndianWords) {
    unsigned char b[4];
    wire_put32(b, 0x01020304);
    // The most significant byte goes first: 0x01020304 puts 1 in b[0] and 4 in b[3].
    EXPECT_EQ(1, b[0]);
    EXPECT_EQ(4, b[3]);
    EXPECT_EQ(0x01020304u, wire_get32(b));
}

TEST(Framing, TypeAndData) {
    const unsigned char body[] = "RUN\0notepad x";
    // sizeof - 1 drops the literal's closing NUL. The type ends at the embedded NUL and the data
    // follows it.
    srv_request r = srv_parse_packet(body, sizeof body - 1);
    EXPECT_EQ("RUN", r.type);
    EXPECT_EQ("notepad x", r.data);
    // Length exactly 4: nothing after the length word, an empty type.
    r = srv_parse_packet(body, 0);
    EXPECT_EQ("", r.type);
    EXPECT_EQ("", r.data);
}

// The type is its 4-byte field up to a NUL: without one it ends with the field and never
// runs on into the data, whatever bytes the peer sent.
TEST(Framing, TypeStaysInItsField) {
    struct {
        std::string body, type, data;
    } cases[] = {
        {"RUNXyz", "RUNX", "yz"},
        {"\r\nX\ny\r\nforged line\n", "\r\nX\n", "y\r\nforged line\n"},
        {"AB", "AB", ""},
        {std::string("A\0CDdata", 8), "A", "data"},
        {std::string(1019, 'T'), "TTTT", std::string(1015, 'T')},
    };
    // The data always starts at byte 4. A NUL inside the field ends the type early, but the bytes
    // after it up to byte 4 are skipped, not moved into the data. 1019 is the largest body under
    // the 1023 limit.
    for (auto& c : cases) {
        auto body = reinterpret_cast<const unsigned char*>(c.body.data());
        srv_request r = srv_parse_packet(body, c.body.size());
        EXPECT_EQ(c.type, r.type) << c.body.size();
        EXPECT_EQ(c.data, r.data) << c.body.size();
    }
}

struct DlgCase {
    const char* data;
    const char* formhost;
    const char* formhostx;
    const char* arguments;
    const char* expect; // "" refused
};

// The host (first word) replaces %s. A second word adds " -config" and the word, and any further
// words and the arguments follow. A non-empty formhostx replaces formhost, and these rows show its
// first %s getting an empty string when only a host is given. %% yields %. %d, %n, a trailing %,
// or more %s than the template allows give "".
const DlgCase kDlg[] = {
    {"h:7000 app x", "formhost -connect %s", "", "-trace",
     "formhost -connect h:7000 -config app x -trace"},
    {"h:7000", "formhost -connect %s", "", "", "formhost -connect h:7000"},
    {"h:7000 app", "formhost -connect %s", "", "", "formhost -connect h:7000 -config app"},
    {"h:7000 app x y z", "fh %s", "", "", "fh h:7000 -config app x y z"},
    {"h:1", "f", "x %s", "", "x "},
    {"h:1", "f", "x%s -connect %s", "", "x -connect h:1"},
    {"h:1", "100%% %s", "", "", "100% h:1"},
    {"h:1", "fh %d", "", "", ""},
    {"h:1", "fh %s %n", "", "", ""},
    {"h:1", "fh %s trailing %", "", "", ""},
    {"h:1", "ok %s", "%s %s %s", "", ""},
    {"h:1", "fh %s %s", "", "", ""},
};

TEST(DlgCommand, Table) {
    for (const DlgCase& c : kDlg) {
        std::string cmd = dlg_command(c.formhost, c.formhostx, dlg_split(c.data), c.arguments);
        EXPECT_EQ(c.expect, cmd) << c.data << " / " << c.formhost << " / " << c.formhostx;
    }
}

TEST(DlgCommand, LongCommandIsCut) {
    std::string host(2000, 'h');
    std::string args(600, 'a');
    std::string cmd = dlg_command("formhost -connect %s", "", dlg_split(host + " app"), args);
    // Both an overlong host and overlong arguments are cut to kMaxCommand, keeping the start of
    // the command.
    EXPECT_EQ(kMaxCommand, cmd.size());
    cmd = dlg_command("formhost -connect %s", "", dlg_split("h:1 app"), args + args);
    EXPECT_EQ(kMaxCommand, cmd.size());
    EXPECT_EQ(0u, cmd.find("formhost -connect h:1 -config app aaa"));
}

TEST(DdeSplit, Words) {
    struct {
        const char* data;
        const char* module;
        const char* topic;
        const char* action;
        const char* rest;
    } cases[] = {
        {"PKTEST System execute [open(x)] now", "PKTEST", "System", "execute", "[open(x)] now"},
        {"PKTEST System request", "PKTEST", "System", "request", ""},
        {".timeout 0", ".timeout", "0", "", ""},
        {"", "", "", "", ""},
        {" x y", "", "x", "y", ""},
        {"a  b c", "a", "", "b", "c"},
    };
    for (auto& c : cases) {
        // Each single space ends a field. A leading space therefore leaves module empty, and a
        // doubled space leaves topic empty. The rest keeps its inner spaces.
        dde_parts p = dde_split(c.data);
        EXPECT_EQ(c.module, p.module) << c.data;
        EXPECT_EQ(c.topic, p.topic) << c.data;
        EXPECT_EQ(c.action, p.action) << c.data;
        EXPECT_EQ(c.rest, p.rest) << c.data;
    }
    poke_parts k = poke_split("item some value");
    EXPECT_EQ("item", k.item);
    EXPECT_EQ("some value", k.value);
    k = poke_split("item");
    EXPECT_EQ("item", k.item);
    EXPECT_EQ("", k.value);
}

TEST(DdeSplit, TimeoutValues) {
    struct {
        const char* word;
        long ms;
    } cases[] = {{"0", 15000}, {"", 15000},   {"abc", 15000}, {"250", 250},
                 {"-1", -1},   {"-500", -1},  {"12x", 12},    {"99999999999", 0x7FFFFFFF},
                 {"+7", 7},    {"-0", 15000}, {"2500", 2500}};
    // Zero, empty, non-numeric and "-0" give the 15000 default. Any negative gives -1. Leading
    // digits are read (12x gives 12), a plus sign is accepted, and overflow clamps to 0x7FFFFFFF.
    for (auto& c : cases) EXPECT_EQ(c.ms, dde_timeout_value(c.word)) << c.word;
}

} // namespace
