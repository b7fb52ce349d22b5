// Fuzz target for the record layer of binary dialog files. The first byte picks the mode:
// odd, the rest is a whole file given to the binary loader (header check, first record);
// even, byte 1 holds the number of requests (low four bits), the next bytes pick the
// expected type of each request, and the rest is a stream of records read with them. Every
// delivered record must be of the expected type, no longer than the input, and freed.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "file/alloc.h"
#include "file/stream.h"
#include "format/bile/bile.h"
#include "fuzz_frame.h"

namespace {

constexpr uint16_t kTypes[] = {0, 0x4141, 0x4242, 0x4343, YBILE_END_MODULE, YBILE_END_FILE};

void readRecords(const uint8_t* data, size_t size) {
    if (size < 2) return;
    size_t requests = data[1] & 0xF;
    size_t at = 2;
    const uint8_t* picks = data + at;
    size_t picked = requests < size - at ? requests : size - at;
    at += picked;
    YStream* s = YStreamOpenMemory(data + at, size - at, YSM_DIALOG);
    if (!s) return;
    if (YBileReadBegin(s)) {
        for (size_t i = 0; i < picked; ++i) {
            uint16_t expected = kTypes[picks[i] % std::size(kTypes)];
            uint16_t type = 0;
            uint32_t value = 0, length = 0;
            void* block = YBileRead(&type, &value, &length, expected);
            if (!block) break;
            if (expected && type != expected) __builtin_trap();
            if (length > size) __builtin_trap();
            if (length) {
                volatile uint8_t last = static_cast<uint8_t*>(block)[length - 1];
                (void)last;
            }
            YMemFree(block);
        }
    }
    YBileReadEnd();
    YStreamClose(s);
}

void loadFile(const uint8_t* data, size_t size) {
    YStream* s = YStreamOpenMemory(data, size, YSM_DIALOG);
    if (!s) return;
    // Without the classes no object can be read: nothing is loaded.
    if (YBileLoadBinary(s, 0) != 0) __builtin_trap();
    if (YBileNextType() != 0) __builtin_trap(); // the reader was closed
    YStreamClose(s);
    YBileSetKind(1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return YFuzzCaptured([&] {
        if (size && (data[0] & 1))
            loadFile(data + 1, size - 1);
        else
            readRecords(data, size);
    });
}
