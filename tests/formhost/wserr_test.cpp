// The WinSock error texts of the string table (Windows only: the texts are resources).
#ifdef _WIN32
#include <gtest/gtest.h>

#include <string>

#include "server/win32/wserr.h"

namespace {

TEST(WinsockErrorText, Table) {
    struct {
        int code;
        const char* text;
    } cases[] = {
        {10061, "[10061] Connection refused"},
        {0, "[0] No Error"},
        {10000, "[0] No Error"},
        {10054, "[10054] Connection reset by peer"},
        {11004, "[11004] Valid name, no data record of requested type"},
        {5, ""},
        {10001, ""},
    };
    // Codes 0 and 10000 both give "[0] No Error"; codes without a text, such as 5 and 10001, give
    // an empty string and a count of 0.
    for (auto& c : cases) {
        // Starting with "x" shows that even an empty answer overwrites the buffer.
        char text[81] = "x";
        int n = winsock_error_text(c.code, text, sizeof text);
        EXPECT_STREQ(c.text, text) << c.code;
        EXPECT_EQ(int(std::string(c.text).size()), n) << c.code;
    }
    char small[10];
    // Ten bytes hold nine characters and the terminator, hence "[10061] C".
    winsock_error_text(10061, small, sizeof small);
    EXPECT_STREQ("[10061] C", small) << "cut to the buffer";
}

} // namespace
#endif
