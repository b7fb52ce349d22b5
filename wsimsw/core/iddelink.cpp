// Win32 side of the link to the debugger front end: the front end starts by WinExec, and one
// DDEML client conversation on topic "InputOutput" carries two streams. The input stream
// refills its 1024-byte buffer by a request of item "Input"; the output stream keeps 1024 of
// its 1025 bytes for text (the last one for the terminating zero) and flushes by a poke of
// item "Output", through a growing side buffer when the text outgrew the buffer.
#include <windows.h>

#include <ddeml.h>

#include <cstring>
#include <string>

#include "file/alloc.h"
#include "file/error.h"
#include "file/stream.h"
#include "rule/debug/debug.h"
#include "wsi/core/iddelink.h"
#include "wsi/core/ipump.h"

namespace {
constexpr size_t kIddelinkInputSize = 1024;
constexpr size_t kIddelinkOutputSize = 1025;  // 1024 for text, one for the terminating zero
constexpr DWORD kIddelinkTimeoutMs = 3600000; // one hour
constexpr uint16_t kIddelinkFailed = static_cast<uint16_t>(YERR_XXXX);
static_assert(kIddelinkFailed != 0);

// The one conversation with the front end and what its streams share.
struct IddelinkRecord {
    DWORD instance = 0;
    HCONV conv = nullptr;
    HSZ input = nullptr, output = nullptr; // the item names
    int streams = 0;                       // open streams; the last close ends the link
    bool closing = false;                  // our own disconnect is no lost connection
    bool inCallback = false;               // in DDEML's callback: the instance stays
    std::string side;                      // output that outgrew the buffer, pending
};
IddelinkRecord iddelinkLink;

int iddelinkLaunch(const char* commandLine) {
    return WinExec(commandLine, SW_SHOWNORMAL) > 31 ? 1 : 0;
}

const char* iddelinkLastError() {
    return YiDdeErrorName(DdeGetLastError(iddelinkLink.instance));
}

HDDEDATA CALLBACK iddelinkCallback(UINT type, UINT, HCONV conv, HSZ, HSZ, HDDEDATA, ULONG_PTR,
                                   ULONG_PTR) {
    if (type == XTYP_DISCONNECT && conv == iddelinkLink.conv && !iddelinkLink.closing) {
        iddelinkLink.conv = nullptr;
        iddelinkLink.inCallback = true; // the streams' close must not end DDEML from here
        YReport('E', "Lost connection to debugger user interface");
        YDebugStop();
        iddelinkLink.inCallback = false;
    }
    return nullptr;
}

// Ends the conversation and the DDEML instance once both streams are closed.
void iddelinkRelease() {
    if (--iddelinkLink.streams > 0) return;
    IddelinkRecord& l = iddelinkLink;
    l.closing = true;
    if (l.conv) DdeDisconnect(l.conv);
    if (l.input) DdeFreeStringHandle(l.instance, l.input);
    if (l.output) DdeFreeStringHandle(l.instance, l.output);
    const bool inCallback = l.inCallback;
    if (!inCallback) DdeUninitialize(l.instance);
    l = IddelinkRecord{};
    l.inCallback = inCallback;
}

// --- input ----------------------------------------------------------------------------------

// The front end's next text: a zero-terminated answer that fits the buffer. No answer or a
// longer one leaves the stream in its error state, read as the end from then on.
int iddelinkRefill(YStream* s) {
    if (s->error) return -1;
    HDDEDATA data = iddelinkLink.conv
                        ? DdeClientTransaction(nullptr, 0, iddelinkLink.conv, iddelinkLink.input,
                                               CF_TEXT, XTYP_REQUEST, kIddelinkTimeoutMs, nullptr)
                        : nullptr;
    if (!data) {
        YReport('W', "Could not DdeClientTransaction/REQUEST: %s",
                iddelinkLink.conv ? iddelinkLastError()
                                  : YiDdeErrorName(DMLERR_NO_CONV_ESTABLISHED));
        s->error = kIddelinkFailed;
        return -1;
    }
    DWORD size = 0;
    const BYTE* bytes = DdeAccessData(data, &size);
    size_t n = bytes ? strnlen(reinterpret_cast<const char*>(bytes), size) : 0;
    bool fits = bytes && n <= kIddelinkInputSize;
    if (fits) std::memcpy(s->buf, bytes, n);
    if (bytes) DdeUnaccessData(data);
    DdeFreeDataHandle(data);
    if (!fits) {
        s->error = kIddelinkFailed;
        return -1;
    }
    s->ptr = s->buf;
    s->avail = n;
    if (!n) return -1;
    --s->avail;
    return static_cast<unsigned char>(*s->ptr++);
}

size_t iddelinkRead(YStream* s, void* out, size_t n) {
    auto* to = static_cast<char*>(out);
    size_t done = 0;
    while (done < n) {
        int c = YStreamGetc(s);
        if (c < 0) break;
        to[done++] = static_cast<char>(c);
    }
    return done;
}

int iddelinkCloseInput(YStream* s) {
    YMemFree(s->buf);
    YStreamFree(s);
    iddelinkRelease();
    return 1;
}

// --- output ---------------------------------------------------------------------------------

void iddelinkRewind(YStream* s) {
    s->ptr = s->buf;
    s->room = kIddelinkOutputSize - 1;
}

int iddelinkFlush(YStream* s, unsigned) {
    IddelinkRecord& l = iddelinkLink;
    size_t n = static_cast<size_t>(s->ptr - s->buf);
    if (!n && l.side.empty()) return 1;
    const char* text = s->buf;
    if (l.side.empty()) {
        s->buf[n] = '\0';
    } else {
        l.side.append(s->buf, n);
        text = l.side.c_str();
        n = l.side.size();
    }
    bool sent = false;
    if (!s->error && l.conv) {
        HDDEDATA data = DdeCreateDataHandle(l.instance, (LPBYTE)text, static_cast<DWORD>(n + 1), 0,
                                            l.output, CF_TEXT, 0);
        sent = data && DdeClientTransaction((LPBYTE)data, 0xFFFFFFFF, l.conv, l.output, CF_TEXT,
                                            XTYP_POKE, kIddelinkTimeoutMs, nullptr);
    }
    iddelinkRewind(s);
    l.side.clear();
    if (sent) return 1;
    if (!s->error)
        YReport('E', "Could not DdeClientTransaction/POKE: %s",
                l.conv ? iddelinkLastError() : YiDdeErrorName(DMLERR_NO_CONV_ESTABLISHED));
    s->error = kIddelinkFailed;
    return 0;
}

// A full buffer moves to the side buffer and starts again.
int iddelinkOverflow(YStream* s, int c) {
    iddelinkLink.side.append(s->buf, static_cast<size_t>(s->ptr - s->buf));
    iddelinkRewind(s);
    return YStreamPutRaw(s, c);
}

int iddelinkNewline(YStream* s) {
    int r = YStreamPutRaw(s, '\n');
    s->pendingIndent = 1;
    return r;
}

size_t iddelinkWrite(YStream* s, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i)
        if (YStreamPutRaw(s, p[i]) < 0) return i;
    return n;
}

int iddelinkCloseOutput(YStream* s) {
    iddelinkFlush(s, 0);
    YMemFree(s->buf);
    YStreamFree(s);
    iddelinkRelease();
    return 1;
}

// --- conversation ---------------------------------------------------------------------------

YStream* iddelinkStream(size_t size) {
    YStream* s = YStreamNew();
    if (!s) return nullptr;
    s->mode = YSM_TEXT;
    s->buf = static_cast<char*>(YMemAlloc(size));
    if (!s->buf) {
        YStreamFree(s);
        return nullptr;
    }
    s->size = size;
    s->ptr = s->buf;
    return s;
}

// Both streams on the new conversation; the conversation is dropped when they cannot be made.
int iddelinkOpenStreams(YStream** in, YStream** out) {
    IddelinkRecord& l = iddelinkLink;
    YStream* i = iddelinkStream(kIddelinkInputSize);
    YStream* o = i ? iddelinkStream(kIddelinkOutputSize) : nullptr;
    if (!o) {
        if (i) {
            YMemFree(i->buf);
            YStreamFree(i);
        }
        l.closing = true;
        DdeDisconnect(l.conv);
        l.conv = nullptr;
        l.closing = false;
        return 0;
    }
    i->ops.refill = iddelinkRefill;
    i->ops.readBlock = iddelinkRead;
    i->ops.close = iddelinkCloseInput;
    o->ops.putOverflow = iddelinkOverflow;
    o->ops.newline = iddelinkNewline;
    o->ops.flush = iddelinkFlush;
    o->ops.writeBlock = iddelinkWrite;
    o->ops.close = iddelinkCloseOutput;
    iddelinkRewind(o);
    l.input = DdeCreateStringHandleA(l.instance, "Input", CP_WINANSI);
    l.output = DdeCreateStringHandleA(l.instance, "Output", CP_WINANSI);
    l.streams = 2;
    *in = i;
    *out = o;
    return 1;
}

// One try: string handles for the service and the topic, freed again after DdeConnect.
bool iddelinkTry(const char* service, YStream** in, YStream** out) {
    IddelinkRecord& l = iddelinkLink;
    HSZ name = DdeCreateStringHandleA(l.instance, service, CP_WINANSI);
    HSZ topic = DdeCreateStringHandleA(l.instance, "InputOutput", CP_WINANSI);
    l.conv = name && topic ? DdeConnect(l.instance, name, topic, nullptr) : nullptr;
    if (name) DdeFreeStringHandle(l.instance, name);
    if (topic) DdeFreeStringHandle(l.instance, topic);
    return l.conv && iddelinkOpenStreams(in, out);
}

void iddelinkWait(int seconds) {
    if (seconds <= 0) return; // no seconds would be an untimed wait
    if (YiSystemMessageWaitTimed(seconds) == YI_PUMP_BUSY)
        Sleep(static_cast<DWORD>(seconds) * 1000);
}

int iddelinkConnect(const char* service, int attempts, int waitSeconds, YStream** in,
                    YStream** out) {
    IddelinkRecord& l = iddelinkLink;
    // The caller reports a connection that could not be made; each failed try is reported here.
    if (l.instance ||
        DdeInitializeA(&l.instance, iddelinkCallback, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
        if (!l.streams) l = IddelinkRecord{};
        return 0;
    }
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (iddelinkTry(service, in, out)) return 1;
        YReport('E', "Could not connect via DDE to service %s.", service);
        if (attempt == attempts) break;
        YReport('I', "Waiting five seconds before another try (try %d of %d).", attempt,
                attempts - 1);
        iddelinkWait(waitSeconds);
    }
    DdeUninitialize(l.instance);
    l = IddelinkRecord{};
    return 0;
}
} // namespace

void YiDdeLinkInstall() {
    YDebugDde.launch = iddelinkLaunch;
    YDebugDde.connect = iddelinkConnect;
}
