// Conversation table of the DDE client: up to 8 conversations, each with up to 5 items,
// kept packed in order of creation. Portable: windows are opaque handles here; the
// Windows side (ddeclnt) sends and receives the messages.
#pragma once

#include <cstddef>
#include <cstdint>

using dde_wnd = void*; // a window handle

enum dde_pending : int { // ORDER PENDING
    DDE_NONE,
    DDE_ADVISE,
    DDE_UNADVISE,
    DDE_POKE,
    DDE_REQUEST,
    DDE_EXECUTE
};
enum dde_ack : int { DDE_BUSY, DDE_ACK, DDE_NACK, DDE_TIMEOUT }; // ORDER ACK

constexpr int kDdeMaxConv = 8;
constexpr int kDdeMaxItems = 5;
constexpr size_t kDdeNameSize = 33;   // application and topic: 31 characters are taken
constexpr size_t kDdeValueSize = 257; // item name and value: 256 characters

struct DDEConvItem {
    char name[kDdeValueSize];
    char value[kDdeValueSize];
    int has_value;
};

struct DDEConv {
    int terminating;
    dde_pending ePendingAck;
    dde_ack eAck;
    dde_wnd client;
    dde_wnd server;
    char application[kDdeNameSize];
    char topic[kDdeNameSize];
    int item_count;
    DDEConvItem items[kDdeMaxItems];
    void* pending_data; // shared block of a poke until the server takes it
};

// Trace of the start server's build; null in the dialog server's (no trace).
using dde_trace_fn = void (*)(const char* text);
extern dde_trace_fn dde_trace_hook;
void dde_trace(const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
unsigned dde_hex(dde_wnd w); // a window handle as the trace shows it

const char* dde_pending_name(int kind);
const char* dde_ack_name(int ack);

// Table operations (the names the DDE client is known by).
int AddConv(dde_wnd client, dde_wnd server, const char* app, const char* topic);
int RemoveConv(dde_wnd client, dde_wnd server);
DDEConv* FindConv(dde_wnd client); // first conversation of the client window
DDEConv* FindConvPair(dde_wnd client, dde_wnd server);
int ConvCount();
DDEConv* ConvAt(int i);
int IsWindowInUse(dde_wnd client);
int AnyConv();
dde_wnd NextConv(dde_wnd client);
dde_wnd FindConvByName(const char* app, const char* topic);
int GetConvNames(dde_wnd client, char* app, char* topic); // buffers of kDdeNameSize
dde_pending GetConvPendingAck(dde_wnd client);
void SetConvPendingAck(dde_wnd client, dde_pending pending, dde_ack ack);
void SetConvTerminating(dde_wnd client, dde_wnd server);
int IsConvTerminating(dde_wnd client, dde_wnd server);
int IsConvBusy(dde_wnd client);
int AddConvItem(dde_wnd client, const char* item);
int HasConvItem(dde_wnd client, const char* item);
void RemoveConvItem(dde_wnd client, const char* item);
int SetConvItemValue(dde_wnd client, const char* item, const char* data, size_t length);
int GetConvItemValue(dde_wnd client, const char* item, char* buf, size_t size);
void ResetConvTable(); // tests

// Characters of a DDE text value that are stored: up to a NUL, a carriage return, the end
// of the data or 256 characters.
size_t dde_value_length(const char* data, size_t length);
