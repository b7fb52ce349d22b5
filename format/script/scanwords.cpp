// The scanner's word table: the keywords and every name the engine defines (datatypes,
// classes, attributes, methods, events, enumeration constants, builtins) in one array sorted
// bytewise, built at the first open. Words are found through a hash index that follows the
// array in the same block: open addressing, slots holding an entry's position + 1.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "file/alloc.h"
#include "file/error.h"
#include "file/namecmp.h"
#include "format/script/scan_int.h"
#include "object/core/class.h"
#include "object/core/enums.h"
#include "object/core/evnames.h"
#include "object/core/names.h"
#include "object/core/types.h"
#include "object/decl/ruletree.h"

// One allocation holds both the sorted entries and, right after them, the hash index. The pointer
// is null before the build and after the free.
YScanWord* YScanWordTable = nullptr;
// The number of entries actually filled, which can be less than the capacity the block was sized
// for.
unsigned YScanWordCount = 0;

namespace {
// While this is null, YScanFindWord finds nothing.
const uint16_t* gIndex = nullptr;      // the hash index: kIndexSlots slots after the table
// YScanBuildKeywords stops with an internal error if the table would fill more than half of these
// slots. That way every probe chain ends at an empty slot, and positions + 1 (at most 2048) fit in
// a uint16_t.
constexpr unsigned kIndexSlots = 4096; // a power of two, over twice the table's capacity

// FNV-1a of a name's bytes.
uint32_t hashName(const char* name) {
    // These are the FNV-1a 32-bit offset basis and prime. Callers keep only the low 12 bits (h &
    // 4095) as the slot.
    uint32_t h = 2166136261u;
    for (; *name; ++name) h = (h ^ static_cast<unsigned char>(*name)) * 16777619u;
    return h;
}

// Slots of the entries in table order; the table must be sorted first.
void scanwordsFillIndex(uint16_t* index, const YScanWord* table, unsigned count) {
    // Zero marks an empty slot, which is why filled slots hold position + 1.
    std::fill(index, index + kIndexSlots, uint16_t{0});
    for (unsigned i = 0; i < count; ++i) {
        // Collisions probe linearly and wrap at 4096. Equal names hash alike, so the one earlier
        // in the sorted table takes the earlier slot of the chain and is the one a lookup finds
        // first.
        uint32_t slot = hashName(table[i].name) & (kIndexSlots - 1);
        while (index[slot]) slot = (slot + 1) & (kIndexSlots - 1);
        index[slot] = static_cast<uint16_t>(i + 1);
    }
}
// One row of kKeywords, added to the word table as name, token and number.
struct Keyword {
    const char* name;
    int16_t token;
    int16_t value; // BOOLEAN, FONTSTYLE and MODKEY
};

// ORDER KEYWORDS: the keyword table, 108 rows.
constexpr Keyword kKeywords[] = {
    {"dialog", YTOK_DIALOG, 0},
    {"function", YTOK_FUNCTION, 0},
    {"variable", YTOK_VARIABLE, 0},
    {"constant", YTOK_CONSTANT, 0},
    {"c", YTOK_C, 0},
    {"pascal", YTOK_PASCAL, 0},
    {"fortran", YTOK_FORTRAN, 0},
    {"cobol", YTOK_COBOL, 0},
    {"callback", YTOK_CALLBACK, 0},
    {"cancel", YTOK_CANCEL, 0},
    {"canvasfunc", YTOK_CANVASFUNC, 0},
    {"formatfunc", YTOK_FORMATFUNC, 0},
    {"contentfunc", YTOK_CONTENTFUNC, 0},
    {"spinfunc", YTOK_SPINFUNC, 0},
    {"for", YTOK_FOR, 0},
    {"color", YTOK_COLOR, 0},
    {"font", YTOK_FONT, 0},
    {"format", YTOK_FORMAT, 0},
    {"text", YTOK_TEXT, 0},
    {"nlscat", YTOK_NLSCAT, 0},
    {"tile", YTOK_TILE, 0},
    {"message", YTOK_MESSAGE, 0},
    {"cursor", YTOK_CURSOR, 0},
    {"application", YTOK_APPLICATION, 0},
    {"accelerator", YTOK_ACCELERATOR, 0},
    {"source", YTOK_SOURCE, 0},
    {"target", YTOK_TARGET, 0},
    {"rgb", YTOK_RGB, 0},
    {"hls", YTOK_HLS, 0},
    {"child", YTOK_CHILD, 0},
    {"menu", YTOK_MENU, 0},
    {"shadows", YTOK_SHADOWS, 0},
    {"default", YTOK_DEFAULT, 0},
    {"model", YTOK_MODEL, 0},
    {"instance", YTOK_INSTANCE, 0},
    {"on", YTOK_ON, 0},
    {"after", YTOK_AFTER, 0},
    {"before", YTOK_BEFORE, 0},
    {"end", YTOK_END_KW, 0},
    {"if", YTOK_IF, 0},
    {"then", YTOK_THEN, 0},
    {"else", YTOK_ELSE, 0},
    {"elseif", YTOK_ELSEIF, 0},
    {"endif", YTOK_ENDIF, 0},
    {"while", YTOK_WHILE, 0},
    {"do", YTOK_DO, 0},
    {"endwhile", YTOK_ENDWHILE, 0},
    {"to", YTOK_TO, 0},
    {"step", YTOK_STEP, 0},
    {"endfor", YTOK_ENDFOR, 0},
    {"case", YTOK_CASE, 0},
    {"in", YTOK_IN, 0},
    {"otherwise", YTOK_OTHERWISE, 0},
    {"endcase", YTOK_ENDCASE, 0},
    {"rule", YTOK_RULE, 0},
    {"return", YTOK_RETURN, 0},
    {"perform", YTOK_PERFORM, 0},
    {"print", YTOK_PRINT, 0},
    {"trace", YTOK_TRACE, 0},
    {"this", YTOK_THIS, 0},
    {"thisevent", YTOK_THISEVENT, 0},
    {"setup", YTOK_SETUP, 0},
    {"clipboard", YTOK_CLIPBOARD, 0},
    {"any", YTOK_ANY, 0},
    {"or", YTOK_OR, 0},
    {"and", YTOK_AND, 0},
    {"not", YTOK_NOT, 0},
    {"pos", YTOK_POS, 0},
    {"grey", YTOK_GREY, 0},
    {"white", YTOK_WHITE, 0},
    {"black", YTOK_BLACK, 0},
    {"input", YTOK_INPUT, 0},
    {"output", YTOK_OUTPUT, 0},
    {"fail", YTOK_FAIL, 0},
    {"null", YTOK_NULL, 0},
    {"nothing", YTOK_NOTHING, 0},
    {"config", YTOK_CONFIG, 0},
    {"exec", YTOK_EXEC, 0},
    {"sql", YTOK_SQL, 0},
    {"reposid", YTOK_REPOSID, 0},
    {"reposref", YTOK_REPOSREF, 0},
    {"alpha", YTOK_ALPHA, 0},
    {"off", YTOK_OFF, 0},
    {"blinking", YTOK_BLINKING, 0},
    {"dimmed", YTOK_DIMMED, 0},
    {"underlined", YTOK_UNDERLINED, 0},
    {"reverse", YTOK_REVERSE, 0},
    {"module", YTOK_MODULE, 0},
    {"import", YTOK_IMPORT, 0},
    {"export", YTOK_EXPORT, 0},
    {"use", YTOK_USE, 0},
    {"local", YTOK_LOCAL, 0},
    {"n", YTOK_N, 0},
    {"interface", YTOK_INTERFACE, 0},
    {"of", YTOK_OF, 0},
    {"alias", YTOK_ALIAS, 0},
    {"convformat", YTOK_CONVFORMAT, 0},
    {"false", YTOK_BOOLEAN, 0},
    {"true", YTOK_BOOLEAN, 1},
    {"bold", YTOK_FONTSTYLE, 1},
    {"medium", YTOK_FONTSTYLE, 2},
    {"normal", YTOK_FONTSTYLE, 4},
    {"italic", YTOK_FONTSTYLE, 8},
    {"roman", YTOK_FONTSTYLE, 16},
    {"oblique", YTOK_FONTSTYLE, 32},
    {"alt", YTOK_MODKEY, 1},
    {"shift", YTOK_MODKEY, 4},
    {"cntrl", YTOK_MODKEY, 2},
};
// Keeps the row count in the comment above true.
static_assert(std::size(kKeywords) == 108);

// Obsolete words and the words that replace them.
constexpr const char* kObsolete[][2] = {
    {"finder", "listbox"},
    {"nodebox", "groupbox"},
    {".nodebox", ".groupbox"},
    {".navigatable", ".navigable"},
};

// The datatype names the script knows: those of the codes up to the object reference.
constexpr unsigned kLastScriptDatatype = 32;
// Events 0 (noevent) to 28; event n >= 1 stands for the event bit 1 << (n - 1).
constexpr unsigned kEventRows = 29;

// Appends entries to the block given to it, counting them against the capacity reserved for all
// sources.
struct Builder {
    YScanWord* table;
    unsigned count;
    unsigned capacity;

    // A null or empty name adds nothing, so a name function may leave gaps in its rows.
    void add(const char* name, int token, int32_t number, const void* ref = nullptr) {
        if (!name || !*name) return;
        // Running out of room is an internal error rather than a silently shortened table.
        if (count >= capacity) YInternalError(kScanModule, 1643, "word table overflow");
        table[count++] = YScanWord{name, ref, number, static_cast<int16_t>(token)};
    }
};

// The token of an event name: by the event's bit.
int eventToken(unsigned event) {
    // An event row becomes its bit before matching. For example, event 3 gives 1 << 2 = 4, and
    // event 0 gives 0.
    switch (event ? 1u << (event - 1) : 0) {
    case YEB_EXTEVENT: return YTOK_EXTEVENT;
    case YEB_KEY: return YTOK_KEYEVENT;
    case YEB_CHANGED: return YTOK_CHANGEDEVENT;
    default: return YTOK_EVENTNAME;
    }
}

// The order of adding does not matter because the table is sorted afterwards. The number field
// holds the keyword value or the row code of each kind, and ref holds the replacement word
// (obsolete) or the class record.
void scanwordsFill(Builder& b) {
    for (const Keyword& k : kKeywords) b.add(k.name, k.token, k.value);
    for (const auto& o : kObsolete) b.add(o[0], YTOK_OBSOLETE, 0, o[1]);
    for (unsigned t = 1; t <= kLastScriptDatatype; ++t)
        b.add(YDatatypeName(t), YTOK_DATATYPENAME, static_cast<int32_t>(t));
    // Class entries keep their record in ref and carry number 0.
    for (const YClassRecord* cls : YClassTable1) b.add(cls->name, YTOK_CLASSNAME, 0, cls);
    for (unsigned a = 1; a < YATTRIBUTE_ROWS; ++a)
        b.add(YAttributeName(a), YTOK_ATTRNAME, static_cast<int32_t>(a));
    for (unsigned m = 1; m < YMETHOD_ROWS; ++m)
        b.add(YMethodName(m), YTOK_METHODNAME, static_cast<int32_t>(m));
    for (unsigned e = 0; e < kEventRows; ++e)
        b.add(YEventName(e), eventToken(e), static_cast<int32_t>(e));
    for (unsigned n = 0; n < YENUM_ROWS; ++n)
        b.add(YEnumName(n), YTOK_ENUMNAME, static_cast<int32_t>(n));
    for (unsigned f = 1; f < YBUILTIN_ROWS; ++f)
        b.add(YBuiltinName(f), YTOK_BUILTIN, static_cast<int32_t>(f));
}

// strcmp compares as unsigned char: the bytewise order of the table.
bool byName(const YScanWord& a, const YScanWord& b) {
    // Sorting uses plain bytewise order, while YScanFindWord matches names with YNameCompare.
    return std::strcmp(a.name, b.name) < 0;
}
} // namespace

// Returns 1 when the table and index are ready. Returns 0 after raising YERR_AllocFail, in which
// case the globals are left unchanged.
int YScanBuildKeywords() {
    // The capacity is the sum of the row counts of every source plus 112 spare entries.
    // kIndexSlots uint16_t slots follow it in the same block.
    unsigned capacity = 112 + std::size(kKeywords) + std::size(kObsolete) + kLastScriptDatatype +
                        YCLASS_OBJECTS + YATTRIBUTE_ROWS + YMETHOD_ROWS + kEventRows + YENUM_ROWS +
                        YBUILTIN_ROWS;
    // The index begins right after the last reserved entry, so that address must suit a uint16_t.
    static_assert(alignof(YScanWord) >= alignof(uint16_t));
    auto* table = static_cast<YScanWord*>(
        YMemAlloc(capacity * sizeof(YScanWord) + kIndexSlots * sizeof(uint16_t)));
    if (!table) {
        YErrorRaiseCode(YERR_AllocFail, kScanModule, __LINE__, 1);
        return 0;
    }
    Builder b{table, 0, capacity};
    scanwordsFill(b);
    // The table is sorted before indexing so that each slot stores a position in the final order.
    std::sort(table, table + b.count, byName);
    // Checks the half-full bound that kIndexSlots relies on, using the real count rather than the
    // capacity.
    if (b.count * 2 > kIndexSlots) YInternalError(kScanModule, __LINE__, "word index too small");
    // The index goes after the whole capacity, not after count, so it sits at a fixed place in the
    // block.
    auto* index = reinterpret_cast<uint16_t*>(table + capacity);
    scanwordsFillIndex(index, table, b.count);
    // The globals are published only once the table and index are complete.
    YScanWordTable = table;
    YScanWordCount = b.count;
    gIndex = index;
    return 1;
}

void YScanFreeWordTable() {
    // The index lives in the same block, so it is dropped together with the table.
    YScanWordTable = static_cast<YScanWord*>(YMemFree(YScanWordTable));
    YScanWordCount = 0;
    gIndex = nullptr;
}

// Probes from the name's hash slot and returns the first entry whose name YNameCompare finds
// equal. An empty slot ends the search with null.
const YScanWord* YScanFindWord(const char* name) {
    if (!gIndex) return nullptr;
    uint32_t slot = hashName(name) & (kIndexSlots - 1);
    while (unsigned at = gIndex[slot]) {
        const YScanWord* w = YScanWordTable + (at - 1);
        if (YNameCompare(w->name, name) == 0) return w;
        slot = (slot + 1) & (kIndexSlots - 1);
    }
    return nullptr;
}

// Turns the word in the scanner text into a token and sets YScanValue to match: the class record,
// the number, or the text itself.
int YScanLookupWord(YScanner* s) {
    const YScanWord* w = YScanFindWord(s->text);
    // An obsolete word is reported and then handled as its replacement. For example, "finder"
    // continues as the entry for "listbox".
    if (w && w->token == YTOK_OBSOLETE) {
        const YScanWord* now = YScanFindWord(static_cast<const char*>(w->ref));
        if (!now) return YTOK_BADTOKEN; // not reached: every replacement is in the table
        YScanReport(s, 0, "Please replace obsolete keyword %s by %s", w->name, now->name);
        w = now;
    }
    if (w) {
        // "exec" hands over to the SQL scanner. That returns YTOK_EXEC itself when the next word
        // is not "sql".
        if (w->token == YTOK_EXEC) return YScanSqlStart(s);
        if (w->token == YTOK_CLASSNAME)
            YScanValue.classRec = static_cast<const YClassRecord*>(w->ref);
        else
            YScanValue.number = w->number;
        return w->token;
    }
    // A one-byte word that is not in the table becomes a token equal to its own character code.
    if (s->textLength == 1) return static_cast<unsigned char>(s->text[0]);
    // Any longer unknown word only gives a warning and is passed on as YTOK_WORD with its text.
    YReport('W', "Could not translate %s", s->text);
    YScanValue.text = s->text;
    return YTOK_WORD;
}
