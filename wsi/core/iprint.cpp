// Printing a text file: the font text, the printer profile value and the layout of
// lines and pages, on the device interface of iprint.h.
#include "wsi/core/iprint.h"

#include <cstring>

#include "file/ffao.h"
#include "file/file.h"
#include "file/stream.h"

volatile int YiPrintCancelled = 0;

YiPrintFont YiPrintFontParse(const char* spec) {
    YiPrintFont font;
    const char* dot = spec ? std::strchr(spec, '.') : nullptr;
    if (!dot || !dot[1] || dot - spec > 4) return font;
    for (const char* p = spec; p < dot; ++p) {
        if (*p < '0' || *p > '9') return font;
        font.points = font.points * 10 + (*p - '0');
    }
    std::strncpy(font.face, dot + 1, sizeof font.face - 1);
    font.given = true;
    return font;
}

namespace {
// Copies the text up to `stop` (or its end) into `out`, cut to fit; answers what follows
// the stop, or null when there was none.
const char* field(const char* text, char stop, char (&out)[81]) {
    const char* end = stop ? std::strchr(text, stop) : nullptr;
    const size_t n = end ? static_cast<size_t>(end - text) : std::strlen(text);
    const size_t kept = n < sizeof out - 1 ? n : sizeof out - 1;
    std::memcpy(out, text, kept);
    out[kept] = 0;
    return end ? end + 1 : nullptr;
}
} // namespace

bool YiPrinterSplit(const char* value, YiPrinterNames* names) {
    *names = {};
    if (!value || !*value) return false;
    const char* rest = field(value, ',', names->device);
    if (rest) rest = field(rest, ',', names->driver);
    if (rest) field(rest, 0, names->port);
    return true;
}

bool YiPrintSelectFont(const YiPrintDevice& dev, const YiPrintFont& font) {
    if (!font.given) return false;
    const size_t want = std::strlen(font.face);
    for (int charset : kYiPrintCharsets) {
        char selected[33] = {};
        if (dev.selectFont(dev.ctx, font.points, font.face, charset, selected, sizeof selected) <=
            0)
            continue;
        if (std::strncmp(selected, font.face, want) == 0) return true;
        dev.dropFont(dev.ctx);
    }
    return false;
}

namespace {
// One job's place in the document. A page is started when the first line (or form feed)
// arrives for it, so the end of the text never leaves an empty page behind.
struct Job {
    const YiPrintDevice& dev;
    int lineHeight;
    int perPage;
    int line = 1; // of the next line on the open page
    bool pageOpen = false;
    bool anyPage = false;
    bool stopped = false; // a page could not be started
    char text[kYiPrintLineMax];
    int length = 0;
};

bool openPage(Job& j) {
    if (j.pageOpen) return true;
    if (j.dev.startPage(j.dev.ctx) <= 0) {
        j.stopped = true;
        return false;
    }
    j.pageOpen = j.anyPage = true;
    j.line = 1;
    return true;
}

void closePage(Job& j) {
    if (!j.pageOpen) return;
    j.dev.endPage(j.dev.ctx);
    j.pageOpen = false;
}

// Prints the held line in the next line's place; a full page is ended.
void iprintEmit(Job& j) {
    if (!openPage(j)) return;
    j.dev.text(j.dev.ctx, j.lineHeight * j.line, j.text, j.length);
    j.length = 0;
    if (++j.line > j.perPage) closePage(j);
}

// Makes room for one more character: a full line is printed first.
void room(Job& j) {
    if (j.length < kYiPrintLineMax) return;
    YStreamPuts(YLogStream, "Line too long -- truncated\n");
    iprintEmit(j);
}

void iprintTake(Job& j, int c) {
    switch (c) {
    case '\n': iprintEmit(j); return;
    case '\f':
        iprintEmit(j);
        closePage(j);
        return;
    case '\t':
        room(j);
        if (j.stopped) return;
        // A tab stop is a multiple of 8, so is the line's end: the spaces stay within it.
        do j.text[j.length++] = ' ';
        while (j.length % kYiPrintTab);
        return;
    default:
        room(j);
        if (!j.stopped) j.text[j.length++] = static_cast<char>(c);
    }
}
} // namespace

void YiPrintLayout(YStream* in, const char* title, const YiPrintDevice& dev) {
    if (dev.startDoc(dev.ctx, title ? title : "TPK_Print") <= 0) return;
    int height = dev.lineHeight(dev.ctx);
    if (height < 1) height = 1;
    // Line n stands n line heights below the top, so a page of printable height h holds
    // the lines whose bottom, (n + 1) heights down, is still on it.
    int perPage = dev.printableHeight(dev.ctx) / height - 1;
    if (perPage < 1) perPage = 1;
    Job j{dev, height, perPage};
    while (!j.stopped && !YiPrintCancelled) {
        const int c = YStreamGetc(in);
        if (c < 0) {
            if (j.length > 0 || !j.anyPage) iprintEmit(j);
            break;
        }
        iprintTake(j, c);
    }
    closePage(j);
    dev.endDoc(dev.ctx);
}
