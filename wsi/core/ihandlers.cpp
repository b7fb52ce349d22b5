// Input handlers of the hidden user window: one list sorted by message number (equal numbers
// in installation order), walked by the user window's procedure on the GUI thread.
//
// Handlers may change the list while a run walks it. A record is therefore never freed
// while a run is under way: retracting marks it removed (every walk passes over removed
// records) and the last run to end frees them. Each record carries its installation serial;
// a run calls only records older than the run, so a handler installed meanwhile waits for
// the next message instead of being called once now or not, depending on where it landed.
#include "wsi/core/ihandlers.h"

#include "wsi/core/irunstate.h"

#include "file/alloc.h"
#include "file/error.h"
#include "file/runenv.h"
#include "file/trace.h"

namespace {
constexpr const char* kModule = "wsi/iuser";

constexpr unsigned kFirstMessage = 1024;
constexpr unsigned kLastMessage = 0x7FFF;
constexpr unsigned kPrivateFirst = 0x6FFA; // the window system's own messages
constexpr unsigned kPrivateLast = 0x6FFF;

constexpr unsigned kDisabled = 0x1;
constexpr unsigned kRemoved = 0x2; // retracted; freed when no run walks the list

struct Handler {
    YiInputFunc callback;
    uintptr_t userArg;
    unsigned message;
    unsigned kind;
    unsigned flags;
    uint64_t serial; // installation order
    Handler* next;
};

struct HandlerList {
    Handler* head = nullptr;
    uint64_t nextSerial = 0;
    int runs = 0;         // runs under way (a handler may dispatch another message)
    unsigned awaited = 0; // message a wait for input waits for
};
HandlerList ihandlersList;

// Which records an action applies to.
struct Match {
    YiInputFunc callback; // null: any
    uintptr_t userArg;
    bool byUser;
    unsigned kind; // 0: any
    unsigned message;
};

bool live(const Handler* h) {
    return !(h->flags & kRemoved);
}

bool ihandlersMatches(const Handler* h, const Match& m) {
    return live(h) && (!m.callback || h->callback == m.callback) &&
           (!m.byUser || h->userArg == m.userArg) && (!m.kind || h->kind == m.kind) &&
           (m.message == YI_IH_ANYMESSAGE || h->message == m.message);
}

// Frees the removed records unless a run still walks the list.
void sweep() {
    if (ihandlersList.runs) return;
    for (Handler** link = &ihandlersList.head; *link;) {
        Handler* h = *link;
        if (live(h)) {
            link = &h->next;
            continue;
        }
        *link = h->next;
        YMemFree(h);
    }
}

uintptr_t ihandlersRefuse(YErrorIndex error, unsigned options) {
    if (!(options & YI_IH_QUIET)) Y_RAISE(error, 1);
    return 0;
}

unsigned long traceWord(uintptr_t value) {
    return static_cast<unsigned long>(value);
}

void traceChange(const char* what, const Handler* h, unsigned options) {
    if (options & YI_IH_UNTRACED) return;
    YTrace(YT_IO, "%s InputHandler %08lX (%08lX, %d, %d)", what,
           traceWord(reinterpret_cast<uintptr_t>(h->callback)), traceWord(h->userArg),
           static_cast<int>(h->message), static_cast<int>(h->kind));
}

uintptr_t install(const Match& m, unsigned options, uintptr_t window) {
    if (m.kind != YI_IH_NOTIFY && m.kind != YI_IH_ANSWER)
        return ihandlersRefuse(YE_InvalidArg_4, options);
    if (!m.callback) return ihandlersRefuse(YE_InvalidArg_1, options);
    Handler** link = &ihandlersList.head;
    for (; *link && (*link)->message <= m.message; link = &(*link)->next) {
        const Handler* h = *link;
        if (m.kind == YI_IH_ANSWER && live(h) && h->message == m.message && h->kind == YI_IH_ANSWER)
            return ihandlersRefuse(YE_HandlerDuplicate, options);
    }
    auto* h = static_cast<Handler*>(YMemAlloc(sizeof(Handler)));
    if (!h) return 0;
    *h = {m.callback, m.userArg, m.message, m.kind, 0, ihandlersList.nextSerial++, *link};
    *link = h;
    return window;
}

// Retract, enable or disable every matching record; the change of each is traced.
uintptr_t change(int action, const Match& m, unsigned options, uintptr_t window) {
    int changed = 0;
    for (Handler* h = ihandlersList.head; h; h = h->next) {
        if (!ihandlersMatches(h, m)) continue;
        if (action == YI_IH_RETRACT) {
            h->flags |= kRemoved;
            traceChange("Retracted", h, options);
        } else {
            const bool disable = action == YI_IH_DISABLE;
            if (((h->flags & kDisabled) != 0) == disable) continue;
            h->flags ^= kDisabled;
            traceChange(disable ? "Disabled" : "Enabled", h, options);
        }
        ++changed;
    }
    sweep();
    return changed ? window : ihandlersRefuse(YE_HandlerNotFound, options);
}

unsigned skipPrivate(unsigned message) {
    return message >= kPrivateFirst && message <= kPrivateLast ? kPrivateLast + 1 : message;
}

// The first number from `from` up to the last one that no live record uses; 0 when none.
// The list is sorted, so one walk serves: each record at the candidate moves it on.
unsigned firstFree(unsigned from) {
    unsigned message = skipPrivate(from);
    for (const Handler* h = ihandlersList.head; h && message <= kLastMessage; h = h->next) {
        if (!live(h) || h->message < message) continue;
        if (h->message > message) break;
        message = skipPrivate(message + 1);
    }
    return message <= kLastMessage ? message : 0;
}
} // namespace

uintptr_t YiInputHandler(YiInputFunc callback, uintptr_t userArg, unsigned message, unsigned kind,
                         int action, unsigned options, uintptr_t window) {
    const Match m{callback, userArg, (options & YI_IH_MATCHUSER) != 0, kind, message};
    switch (action) {
    case YI_IH_INSTALL: return install(m, options, window);
    case YI_IH_RETRACT:
    case YI_IH_ENABLE:
    case YI_IH_DISABLE: return change(action, m, options, window);
    default: return ihandlersRefuse(YE_InvalidArg_5, options);
    }
}

int YiProposeInputHandlerArgs(PK_InputHandlerArgs* args, uintptr_t window) {
    if (!args) return Y_RAISE(YE_InvalidArg_1, 1);
    args->window = window;
    const unsigned asked = args->message;
    const unsigned start = asked >= kFirstMessage && asked <= kLastMessage ? asked : kFirstMessage;
    unsigned message = firstFree(start);
    // Every number above the start is taken: those below it are searched once. This holds
    // for a start at the very last number too, which has nothing above it.
    if (!message && start > kFirstMessage) message = firstFree(kFirstMessage);
    if (!message) return Y_RAISE(YE_ValueUnavail, 1);
    args->message = message;
    return 1;
}

YiInputOutcome YiInputDispatch(uintptr_t window, unsigned message, uintptr_t wParam,
                               intptr_t lParam) {
    YiInputOutcome out{};
    if (ihandlersList.awaited && message == ihandlersList.awaited) {
        ihandlersList.awaited = 0;
        out.arrived = true;
    }
    const uint64_t end = ihandlersList.nextSerial; // records installed from here on wait
    {
        YiRunStateScope state(PK_RS_InputHandler, false);
        ++ihandlersList.runs;
        for (Handler* h = ihandlersList.head; h && h->message <= message; h = h->next) {
            if (h->message != message || h->serial >= end || (h->flags & (kDisabled | kRemoved)))
                continue;
            YiInputCall call{window, message, wParam, lParam, 0, h->userArg};
            if (!h->callback(&call, message, h->kind)) h->flags |= kRemoved;
            if (h->kind == YI_IH_ANSWER) {
                out.answered = true;
                out.result = call.result;
            }
        }
        --ihandlersList.runs;
    }
    sweep();
    return out;
}

void YiSetAwaitedMessage(unsigned message) {
    ihandlersList.awaited = message;
}

unsigned YiAwaitedMessage() {
    return ihandlersList.awaited;
}

void YiInputHandlersClear() {
    for (Handler* h = ihandlersList.head; h; h = h->next) h->flags |= kRemoved;
    sweep();
}
