// Conversation table of the DDE client.
#include "server/dde/ddeconv.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

// Stays null in a build without a trace; dde_trace then returns before formatting anything.
dde_trace_fn dde_trace_hook = nullptr;

namespace {

// Entries 0 to nConvCount-1 are live and packed in order of creation; AddConv appends and
// RemoveConv closes the gap, so a pointer into the table can point to a different conversation
// after a removal.
DDEConv conv_table[kDdeMaxConv];
int nConvCount = 0;

// ORDER PENDING
constexpr const char* kPendingNames[] = {"NONE", "ADVISE",  "UNADVISE",
                                         "POKE", "REQUEST", "EXECUTE"};
// Ties the names to the enum order, so an enum member added without a name fails to compile.
static_assert(std::size(kPendingNames) == DDE_EXECUTE + 1);
// ORDER ACK
constexpr const char* kAckNames[] = {"BUSY", "ACK", "NACK", "TIMEOUT"};
static_assert(std::size(kAckNames) == DDE_TIMEOUT + 1);

// A null source gives an empty name; snprintf cuts a longer source to size-1 characters and always
// ends it with a NUL.
void copy_name(char* dst, size_t size, const char* src) {
    std::snprintf(dst, size, "%s", src ? src : "");
}

// Compares without regard to ASCII case only, so "System" equals "SYSTEM". The names are equal
// only when both end at the same place, so "Sys" does not equal "System".
bool same_name(const char* a, const char* b) {
    for (; *a && *b; a++, b++) {
        char ca = *a >= 'A' && *a <= 'Z' ? char(*a + 32) : *a;
        char cb = *b >= 'A' && *b <= 'Z' ? char(*b + 32) : *b;
        if (ca != cb) return false;
    }
    return *a == *b;
}

// Finds an item by name without regard to case, so a request for "Status" finds an item added as
// "STATUS".
DDEConvItem* find_item(DDEConv* c, const char* item) {
    for (int i = 0; i < c->item_count; i++)
        if (same_name(c->items[i].name, item)) return &c->items[i];
    return nullptr;
}

} // namespace

void dde_trace(const char* fmt, ...) {
    if (!dde_trace_hook) return;
    // Messages longer than 511 characters are cut.
    char text[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    dde_trace_hook(text);
}

unsigned dde_hex(dde_wnd w) {
    // Converting to unsigned keeps only as many low bits as unsigned holds.
    return unsigned(reinterpret_cast<uintptr_t>(w));
}

const char* dde_pending_name(int kind) {
    return kind >= 0 && kind <= DDE_EXECUTE ? kPendingNames[kind] : "???";
}

const char* dde_ack_name(int ack) {
    return ack >= 0 && ack <= DDE_TIMEOUT ? kAckNames[ack] : "???";
}

int AddConv(dde_wnd client, dde_wnd server, const char* app, const char* topic) {
    // Returns 0 when all 8 slots are taken; nothing is evicted.
    if (nConvCount >= kDdeMaxConv) return 0;
    DDEConv& c = conv_table[nConvCount++];
    // Clears the slot, which may hold a removed or reset conversation's data, so no items, pending
    // state or terminating flag carry over.
    c = DDEConv{};
    c.client = client;
    c.server = server;
    // Passing kDdeNameSize-1 as the size keeps at most 31 characters plus the NUL.
    copy_name(c.application, kDdeNameSize - 1, app); // 31 characters, as from an atom
    copy_name(c.topic, kDdeNameSize - 1, topic);
    return 1;
}

int RemoveConv(dde_wnd client, dde_wnd server) {
    for (int i = 0; i < nConvCount; i++) {
        if (conv_table[i].client != client || conv_table[i].server != server) continue;
        // Shifts every later entry down one place, so the order of creation is kept for NextConv.
        for (int j = i + 1; j < nConvCount; j++) conv_table[j - 1] = conv_table[j];
        nConvCount--;
        dde_trace("DDE RemoveConv(%x/%x) nConvCount=%d", dde_hex(client), dde_hex(server),
                  nConvCount);
        return 1;
    }
    dde_trace("DDE RemoveConv(%x/%x) conv not found", dde_hex(client), dde_hex(server));
    return 0;
}

DDEConv* FindConv(dde_wnd client) {
    for (int i = 0; i < nConvCount; i++)
        if (conv_table[i].client == client) return &conv_table[i];
    return nullptr;
}

DDEConv* FindConvPair(dde_wnd client, dde_wnd server) {
    for (int i = 0; i < nConvCount; i++)
        if (conv_table[i].client == client && conv_table[i].server == server) return &conv_table[i];
    return nullptr;
}

int ConvCount() {
    return nConvCount;
}

DDEConv* ConvAt(int i) {
    return i >= 0 && i < nConvCount ? &conv_table[i] : nullptr;
}

int IsWindowInUse(dde_wnd client) {
    return FindConv(client) != nullptr;
}

int AnyConv() {
    return nConvCount > 0;
}

dde_wnd NextConv(dde_wnd client) {
    // Walks the table in order: with clients A, B and C, a null argument gives A, A gives B, and C
    // (the last) or an unknown window gives null.
    if (!client) return nConvCount ? conv_table[0].client : nullptr;
    for (int i = 0; i + 1 < nConvCount; i++)
        if (conv_table[i].client == client) return conv_table[i + 1].client;
    return nullptr;
}

dde_wnd FindConvByName(const char* app, const char* topic) {
    for (int i = 0; i < nConvCount; i++)
        if (same_name(conv_table[i].application, app) && same_name(conv_table[i].topic, topic))
            return conv_table[i].client;
    return nullptr;
}

// Returns 0 on success and 1 when the client has no conversation, which is the reverse of the
// other table calls.
int GetConvNames(dde_wnd client, char* app, char* topic) {
    DDEConv* c = FindConv(client);
    if (!c) return 1;
    copy_name(app, kDdeNameSize, c->application);
    copy_name(topic, kDdeNameSize, c->topic);
    return 0;
}

dde_pending GetConvPendingAck(dde_wnd client) {
    DDEConv* c = FindConv(client);
    if (!c) {
        dde_trace("DDE GetConvPendingAck(%x) conv not found", dde_hex(client));
        return DDE_NONE;
    }
    return c->ePendingAck;
}

void SetConvPendingAck(dde_wnd client, dde_pending pending, dde_ack ack) {
    DDEConv* c = FindConv(client);
    if (!c) {
        dde_trace("DDE SetConvPendingAck(%x) conv not found", dde_hex(client));
        return;
    }
    c->ePendingAck = pending;
    c->eAck = ack;
    dde_trace("DDE SetConvPendingAck(%x/%x) ePendingAck=%s, eAck=%s", dde_hex(client),
              dde_hex(c->server), dde_pending_name(pending), dde_ack_name(ack));
}

void SetConvTerminating(dde_wnd client, dde_wnd server) {
    if (DDEConv* c = FindConvPair(client, server)) c->terminating = 1;
}

int IsConvTerminating(dde_wnd client, dde_wnd server) {
    DDEConv* c = FindConvPair(client, server);
    // A pair that is not in the table counts as terminating.
    return c ? c->terminating : 1;
}

int IsConvBusy(dde_wnd client) {
    DDEConv* c = FindConv(client);
    return c && c->ePendingAck != DDE_NONE;
}

int AddConvItem(dde_wnd client, const char* item) {
    DDEConv* c = FindConv(client);
    if (!c || !item) return 0;
    // Adding an item that already exists keeps its slot but forgets its value, so GetConvItemValue
    // fails until a new value arrives.
    if (DDEConvItem* it = find_item(c, item)) {
        it->has_value = 0;
        it->value[0] = 0;
        return 1;
    }
    // Returns 0 when the conversation already has 5 items.
    if (c->item_count >= kDdeMaxItems) return 0;
    DDEConvItem& it = c->items[c->item_count++];
    it = DDEConvItem{};
    copy_name(it.name, sizeof it.name, item);
    return 1;
}

int HasConvItem(dde_wnd client, const char* item) {
    DDEConv* c = FindConv(client);
    return c && item && find_item(c, item) != nullptr;
}

void RemoveConvItem(dde_wnd client, const char* item) {
    DDEConv* c = FindConv(client);
    if (!c || !item) return;
    DDEConvItem* it = find_item(c, item);
    if (!it) return;
    int i = int(it - c->items);
    for (int j = i + 1; j < c->item_count; j++) c->items[j - 1] = c->items[j];
    c->item_count--;
}

size_t dde_value_length(const char* data, size_t length) {
    size_t n = 0;
    while (n < length && n < kDdeValueSize - 1 && data[n] && data[n] != '\r') n++;
    return n;
}

int SetConvItemValue(dde_wnd client, const char* item, const char* data, size_t length) {
    DDEConv* c = FindConv(client);
    DDEConvItem* it = c && item ? find_item(c, item) : nullptr;
    if (!it) {
        dde_trace("DDE SetConvItemValue(%x) return FALSE", dde_hex(client));
        return 0;
    }
    size_t n = dde_value_length(data, length);
    std::memcpy(it->value, data, n);
    it->value[n] = 0;
    it->has_value = 1;
    // Traces values under 81 characters whole and longer ones as their first 80 characters
    // followed by " ...".
    if (n < 81)
        dde_trace("DDE SetConvItemValue(%x/%x) '%.*s'", dde_hex(client), dde_hex(c->server), int(n),
                  it->value);
    else
        dde_trace("DDE SetConvItemValue(%x/%x) '%.80s ...'", dde_hex(client), dde_hex(c->server),
                  it->value);
    return 1;
}

int GetConvItemValue(dde_wnd client, const char* item, char* buf, size_t size) {
    DDEConv* c = FindConv(client);
    DDEConvItem* it = c && item ? find_item(c, item) : nullptr;
    // An item that was added but has not received a value yet counts as absent.
    if (!it || !it->has_value) {
        dde_trace("DDE GetConvItemValue(%x) return FALSE", dde_hex(client));
        return 0;
    }
    // A null buffer or a size of 0 skips the copy but still returns 1, so the call can serve as a
    // test. Otherwise the value is cut to size-1 characters.
    if (buf && size) std::snprintf(buf, size, "%s", it->value);
    if (std::strlen(it->value) < 81)
        dde_trace("DDE GetConvItemValue(%x/%x) return TRUE (%s)", dde_hex(client),
                  dde_hex(c->server), it->value);
    else
        dde_trace("DDE GetConvItemValue(%x/%x) return TRUE (%.80s ...)", dde_hex(client),
                  dde_hex(c->server), it->value);
    return 1;
}

void ResetConvTable() {
    // Only resets the count; AddConv clears each slot as it reuses it.
    nConvCount = 0;
}
