// Line markers ("# line 10 "file"" at the start of a line) and the scanner's sorted list
// of the file names they name, so that diagnostics can show the original file and line.
#include <cstring>

#include "file/alloc.h"
#include "format/script/scan_int.h"

namespace {
constexpr unsigned kMaxMarkerName = 255;
constexpr uint16_t kFileListStep = 8;

// The list's copy of a name, added when it is new; null when memory runs out.
const char* fileNameCopy(YScanner* s, const char* name) {
    unsigned lo = 0, hi = s->fileCount;
    while (lo < hi) {
        unsigned mid = (lo + hi) / 2;
        int cmp = std::strcmp(s->fileNames[mid], name);
        if (cmp == 0) return s->fileNames[mid];
        if (cmp < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (s->fileCount == UINT16_MAX) return nullptr;
    if (s->fileCount == s->fileCapacity) {
        unsigned capacity = s->fileCapacity + kFileListStep;
        if (capacity > UINT16_MAX) capacity = UINT16_MAX;
        if (!YMemResize(&s->fileNames, capacity * sizeof(char*))) return nullptr;
        s->fileCapacity = static_cast<uint16_t>(capacity);
    }
    char* copy = YMemStrdup(name);
    if (!copy) return nullptr;
    std::memmove(s->fileNames + lo + 1, s->fileNames + lo, (s->fileCount - lo) * sizeof(char*));
    s->fileNames[lo] = copy;
    ++s->fileCount;
    return copy;
}

const char* skipWhite(const char* p) {
    while (YScanIsWhite(static_cast<unsigned char>(*p))) ++p;
    return p;
}

// The parts of a marker line.
struct Marker {
    int64_t line = 0; // as given, read as a 32-bit number
    bool named = false;
    char name[kMaxMarkerName + 1] = {};
};

// Parses the text after "#": [line] number ["name" [digits and white space]].
bool scanmarkParse(const char* p, Marker* m) {
    p = skipWhite(p);
    if (YScanIsLower(static_cast<unsigned char>(*p))) {
        if (std::strncmp(p, "line", 4) != 0 || YScanIsWordChar(static_cast<unsigned char>(p[4])))
            return false;
        p = skipWhite(p + 4);
    }
    if (!YScanIsDigit(static_cast<unsigned char>(*p))) return false;
    uint32_t line = 0;
    for (; YScanIsDigit(static_cast<unsigned char>(*p)); ++p)
        line = line * 10 + static_cast<uint32_t>(*p - '0');
    m->line = static_cast<int32_t>(line);
    p = skipWhite(p);
    if (*p == '\0') return true;
    if (*p != '"') return false;
    size_t n = 0;
    for (++p; *p && *p != '"'; ++p)
        if (n < kMaxMarkerName) m->name[n++] = *p;
    if (*p != '"') return false;
    m->named = true;
    for (++p; *p; ++p)
        if (!YScanIsDigit(static_cast<unsigned char>(*p)) &&
            !YScanIsWhite(static_cast<unsigned char>(*p)))
            return false;
    return true;
}
} // namespace

int YScanLineMarker(YScanner* s) {
    YScanTextReset(s);
    YScanTextAdd(s, '#');
    int c = YScanGet(s);
    while (c != '\n' && c != 0) {
        YScanTextAdd(s, c);
        c = YScanGet(s);
    }
    YScanUnget(s, c);
    Marker m;
    if (c == 0 || s->textFailed || !scanmarkParse(s->text + 1, &m)) return 0;
    if (m.named) {
        const char* name = fileNameCopy(s, m.name);
        if (!name) return 0;
        s->markerFile = name;
        s->info.includeFile = name;
    }
    s->markerOffset = static_cast<int32_t>(m.line - s->line - 1);
    s->info.includeLine = YScanMarkerLine(s);
    return 1;
}
