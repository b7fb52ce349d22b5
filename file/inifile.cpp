// Ini files: every file read is kept in an engine-wide cache (newest first) of files,
// sections and entries. Entries are read as strings and converted in place by the first
// lookup that asks for a boolean or an integer.
#include "file/inifile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "file/alloc.h"
#include "file/error.h"
#include "file/file.h"
#include "file/stream.h"
#include "file/strings.h"

namespace {
constexpr const char* kModule = "file/inifile";
// Where a "NAME:file" name looks when the variable NAME is not set.
constexpr const char* kSearchDirs = ".;/usr/etc;/etc";
constexpr size_t kLineMax = 1022; // characters of one line

struct IniEntry {
    IniEntry* next;
    char* key; // null for a comment line
    YValue value;
};

struct IniSection {
    IniSection* next;
    char* name; // null for the lines before the first section header
    IniEntry* entries;
    IniEntry* last; // where the reader appends
};

struct IniFile {
    IniFile* next;
    char* name; // as asked
    char* path; // as found
    bool error; // a line could not be read
    IniSection* sections;
};

IniFile* cache = nullptr;
char integerText[12]; // the text of an integer asked for as a string

char* inifileCopyText(std::string_view text) {
    auto* s = static_cast<char*>(YMemAlloc(text.size() + 1));
    if (!s) return nullptr;
    std::memcpy(s, text.data(), text.size());
    s[text.size()] = '\0';
    return s;
}

void inifileFreeEntry(IniEntry* e) {
    if (e->value.type == DT_string) YMemFree(e->value.v.s);
    YMemFree(e->key);
    YMemFree(e);
}

void freeFile(IniFile* f) {
    while (IniSection* s = f->sections) {
        f->sections = s->next;
        while (IniEntry* e = s->entries) {
            s->entries = e->next;
            inifileFreeEntry(e);
        }
        YMemFree(s->name);
        YMemFree(s);
    }
    YMemFree(f->name);
    YMemFree(f->path);
    YMemFree(f);
}

// ---- Line grammar ----

bool inifileIsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}
bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool inifileIsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view inifileSkipBlanks(std::string_view s) {
    while (!s.empty() && inifileIsBlank(s.front())) s.remove_prefix(1);
    return s;
}
std::string_view trimEnd(std::string_view s) {
    while (!s.empty() && inifileIsBlank(s.back())) s.remove_suffix(1);
    return s;
}
// The leading run of letters and digits, taken off `s`.
std::string_view takeName(std::string_view& s) {
    size_t n = 0;
    while (n < s.size() && (isLetter(s[n]) || inifileIsDigit(s[n]))) ++n;
    std::string_view name = s.substr(0, n);
    s.remove_prefix(n);
    return name;
}

// BadHeader: a line starting with "[" that is no section header.
enum class LineKind { Empty, Comment, Key, Section, Bad, BadHeader };

struct InifileLine {
    LineKind kind = LineKind::Bad;
    std::string_view name;  // key or section name
    std::string_view value; // value of a key, text of a comment
};

// "[" blanks name blanks "]", trailing blanks only; `s` starts after the "[".
InifileLine sectionLine(std::string_view s) {
    s = inifileSkipBlanks(s);
    std::string_view name = takeName(s);
    s = inifileSkipBlanks(s);
    bool closed = !name.empty() && !s.empty() && s.front() == ']';
    if (!closed || !inifileSkipBlanks(s.substr(1)).empty()) return {LineKind::BadHeader, {}, {}};
    return {LineKind::Section, name, {}};
}

// key blanks "=" blanks value; `s` starts with a letter.
InifileLine keyLine(std::string_view s) {
    std::string_view key = takeName(s);
    s = inifileSkipBlanks(s);
    if (s.empty() || s.front() != '=') return {};
    return {LineKind::Key, key, trimEnd(inifileSkipBlanks(s.substr(1)))};
}

InifileLine parseLine(std::string_view text) {
    std::string_view s = inifileSkipBlanks(text);
    if (s.empty()) return {LineKind::Empty, {}, {}};
    if (s.front() == ';' || s.front() == '#') return {LineKind::Comment, {}, s};
    if (s.front() == '[') return sectionLine(s.substr(1));
    if (isLetter(s.front())) return keyLine(s);
    return {};
}

// ---- Reading a file ----

// The reader's state while it fills one file record.
struct Reader {
    YStream* stream = nullptr;
    IniFile* file = nullptr;
    IniSection* section = nullptr; // the current one; null until one is made
    IniSection* lastSection = nullptr;
    // The current header could not be read or kept: the lines up to the next header are
    // dropped rather than given to another section.
    bool sectionLost = false;
    char line[kLineMax + 1];
    size_t length = 0;
    bool tooLong = false;
};

// The next line into reader.line: a newline or a zero byte ends it. The part of a line
// beyond kLineMax characters is skipped up to its end, so that it never reads as a line of
// its own. False at the end of the input.
bool nextLine(Reader& r) {
    r.length = 0;
    r.tooLong = false;
    int c = YStreamGetc(r.stream);
    if (c < 0) return false;
    for (; c >= 0 && c != '\n' && c != '\0'; c = YStreamGetc(r.stream)) {
        if (r.length < kLineMax)
            r.line[r.length++] = static_cast<char>(c);
        else
            r.tooLong = true;
    }
    r.line[r.length] = '\0';
    return true;
}

void lineLost(Reader& r, const char* format) {
    YReport('W', format, r.line);
    r.file->error = true;
}

IniSection* newSection(Reader& r, char* name) {
    auto* s = static_cast<IniSection*>(YMemCalloc(sizeof(IniSection)));
    if (!s) return nullptr;
    s->name = name;
    (r.lastSection ? r.lastSection->next : r.file->sections) = s;
    r.lastSection = s;
    return s;
}

void loseSection(Reader& r, const char* format) {
    r.section = nullptr;
    r.sectionLost = true;
    lineLost(r, format);
}

void addSection(Reader& r, std::string_view name) {
    char* copy = inifileCopyText(name);
    r.section = copy ? newSection(r, copy) : nullptr;
    r.sectionLost = false;
    if (!r.section) {
        YMemFree(copy);
        loseSection(r, "Allocation failure in inifile: %s");
    }
}

IniEntry* newEntry(const InifileLine& line) {
    auto* e = static_cast<IniEntry*>(YMemCalloc(sizeof(IniEntry)));
    if (!e) return nullptr;
    e->value.type = DT_string;
    e->value.v.s = inifileCopyText(line.value);
    if (line.kind == LineKind::Key) e->key = inifileCopyText(line.name);
    if (!e->value.v.s || (line.kind == LineKind::Key && !e->key)) {
        inifileFreeEntry(e);
        return nullptr;
    }
    return e;
}

// A comment or key line joins the current section; the lines before the first header make
// a section without name.
void inifileAddEntry(Reader& r, const InifileLine& line) {
    if (r.sectionLost) return;
    if (!r.section) r.section = newSection(r, nullptr);
    IniEntry* e = r.section ? newEntry(line) : nullptr;
    if (!e) {
        lineLost(r, "Allocation failure in inifile: %s");
        return;
    }
    (r.section->last ? r.section->last->next : r.section->entries) = e;
    r.section->last = e;
}

void readLines(Reader& r) {
    while (nextLine(r)) {
        InifileLine line = parseLine({r.line, r.length});
        bool header = line.kind == LineKind::Section || line.kind == LineKind::BadHeader;
        if (r.tooLong) line.kind = header ? LineKind::BadHeader : LineKind::Bad;
        switch (line.kind) {
        case LineKind::Empty: break;
        case LineKind::Comment:
        case LineKind::Key: inifileAddEntry(r, line); break;
        case LineKind::Section: addSection(r, line.name); break;
        case LineKind::Bad: lineLost(r, "Syntax error in inifile: %s"); break;
        case LineKind::BadHeader: loseSection(r, "Syntax error in inifile: %s"); break;
        }
    }
}

// Reads the file `name` into a new record; null (with whatever the failure raised) when it
// cannot be found, opened or read.
IniFile* inifileReadFile(const char* name) {
    const char* path = YFileFind(name, 0, kSearchDirs);
    if (!path) return nullptr;
    auto* f = static_cast<IniFile*>(YMemCalloc(sizeof(IniFile)));
    if (!f) return nullptr;
    f->name = YMemStrdup(name);
    f->path = YMemStrdup(path);
    // The file found is the file read (no second search).
    YStream* stream =
        f->name && f->path ? YFileOpenIn(f->path, YSM_TEXT, nullptr, nullptr) : nullptr;
    if (!stream) {
        freeFile(f);
        return nullptr;
    }
    Reader r;
    r.stream = stream;
    r.file = f;
    readLines(r);
    bool failed = stream->error != 0;
    YStreamClose(stream);
    if (failed) {
        freeFile(f);
        return nullptr;
    }
    return f;
}

IniFile* cachedFile(const char* name) {
    for (IniFile* f = cache; f; f = f->next)
        if (YStrCaseCmp(f->name, name) == 0) return f;
    IniFile* f = inifileReadFile(name);
    if (f) {
        f->next = cache;
        cache = f;
    }
    return f;
}

bool sameSection(const IniSection& s, const char* name) {
    if (!name || !*name) return !s.name;
    return s.name && YStrCaseCmp(s.name, name) == 0;
}

// The first entry of that key in the first section of that name that has it.
IniEntry* findEntry(IniFile* f, const char* section, const char* key) {
    for (IniSection* s = f->sections; s; s = s->next) {
        if (!sameSection(*s, section)) continue;
        for (IniEntry* e = s->entries; e; e = e->next)
            if (e->key && YStrCaseCmp(e->key, key) == 0) return e;
    }
    return nullptr;
}

// ---- Typed lookups ----

// The value of decimal digits, or -1 for other text or a number beyond int32_t.
int64_t digitsValue(const char* s) {
    int64_t n = 0;
    for (; *s; ++s) {
        if (!inifileIsDigit(*s)) return -1;
        n = n * 10 + (*s - '0');
        if (n > INT32_MAX) return -1;
    }
    return n;
}

// Turns a string entry into `type` holding `word`.
void inifileConvert(YValue& v, PK_Type type, int32_t word) {
    YMemFree(v.v.s);
    YValueSetWord(&v, type, static_cast<uint32_t>(word));
}

bool toBoolean(YValue& v) {
    if (v.type != DT_string) return false;
    bool isTrue = std::strcmp(v.v.s, "true") == 0;
    if (!isTrue && std::strcmp(v.v.s, "false") != 0) return false;
    inifileConvert(v, DT_boolean, isTrue ? 1 : 0);
    return true;
}

bool inifileToInteger(YValue& v) {
    int64_t n = v.type == DT_string ? digitsValue(v.v.s) : -1;
    if (n < 0) return false;
    inifileConvert(v, DT_integer, static_cast<int32_t>(n));
    return true;
}

void setOut(YValue* out, PK_Type type, YPayload payload) {
    out->type = type;
    out->v = payload;
}

int inifileAnswer(YValue& v, PK_Type wanted, YValue* out) {
    if (v.type == wanted || wanted == DT_void || wanted == DT_anyvalue) {
        setOut(out, v.type, v.v);
        return 1;
    }
    if (wanted == DT_boolean && toBoolean(v)) return inifileAnswer(v, wanted, out);
    if (wanted == DT_integer && inifileToInteger(v)) return inifileAnswer(v, wanted, out);
    if (wanted == DT_string && v.type == DT_boolean) {
        setOut(out, DT_string, {.s = const_cast<char*>(v.v.i ? "true" : "false")});
        return 1;
    }
    if (wanted == DT_string && v.type == DT_integer) {
        std::snprintf(integerText, sizeof integerText, "%ld", static_cast<long>(v.v.i));
        setOut(out, DT_string, {.s = integerText});
        return 1;
    }
    return Y_RAISE(YE_XXXX, 0);
}
} // namespace

int YIniRead(const char* file, const char* section, const char* key, PK_Type wanted, YValue* out) {
    if (!file || !key || !out) return Y_RAISE(YE_XXXX, 0);
    IniFile* f = cachedFile(file);
    if (!f) return Y_RAISE(YE_XXXX, 0);
    IniEntry* e = findEntry(f, section, key);
    if (!e) return Y_RAISE(YE_XXXX, 0);
    return inifileAnswer(e->value, wanted, out);
}

int YIniWrite(const char*, const char*, const char*, const YValue*) {
    return Y_RAISE(YE_XXXX, 0);
}

int YIniFlush(const char*) {
    return Y_RAISE(YE_XXXX, 0);
}

void YIniRelease() {
    while (IniFile* f = cache) {
        cache = f->next;
        freeFile(f);
    }
}
