// The 32-bit image of an object in binary dialog files: the parts of its class chain, from
// `thing` down to its own class, one after the other without padding, each laid out by its
// class's field table. Integers are little-endian, identifiers 4 bytes, pointers a 4-byte
// presence mark (0 or 1) whose record follows. A file is thus the same on every build.
#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "file/error.h"
#include "file/lebytes.h"
#include "format/bile/bileobj.h"

namespace {

constexpr unsigned kMaxChain = 16;

uint32_t partSize(const YClassRecord* c) {
    return c->fields ? static_cast<uint32_t>(YFieldImageSize(c->fields, c->fieldCount)) : 0;
}

// One step of reading an image into a record: bytes copied as they are (a run of integer
// fields that lie one after the other in both), an identifier moved to the module being read,
// or a pointer cleared.
enum class BileimageStep : uint8_t { Copy, Id, Clear };
struct DecodeStep {
    uint16_t memOffset;
    uint32_t imageOffset;
    uint16_t bytes;
    BileimageStep step;
};

// The same steps gathered for a decode in three passes: runs of bytes copied (identifiers
// copied with their neighbours), the identifiers then moved in place, and last the ranges
// cleared (pointers, and the fields that count what a pointer holds).
struct BileimageRun {
    uint16_t memOffset;
    uint16_t bytes;
    uint32_t imageOffset;
};
struct BileimageRange {
    uint16_t memOffset;
    uint16_t bytes;
};

// Where each part of a class chain lies in the image, found once per class: the parts that
// have fields, root first, with their offsets; the steps that read the whole image; the fields
// cleared with their pointer on read; the place of each field by its name (the first of that
// name, from the root).
struct Layout {
    uint32_t size = 0;
    std::vector<std::pair<const YClassRecord*, uint32_t>> parts;
    std::vector<DecodeStep> steps;
    std::vector<std::pair<uint16_t, uint8_t>> cleared; // memory offset, width
    std::vector<BileimageRun> copies;
    std::vector<BileimageRange> ids;
    std::vector<BileimageRange> zeros;
    std::unordered_map<std::string_view, std::pair<uint32_t, uint8_t>> fields;
    // The same places by the address of the name a caller asks with (its literal): a class
    // is asked for a few fields, so a short list found by address serves from the second
    // time on.
    mutable std::vector<std::pair<const char*, std::pair<uint32_t, uint8_t>>> asked;
};

// The fields that describe what a pointer field holds ("list.cap", "list.count" beside
// "list") are cleared with it: they count nothing until the block is read.
void addCleared(Layout& l, const YFieldDesc* fields, unsigned n) {
    for (unsigned p = 0; p < n; ++p) {
        if (fields[p].kind != YFieldKind::Pointer) continue;
        const size_t length = std::strlen(fields[p].name);
        for (unsigned k = 0; k < n; ++k)
            if (std::strncmp(fields[k].name, fields[p].name, length) == 0 &&
                fields[k].name[length] == '.')
                l.cleared.emplace_back(
                    fields[k].memOffset,
                    static_cast<uint8_t>(fields[k].width < 4 ? fields[k].width : 4));
    }
}

// The steps that read a part's fields from the image at `at`, in the order of its table. An
// integer of 1, 2 or 4 bytes (any other width is carried as 4) is the same bytes in a
// little-endian record, so neighbouring ones become one copy; a big-endian host reads each
// through YFieldsDecode instead.
void addSteps(Layout& l, const YFieldDesc* fields, unsigned n, uint32_t at) {
    for (unsigned k = 0; k < n; ++k) {
        const YFieldDesc& f = fields[k];
        const auto width = static_cast<uint16_t>(f.width == 1 ? 1 : f.width == 2 ? 2 : 4);
        const uint32_t image = at + f.fileOffset;
        if (f.kind == YFieldKind::Pointer) {
            l.steps.push_back({f.memOffset, image, sizeof(void*), BileimageStep::Clear});
        } else if (f.kind == YFieldKind::Id) {
            l.steps.push_back({f.memOffset, image, width, BileimageStep::Id});
        } else if (!l.steps.empty() && l.steps.back().step == BileimageStep::Copy &&
                   l.steps.back().memOffset + l.steps.back().bytes == f.memOffset &&
                   l.steps.back().imageOffset + l.steps.back().bytes == image) {
            l.steps.back().bytes = static_cast<uint16_t>(l.steps.back().bytes + width);
        } else {
            l.steps.push_back({f.memOffset, image, width, BileimageStep::Copy});
        }
    }
}

// A copy of the widths most steps have at a fixed size, so that none is a call.
inline void bileimageCopyBytes(uint8_t* to, const uint8_t* from, unsigned n) {
    switch (n) {
    case 1: *to = *from; break;
    case 2: std::memcpy(to, from, 2); break;
    case 4: std::memcpy(to, from, 4); break;
    case 8: std::memcpy(to, from, 8); break;
    default: std::memcpy(to, from, n); break;
    }
}

// The low bytes of an identifier, in the width of its field.
inline void bileimageStoreLow(uint8_t* to, uint32_t v, unsigned n) {
    if (n == 1) {
        *to = static_cast<uint8_t>(v);
    } else if (n == 2) {
        const auto h = static_cast<uint16_t>(v);
        std::memcpy(to, &h, 2);
    } else {
        std::memcpy(to, &v, 4);
    }
}

// The same for clearing: most ranges are one pointer or one count.
inline void bileimageClearBytes(uint8_t* to, unsigned n) {
    static constexpr uint8_t kZeros[8] = {};
    if (n == 4 || n == 8)
        bileimageCopyBytes(to, kZeros, n);
    else
        std::memset(to, 0, n);
}

// The three passes of the steps: the copies and identifiers merged into runs where they lie
// one after the other in both, the clears merged where they touch.
void bileimageAddPasses(Layout& l) {
    std::vector<BileimageRange> zeros;
    for (const DecodeStep& d : l.steps) {
        if (d.step == BileimageStep::Clear) {
            zeros.push_back({d.memOffset, d.bytes});
            continue;
        }
        if (d.step == BileimageStep::Id) l.ids.push_back({d.memOffset, d.bytes});
        if (!l.copies.empty() && l.copies.back().memOffset + l.copies.back().bytes == d.memOffset &&
            l.copies.back().imageOffset + l.copies.back().bytes == d.imageOffset)
            l.copies.back().bytes = static_cast<uint16_t>(l.copies.back().bytes + d.bytes);
        else
            l.copies.push_back({d.memOffset, d.bytes, d.imageOffset});
    }
    for (const auto& [at, width] : l.cleared) zeros.push_back({at, width});
    std::sort(zeros.begin(), zeros.end(), [](const BileimageRange& a, const BileimageRange& b) {
        return a.memOffset < b.memOffset;
    });
    for (const BileimageRange& z : zeros) {
        if (!l.zeros.empty() && l.zeros.back().memOffset + l.zeros.back().bytes >= z.memOffset) {
            const unsigned end = std::max<unsigned>(l.zeros.back().memOffset + l.zeros.back().bytes,
                                                    z.memOffset + z.bytes);
            l.zeros.back().bytes = static_cast<uint16_t>(end - l.zeros.back().memOffset);
        } else {
            l.zeros.push_back(z);
        }
    }
}

Layout layoutFor(const YClassRecord* cls) {
    const YClassRecord* chain[kMaxChain];
    unsigned n = 0;
    for (const YClassRecord* c = cls; c && n < kMaxChain; c = c->parent) chain[n++] = c;
    Layout l;
    for (unsigned k = n; k-- > 0;) {
        const YClassRecord* c = chain[k];
        if (!c->fields) continue;
        l.parts.emplace_back(c, l.size);
        addSteps(l, c->fields, c->fieldCount, l.size);
        addCleared(l, c->fields, c->fieldCount);
        for (unsigned f = 0; f < c->fieldCount; ++f) {
            const YFieldDesc& d = c->fields[f];
            l.fields.try_emplace(d.name, l.size + d.fileOffset,
                                 static_cast<uint8_t>(d.width < 4 ? d.width : 4));
        }
        l.size += partSize(c);
    }
    bileimageAddPasses(l);
    return l;
}

// The class asked last is kept aside: a load asks of one object's class several times, and
// that answer is found inline.
std::pair<const YClassRecord*, const Layout*> bileimageLast;

// By class number once the class table is built (numbers are small and dense), else by the
// record's address.
const Layout& layoutFound(const YClassRecord* cls) {
    static std::vector<std::pair<const YClassRecord*, const Layout*>> numbered;
    static std::unordered_map<const YClassRecord*, Layout> known;
    if (cls->number < numbered.size() && numbered[cls->number].first == cls) {
        bileimageLast = numbered[cls->number];
        return *bileimageLast.second;
    }
    auto at = known.find(cls);
    if (at == known.end()) at = known.emplace(cls, layoutFor(cls)).first;
    if (cls->number != 0xFFFF) {
        if (cls->number >= numbered.size()) numbered.resize(cls->number + 1u);
        numbered[cls->number] = {cls, &at->second};
    }
    return at->second;
}

inline const Layout& layoutOf(const YClassRecord* cls) {
    return cls == bileimageLast.first ? *bileimageLast.second : layoutFound(cls);
}

} // namespace

uint32_t YBileImageSize(const YClassRecord* cls) {
    return layoutOf(cls).size;
}

void YBileImageEncode(const YClassRecord* cls, const void* object, uint8_t* image) {
    for (const auto& [part, at] : layoutOf(cls).parts)
        YFieldsEncode(image + at, object, part->fields, part->fieldCount);
}

void YBileImageDecode(const YClassRecord* cls, void* object, const uint8_t* image) {
    if constexpr (std::endian::native != std::endian::little) {
        YBileImageDecodeFields(cls, object, image);
        return;
    }
    const Layout& l = layoutOf(cls);
    auto* base = static_cast<uint8_t*>(object);
    for (const BileimageRun& c : l.copies)
        bileimageCopyBytes(base + c.memOffset, image + c.imageOffset, c.bytes);
    for (const BileimageRange& d : l.ids) {
        uint8_t* at = base + d.memOffset;
        if (uint32_t v = YLoadField(at, d.bytes)) {
            v = YBileRebase(v);
            bileimageStoreLow(at, v, d.bytes);
        }
    }
    for (const BileimageRange& z : l.zeros) bileimageClearBytes(base + z.memOffset, z.bytes);
}

void YBileImageDecodeFields(const YClassRecord* cls, void* object, const uint8_t* image) {
    const Layout& l = layoutOf(cls);
    for (const auto& [part, at] : l.parts)
        YFieldsDecode(object, image + at, part->fields, part->fieldCount, YBileRebase);
    for (const auto& [at, width] : l.cleared)
        std::memset(static_cast<uint8_t*>(object) + at, 0, width);
}

uint32_t YBileImageValue(const YClassRecord* cls, const uint8_t* image, const char* field) {
    const Layout& l = layoutOf(cls);
    for (const auto& [name, place] : l.asked)
        if (name == field) return YLoadField(image + place.first, place.second);
    auto at = l.fields.find(field);
    if (at == l.fields.end()) {
        YInternalError("object/oread", __LINE__, field);
        return 0;
    }
    l.asked.emplace_back(field, at->second);
    return YLoadField(image + at->second.first, at->second.second);
}
