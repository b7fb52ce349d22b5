// Fuzz target for the strings of the value calls: any bytes go in through the interface code
// page (as a set call takes them) and out again (as a get call hands them out). The first
// byte picks the code page; a string handed out must be terminated within twice the input's
// length plus one byte, and with the copying page 15 both ways give back the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "binding/uvalue.h"
#include "file/alloc.h"
#include "fuzz_frame.h"
#include "object/core/codepage.h"

namespace {
constexpr int kPages[] = {15, 7, 1, 3, 4, 9, 6, 0};

void check(bool ok) {
    if (!ok) std::abort();
}

void runOne(const uint8_t* data, size_t size) {
    int page = kPages[data[0] % std::size(kPages)];
    std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    input = input.c_str(); // a C string ends at its first NUL
    YCodePageSetActive(page);
    if (!YScratchArena) YScratchArena = YArenaNew(1, 2048);
    uint32_t mark = YArenaMark(YScratchArena);
    const char* in = YApiTakeString(input.c_str());
    if (in) check(std::strlen(in) <= 2 * input.size() + 1);
    YApiStringsPending(0);
    const char* out = YApiHandOut(input.c_str());
    if (out) check(std::strlen(out) <= 2 * input.size() + 1);
    if (page == 15) check(in && out && input == in && input == out);
    YArenaRelease(YScratchArena, mark);
    YCodePageSetActive(0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    return YFuzzCaptured([&] { runOne(data, size); });
}
