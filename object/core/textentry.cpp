// The strings of a text: the entries per language, the string to show (with the translation
// that the NLS handler gives for a catalogue number, cached for one language), and the
// changes of entries.
#include <cstring>

#include "file/alloc.h"
#include "file/trace.h"
#include "object/core/codepage.h"
#include "object/core/dispatch.h"
#include "object/core/import.h"
#include "object/core/link.h"
#include "object/core/text_int.h"
#include "object/core/types.h"

using namespace ytext;

namespace {
// The language that every -1 argument stands for; YTextSetLanguage stores only 0..31, so it always
// stays within YTEXT_LANGUAGES.
int currentLanguage = 0;
YNlsHandler nlsHandler = nullptr;

// Any negative argument, not only -1, picks the current language; a value of 32 or more passes
// through, and each caller checks it against YTEXT_LANGUAGES.
unsigned resolveLanguage(int language) {
    return static_cast<unsigned>(language < 0 ? currentLanguage : language);
}

// The catalogue number that applies to a language while a handler is installed.
uint32_t catalogueNumber(YTextPart* text, unsigned language) {
    // Without a handler the answer is 0, so YTextGetString shows the stored strings even when
    // entries carry catalogue numbers.
    if (!nlsHandler) return 0;
    // An entry of the language decides even with nls 0. Example: entries 0 (nls 7) and 3 (nls 0);
    // language 3 gives 0 and shows its own string, while language 5 falls through to 7.
    if (const YTextEntry* entry = findEntry(text, language)) return entry->nls;
    if (text->entryCount && text->entries[0].language == 0) return text->entries[0].nls;
    return 0;
}

// The translation of a catalogue number for a language, through the cache. The caller holds
// the text locked, so its part stays where it is while the handler runs.
const char* translation(YTextPart* text, uint32_t nls, unsigned language) {
    // The cache holds one language, so a translation for another language is dropped even when the
    // catalogue number is the same.
    if (text->cache && text->cacheLanguage != language) dropCache(text);
    if (text->cache) return text->cache;
    YTrace(YT_FC, "NLS_Function(%ld)", static_cast<long>(nls));
    // The handler may change the code page; its answer is converted from that page into the
    // internal page 0.
    int codePage = 2;
    const char* answer = nlsHandler(static_cast<long>(nls), &codePage);
    YTrace(YT_FR, "NLS_Function = %S", answer);
    char* converted = answer ? YTextConvert(answer, nullptr, 0, codePage, 0) : nullptr;
    // A null answer or a failed conversion returns null and stores nothing; YTextGetString then
    // shows the default string.
    if (!converted) return nullptr;
    dropCache(text); // the handler may have asked for a translation itself
    text->cache = converted;
    text->cacheLanguage = static_cast<uint8_t>(language);
    return converted;
}

// The place where an entry of the language belongs.
unsigned insertPlace(const YTextPart* text, unsigned language) {
    // Entries are sorted by language, so the first entry at or above the language marks the place.
    unsigned k = 0;
    while (k < text->entryCount && text->entries[k].language < language) ++k;
    return k;
}

// A new entry (string owned by the caller until it succeeds) at its sorted place.
YTextEntry* textentryAddEntry(YTextPart* text, unsigned language) {
    // The array grows by one entry per call; if the reallocation fails, text->entries and
    // entryCount stay as they were.
    size_t bytes = (text->entryCount + 1u) * sizeof(YTextEntry);
    auto* grown = static_cast<YTextEntry*>(YMemRealloc(text->entries, bytes));
    if (!grown) return nullptr;
    text->entries = grown;
    unsigned at = insertPlace(text, language);
    // Moves the tail up one slot, using the count from before the increment.
    std::memmove(grown + at + 1, grown + at, (text->entryCount - at) * sizeof(YTextEntry));
    // Zeroing leaves string and reposId null, so the caller can free the old string without a
    // special case.
    grown[at] = YTextEntry{};
    grown[at].language = static_cast<uint8_t>(language);
    ++text->entryCount;
    return grown + at;
}

// The record of a locked text; ClassClash for anything else.
void* textRecord(const YObjectLockGuard& held) {
    // Raises ClassClash for a dead object as well as for an object of another class.
    if (!held || !isText(held.object())) {
        Y_RAISE(YE_ClassClash, 0);
        return nullptr;
    }
    return held.object();
}
} // namespace

namespace ytext {

const char* defaultString(const YTextPart* text) {
    // Language 0 can only be the first entry because the entries are sorted by language.
    return text->entryCount && text->entries[0].language == 0 ? text->entries[0].string : "";
}

YTextEntry* findEntry(YTextPart* text, unsigned language) {
    for (unsigned k = 0; k < text->entryCount; ++k) {
        // The sorted order lets the scan stop at the first entry at or above the language.
        if (text->entries[k].language < language) continue;
        return text->entries[k].language == language ? &text->entries[k] : nullptr;
    }
    return nullptr;
}

void dropCache(YTextPart* text) {
    text->cache = static_cast<char*>(YMemFree(text->cache));
    text->cacheLanguage = 0;
}

} // namespace ytext

const char* YTextGetString(PK_ID id, int language) {
    // A null id, or a link without a target, gives "".
    if (!id || !(id = YLinkTarget(id))) return "";
    YObjectLockGuard held = YObjectLockGuard::ifLive(id);
    Y_ASSERT(held && isText(held.object()), kModule);
    unsigned lang = resolveLanguage(language);
    YTextPart* text = textPart(held.object());
    // A language of 32 or more skips both the translation and the entry and shows the default
    // string.
    if (lang < YTEXT_LANGUAGES) {
        if (uint32_t nls = catalogueNumber(text, lang)) {
            const char* translated = translation(text, nls, lang);
            // A failed translation falls back to the default string, not to the entry's own
            // string.
            return translated ? translated : defaultString(text);
        }
        if (const YTextEntry* entry = findEntry(text, lang)) return entry->string;
    }
    return defaultString(text);
}

size_t YTextLength(PK_ID id, int language) {
    return id ? std::strlen(YTextGetString(id, language)) : 0;
}

YTextEntry* YTextEntryOf(PK_ID id, int language) {
    YObjectLockGuard held = YObjectLockGuard::ifLive(id);
    if (!held || !isText(held.object())) return nullptr;
    unsigned lang = resolveLanguage(language);
    return lang < YTEXT_LANGUAGES ? findEntry(textPart(held.object()), lang) : nullptr;
}

int YTextSetString(PK_ID id, const char* string, int language, int kind, uint32_t nls) {
    Y_ASSERT(!(string && nls), kModule);
    YObjectLockGuard held = YObjectLockGuard::ifLive(id);
    void* object = textRecord(held);
    if (!object) return 0;
    // Unlike the lookups, -1 is refused here: the language must be explicit.
    if (language < 0 || language >= static_cast<int>(YTEXT_LANGUAGES)) {
        Y_RAISE(YE_IndexRange, 0);
        return 0;
    }
    auto lang = static_cast<unsigned>(language);
    const char* s = string ? string : "";
    size_t length = std::strlen(s);
    YTextPart* text = textPart(object);
    YTextEntry* entry = findEntry(text, lang);
    // Sums the other entries, leaving out the one being replaced. Example: entriesSize 100 with a
    // 20-byte entry replaced by "abcdefghij" gives others 80 and image 23, for a total of 103.
    size_t others = text->entriesSize - (entry ? entry->size : 0u);
    size_t image = length + YTEXT_ENTRY_IMAGE + 1;
    // The first test stops a single huge string, whose length could make the sum wrap around, and
    // the second bounds the total.
    if (image > YTEXT_ENTRIES_MAX || others + image > YTEXT_ENTRIES_MAX) {
        Y_RAISE(YE_PopContent, 0); // the entries must fit a 16-bit object size
        return 0;
    }
    // An anonymous text's default string decides its place in the string table.
    bool follow = isAnonymous(object) && lang == 0 && std::strcmp(defaultString(text), s) != 0;
    // Room in the table is reserved before anything changes, so a failure leaves the text as it
    // was; this happens only when the language-0 entry is new.
    if (follow && !entry && !YStringTableReserve(YIdModuleObject(id))) return 0;
    char* copy = YMemStrdup(s);
    if (!copy) return 0;
    if (!entry && !(entry = textentryAddEntry(text, lang))) {
        YMemFree(copy);
        return 0;
    }
    // The old string is freed only once the new copy and the entry both exist; reposId is left as
    // it was.
    YMemFree(entry->string);
    entry->string = copy;
    // The image size is the length plus 13, so "abc" gives 16.
    entry->size = static_cast<uint16_t>(image);
    entry->kind = static_cast<uint8_t>(kind);
    entry->nls = nls;
    text->entriesSize = static_cast<uint16_t>(others + image);
    dropCache(text);
    // tableFollow keeps the pointer, which stays valid because the entry now owns the copy.
    if (follow) tableFollow(id, copy);
    return 1;
}

int YTextReduceToLanguage(PK_ID id, int language) {
    YObjectLockGuard held = YObjectLockGuard::ifLive(id);
    void* object = textRecord(held);
    if (!object) return 0;
    // Here -1 is accepted and stands for the current language.
    if (language >= static_cast<int>(YTEXT_LANGUAGES) || language < -1) {
        Y_RAISE(YE_IndexRange, 0);
        return 0;
    }
    YTextPart* text = textPart(object);
    if (!text->entryCount) return 0;
    YTextEntry* entry = findEntry(text, resolveLanguage(language));
    // When the language has no entry, the first entry is kept unchanged, language included, so it
    // may not be language 0.
    YTextEntry kept = entry ? *entry : text->entries[0];
    bool follow = isAnonymous(object) && entry && std::strcmp(defaultString(text), kept.string);
    for (unsigned k = 0; k < text->entryCount; ++k) {
        // The kept entry is recognised by its string pointer, so its string and reposId survive
        // while every other entry's are freed.
        if (text->entries[k].string == kept.string) continue;
        YMemFree(text->entries[k].reposId);
        YMemFree(text->entries[k].string);
    }
    if (entry) kept.language = 0;
    // The array is not shrunk; only the count says that one entry remains.
    text->entries[0] = kept;
    text->entryCount = 1;
    text->entriesSize = kept.size;
    dropCache(text);
    if (follow) tableFollow(id, kept.string);
    // The text is reduced even when 0 is returned.
    return entry ? 1 : 0;
}

int YTextSetDefault(PK_ID id, uint32_t nls) {
    YObjectLockGuard held = YObjectLockGuard::ifLive(id);
    if (!held || !isText(held.object())) return 0;
    YTextPart* text = textPart(held.object());
    // Without a language-0 entry nothing is stored, yet the cache is dropped and 1 is returned.
    if (text->entryCount && text->entries[0].language == 0) text->entries[0].nls = nls;
    dropCache(text);
    return 1;
}

int YTextLanguage() {
    return currentLanguage;
}

void YTextSetLanguage(int language) {
    // Out-of-range values are ignored silently.
    if (language >= 0 && language < static_cast<int>(YTEXT_LANGUAGES)) currentLanguage = language;
}

void YTextSetNlsHandler(YNlsHandler handler) {
    nlsHandler = handler;
}

int YTextCountLines(const char* string, size_t n) {
    int lines = 0;
    // Counting stops at n, at the NUL or at once for a null string; for example, "a\nb\n" with n 3
    // gives 1.
    for (size_t k = 0; string && k < n && string[k]; ++k)
        if (string[k] == '\n') ++lines;
    return lines;
}
