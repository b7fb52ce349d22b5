/*
 * Parses the text of PROBE (empty if unset), expecting a nonzero result; with SHOW set, the
 * failure shows the error window.
 */
#include "parse_fixture.h"
TEST_F(ParseTest, ProbeEnv) {
    const char* t = getenv("PROBE");
    PK_ID d = Parse(t ? t : "");
    EXPECT_NE(d, 0u) << ErrWin();
    if (getenv("SHOW")) ADD_FAILURE() << ErrWin();
}
