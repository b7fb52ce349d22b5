// The engine's environment table.
#include <cstdlib>

#include "binding/ucalls.h"
#include "engine_test.h"
#include "file/alloc.h"
#include "file/opts.h"

namespace {
class EnvTest : public EngineTest {};

TEST_F(EnvTest, TableComesBeforeTheProcessEnvironment) {
    SetProcessEnv("PKTEST_ENV", "process");
    EXPECT_STREQ(YEnvGet("PKTEST_ENV"), "process");
    EXPECT_EQ(YEnvDefine("PKTEST_ENV=table"), 1);
    EXPECT_STREQ(YEnvGet("PKTEST_ENV"), "table");
    EXPECT_EQ(YEnvRemove("PKTEST_ENV"), 1);
    EXPECT_STREQ(YEnvGet("PKTEST_ENV"), "process");
    SetProcessEnv("PKTEST_ENV", nullptr);
    EXPECT_EQ(YEnvGet("PKTEST_ENV"), nullptr);
    EXPECT_EQ(YEnvGet(nullptr), nullptr);
}

TEST_F(EnvTest, SecondDefinitionReplacesAndIsReported) {
    YEnvDefine("A=1");
    YEnvDefine("B=x=y");
    YEnvDefine("A=2");
    EXPECT_STREQ(YEnvGet("A"), "2");
    EXPECT_STREQ(YEnvGet("B"), "x=y");
    EXPECT_EQ(Log(), "[E: TPKenv variable defined twice\n]\n");
    // Redefining A reports once and moves A to the end; YEnvName counts from 1.
    EXPECT_STREQ(YEnvName(1), "B"); // the new A went to the end
    EXPECT_STREQ(YEnvName(2), "A");
    // Positions outside 1 to 2 give an empty name rather than null.
    EXPECT_STREQ(YEnvName(3), "");
    EXPECT_STREQ(YEnvName(0), "");
}

TEST_F(EnvTest, NamesAndValuesAtTheEdges) {
    // An empty name is refused, with or without a value.
    EXPECT_EQ(YEnvDefine("=value"), 0);
    EXPECT_EQ(YEnvDefine(""), 0);
    EXPECT_STREQ(YEnvName(1), "");
    // A name without "=" is defined with an empty value.
    EXPECT_EQ(YEnvDefine("NOVALUE"), 1);
    EXPECT_STREQ(YEnvGet("NOVALUE"), "");
    EXPECT_EQ(YEnvGet("novalue"), std::getenv("novalue")); // names are case-sensitive
    EXPECT_EQ(YEnvRemove("MISSING"), 0);
    EXPECT_EQ(YEnvRemove(nullptr), 0);
}

TEST_F(EnvTest, EveryTPKenvOptionIsDefinedInOrder) {
    char w0[] = "prog", w1[] = "-TPKenv=A=1", w2[] = "x", w3[] = "+TPKenv", w4[] = "B=2",
         w5[] = "-TPKenv=A=3";
    char* words[] = {w0, w1, w2, w3, w4, w5, nullptr};
    char** argv = words;
    int argc = 6;
    YOptArgs args{&argc, &argv};
    EXPECT_EQ(YEnvReadOptions(&args), 1);
    // Definitions run in order, so the last A=3 wins and A moves behind B.
    EXPECT_STREQ(YEnvGet("A"), "3");
    EXPECT_STREQ(YEnvName(1), "B");
    EXPECT_STREQ(YEnvName(2), "A");
    // Compaction removes the consumed options, leaving "prog" and "x".
    YOptCompact(&args);
    EXPECT_EQ(argc, 2);
    EXPECT_STREQ(argv[1], "x");

    char v0[] = "prog", v1[] = "-TPKenv";
    char* bad[] = {v0, v1, nullptr};
    argv = bad;
    argc = 2;
    YOptArgs missing{&argc, &argv};
    // "-TPKenv" as last word has no value: reading fails and reports the missing argument.
    EXPECT_EQ(YEnvReadOptions(&missing), 0);
    EXPECT_NE(ErrWin().find("Missing argument to option `-TPKenv'"), std::string::npos);
}

TEST_F(EnvTest, OutOfMemoryDefinesNothing) {
    for (long n = 0; n < 3; ++n) {
        YMemFaultConfig(n, false);
        // Each of the first three allocations failing leaves no entry, so the lookup falls through
        // to the process environment.
        EXPECT_EQ(YEnvDefine("OOM=1"), 0);
        EXPECT_EQ(YEnvGet("OOM"), std::getenv("OOM"));
    }
}
} // namespace
