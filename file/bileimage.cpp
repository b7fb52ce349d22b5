// The 32-bit image of an object in binary dialog files: the parts of its class chain, from
// `thing` down to its own class, one after the other without padding, each laid out by its
// class's field table. Integers are little-endian, identifiers 4 bytes, pointers a 4-byte
// presence mark (0 or 1) whose record follows. A file is thus the same on every build.
#include <cstring>
#include <utility>

#include "file/bileobj.h"
#include "file/error.h"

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

uint32_t loadWidth(const uint8_t* from, unsigned width) {
    uint8_t b = 0;
    uint16_t h = 0;
    uint32_t w = 0;
    switch (width) {
    case 1: std::memcpy(&b, from, 1); return b;
    case 2: std::memcpy(&h, from, 2); return h;
    default: std::memcpy(&w, from, 4); return w;
    }
}

void storeWidth(uint8_t* to, unsigned width, uint32_t v) {
    auto b = static_cast<uint8_t>(v);
    auto h = static_cast<uint16_t>(v);
    switch (width) {
    case 1: std::memcpy(to, &b, 1); break;
    case 2: std::memcpy(to, &h, 2); break;
    default: std::memcpy(to, &v, 4); break;
    }
}

} // namespace

void YBileFieldsEncode(uint8_t* image, const void* record, const YFieldDesc* fields, unsigned n) {
    const auto* base = static_cast<const uint8_t*>(record);
    for (unsigned k = 0; k < n; ++k) {
        const YFieldDesc& f = fields[k];
        uint32_t v = 0;
        if (f.kind == YFieldKind::Pointer) {
            void* p = nullptr;
            std::memcpy(&p, base + f.memOffset, sizeof p);
            v = p != nullptr;
        } else {
            v = loadWidth(base + f.memOffset, f.width < 4 ? f.width : 4);
        }
        for (unsigned b = 0; b < f.width && b < 4; ++b)
            image[f.fileOffset + b] = static_cast<uint8_t>(v >> (8 * b));
    }
}

void YBileFieldsDecode(void* record, const uint8_t* image, const YFieldDesc* fields, unsigned n) {
    auto* base = static_cast<uint8_t*>(record);
    for (unsigned k = 0; k < n; ++k) {
        const YFieldDesc& f = fields[k];
        uint32_t v = 0;
        const unsigned width = f.width < 4 ? f.width : 4;
        for (unsigned b = width; b-- > 0;) v = v << 8 | image[f.fileOffset + b];
        if (f.kind == YFieldKind::Pointer) {
            void* none = nullptr;
            std::memcpy(base + f.memOffset, &none, sizeof none);
            continue;
        }
        if (f.kind == YFieldKind::Id) v = YBileRebase(v);
        storeWidth(base + f.memOffset, width, v);
    }
}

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
        YBileFieldsEncode(image, object, chain[k]->fields, chain[k]->fieldCount);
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
                storeWidth(base + fields[k].memOffset, fields[k].width, 0);
    }
}

} // namespace

void YBileImageDecode(const YClassRecord* cls, void* object, const uint8_t* image) {
    const YClassRecord* chain[kMaxChain];
    for (unsigned k = 0, n = chainOf(cls, chain); k < n; ++k) {
        if (!chain[k]->fields) continue;
        YBileFieldsDecode(object, image, chain[k]->fields, chain[k]->fieldCount);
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
                return loadWidth(image + d.fileOffset, d.width < 4 ? d.width : 4);
        }
        image += partSize(chain[k]);
    }
    YInternalError("object/oread", __LINE__, field);
    return 0;
}
