// Fuzz target for the layout of a printed text file: the input's first byte picks the page's
// printable height, the rest is the text, laid out on a device that records the lines. No
// line may pass 512 characters or stand off its page, pages must alternate start and end, and
// every byte but line ends, form feeds, tabs and spaces must be printed, in order.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_frame.h"
#include "wsi/core/iprint.h"

namespace {
constexpr int kLineHeight = 10;

struct Recorder {
    int printable = 0;
    bool pageOpen = false;
    std::string printed; // without spaces
};

Recorder& rec(void* ctx) {
    return *static_cast<Recorder*>(ctx);
}

YiPrintDevice device(Recorder& r) {
    YiPrintDevice d{};
    d.ctx = &r;
    d.selectFont = [](void*, int, const char*, int, char*, size_t) { return 0; };
    d.dropFont = [](void*) { __builtin_trap(); };
    d.lineHeight = [](void*) { return kLineHeight; };
    d.printableHeight = [](void* c) { return rec(c).printable; };
    d.startDoc = [](void*, const char*) { return 1; };
    d.startPage = [](void* c) {
        if (rec(c).pageOpen) __builtin_trap();
        rec(c).pageOpen = true;
        return 1;
    };
    d.endPage = [](void* c) {
        if (!rec(c).pageOpen) __builtin_trap();
        rec(c).pageOpen = false;
        return 1;
    };
    d.endDoc = [](void* c) { return rec(c).pageOpen ? (__builtin_trap(), 0) : 1; };
    d.text = [](void* c, int y, const char* line, int length) {
        Recorder& r = rec(c);
        if (!r.pageOpen || length < 0 || length > kYiPrintLineMax || y < kLineHeight)
            __builtin_trap();
        if (r.printable >= 2 * kLineHeight && y + kLineHeight > r.printable) __builtin_trap();
        for (int k = 0; k < length; ++k)
            if (line[k] != ' ') r.printed += line[k];
    };
    return d;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Recorder r;
    r.printable = kLineHeight * (data[0] % 32);
    const auto* text = reinterpret_cast<const char*>(data + 1);
    std::string wanted;
    for (size_t k = 0; k + 1 < size; ++k)
        if (text[k] != '\n' && text[k] != '\f' && text[k] != '\t' && text[k] != ' ')
            wanted += text[k];
    YFuzzCaptured([&] {
        YiPrintCancelled = 0;
        YStream* in = YStreamOpenMemory(text, size - 1, YSM_TEXT);
        YiPrintLayout(in, nullptr, device(r));
        YStreamClose(in);
    });
    if (r.printed != wanted) __builtin_trap();
    return 0;
}
