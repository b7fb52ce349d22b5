// Texts in binary dialog files: the entries of a text follow its image inside the same
// record, each 12 bytes {size, language, kind, catalogue number, repository-id mark} and its
// string with the zero (size = string length + 13). Repository ids of entries are not
// carried. The reader takes the entries only when they fill the space the image gives them
// exactly, in rising languages, each string ending where its size says.
#include <cstring>

#include "file/alloc.h"
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "object/core/slot.h"
#include "object/core/text.h"

namespace {

YTextPart* biletextTextPart(void* object) {
    return &static_cast<YTextObject*>(object)->text;
}

// Entries being read: freed unless attached.
struct Entries {
    YTextEntry* items = nullptr;
    unsigned count = 0;
    Entries() = default;
    Entries(const Entries&) = delete;
    Entries& operator=(const Entries&) = delete;
    ~Entries() {
        for (unsigned k = 0; k < count; ++k) YMemFree(items[k].string);
        YMemFree(items);
    }
};

bool readEntry(const uint8_t* at, uint32_t left, int language, YTextEntry* e) {
    if (left < YTEXT_ENTRY_IMAGE + 1) return false;
    YFieldsDecode(e, at, YTextEntryFields, YTEXT_ENTRY_FIELDS, YBileRebase);
    const char* text = reinterpret_cast<const char*>(at + YTEXT_ENTRY_IMAGE);
    const size_t length = e->size - YTEXT_ENTRY_IMAGE - 1u;
    if (e->size < YTEXT_ENTRY_IMAGE + 1 || e->size > left || e->language >= YTEXT_LANGUAGES ||
        e->language <= language || std::memchr(text, '\0', length + 1) != text + length)
        return false;
    e->string = YMemStrdup(text);
    return e->string != nullptr;
}

} // namespace

uint32_t YBileTextExtra(const void* object, uint8_t* out) {
    const YTextPart* t = &static_cast<const YTextObject*>(object)->text;
    uint32_t at = 0;
    for (unsigned k = 0; k < t->entryCount; ++k) {
        const YTextEntry& e = t->entries[k];
        const size_t length = std::strlen(e.string) + 1;
        if (out) {
            YFieldsEncode(out + at, &e, YTextEntryFields, YTEXT_ENTRY_FIELDS);
            std::memcpy(out + at + YTEXT_ENTRY_IMAGE, e.string, length);
        }
        at += static_cast<uint32_t>(YTEXT_ENTRY_IMAGE + length);
    }
    return at;
}

PK_ID YBileTextRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YTextClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    YTextPart* t = biletextTextPart(YObjectPeek(id));
    const unsigned count = t->entryCount, size = t->entriesSize;
    t->entryCount = 0;
    t->entriesSize = 0;
    t->cache = nullptr;
    uint32_t extra = 0;
    const uint8_t* at = YBileCurrentExtra(&extra);
    if (extra != size || count > YTEXT_LANGUAGES) return YBileCorrupt(__LINE__);
    Entries entries;
    entries.items = static_cast<YTextEntry*>(YMemCalloc(sizeof(YTextEntry) * (count + 1)));
    if (!entries.items) return 0;
    uint32_t used = 0;
    for (int language = -1; entries.count < count; ++entries.count) {
        YTextEntry* e = &entries.items[entries.count];
        if (!readEntry(at + used, size - used, language, e)) return YBileCorrupt(__LINE__);
        language = e->language;
        used += e->size;
    }
    if (used != size) return YBileCorrupt(__LINE__);
    t->entries = count ? entries.items : static_cast<YTextEntry*>(YMemFree(entries.items));
    t->entryCount = static_cast<uint8_t>(count);
    t->entriesSize = static_cast<uint16_t>(size);
    entries.items = nullptr;
    entries.count = 0;
    return id;
}

void YBileTextDrop(void* object) {
    YBileParentDrop(YTextClassRec, object);
    YTextPart* t = biletextTextPart(object);
    for (unsigned k = 0; k < t->entryCount; ++k) {
        YMemFree(t->entries[k].reposId);
        YMemFree(t->entries[k].string);
    }
    t->entries = static_cast<YTextEntry*>(YMemFree(t->entries));
    t->entryCount = 0;
    t->entriesSize = 0;
    t->cache = static_cast<char*>(YMemFree(t->cache));
}

int YBileTextWrite(void* object, PK_ID id, int pass) {
    return YTextClassRec.parent->writefunc(object, id, pass);
}
