// Fuzz target for the command-line splitter: any bytes up to the first zero are a command
// line. The words must lie inside the line, hold no separator unless it was quoted, and be
// no more than the line has non-separator or quoted characters; the vector ends with null.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_frame.h"
#include "pk.h"
#include "wsi/core/iinit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> line(data, data + size);
    line.push_back('\0');
    const size_t length = std::strlen(line.data());
    const bool quoted =
        std::memchr(line.data(), '"', length) || std::memchr(line.data(), '\'', length);
    YFuzzCaptured([&] {
        int count = -1;
        char** argv = YiSplitCommandLine(1, 0, line.data(), &count);
        if (!argv) __builtin_trap();
        if (count < 1 || static_cast<size_t>(count) > length / 2 + 2 || argv[count])
            __builtin_trap();
        if (std::strlen(argv[0]) >= YI_MODULE_NAME_SIZE) __builtin_trap();
        const char* begin = line.data();
        const char* end = begin + length;
        for (int k = 1; k < count; ++k) {
            const size_t n = std::strlen(argv[k]);
            if (argv[k] < begin || argv[k] + n > end) __builtin_trap();
            if (!quoted && (n == 0 || std::strpbrk(argv[k], " \t\n"))) __builtin_trap();
            if (k > 1 && argv[k] <= argv[k - 1]) __builtin_trap();
        }
        PK_Free(argv);
    });
    return 0;
}
