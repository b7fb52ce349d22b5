// Fuzz target of the built-in format procedure: the first byte gives the length of a format
// text that follows; the rest is a script of requests (set content, selections, maximum,
// display, typed and pasted text, cursor keys) sent to one user of that format. After each
// request the positions lie inside the content and the display, and the display holds as
// many characters as it says.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "file/alloc.h"
#include "fuzz/fuzz_frame.h"
#include "object/resources/format.h"
#include "object/resources/formkind.h"

namespace {
void check(bool ok) {
    if (!ok) __builtin_trap();
}

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool done() const { return at >= size; }
    unsigned byte() { return at < size ? data[at++] : 0; }
    // A position: small values reach past both ends of the texts.
    int16_t position() { return static_cast<int16_t>(static_cast<int>(byte()) - 3); }
    std::string text() {
        const size_t length = byte() % 24;
        std::string out;
        while (out.size() < length && !done()) out.push_back(static_cast<char>(byte()));
        return out;
    }
};

struct User {
    PK_FmtFormat format{};
    void* handle = nullptr;
    PK_FmtContent content{};
    void* state = nullptr;
    PK_FmtDisplay display{};

    int send(PK_FmtRequest r, bool withDisplay) {
        return YFormatDefaultProc(&r, &format, &handle, &content, &state,
                                  withDisplay ? &display : nullptr);
    }
    void checkPositions() const {
        const uint16_t length = content.text ? content.length : 0;
        check(content.cursor <= length && content.anchor <= length);
        if (content.text) check(std::strlen(content.text) == content.length);
        if (!display.text) return;
        check(std::strlen(display.text) == display.length);
        check(display.cursor <= display.length && display.anchor <= display.length);
    }
    ~User() {
        PK_FmtRequest r{};
        r.code = PKFMT_FreeState;
        if (state) send(r, false);
        r.code = PKFMT_FreeFormat;
        if (handle) YFormatDefaultProc(&r, &format, &handle, nullptr, nullptr, nullptr);
        content.text = static_cast<char*>(YMemFree(content.text));
        YFormatDisplayFree(&display);
    }
};

void step(User& u, Input& in, std::string& typed) {
    PK_FmtRequest r{};
    switch (in.byte() % 8) {
    case 0:
        typed = in.text();
        r.code = PKFMT_SetContent;
        r.u.text.text = typed.c_str();
        break;
    case 1: r.code = PKFMT_SetSelection; break;
    case 2:
        r.code = PKFMT_SetMaximum;
        r.u.maximum.chars = static_cast<int16_t>(in.byte() % 40);
        break;
    case 3: r.code = PKFMT_BuildDisplay; break;
    case 4:
    case 5: {
        typed = in.text();
        r.code = PKFMT_Modify;
        const int16_t first = in.position(), second = in.position();
        r.u.modify = {typed.c_str(), static_cast<int16_t>(typed.size()), first, second};
        break;
    }
    case 6: {
        r.code = PKFMT_CursorKey;
        const unsigned bits = in.byte();
        r.u.key = {static_cast<int16_t>(bits & 1), static_cast<int16_t>(in.position()), bits & 2u,
                   bits & 4u};
        u.display.flags = bits & 8 ? uint32_t{PKFMT_Overwrite} : 0u;
        break;
    }
    default: r.code = PKFMT_Select; break;
    }
    if (r.code == PKFMT_SetSelection || r.code == PKFMT_Select) {
        const int16_t first = in.position(), second = in.position();
        r.u.positions = {first, second};
    }
    u.send(r, true);
    u.checkPositions();
}

void run(const uint8_t* data, size_t size) {
    const size_t length = std::min<size_t>(data[0], size - 1);
    const std::string format(reinterpret_cast<const char*>(data) + 1, length);
    Input in{data, size, 1 + length};
    User u;
    PK_FmtRequest r{};
    r.code = PKFMT_Parse;
    r.u.text.text = format.c_str();
    if (!YFormatDefaultProc(&r, &u.format, &u.handle, nullptr, nullptr, nullptr)) return;
    r = PK_FmtRequest{};
    r.code = PKFMT_CreateState;
    if (!u.send(r, false)) return;
    std::string typed;
    for (unsigned n = 0; n < 64 && !in.done(); ++n) step(u, in, typed);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    return YFuzzCaptured([&] { run(data, size); });
}
