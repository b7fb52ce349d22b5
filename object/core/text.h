// Texts: a string per language (0..31, 0 = the default string), each optionally replaced
// at run time by the translation that the application's NLS handler gives for a catalogue
// number. Named texts hang under their module object; anonymous texts are the string
// literals of a module, shared by every user of the same string through the module's
// string table, which is kept sorted by the texts' default strings.
// Halves: object/core/text*.cpp, format/print/textprint.cpp, format/bile/biletext.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/core/class.h"
#include "object/core/resrc.h"
#include "object/core/thing.h"
#include "pk.h"

struct YStream;

// The string table of a module object: the IDs of its anonymous texts, sorted by their
// default strings (byte comparison). The table holds no references: a text leaves it when
// it dies. The module object owns the array.
struct YStringTable {
    PK_ID* data = nullptr;
    uint16_t capacity = 0;
    uint16_t count = 0;
};

// One string of a text.
struct YTextEntry {
    uint16_t size;    // bytes of the entry in the 32-bit image: string length + 13
    uint8_t language; // 0..31, 0 = the default string
    uint8_t kind;     // 2 for strings set through attributes and at creation
    uint32_t nls;     // catalogue number of the translation, 0 = none
    char* reposId;    // repository id (owned), or null
    char* string;     // owned, never null
};

struct YTextPart {
    char* cache;           // the last translation (owned), or null
    uint16_t entriesSize;  // image bytes of all entries
    uint8_t cacheLanguage; // the language of the cached translation
    uint8_t entryCount;
    YTextEntry* entries; // entryCount entries sorted by language (engine memory), or null
};

struct YTextObject {
    YObjectHeader header;
    YResrcPart resrc;
    YTextPart text;
};

// Sizes of the 32-bit image: a text without entries is 40 bytes, an entry 12 bytes and its
// string; the entries together stay within what a 16-bit object size leaves.
constexpr unsigned YTEXT_IMAGE_BASE = 40;
constexpr unsigned YTEXT_ENTRY_IMAGE = 12;
constexpr unsigned YTEXT_ENTRIES_MAX = 0xFFFF - YTEXT_IMAGE_BASE; // 65495
constexpr unsigned YTEXT_LANGUAGES = 32;
constexpr uint8_t YTEXT_KIND_SET = 2;

// The text part in the 32-bit image (8 bytes; the entries follow it). Memory offsets are
// offsets in the object record; image offsets count from the start of the part.
constexpr uint16_t YTEXT_FIELDS = 4;
inline constexpr YFieldDesc YTextFields[YTEXT_FIELDS] = {
    {"cache", offsetof(YTextObject, text.cache), 0, 4, YFieldKind::Pointer},
    {"entriessize", offsetof(YTextObject, text.entriesSize), 4, 2, YFieldKind::Int},
    {"cachelanguage", offsetof(YTextObject, text.cacheLanguage), 6, 1, YFieldKind::Int},
    {"entrycount", offsetof(YTextObject, text.entryCount), 7, 1, YFieldKind::Int},
};
static_assert(YFieldImageSize(YTextFields, YTEXT_FIELDS) == 8);
// An entry in the image: these 12 bytes, then the string with its NUL. Offsets are those of
// the structure.
constexpr uint16_t YTEXT_ENTRY_FIELDS = 5;
inline constexpr YFieldDesc YTextEntryFields[YTEXT_ENTRY_FIELDS] = {
    {"size", offsetof(YTextEntry, size), 0, 2, YFieldKind::Int},
    {"language", offsetof(YTextEntry, language), 2, 1, YFieldKind::Int},
    {"kind", offsetof(YTextEntry, kind), 3, 1, YFieldKind::Int},
    {"nls", offsetof(YTextEntry, nls), 4, 4, YFieldKind::Int},
    {"reposid", offsetof(YTextEntry, reposId), 8, 4, YFieldKind::Pointer},
};
static_assert(YFieldImageSize(YTextEntryFields, YTEXT_ENTRY_FIELDS) == YTEXT_ENTRY_IMAGE);

// Class slots of `text`.
void* YTextCreate(YCreateArgs* args);
int YTextClassFunc(YMessage* msg);
intptr_t YTextQuery(void* object, PK_Attribute query, intptr_t arg);
int YTextPrintId(void* object, unsigned flags, YStream* s, PK_ID rule);
int YTextPrint(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);

// The string to show for a language (-1: the current one): the translation when the entry
// (or the language-0 entry) has a catalogue number and an NLS handler is installed, else the
// entry's string, else the default string; "" for 0. A link is followed to its partner.
// The answer stays valid until the text changes or is asked for another language.
const char* YTextGetString(PK_ID text, int language = -1);
struct YMessage;
// The name a `.label` value stands for: a string, a text's string, or (with `paths`) the
// string of the text a pending path names. Null after TypeClash, IdentXlat or NotClassText, raised
// with the caller's module tag.
const char* YLabelValueText(YMessage* msg, bool paths, const char* module);
// The length of YTextGetString's answer.
size_t YTextLength(PK_ID text, int language);
// The entry of a language (-1: the current one), or null.
YTextEntry* YTextEntryOf(PK_ID text, int language);
// Stores (or replaces) the entry of a language: a string (null: empty) or a catalogue number,
// not both. 1 on success; 0 after an error, the text unchanged.
int YTextSetString(PK_ID text, const char* string, int language, int kind, uint32_t nls);
// Keeps only the entry of a language, which becomes the language-0 entry; 0 when the text has
// no such entry (only the first entry then remains) or after an error.
int YTextReduceToLanguage(PK_ID text, int language);
// Sets the catalogue number of the language-0 entry and drops the cached translation; 0 when
// the object is no text.
int YTextSetDefault(PK_ID text, uint32_t nls);
// A named text of the module (its default string) or else an anonymous one; 0 when none.
PK_ID YTextFindByString(PK_ID module, const char* string);

// The engine's current language (0..31), used for language -1.
int YTextLanguage();
void YTextSetLanguage(int language);

// The application's NLS handler: the translation of a catalogue number, or null; it may
// change *codePage (2 on entry) to the code page of its answer, which stays the caller's.
using YNlsHandler = const char* (*)(long number, int* codePage);
void YTextSetNlsHandler(YNlsHandler handler);

// --- string tables (the module object keeps the YStringTable) --------------------------------

// Binary search: the anonymous text with that default string or 0, and in *position the
// 0-based place where the string is or would be inserted. 0 for a module without a table.
PK_ID YTextTableFind(PK_ID module, const char* string, int* position);
// Inserts an ID at a 0-based place (the table must have room); removes the entry at a place.
void YStringTableInsert(PK_ID module, PK_ID text, int position);
void YStringTableRemove(PK_ID module, int position);
// Makes room for one more entry (32 at first, then doubling); 0 with CantExtend on failure.
int YStringTableReserve(PK_ID module);
// The string table of a module object (a module or a dialog), or null for another object.
YStringTable* YModuleStringTable(void* moduleObject);
// Whether a module's string table (one read from a file) is one its texts can live with: live
// anonymous texts of the module, each with entries, in strictly ascending order of their
// default strings; and whether an anonymous text with entries is in its module's table.
bool YStringTableSound(PK_ID module);
bool YStringTableHolds(PK_ID text);
// For the module's release: deletes every text of the table (each leaves it as it dies) and
// frees the array.
void YStringTableDeleteTexts(YStringTable* table);
// Bytes of the table's array (the `.Memory` query of the module).
size_t YStringTableBytes(const YStringTable* table);
// Many anonymous texts of one module made and let go at once (a list's entries): while the
// batch lives, the module's new anonymous texts wait beside its string table and each text
// given to hold() keeps a reference until the end, when the waiting texts join the table and
// the held ones are released, each in one pass over the table. One batch at a time: another
// one opened meanwhile does nothing, and neither does one for an object without a table.
class YTextBatch {
  public:
    explicit YTextBatch(PK_ID anyId);
    ~YTextBatch();
    YTextBatch(const YTextBatch&) = delete;
    YTextBatch& operator=(const YTextBatch&) = delete;
    void hold(PK_ID text);

  private:
    bool own_ = false;
};
// Writes the default string of every text of the module's string table.
void YTextDumpModule(YStream* s, PK_ID module);

// --- conversion of texts (see object/core/codepage.h for the code pages)
// --------------------------

// YTextGetString converted from the internal code page with '&' mnemonic handling: the
// mnemonic character and its position come back (0 and -1 for none; 255 and 0 on failure).
// Null on failure; the buffer, or a new one (owned by the caller) when none is given.
char* YTextGetConverted(PK_ID text, int language, char* buffer, size_t capacity, int to,
                        int* mnemonicPosition, int* mnemonicChar, char marker, int drop);
// A string converted without mnemonic handling: the buffer, or a new owned one when none is
// given; null on failure.
char* YTextConvert(const char* string, char* buffer, size_t capacity, int from, int to);
// The number of line feeds within the first n characters (0 for null).
int YTextCountLines(const char* string, size_t n);
