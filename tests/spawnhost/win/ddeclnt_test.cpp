// The DDE client, the dialog server's kind unless a test chooses the start server's, against
// the test DDE server (spawntest_ddesrv.exe beside this program): transactions,
// acknowledgement outcomes, value cutting, two servers answering one initiate, what the kind
// changes. Runs under wine.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "server/dde/ddeclnt.h"

namespace {

std::string helper_path() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string dir(path);
    return dir.substr(0, dir.find_last_of('\\') + 1) + "spawntest_ddesrv.exe";
}

// The last line of the test server's journal that begins with `kind`.
std::string last_journal_line(const std::string& kind) {
    std::ifstream in("ddeclnt_journal.txt");
    std::string line, last;
    while (std::getline(in, line))
        if (line.rfind(kind + " ", 0) == 0) last = line;
    return last;
}

HANDLE servers[4];
int server_count;

// Starts a test DDE server; its handle is kept so that the suite can end it.
void start_server() {
    std::string cmd = helper_path() + " ddeclnt_journal.txt";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &si, &pi));
    WaitForInputIdle(pi.hProcess, 30000);
    CloseHandle(pi.hThread);
    servers[server_count++] = pi.hProcess;
}

class DdeClient : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        RegisterClientClass(GetModuleHandleA(nullptr), "formhostDDE");
        start_server();
    }
    static void TearDownTestSuite() {
        // End every server still running.
        for (int i = 0; i < 4; i++) {
            HWND c = SendInitiate("PKTEST", "System");
            if (HWND s = GetConvServer(c)) {
                SendExecute(c, s, "[quit]");
                WaitForAck(c);
            } else
                DestroyWindow(c);
            TerminateConversations();
        }
        // Whatever did not end by [quit] would keep ctest waiting on its output.
        for (int i = 0; i < server_count; i++) {
            if (WaitForSingleObject(servers[i], 2000) != WAIT_OBJECT_0)
                TerminateProcess(servers[i], 1);
            CloseHandle(servers[i]);
        }
        server_count = 0;
    }
    void SetUp() override { InitAckTimeOut(3000); }
    void TearDown() override {
        TerminateConversations();
        EXPECT_FALSE(AnyConv());
    }
    HWND open() {
        client = SendInitiate("PKTEST", "System");
        server = GetConvServer(client);
        return server;
    }
    // Requests an item and reads back the value the client kept for it under `kept`.
    ::testing::AssertionResult Request(const char* item, const char* kept, char* value,
                                       size_t size) {
        SendRequest(client, server, item);
        if (int ack = WaitForAck(client); ack != DDE_ACK)
            return ::testing::AssertionFailure() << item << ": acknowledged " << ack;
        if (GetConvItemValue(client, kept, value, size) != 1)
            return ::testing::AssertionFailure() << kept << ": no value kept";
        return ::testing::AssertionSuccess();
    }
    HWND client = nullptr, server = nullptr;
};

TEST_F(DdeClient, ExecuteOutcomes) {
    struct {
        const char* command;
        int ack;
    } cases[] = {{"[open(x)]", DDE_ACK}, {"[nack]", DDE_NACK}, {"[busy]", DDE_NACK}};
    for (auto& c : cases) {
        ASSERT_NE(nullptr, open());
        SendExecute(client, server, c.command);
        EXPECT_EQ(c.ack, WaitForAck(client)) << c.command;
        TerminateConversations();
    }
}

TEST_F(DdeClient, SilentServerTimesOutAsNack) {
    InitAckTimeOut(300);
    ASSERT_NE(nullptr, open());
    SendExecute(client, server, "[silent]");
    DWORD start = GetTickCount();
    EXPECT_EQ(DDE_NACK, WaitForAck(client)); // the dialog server's wait
    EXPECT_LT(GetTickCount() - start, 2000u);
}

TEST_F(DdeClient, RequestPokeAndValues) {
    ASSERT_NE(nullptr, open());
    char value[300];
    ASSERT_TRUE(Request("topics", "topics", value, sizeof value));
    EXPECT_STREQ("value of topics", value);
    ASSERT_TRUE(Request("long", "long", value, sizeof value));
    EXPECT_EQ(std::string(256, 'L'), value);

    SendPoke(client, server, "greeting", "hello there");
    EXPECT_EQ(DDE_ACK, WaitForAck(client));
    ASSERT_TRUE(Request("GREETING", "greeting", value, sizeof value));
    EXPECT_STREQ("hello there", value);

    SendRequest(client, server, "missing");
    EXPECT_EQ(DDE_NACK, WaitForAck(client));
    EXPECT_EQ(0, GetConvItemValue(client, "missing", value, sizeof value));
}

// The program's kind, chosen at start-up, gives the flags of a poke: the dialog server's
// client lets the server release the block (0x2000), the start server's sets 0x4000 too.
TEST_F(DdeClient, EachKindPokesWithItsFlags) {
    struct {
        DdeClientKind kind;
        const char* line;
    } cases[] = {{DdeClientKind::StartServer, "POKE kind=value flags=0x6000"},
                 {DdeClientKind::DialogServer, "POKE kind=value flags=0x2000"}};
    for (auto& c : cases) {
        SetClientKind(c.kind);
        ASSERT_NE(nullptr, open());
        SendPoke(client, server, "kind", "value");
        EXPECT_EQ(DDE_ACK, WaitForAck(client)) << c.line;
        EXPECT_EQ(c.line, last_journal_line("POKE"));
        TerminateConversations();
    }
}

// A server that never answers our terminate used to leave its conversation in the table
// for good; eight of them and no conversation could be opened any more.
TEST_F(DdeClient, UnansweredTerminateFreesTheConversation) {
    InitAckTimeOut(300);
    for (int i = 0; i < kDdeMaxConv + 1; i++) {
        ASSERT_NE(nullptr, open()) << i;
        SendExecute(client, server, "[deaf]");
        ASSERT_EQ(DDE_ACK, WaitForAck(client));
        TerminateConversations();
        EXPECT_FALSE(AnyConv()) << i;
        EXPECT_FALSE(IsWindow(client));
    }
}

TEST_F(DdeClient, NoServerAndNoConversations) {
    HWND c = SendInitiate("NOSUCH", "System");
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(nullptr, GetConvServer(c));
    EXPECT_EQ(DDE_NACK, WaitForAck(c));
    DestroyWindow(c);
    DWORD start = GetTickCount();
    TerminateConversations(); // returns at once
    EXPECT_LT(GetTickCount() - start, 500u);
}

TEST_F(DdeClient, SecondServerIsTerminatedAtOnce) {
    start_server();
    ASSERT_NE(nullptr, open());
    EXPECT_EQ(1, ConvCount() > 0);
    // The second server's conversation is terminating and goes once it answers.
    MSG msg;
    for (int i = 0; i < 200 && ConvCount() > 1; i++) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(5);
    }
    EXPECT_EQ(1, ConvCount());
    EXPECT_EQ(server, GetConvServer(client));
    SendExecute(client, server, "[quit]"); // one of the two ends here
    EXPECT_EQ(DDE_ACK, WaitForAck(client));
}

} // namespace
