// The header of binary dialog files: what this system writes, and the check of a file's
// header before its records are read.
#include <cstring>

#include "file/error.h"
#include "file/lebytes.h"
#include "file/stream.h"
#include "format/bile/bile.h"

namespace {

// Each header field sits at a fixed offset, and the object identifier's 4 bytes end the header, as
// the static_assert checks.
constexpr const char* kModule = "file/bile";
// YBileHeaderCheck compares major and minor exactly, so a file with any other pair fails with the
// wrong-version error, newer or older.
constexpr uint8_t kMajor = 1;
constexpr uint8_t kMinor = 4;
// The engine, platform and build texts are written zero-padded into the header, and a file is read
// only when all three match these texts byte for byte.
constexpr const char* kEngine = "Tovik Panel Kernel A.03.08.d";
constexpr const char* kBileheadPlatform = "PC X86 DOS 4.0.0";
constexpr const char* kBuild = "RLS CL 9.0 WIN32";

// Offsets of the header fields.
constexpr size_t kAtKind = 2;
constexpr size_t kAtMajor = 4;
constexpr size_t kAtMinor = 5;
constexpr size_t kAtEngine = 6;
constexpr size_t kAtPlatform = kAtEngine + YBILE_NAME_SIZE;
constexpr size_t kAtBuild = kAtPlatform + YBILE_NAME_SIZE;
constexpr size_t kAtObject = kAtBuild + YBILE_NAME_SIZE;
static_assert(kAtObject + 4 == YBILE_HEADER_SIZE);

// The field is zeroed first so the bytes after the text compare equal in bileheadSameName; the
// text must fit in YBILE_NAME_SIZE bytes, since strlen(text) bytes are copied.
void bileheadFill(char (&to)[YBILE_NAME_SIZE], const char* text) {
    std::memset(to, 0, sizeof to);
    std::memcpy(to, text, std::strlen(text));
}

// All bytes are compared, padding included.
bool bileheadSameName(const char (&a)[YBILE_NAME_SIZE], const char (&b)[YBILE_NAME_SIZE]) {
    return std::memcmp(a, b, YBILE_NAME_SIZE) == 0;
}

} // namespace

// YBileHeaderCheck also calls this, passing the file's own kind and object, so only the fixed
// fields can differ.
YBileHeader YBileHeaderOf(uint16_t kind, PK_ID object) {
    YBileHeader h;
    h.signature = YBILE_SIGNATURE;
    h.kind = kind;
    h.major = kMajor;
    h.minor = kMinor;
    bileheadFill(h.engine, kEngine);
    bileheadFill(h.platform, kBileheadPlatform);
    bileheadFill(h.build, kBuild);
    h.object = object;
    return h;
}

void YBileHeaderEncode(const YBileHeader& h, uint8_t out[YBILE_HEADER_SIZE]) {
    YStore16(out, h.signature);
    YStore16(out + kAtKind, h.kind);
    out[kAtMajor] = h.major;
    out[kAtMinor] = h.minor;
    std::memcpy(out + kAtEngine, h.engine, YBILE_NAME_SIZE);
    std::memcpy(out + kAtPlatform, h.platform, YBILE_NAME_SIZE);
    std::memcpy(out + kAtBuild, h.build, YBILE_NAME_SIZE);
    // The 32-bit object goes as two 16-bit halves, low half first.
    YStore16(out + kAtObject, static_cast<uint16_t>(h.object));
    YStore16(out + kAtObject + 2, static_cast<uint16_t>(h.object >> 16));
}

YBileHeader YBileHeaderDecode(const uint8_t in[YBILE_HEADER_SIZE]) {
    YBileHeader h;
    h.signature = YLoad16(in);
    h.kind = YLoad16(in + kAtKind);
    h.major = in[kAtMajor];
    h.minor = in[kAtMinor];
    std::memcpy(h.engine, in + kAtEngine, YBILE_NAME_SIZE);
    std::memcpy(h.platform, in + kAtPlatform, YBILE_NAME_SIZE);
    std::memcpy(h.build, in + kAtBuild, YBILE_NAME_SIZE);
    // The halves are joined in the order encode wrote them: low from kAtObject, high from
    // kAtObject + 2.
    h.object = uint32_t{YLoad16(in + kAtObject)} | uint32_t{YLoad16(in + kAtObject + 2)} << 16;
    return h;
}

int YBileHeaderCheck(const YBileHeader& h) {
    const YBileHeader ours = YBileHeaderOf(h.kind, h.object);
    // This check comes before the general signature test so a file whose write never finished gets
    // its own message.
    if (h.signature == YBILE_UNFINISHED) {
        YReport('E', "Binary file was not properly closed");
        Y_RAISE(YE_DileBadSignat, 0);
        return 0;
    }
    if (h.signature != YBILE_SIGNATURE) {
        YReport('E', "Not a binary file (signature=%x)", unsigned{h.signature});
        Y_RAISE(YE_DileBadSignat, 0);
        return 0;
    }
    // A version or engine mismatch raises one error; a platform or build mismatch raises another.
    if (h.major != ours.major || h.minor != ours.minor ||
        !bileheadSameName(h.engine, ours.engine)) {
        Y_RAISE(YE_DileWrongVers, 0);
        return 0;
    }
    if (!bileheadSameName(h.platform, ours.platform) || !bileheadSameName(h.build, ours.build)) {
        Y_RAISE(YE_DileWrongSys, 0);
        return 0;
    }
    return 1;
}

PK_ID YBileLoadBinary(YStream* s, PK_ID owner) {
    uint8_t raw[YBILE_HEADER_SIZE];
    if (!s || YStreamRead(s, raw, sizeof raw) != sizeof raw || !YBileReadBegin(s)) {
        Y_RAISE(YE_DileLoadFailed, 1);
        return 0;
    }
    const YBileHeader h = YBileHeaderDecode(raw);
    if (!YBileHeaderCheck(h)) {
        YBileReadEnd();
        return 0;
    }
    // The header check accepts any kind, so kinds outside 1 to 3 are rejected here.
    if (h.kind < 1 || h.kind > 3) {
        Y_RAISE(YE_XBinaryReadFailed, 0);
        YBileReadEnd();
        return 0;
    }
    YBileSetKind(h.kind);
    // For a dump the header's object replaces the caller's owner, and readTop then requires it
    // among the dialogs read.
    if (h.kind == 3) owner = h.object;
    PK_ID result = YBileLoadDump(owner);
    YBileReadEnd();
    return result;
}
