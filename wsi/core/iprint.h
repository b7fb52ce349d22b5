// Printing a text file, the part every side shares: the font text, the default
// printer's profile value, and the layout of a text stream into lines and pages on a small
// device interface. The Win32 side puts the system's printer behind the interface; tests put
// a recording device behind it.
#pragma once

#include <cstddef>

struct YStream;

// Lines are laid out in a buffer of this many characters.
constexpr int kYiPrintLineMax = 512;
// Columns of a tab stop.
constexpr int kYiPrintTab = 8;

// Set by the cancel window while a job runs; the layout stops when it sees it. The job that
// shows the window clears it first.
extern volatile int YiPrintCancelled;

// A font text "points.face": without a '.' or a face after it (or with anything but
// up to four digits before the '.') the printer's own font is kept.
struct YiPrintFont {
    bool given = false;
    int points = 0;
    char face[32] = {}; // cut to what a font request holds
};
YiPrintFont YiPrintFontParse(const char* spec);

// The default printer's profile value "device,driver,port" split at its first two commas; no
// second comma leaves the port empty. False when the value is empty.
struct YiPrinterNames {
    char device[81] = {};
    char driver[81] = {};
    char port[81] = {};
};
bool YiPrinterSplit(const char* value, YiPrinterNames* names);

// What the layout does to a printer. Answers of int type are > 0 on success.
struct YiPrintDevice {
    void* ctx;
    // Selects a font of the face, the character set and the height in points, and writes the
    // face the printer actually selected into `selected` (`size` bytes, terminated).
    int (*selectFont)(void* ctx, int points, const char* face, int charset, char* selected,
                      size_t size);
    void (*dropFont)(void* ctx);       // puts the font before the last selection back, deletes it
    int (*lineHeight)(void* ctx);      // text height and external leading of the font
    int (*printableHeight)(void* ctx); // of a page, in the units of `text`
    int (*startDoc)(void* ctx, const char* title);
    int (*startPage)(void* ctx);
    int (*endPage)(void* ctx);
    int (*endDoc)(void* ctx);
    // Writes `length` bytes of one line at the left edge, `y` below the printable top.
    void (*text)(void* ctx, int y, const char* line, int length);
};

// The character sets a face is tried with, in order: ANSI, SYMBOL, SHIFTJIS, OEM.
constexpr int kYiPrintCharsets[] = {0, 2, 128, 255};

// Selects the specified font on the device: the first character set whose selected face
// begins with the requested face is kept (true); a font of another face is dropped again.
bool YiPrintSelectFont(const YiPrintDevice& dev, const YiPrintFont& font);

// Prints the stream as one document titled `title` (null: "TPK_Print") in the device's
// current font. Tabs go to the next multiple of 8 columns, a line longer than 512
// characters goes on in the next line ("Line too long -- truncated" on the log stream), a
// form feed ends the page, and a page holds as many lines as fit below its first line's
// place. Stops at the end of the stream, when a page cannot be started or when the job is
// cancelled; the pages started are ended and the document is ended.
void YiPrintLayout(YStream* in, const char* title, const YiPrintDevice& dev);
