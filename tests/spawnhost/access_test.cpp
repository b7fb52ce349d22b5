// The start server's access list: parsing of [Access] and the admission check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arch/win32/spawnhost/access.h"

namespace {

// Parses a dotted quad into the number access_check takes. A string the parser refuses fails the
// current test with that string in the message, and 0 is returned.
uint32_t ip(const char* dotted) {
    uint32_t v = 0;
    EXPECT_TRUE(access_parse_dotted(dotted, v)) << dotted;
    return v;
}

// Holds the parsed list together with every message the parser reported, so one test can check
// both the outcome and the wording.
struct Parsed {
    access_list list;
    std::vector<std::string> log;
};

Parsed parse(const std::vector<std::string>& lines) {
    Parsed p;
    // The callback captures p by reference, so each message lands in the same object that is
    // returned with the list.
    p.list = access_parse(lines, [&](const std::string& s) { p.log.push_back(s); });
    return p;
}

// Only a whole-line match counts. A message that merely contains the text is not found.
bool logged(const Parsed& p, const std::string& line) {
    for (const auto& l : p.log)
        if (l == line) return true;
    return false;
}

// One table row: the [Access] lines, addresses that access_check must admit with 0, and addresses
// it must refuse with -1.
struct CheckCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<const char*> admitted;
    std::vector<const char*> refused;
};

const CheckCase kChecks[] = {
    {"deny_all", {"Deny=All"}, {}, {"127.0.0.1", "10.0.0.1"}},
    {"allow_all_deny_subnet",
     {"Allow=All", "Deny=192.168.1.0/24"},
     {"10.0.0.1", "192.168.2.7"},
     {"192.168.1.7"}},
    {"single_beats_subnet",
     {"Allow=192.168.1.0/24", "Deny=192.168.1.7"},
     {"192.168.1.8"},
     {"192.168.1.7", "10.0.0.1"}},
    {"tie_refused", {"Allow=10.0.0.0/8", "Deny=10.0.0.0/255.0.0.0"}, {}, {"10.1.1.1"}},
    {"dotted_mask_weight",
     {"Allow=10.0.0.0/255.255.0.0", "Deny=10.0.0.0/9"},
     {"10.0.3.4"},
     {"10.1.0.1"}},
    {"host_bits_never_match", {"Allow=All", "Deny=10.1.2.3/8"}, {"10.1.2.3"}, {}},
    {"no_match_refused", {"Allow=10.0.0.1"}, {"10.0.0.1"}, {"10.0.0.2", "127.0.0.1"}},
    {"bad_key_skipped",
     {"Permit=10.0.0.1", "Allow=127.0.0.1", "junk line", "Deny="},
     {"127.0.0.1"},
     {"10.0.0.1"}},
    {"case_and_blanks", {"aLLoW = all ", "DENY=10.0.0.0/16"}, {"11.0.0.1"}, {"10.0.9.9"}},
    {"malformed_address_local_only",
     {"Allow=All", "Allow=10.0.0.256"},
     {"127.0.0.1"},
     {"10.0.0.1", "127.0.0.2"}},
    {"prefix_one_bad", {"Allow=10.0.0.0/1"}, {"127.0.0.1"}, {"10.0.0.1"}},
    {"prefix_32_bad", {"Allow=All", "Deny=10.0.0.1/32"}, {"127.0.0.1"}, {"10.0.0.2"}},
    {"prefix_two_ok", {"Allow=128.0.0.0/2"}, {"191.1.1.1"}, {"127.0.0.1"}},
    {"three_parts_bad", {"Allow=10.0.0"}, {"127.0.0.1"}, {"10.0.0.0"}},
    {"trailing_junk_bad", {"Allow=10.0.0.1x"}, {"127.0.0.1"}, {"10.0.0.1"}},
    {"empty_section_admits", {}, {"10.0.0.1", "127.0.0.2"}, {}},
    {"only_bad_keys_admits", {"Foo=1"}, {"10.0.0.1"}, {}},
};

class AccessCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(AccessCheck, AdmitsAndRefuses) {
    const CheckCase& c = GetParam();
    Parsed p = parse(c.lines);
    // Results are compared with exactly 0 and -1, so any other return value fails the row.
    for (const char* a : c.admitted) EXPECT_EQ(0, access_check(p.list, ip(a))) << a;
    for (const char* r : c.refused) EXPECT_EQ(-1, access_check(p.list, ip(r))) << r;
}

// The row name becomes the test name, so every name must be unique and made only of letters,
// digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Table, AccessCheck, ::testing::ValuesIn(kChecks),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(AccessParse, RulesCarryWeightsAndPrefixes) {
    Parsed p = parse(
        {"Allow=All", "Deny=192.168.1.0/24", "Allow=10.0.0.0/255.255.240.0", "Deny=10.0.0.9"});
    ASSERT_EQ(access_mode::rules, p.list.mode);
    ASSERT_EQ(4u, p.list.rules.size());
    EXPECT_EQ(0, p.list.rules[0].weight);
    EXPECT_EQ(0u, p.list.rules[0].mask);
    EXPECT_EQ(24, p.list.rules[1].weight);
    EXPECT_EQ(24, p.list.rules[1].prefix);
    EXPECT_EQ(0xFFFFFF00u, p.list.rules[1].mask);
    EXPECT_EQ(20, p.list.rules[2].weight);
    EXPECT_EQ(0, p.list.rules[2].prefix);
    EXPECT_EQ(32, p.list.rules[3].weight);
    EXPECT_EQ(ACCESS_DENY, p.list.rules[3].type);
}

TEST(AccessParse, MessagesOfBadLines) {
    // Each bad line produces its own message, and the bad key is quoted by name. The bad address
    // and the /40 prefix are what leave the list in local_only mode.
    Parsed p = parse({"Permit=1.2.3.4", "Allow=1.2.3", "Deny=1.2.3.4/40"});
    EXPECT_TRUE(logged(p, "[Access] Bad configuration entry ignored: \"Permit\""));
    EXPECT_TRUE(logged(p, "[Access] Bad ipv4 address specification"));
    EXPECT_TRUE(logged(p, "[Access] Bad ipv4 subnet specification"));
    EXPECT_TRUE(logged(p, "[Access] Only 127.0.0.1 is admitted"));
    EXPECT_EQ(access_mode::local_only, p.list.mode);
}

TEST(AccessParse, EmptySectionAdmitsAllWithWarning) {
    Parsed p = parse({});
    EXPECT_EQ(access_mode::open, p.list.mode);
    EXPECT_TRUE(logged(p, "[Access] Warning: no access rules, every host is admitted"));
}

// A section larger than its buffer used to leave no list and admit everyone.
TEST(AccessParse, TooLargeSectionAdmitsOnlyLoopback) {
    std::vector<std::string> log;
    access_list list = access_too_large([&](const std::string& s) { log.push_back(s); });
    EXPECT_EQ(0, access_check(list, kLoopback));
    EXPECT_EQ(-1, access_check(list, ip("10.0.0.1")));
    // Exactly two messages are expected, one more or less fails the test.
    EXPECT_EQ(2u, log.size());
}

// A failed allocation used to leave no list and admit everyone.
TEST(AccessParse, FailedAllocationAdmitsOnlyLoopback) {
    for (int at = 0; at < 3; at++) {
        // Forces a failed allocation at index 0, 1 and 2 in turn. It is reset to -1 right after
        // the parse, so only that parse is affected.
        access_fail_alloc_at = at;
        Parsed p = parse({"Allow=All", "Deny=10.0.0.0/8", "Allow=10.1.0.0/16"});
        access_fail_alloc_at = -1;
        EXPECT_TRUE(logged(p, "[Access] Memory allocation failed")) << at;
        EXPECT_EQ(0, access_check(p.list, kLoopback));
        EXPECT_EQ(-1, access_check(p.list, ip("192.168.0.1"))) << at;
    }
}

TEST(AccessParse, SectionBufferSplitsIntoLines) {
    // Entries are NUL-separated, and an empty entry (two NULs) ends the section, so "garbage" is
    // never returned. sizeof also counts the literal's closing NUL.
    const char buf[] = "Allow=All\0Deny=10.0.0.0/8\0\0garbage";
    auto lines = access_section_lines(buf, sizeof buf);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("Deny=10.0.0.0/8", lines[1]);
    EXPECT_TRUE(access_section_lines(buf, 0).empty());
    const char unterminated[3] = {'a', '=', 'b'};
    // With no terminating NUL the split stops at the given size and still yields the one entry.
    ASSERT_EQ(1u, access_section_lines(unterminated, 3).size());
}

} // namespace
