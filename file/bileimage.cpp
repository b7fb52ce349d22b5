// The 32-bit image of an object in binary dialog files: the parts of its class chain, from
// `thing` down to its own class, one after the other without padding, each laid out by its
// class's field table. Integers are little-endian, identifiers 4 bytes, pointers a 4-byte
// presence mark (0 or 1) whose record follows. A file is thus the same on every build.
#include <cstring>
#include <utility>

#include "file/bileobj.h"
#include "file/error.h"
#include "file/lebytes.h"

namespace {

constexpr unsigned kMaxChain = 16;

// The chain of the class, root first; its length.
unsigned chainOf(const YClassRecord* cls, const YClassRecord* (&chain)[kMaxChain]) {
    unsigned n = 0;
    for (const YClassRecord* c = cls; c && n < kMaxChain; c = c->parent) chain[n++] = c;
    for (unsigned a = 0, b = n; a + 1 < b; ++a, --b) std::swap(chain[a], chain[b - 1]);
    return n;
}

uint32_t partSize(const YClassRecord* c) {
    return c->fields ? static_cast<uint32_t>(YFieldImageSize(c->fields, c->fieldCount)) : 0;
}

} // namespace

uint32_t YBileImageSize(const YClassRecord* cls) {
    const YClassRecord* chain[kMaxChain];
    uint32_t size = 0;
    for (unsigned k = 0, n = chainOf(cls, chain); k < n; ++k) size += partSize(chain[k]);
    return size;
}

void YBileImageEncode(const YClassRecord* cls, const void* object, uint8_t* image) {
    const YClassRecord* chain[kMaxChain];
    for (unsigned k = 0, n = chainOf(cls, chain); k < n; ++k) {
        if (!chain[k]->fields) continue;
        YFieldsEncode(image, object, chain[k]->fields, chain[k]->fieldCount);
        image += partSize(chain[k]);
    }
}

namespace {

// The fields that describe what a pointer field holds ("list.cap", "list.count" beside
// "list") are cleared with it: they count nothing until the block is read.
void clearCounts(void* object, const YFieldDesc* fields, unsigned n) {
    auto* base = static_cast<uint8_t*>(object);
    for (unsigned p = 0; p < n; ++p) {
        if (fields[p].kind != YFieldKind::Pointer) continue;
        const size_t length = std::strlen(fields[p].name);
        for (unsigned k = 0; k < n; ++k)
            if (std::strncmp(fields[k].name, fields[p].name, length) == 0 &&
                fields[k].name[length] == '.')
                std::memset(base + fields[k].memOffset, 0,
                            fields[k].width < 4 ? fields[k].width : 4);
    }
}

} // namespace

void YBileImageDecode(const YClassRecord* cls, void* object, const uint8_t* image) {
    const YClassRecord* chain[kMaxChain];
    for (unsigned k = 0, n = chainOf(cls, chain); k < n; ++k) {
        if (!chain[k]->fields) continue;
        YFieldsDecode(object, image, chain[k]->fields, chain[k]->fieldCount, YBileRebase);
        clearCounts(object, chain[k]->fields, chain[k]->fieldCount);
        image += partSize(chain[k]);
    }
}

uint32_t YBileImageValue(const YClassRecord* cls, const uint8_t* image, const char* field) {
    const YClassRecord* chain[kMaxChain];
    for (unsigned k = 0, n = chainOf(cls, chain); k < n; ++k) {
        for (unsigned f = 0; f < chain[k]->fieldCount; ++f) {
            const YFieldDesc& d = chain[k]->fields[f];
            if (std::strcmp(d.name, field) == 0)
                return YLoadField(image + d.fileOffset, d.width < 4 ? d.width : 4);
        }
        image += partSize(chain[k]);
    }
    YInternalError("object/oread", __LINE__, field);
    return 0;
}
