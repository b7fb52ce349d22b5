// DDE client over the raw DDE window messages (see ddeclnt.h). The start server's client
// differs in its waits, its terminate timer and the flags of a poke; everything else is
// shared. Its trace is the table's hook (server/dde/ddeconv.h), set by the start server.
#include "server/dde/ddeclnt.h"

#include <dde.h>

#include <cstring>

namespace {

// kAckPositive and kAckBusy are bits of a WM_DDE_ACK status word; kAckReq and kRelease are bits of
// the flags word of a data or poke block, which is why two of them share 0x8000.
constexpr WORD kAckPositive = 0x8000, kAckBusy = 0x4000, kAckReq = 0x8000, kRelease = 0x2000;
// How long the start server's client waits for the server to answer its terminate before on_timer
// drops the conversation.
constexpr UINT kTerminateWaitMs = 1000;

// Chosen by SetClientKind; it changes poke flags, terminate handling and how WaitForAck and
// TerminateConversations wait.
bool start_server = false; // the start server's client, else the dialog server's
// Used with client_class by SendInitiate to create each client window.
HINSTANCE client_instance;
// RegisterClientClass copies at most 63 characters, and the last byte is never written, so the
// name stays NUL-terminated.
char client_class[64] = "DDEclientClass";
// When null, client windows are popups instead of children.
HWND client_parent;
// 0xFFFFFFFF means no ack timer and a wait without end.
unsigned ack_timeout_ms = 10000;
// True only while SendInitiate broadcasts, so acks arriving then go to on_initiate_ack.
bool initiating;

// Converts between a window handle and the conversation table's dde_wnd.
dde_wnd W(HWND h) {
    return reinterpret_cast<dde_wnd>(h);
}
HWND H(dde_wnd w) {
    return reinterpret_cast<HWND>(w);
}

// The flags of a poke's block: the server releases it (the start server's client also sets
// bit 14, as it always has).
WORD poke_flags() {
    // 0x2000 for the dialog server's client, 0x6000 for the start server's.
    return start_server ? WORD(kRelease | 0x4000) : kRelease;
}

void start_ack_timer(HWND client, HWND server) {
    // The timer id is the server's handle, so WM_TIMER's wParam names the server just as a DDE
    // message's wParam does, and each client/server pair has its own timer that KillTimer with the
    // same id cancels.
    if (ack_timeout_ms != 0xFFFFFFFFu) SetTimer(client, (UINT_PTR)server, ack_timeout_ms, nullptr);
}

void destroy_if_unused(HWND client) {
    // The window is destroyed only once the table holds no conversation for it and it still
    // exists.
    if (!IsWindowInUse(W(client)) && IsWindow(client)) DestroyWindow(client);
}

// A shared block: flags word, clipboard format, then text and suffix with a NUL.
HGLOBAL text_block(WORD flags, const char* text, const char* suffix) {
    // 4 header bytes, the text, the suffix and a NUL: a poke of "42" with "\r\n" takes 4 + 2 + 2 +
    // 1 = 9 bytes.
    size_t n = std::strlen(text), s = std::strlen(suffix);
    HGLOBAL h = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, 4 + n + s + 1);
    if (!h) return nullptr;
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    if (!p) {
        GlobalFree(h);
        return nullptr;
    }
    // Flags low byte first, then the CF_TEXT format word in bytes 2 and 3.
    p[0] = (unsigned char)(flags & 0xFF);
    p[1] = (unsigned char)(flags >> 8);
    p[2] = CF_TEXT & 0xFF;
    p[3] = 0;
    std::memcpy(p + 4, text, n);
    std::memcpy(p + 4 + n, suffix, s + 1);
    GlobalUnlock(h);
    return h;
}

// Allows one transaction per client at a time: fails with no conversation or one already pending,
// else marks the kind with ack state DDE_BUSY until on_ack, on_data or on_timer ends it.
bool begin(HWND client, dde_pending kind) {
    DDEConv* c = FindConv(W(client));
    if (!c || c->ePendingAck != DDE_NONE) return false;
    SetConvPendingAck(W(client), kind, DDE_BUSY);
    return true;
}

void on_initiate_ack(HWND client, HWND server, LPARAM lParam) {
    char app[kDdeNameSize] = "", topic[kDdeNameSize] = "";
    // The app and topic atoms come with the server's ack; their names are copied and the atoms
    // deleted here.
    ATOM a_app = LOWORD(lParam), a_topic = HIWORD(lParam);
    if (a_app) GlobalGetAtomNameA(a_app, app, 32);
    if (a_topic) GlobalGetAtomNameA(a_topic, topic, 32);
    if (a_app) GlobalDeleteAtom(a_app);
    if (a_topic) GlobalDeleteAtom(a_topic);
    // Taken before AddConv: true when this client had no conversation yet.
    bool first = !IsWindowInUse(W(client));
    // When the table is full the server is told to terminate without any entry for it.
    if (!AddConv(W(client), W(server), app, topic)) {
        OutputDebugStringA("\n\rDDE Error: Maximum conversation count exceeded");
        PostMessageA(server, WM_DDE_TERMINATE, (WPARAM)client, 0);
        return;
    }
    // The first server to answer keeps the conversation; each later one is added and then
    // terminated.
    if (first) return;
    // Only the first server keeps the conversation.
    if (start_server)
        SendTerminate(client, server);
    else {
        // Marked terminating so on_terminate takes the server's terminate as the reply and posts
        // none back.
        SetConvTerminating(W(client), W(server));
        PostMessageA(server, WM_DDE_TERMINATE, (WPARAM)client, 0);
    }
}

void on_ack(HWND client, HWND server, LPARAM lParam) {
    // Any ack from this server ends its ack timer.
    KillTimer(client, (UINT_PTR)server);
    UINT_PTR lo = 0, hi = 0;
    // lo is the status word; hi is the item atom, or for an execute the command block.
    UnpackDDElParam(WM_DDE_ACK, lParam, &lo, &hi);
    WORD status = WORD(lo);
    bool ack = status & kAckPositive;
    DDEConv* c = FindConvPair(W(client), W(server));
    // With no conversation for the pair, kind is DDE_NONE and only the atom and lParam are
    // released.
    dde_pending kind = c ? c->ePendingAck : DDE_NONE;
    switch (kind) {
    case DDE_ADVISE: {
        SetConvPendingAck(W(client), DDE_NONE, ack ? DDE_ACK : DDE_NACK);
        char item[kDdeValueSize] = "";
        // A positive advise ack is followed at once by a request for the item's current value,
        // which begin allows because the line above cleared the pending kind.
        if (ack && GlobalGetAtomNameA(ATOM(hi), item, sizeof item))
            SendRequest(client, server, item);
        break;
    }
    case DDE_UNADVISE: {
        SetConvPendingAck(W(client), DDE_NONE, ack ? DDE_ACK : DDE_NACK);
        char item[kDdeValueSize] = "";
        // A positive unadvise ack removes the item from the conversation.
        if (ack && GlobalGetAtomNameA(ATOM(hi), item, sizeof item)) RemoveConvItem(W(client), item);
        break;
    }
    case DDE_POKE:
        // On a positive ack the block stays with the server, since the poke set kRelease.
        if (!ack && c->pending_data) GlobalFree(c->pending_data); // the server did not take it
        c->pending_data = nullptr;
        SetConvPendingAck(W(client), DDE_NONE, ack ? DDE_ACK : DDE_NACK);
        break;
    case DDE_REQUEST: SetConvPendingAck(W(client), DDE_NONE, ack ? DDE_ACK : DDE_NACK); break;
    case DDE_EXECUTE: {
        // A negative ack with neither the busy bit nor any bit of the low byte also counts: status
        // 0x0000 gives DDE_ACK, 0x4000 or 0x0001 DDE_NACK.
        bool ok = ack || !(status & (kAckBusy | 0x00FF));
        SetConvPendingAck(W(client), DDE_NONE, ok ? DDE_ACK : DDE_NACK);
        // hi is the command block SendExecute posted, handed back with the ack.
        if (hi) GlobalFree(HGLOBAL(hi)); // the command block comes back to its owner
        hi = 0;
        break;
    }
    case DDE_NONE: break;
    }
    // For every other kind hi is an item atom; the execute case zeroed hi so its block is not
    // treated as an atom.
    if (kind != DDE_EXECUTE && hi) GlobalDeleteAtom(ATOM(hi));
    FreeDDElParam(WM_DDE_ACK, lParam);
}

void on_data(HWND client, HWND server, LPARAM lParam) {
    UINT_PTR lo = 0, hi = 0;
    UnpackDDElParam(WM_DDE_DATA, lParam, &lo, &hi);
    HGLOBAL data = HGLOBAL(lo);
    ATOM item_atom = ATOM(hi);
    // Data for a conversation being terminated is dropped without an ack.
    if (IsConvTerminating(W(client), W(server))) {
        FreeDDElParam(WM_DDE_DATA, lParam);
        return;
    }
    // A request is answered by data rather than an ack, so this data ends it.
    if (GetConvPendingAck(W(client)) == DDE_REQUEST) {
        SetConvPendingAck(W(client), DDE_NONE, DDE_ACK);
        KillTimer(client, (UINT_PTR)server);
    }
    // When the block cannot be read, the server gets a negative ack in the reused lParam and the
    // block is freed.
    auto* p = data ? static_cast<const unsigned char*>(GlobalLock(data)) : nullptr;
    if (!p) {
        PostMessageA(server, WM_DDE_ACK, (WPARAM)client,
                     ReuseDDElParam(lParam, WM_DDE_DATA, WM_DDE_ACK, 0, item_atom));
        if (data) GlobalFree(data);
        return;
    }
    // The header as text_block lays it out: flags, then format.
    WORD flags = WORD(p[0] | p[1] << 8);
    WORD format = WORD(p[2] | p[3] << 8);
    SIZE_T size = GlobalSize(data);
    bool stored = false;
    char item[kDdeValueSize] = "";
    // Only CF_TEXT with a full header and a readable item name is stored; size - 4 counts
    // everything after the header, as GlobalSize reports the block.
    if (format == CF_TEXT && size >= 4 && GlobalGetAtomNameA(item_atom, item, sizeof item))
        stored = SetConvItemValue(W(client), item, reinterpret_cast<const char*>(p + 4), size - 4);
    GlobalUnlock(data);
    // When an ack is requested, lParam is reused for it and the item atom goes back with it;
    // otherwise lParam is freed and the atom deleted here.
    if (flags & kAckReq) {
        PostMessageA(
            server, WM_DDE_ACK, (WPARAM)client,
            ReuseDDElParam(lParam, WM_DDE_DATA, WM_DDE_ACK, stored ? kAckPositive : 0, item_atom));
    } else {
        FreeDDElParam(WM_DDE_DATA, lParam);
        if (item_atom) GlobalDeleteAtom(item_atom);
    }
    // With kRelease the client owns the block and frees it after reading.
    if (flags & kRelease) GlobalFree(data);
}

void on_terminate(HWND client, HWND server) {
    // If the client started the termination, this is the server's reply and needs none; otherwise
    // it is answered.
    if (!IsConvTerminating(W(client), W(server)))
        PostMessageA(server, WM_DDE_TERMINATE, (WPARAM)client, 0);
    // Kills whichever timer the pair has, ack or terminate wait, as both use the same id.
    KillTimer(client, (UINT_PTR)server);
    RemoveConv(W(client), W(server));
    destroy_if_unused(client);
}

void on_timer(HWND client, HWND server) {
    KillTimer(client, (UINT_PTR)server);
    // The start server's terminate wait ran out: the conversation is dropped without an answer.
    if (start_server && FindConvPair(W(client), W(server)) &&
        IsConvTerminating(W(client), W(server))) {
        // The server never answered our terminate.
        dde_trace("DDE TerminateConversations() timeout: %x/%x", dde_hex(client), dde_hex(server));
        RemoveConv(W(client), W(server));
        destroy_if_unused(client);
        return;
    }
    // Otherwise an ack timer fired: the pending transaction ends with DDE_TIMEOUT, which
    // WaitForAck then returns.
    if (FindConvPair(W(client), W(server))) SetConvPendingAck(W(client), DDE_NONE, DDE_TIMEOUT);
}

} // namespace

void SetClientKind(DdeClientKind kind) {
    start_server = kind == DdeClientKind::StartServer;
}

ATOM RegisterClientClass(HINSTANCE instance, const char* class_name) {
    client_instance = instance;
    // The name is kept in the static buffer because wc points to it and SendInitiate later creates
    // windows by that name.
    std::strncpy(client_class, class_name, sizeof client_class - 1);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DDEClientWndProc;
    wc.hInstance = instance;
    wc.lpszClassName = client_class;
    return RegisterClassA(&wc);
}

void SetClientParent(HWND parent) {
    client_parent = parent;
}

void InitAckTimeOut(unsigned milliseconds) {
    // 0 selects the default of 10000; 0xFFFFFFFF turns the timeout off.
    ack_timeout_ms = milliseconds ? milliseconds : 10000;
    dde_trace("DDE InitAckTimeOut() %u milliseconds", ack_timeout_ms);
}

HWND SendInitiate(const char* szApplication, const char* szTopic) {
    dde_trace("DDE SendInitiate() szApplication='%s', szTopic='%s'", szApplication, szTopic);
    // A child of client_parent when one is set, else a popup; size zero, as the window only
    // receives messages.
    DWORD style = client_parent ? WS_CHILD : WS_POPUP;
    HWND client = CreateWindowA(client_class, "DDEclient", style, 0, 0, 0, 0, client_parent,
                                nullptr, client_instance, nullptr);
    if (!client) return nullptr;
    // An empty name gives atom 0, which in WM_DDE_INITIATE matches any application or topic.
    ATOM app = *szApplication ? GlobalAddAtomA(szApplication) : 0;
    ATOM topic = *szTopic ? GlobalAddAtomA(szTopic) : 0;
    // SendMessageA to HWND_BROADCAST returns after the top-level windows have handled it, so every
    // server ack sent meanwhile is routed by this flag.
    initiating = true;
    SendMessageA(HWND_BROADCAST, WM_DDE_INITIATE, (WPARAM)client, MAKELPARAM(app, topic));
    initiating = false;
    if (app) GlobalDeleteAtom(app);
    if (topic) GlobalDeleteAtom(topic);
    // Success is judged by whether an ack added a conversation for the client.
    if (HWND server = GetConvServer(client))
        dde_trace("DDE SendInitiate() succeeded (%x/%x)", dde_hex(client), dde_hex(server));
    else
        dde_trace("DDE SendInitiate() failed (%x)", dde_hex(client));
    // The window is returned even when no server answered; GetConvServer tells the two apart.
    return client;
}

HWND GetConvServer(HWND client) {
    DDEConv* c = FindConv(W(client));
    // The server of the first conversation found for the client, or null.
    return c ? H(c->server) : nullptr;
}

void SendExecute(HWND client, HWND server, const char* szExecuteString) {
    dde_trace("DDE SendExecute(%x/%x) szExecuteString='%s'", dde_hex(client), dde_hex(server),
              szExecuteString);
    // A busy conversation drops the command without changing any state.
    if (IsConvBusy(W(client))) return;
    size_t n = std::strlen(szExecuteString);
    // The command with its NUL, in a shared movable block that the server gets with the post.
    HGLOBAL h = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, n + 1);
    if (!h) return;
    if (void* p = GlobalLock(h)) {
        std::memcpy(p, szExecuteString, n + 1);
        GlobalUnlock(h);
    }
    if (!begin(client, DDE_EXECUTE)) {
        GlobalFree(h);
        return;
    }
    start_ack_timer(client, server);
    // If the post fails the block is freed here, as the server never got it.
    if (!PostMessageA(server, WM_DDE_EXECUTE, (WPARAM)client, (LPARAM)h)) GlobalFree(h);
}

void SendRequest(HWND client, HWND server, const char* szItem) {
    dde_trace("DDE SendRequest(%x/%x) szItem='%s'", dde_hex(client), dde_hex(server), szItem);
    // Item names longer than 255 characters are refused, the limit of an atom name.
    if (IsConvBusy(W(client)) || std::strlen(szItem) > 255) return;
    ATOM item = GlobalAddAtomA(szItem);
    if (!item || !begin(client, DDE_REQUEST)) {
        if (item) GlobalDeleteAtom(item);
        return;
    }
    // The item is added before posting so on_data finds it when the value arrives.
    AddConvItem(W(client), szItem);
    start_ack_timer(client, server);
    if (!PostMessageA(server, WM_DDE_REQUEST, (WPARAM)client,
                      PackDDElParam(WM_DDE_REQUEST, CF_TEXT, item)))
        GlobalDeleteAtom(item);
}

void SendPoke(HWND client, HWND server, const char* szItem, const char* szValue) {
    dde_trace("DDE SendPoke(%x/%x) szItem='%s', szValue='%s'", dde_hex(client), dde_hex(server),
              szItem, szValue);
    if (IsConvBusy(W(client)) || std::strlen(szItem) > 255) return;
    HGLOBAL h = text_block(poke_flags(), szValue, "\r\n");
    ATOM item = h ? GlobalAddAtomA(szItem) : 0;
    if (!item || !begin(client, DDE_POKE)) {
        if (item) GlobalDeleteAtom(item);
        if (h) GlobalFree(h);
        return;
    }
    // Kept so on_ack can free the block when the server refuses it.
    FindConv(W(client))->pending_data = h;
    start_ack_timer(client, server);
    if (!PostMessageA(server, WM_DDE_POKE, (WPARAM)client,
                      PackDDElParam(WM_DDE_POKE, (UINT_PTR)h, item))) {
        GlobalDeleteAtom(item);
        GlobalFree(h);
        FindConv(W(client))->pending_data = nullptr;
    }
}

void SendAdvise(HWND client, HWND server, const char* szItem) {
    if (IsConvBusy(W(client)) || std::strlen(szItem) > 255) return;
    // The advise block: flags kAckReq, format CF_TEXT and a single NUL byte.
    HGLOBAL h = text_block(kAckReq, "", "");
    ATOM item = h ? GlobalAddAtomA(szItem) : 0;
    if (!item || !begin(client, DDE_ADVISE)) {
        if (item) GlobalDeleteAtom(item);
        if (h) GlobalFree(h);
        return;
    }
    AddConvItem(W(client), szItem);
    start_ack_timer(client, server);
    if (!PostMessageA(server, WM_DDE_ADVISE, (WPARAM)client,
                      PackDDElParam(WM_DDE_ADVISE, (UINT_PTR)h, item))) {
        GlobalDeleteAtom(item);
        GlobalFree(h);
    }
}

void SendUnadvise(HWND client, HWND server, const char* szItem) {
    if (IsConvBusy(W(client)) || std::strlen(szItem) > 255) return;
    ATOM item = GlobalAddAtomA(szItem);
    if (!item || !begin(client, DDE_UNADVISE)) {
        if (item) GlobalDeleteAtom(item);
        return;
    }
    start_ack_timer(client, server);
    // Posted with format word 0 and the item atom in the high word.
    if (!PostMessageA(server, WM_DDE_UNADVISE, (WPARAM)client, MAKELPARAM(0, item)))
        GlobalDeleteAtom(item);
}

// Returns the eAck of the conversation: DDE_ACK, DDE_NACK or DDE_TIMEOUT.
int WaitForAck(HWND client) {
    DDEConv* c = FindConv(W(client));
    if (!c) {
        dde_trace("DDE WaitForAck(%x) conv not found", dde_hex(client));
        return DDE_NACK;
    }
    HWND server = H(c->server);
    dde_trace("DDE WaitForAck(%x/%x)", dde_hex(client), dde_hex(server));
    DWORD start = GetTickCount();
    MSG msg;
    // The pair is looked up again each turn because a dispatched message may remove it.
    while ((c = FindConvPair(W(client), W(server))) && c->ePendingAck != DDE_NONE) {
        if (start_server) {
            // Every message of the client window; the timer ends the wait.
            if (!PeekMessageA(&msg, client, 0, 0, PM_REMOVE)) {
                Sleep(1);
                continue;
            }
            // Tested before dispatching, because on_terminate removes the conversation.
            bool ended = msg.message == WM_DDE_TERMINATE && HWND(msg.wParam) == server;
            DispatchMessageA(&msg);
            if (ended) {
                dde_trace("DDE WaitForAck(%x/%x) received termination message, returning NACK",
                          dde_hex(client), dde_hex(server));
                return DDE_NACK;
            }
        } else {
            // The dialog server's client keeps its own clock, since WM_TIMER lies outside the DDE
            // range peeked below; unsigned subtraction keeps the test right when GetTickCount
            // wraps.
            if (ack_timeout_ms != 0xFFFFFFFFu && GetTickCount() - start >= ack_timeout_ms)
                return DDE_NACK;
            if (PeekMessageA(&msg, nullptr, WM_DDE_FIRST, WM_DDE_LAST, PM_REMOVE))
                DispatchMessageA(&msg);
            else if (ack_timeout_ms == 0xFFFFFFFFu)
                WaitMessage();
            else
                Sleep(1);
        }
    }
    // c is null when the conversation went away during the wait, which gives DDE_NACK.
    int result = c ? c->eAck : DDE_NACK;
    dde_trace("DDE WaitForAck(%x/%x) return %s", dde_hex(client), dde_hex(server),
              dde_ack_name(result));
    return result;
}

void SendTerminate(HWND client, HWND server) {
    dde_trace("DDE SendTerminate(%x/%x)", dde_hex(client), dde_hex(server));
    // Marked before posting so the server's terminate is taken as the reply and data still
    // arriving is dropped.
    SetConvTerminating(W(client), W(server));
    // Only the start server's client arms a terminate wait; the dialog server's relies on the
    // timeout in TerminateConversations.
    if (start_server) SetTimer(client, (UINT_PTR)server, kTerminateWaitMs, nullptr);
    PostMessageA(server, WM_DDE_TERMINATE, (WPARAM)client, 0);
}

void TerminateConversations() {
    dde_trace("DDE TerminateConversations()");
    bool live = false;
    // i only advances for kept entries, so after a removal the same index is read again.
    for (int i = 0; i < ConvCount();) {
        DDEConv* c = ConvAt(i);
        HWND client = H(c->client), server = H(c->server);
        // A conversation whose server window no longer exists is dropped without any message.
        if (IsWindow(server)) {
            if (!c->terminating) SendTerminate(client, server);
            live = true;
            i++;
        } else {
            RemoveConv(W(client), W(server));
            destroy_if_unused(client);
        }
    }
    if (!live) {
        dde_trace("DDE TerminateConversations() no active conv found");
        return;
    }
    dde_trace("DDE TerminateConversations() waiting...");
    DWORD start = GetTickCount();
    MSG msg;
    // pass counts loop turns: traced at 100, 1000 and 10000, with each of the first five turns
    // traced as well.
    for (int pass = 1; AnyConv(); pass++) {
        if (pass == 100 || pass == 1000 || pass == 10000)
            dde_trace("DDE TerminateConversations() processing message #%d", pass);
        // The dialog server's client drops all remaining conversations after ack_timeout_ms; the
        // start server's relies on its terminate timers, and with no timeout the loop runs until
        // the table is empty.
        if (!start_server && ack_timeout_ms != 0xFFFFFFFFu &&
            GetTickCount() - start >= ack_timeout_ms) {
            // Servers that never answered: drop their conversations, or the table fills up.
            while (DDEConv* c = ConvAt(0)) {
                HWND client = H(c->client);
                KillTimer(client, (UINT_PTR)c->server);
                RemoveConv(c->client, c->server);
                destroy_if_unused(client);
            }
            break;
        }
        // DDE messages and timers only: other messages stay queued for the main loop.
        if (PeekMessageA(&msg, nullptr, WM_DDE_FIRST, WM_DDE_LAST, PM_REMOVE) ||
            PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            if (pass <= 5)
                dde_trace("DDE TerminateConversations() dispatching message 0x%X", msg.message);
            DispatchMessageA(&msg);
        } else {
            if (pass <= 5) dde_trace("DDE TerminateConversations() skipping foreign message");
            Sleep(1);
        }
    }
    dde_trace("DDE TerminateConversations() done");
}

namespace {
// A message of a conversation, traced by its name.
void trace_event(const char* name, HWND hwnd, HWND server) {
    dde_trace("DDE event: %s (%x/%x)", name, dde_hex(hwnd), dde_hex(server));
}
} // namespace

LRESULT CALLBACK DDEClientWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // For DDE messages wParam is the server window, and for WM_TIMER the timer id, which
    // start_ack_timer and SendTerminate set to the server's handle.
    HWND server = HWND(wParam);
    switch (msg) {
    case WM_DDE_ACK:
        // Acks arriving during SendInitiate's broadcast answer the initiate, not a transaction.
        if (initiating)
            on_initiate_ack(hwnd, server, lParam);
        else {
            trace_event("WM_DDE_ACK", hwnd, server);
            on_ack(hwnd, server, lParam);
        }
        return 0;
    case WM_TIMER:
        trace_event("WM_TIMER", hwnd, server);
        on_timer(hwnd, server);
        return 0;
    case WM_DDE_DATA:
        trace_event("WM_DDE_DATA", hwnd, server);
        on_data(hwnd, server, lParam);
        return 0;
    case WM_DDE_TERMINATE:
        trace_event("WM_DDE_TERMINATE", hwnd, server);
        on_terminate(hwnd, server);
        return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}
