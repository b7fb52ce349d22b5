// The direct call of an application entry: the argument block's words become the entry's
// parameters through a function type of exactly that many pointer-wide words, so the
// platform's own convention places them (registers or stack). The entry is declared by the
// application with its own parameter types; words of pointer width carry each of them on
// the platforms this engine runs on.
#include "binding/fcall.h"
#include "file/error.h"

namespace {
constexpr const char* kModule = "binding/fcall";

using ThunkWord = uintptr_t;

template <typename F>
F as(PK_EntryFunc entry) {
    return reinterpret_cast<F>(entry);
}

// Calls `entry` as a function of n words.
ThunkWord callC(PK_EntryFunc e, const ThunkWord* a, size_t n) {
    switch (n) {
    case 0: return as<ThunkWord (*)()>(e)();
    case 1: return as<ThunkWord (*)(ThunkWord)>(e)(a[0]);
    case 2: return as<ThunkWord (*)(ThunkWord, ThunkWord)>(e)(a[0], a[1]);
    case 3: return as<ThunkWord (*)(ThunkWord, ThunkWord, ThunkWord)>(e)(a[0], a[1], a[2]);
    case 4:
        return as<ThunkWord (*)(ThunkWord, ThunkWord, ThunkWord, ThunkWord)>(e)(a[0], a[1], a[2],
                                                                                a[3]);
    case 5:
        return as<ThunkWord (*)(ThunkWord, ThunkWord, ThunkWord, ThunkWord, ThunkWord)>(e)(
            a[0], a[1], a[2], a[3], a[4]);
    case 6:
        return as<ThunkWord (*)(ThunkWord, ThunkWord, ThunkWord, ThunkWord, ThunkWord, ThunkWord)>(
            e)(a[0], a[1], a[2], a[3], a[4], a[5]);
    case 7:
        return as<ThunkWord (*)(ThunkWord, ThunkWord, ThunkWord, ThunkWord, ThunkWord, ThunkWord,
                                ThunkWord)>(e)(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    case 8:
        return as<ThunkWord (*)(ThunkWord, ThunkWord, ThunkWord, ThunkWord, ThunkWord, ThunkWord,
                                ThunkWord, ThunkWord)>(e)(a[0], a[1], a[2], a[3], a[4], a[5], a[6],
                                                          a[7]);
    default: YInternalError(kModule, __LINE__, "argument block");
    }
}

#if defined(_WIN32) && !defined(_WIN64)
// The callee pops its parameters.
ThunkWord callPascal(PK_EntryFunc e, const ThunkWord* a, size_t n) {
    switch (n) {
    case 0: return as<ThunkWord(__stdcall*)()>(e)();
    case 1: return as<ThunkWord(__stdcall*)(ThunkWord)>(e)(a[0]);
    case 2: return as<ThunkWord(__stdcall*)(ThunkWord, ThunkWord)>(e)(a[0], a[1]);
    case 3: return as<ThunkWord(__stdcall*)(ThunkWord, ThunkWord, ThunkWord)>(e)(a[0], a[1], a[2]);
    case 4:
        return as<ThunkWord(__stdcall*)(ThunkWord, ThunkWord, ThunkWord, ThunkWord)>(e)(a[0], a[1],
                                                                                        a[2], a[3]);
    case 5:
        return as<ThunkWord(__stdcall*)(ThunkWord, ThunkWord, ThunkWord, ThunkWord, ThunkWord)>(e)(
            a[0], a[1], a[2], a[3], a[4]);
    case 6:
        return as<ThunkWord(__stdcall*)(ThunkWord, ThunkWord, ThunkWord, ThunkWord, ThunkWord,
                                        ThunkWord)>(e)(a[0], a[1], a[2], a[3], a[4], a[5]);
    case 7:
        return as<ThunkWord(__stdcall*)(ThunkWord, ThunkWord, ThunkWord, ThunkWord, ThunkWord,
                                        ThunkWord, ThunkWord)>(e)(a[0], a[1], a[2], a[3], a[4],
                                                                  a[5], a[6]);
    case 8:
        return as<ThunkWord(__stdcall*)(ThunkWord, ThunkWord, ThunkWord, ThunkWord, ThunkWord,
                                        ThunkWord, ThunkWord, ThunkWord)>(e)(
            a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
    default: YInternalError(kModule, __LINE__, "argument block");
    }
}
#endif

} // namespace

uintptr_t YFcallThunk(PK_EntryFunc entry, const uintptr_t* block, size_t size, YFcallConv conv) {
    const size_t count = size / sizeof(ThunkWord);
    if (size % sizeof(ThunkWord) || count > 8) YInternalError(kModule, __LINE__, "argument block");
#if defined(_WIN32) && !defined(_WIN64)
    if (conv == YFcallConv::Pascal) return callPascal(entry, block, count);
#else
    (void)conv; // one convention on these platforms
#endif
    return callC(entry, block, count);
}
