// The record forms that the class writers and readers of binary dialog files share: ID
// lists (value = count, 4 bytes per identifier), strings (value = length with the zero) and
// arrays of fixed-size entries (value = count). A reader trusts no value of the file: the
// value must agree with the length, a string must end at its last byte.
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "file/lebytes.h"
#include "format/bile/bile.h"
#include "format/bile/bileobj.h"
#include "object/core/dispatch.h"

namespace {

constexpr const char* kReadModule = "object/oread";

} // namespace

int YBileCorrupt(unsigned line) {
    // The source line passed in becomes the error's index under the object reader's module name.
    YErrorRaiseIndex(YE_XBinaryReadFailed, kReadModule, line, 1);
    return 0;
}

int YBileWriteIdList(const YIdVector& list, PK_ID module) {
    for (uint16_t k = 0; k < list.count; ++k)
        if (!YModuleBinWrite(list.data[k], module)) return 0;
    return 1;
}

int YBileWriteIds(uint16_t tag, const YIdVector& list) {
    if (list.count == 0) return 1;
    // Four bytes per identifier: three IDs give a 12-byte payload with value 3.
    auto* bytes = static_cast<uint8_t*>(YMemAlloc(4u * list.count));
    if (!bytes) return 0;
    for (uint16_t k = 0; k < list.count; ++k) YStore32(bytes + 4 * k, list.data[k]);
    int ok = YBileWriteRecord(tag, list.count, bytes, 4u * list.count, 0);
    YMemFree(bytes);
    return ok;
}

int YBileWriteString(uint16_t tag, const char* text, int force) {
    if (!text) return force ? YBileWriteRecord(tag, 0, nullptr, 0, 1) : 1;
    // The length counts the terminating zero: "ab" gives value 3 and length 3.
    const auto length = static_cast<uint32_t>(std::strlen(text) + 1);
    return YBileWriteRecord(tag, length, text, length, force);
}

int YBileWriteArray(uint16_t tag, uint32_t n, const void* data, uint32_t size, int force) {
    // The payload length is n times size, computed in 32 bits.
    return YBileWriteRecord(tag, n, data, n * size, force);
}

void* YBileReadBlock(uint16_t tag, uint32_t* value, uint32_t* length) {
    uint16_t type = 0;
    // When the record is held back under another tag, YBileRead answers with an empty block of the
    // expected tag rather than null.
    void* block = YBileRead(&type, value, length, tag);
    if (!block) YErrorRaiseIndex(YE_XBinaryReadFailed, kReadModule, __LINE__, 1);
    return block;
}

int YBileReadIdArray(uint16_t tag, PK_ID** data, uint16_t* count) {
    *data = nullptr;
    *count = 0;
    // A skipped list reads as empty, with a null array and count 0.
    if (YBileSkipped(tag)) return 1; // most lists are empty, and not written
    uint32_t value = 0, length = 0;
    auto* block = static_cast<uint8_t*>(YBileReadBlock(tag, &value, &length));
    if (!block) return 0;
    // The count must fit the 16-bit list count, and the length must be exactly 4 bytes per entry;
    // value 2 needs 8 bytes. The first test keeps 4 * value from overflowing.
    if (value > 0xFFFF || length != 4 * value) {
        YMemFree(block);
        return YBileCorrupt(__LINE__);
    }
    auto* ids = value ? static_cast<PK_ID*>(YMemAlloc(sizeof(PK_ID) * value)) : nullptr;
    for (uint32_t k = 0; ids && k < value; ++k) ids[k] = YBileRebase(YLoad32(block + 4 * k));
    YMemFree(block);
    // An allocation failure for the identifiers answers 0 once the record block has been freed.
    if (value && !ids) return 0;
    *data = ids;
    *count = static_cast<uint16_t>(value);
    return 1;
}

int YBileReadIdList(uint16_t tag, YIdVector* list, bool counted) {
    *list = YIdVector{};
    if (!YBileReadIdArray(tag, &list->data, &list->count)) return 0;
    // The array is sized to the count, so capacity equals count.
    list->capacity = list->count;
    if (list->count) YBileNoteList(list, counted);
    return 1;
}

int YBileReadString(uint16_t tag, char** text) {
    *text = nullptr;
    if (YBileSkipped(tag)) return 1;
    uint32_t value = 0, length = 0;
    auto* block = static_cast<char*>(YBileReadBlock(tag, &value, &length));
    if (!block) return 0;
    // An empty record (a skipped or forced null string) reads as null.
    if (length == 0 && value == 0) {
        YMemFree(block);
        return 1;
    }
    // The only zero must be the last byte: "ab\0" passes, "a\0b\0" fails. When length is 0 with a
    // nonzero value, the first test stops evaluation before block[length - 1].
    if (value != length || block[length - 1] != '\0' ||
        std::memchr(block, '\0', length) != block + length - 1) {
        YMemFree(block);
        return YBileCorrupt(__LINE__);
    }
    *text = block;
    return 1;
}

void* YBileReadArray(uint16_t tag, uint32_t size, uint32_t* count) {
    if (YBileSkipped(tag)) {
        *count = 0;
        return YMemAlloc(0);
    }
    uint32_t value = 0, length = 0;
    void* block = YBileReadBlock(tag, &value, &length);
    if (!block) return nullptr;
    // The product is taken in 64 bits so a huge count cannot wrap around to match a short length,
    // such as value 0x40000000 with size 8.
    if (static_cast<uint64_t>(value) * size != length) {
        YMemFree(block);
        YBileCorrupt(__LINE__);
        return nullptr;
    }
    *count = value;
    return block;
}

int YBileReadListOf(const YClassRecord* cls, uint16_t tag, YIdVector* list, const char* count) {
    if (!YBileReadIdList(tag, list)) return 0;
    // The list's count must equal the named count field of the current object's image.
    return list->count == YBileImageValue(cls, YBileCurrentImage(), count) ? 1
                                                                           : YBileCorrupt(__LINE__);
}
