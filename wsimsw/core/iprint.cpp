// Win32 side of printing a text file: the default printer from the system profile, the GDI
// device the layout prints on, and the cancel window whose messages the abort procedure
// dispatches while the printer works.
#include "wsimsw/core/iprint.h"

#include <cstdio>
#include <cstring>

#include "file/ffao.h"
#include "file/file.h"
#include "wsi/core/iinit.h"
#include "wsi/wsi.h"

namespace {
// Id of the Cancel button. YPrintCancelProc treats any WM_COMMAND as a cancel, so this id is never
// compared there.
constexpr int kCancelId = 1;
// Set by YiPrintJob for the length of one job so that YPrintAbortProc can route dialog messages to
// it; null between jobs.
HWND cancelWindow = nullptr;
// Filled by showCancelWindow and painted on each WM_PAINT; snprintf cuts a long title so the text
// fits in 300 bytes.
char cancelText[300]; // what the cancel window says

// Falls back to the executable's module when the engine has recorded no instance (YiInstance gives
// 0).
HINSTANCE iprintInstance() {
    const intptr_t inst = YiInstance();
    return inst ? reinterpret_cast<HINSTANCE>(inst) : GetModuleHandleA(nullptr);
}

// The printer and the font the job selected on it.
struct GdiPrinter {
    // Created and deleted by YPrintTextFile around the job; this record only uses it.
    HDC dc;
    // The object the job's font displaced. dropFont puts it back before deleting the font, because
    // a font still selected into a device context must not be deleted.
    HGDIOBJ previous = nullptr;
    HFONT font = nullptr;

    static GdiPrinter& of(void* ctx) { return *static_cast<GdiPrinter*>(ctx); }
    // Does nothing without a font, so YPrintTextFile calls it whether or not a font was ever
    // selected.
    void dropFont() {
        if (!font) return;
        SelectObject(dc, previous);
        DeleteObject(font);
        font = nullptr;
    }
};

// Points become device pixels through the printer's vertical resolution; the negative height asks
// for the character height rather than the cell height. For example, 10 points at 600 dpi give
// -(6000 / 72) = -83. Returns 0 only when the font cannot be created; the face the system really
// chose goes into `selected`, which is emptied if it cannot be read.
int selectFont(void* ctx, int points, const char* face, int charset, char* selected, size_t size) {
    GdiPrinter& p = GdiPrinter::of(ctx);
    const int height = -(points * GetDeviceCaps(p.dc, LOGPIXELSY) / 72);
    HFONT font = CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, static_cast<DWORD>(charset), 0, 0,
                             0, 0, face);
    if (!font) return 0;
    p.previous = SelectObject(p.dc, font);
    p.font = font;
    if (!GetTextFaceA(p.dc, static_cast<int>(size), selected)) selected[0] = 0;
    return 1;
}

// The line pitch is the font height plus its external leading; 0 when the metrics cannot be read.
int lineHeight(void* ctx) {
    TEXTMETRICA tm{};
    if (!GetTextMetricsA(GdiPrinter::of(ctx).dc, &tm)) return 0;
    return tm.tmHeight + tm.tmExternalLeading;
}

// The abort procedure is registered before StartDoc, so the spooler can call it for the whole job.
// StartDoc's job id is returned, and it is not positive on failure.
int startDoc(void* ctx, const char* title) {
    const HDC dc = GdiPrinter::of(ctx).dc;
    SetAbortProc(dc, YPrintAbortProc);
    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = title;
    return StartDocA(dc, &doc);
}

// The device keeps a pointer to `p`, so `p` must outlive every call made through it. Capture-less
// lambdas convert to the plain function pointers the device holds.
YiPrintDevice gdiDevice(GdiPrinter& p) {
    YiPrintDevice d{};
    d.ctx = &p;
    d.selectFont = selectFont;
    d.dropFont = [](void* c) { GdiPrinter::of(c).dropFont(); };
    d.lineHeight = lineHeight;
    // VERTRES is the page height in device pixels.
    d.printableHeight = [](void* c) { return GetDeviceCaps(GdiPrinter::of(c).dc, VERTRES); };
    d.startDoc = startDoc;
    d.startPage = [](void* c) { return StartPage(GdiPrinter::of(c).dc); };
    d.endPage = [](void* c) { return EndPage(GdiPrinter::of(c).dc); };
    d.endDoc = [](void* c) { return EndDoc(GdiPrinter::of(c).dc); };
    // Every line is drawn at the left edge, x = 0, at the height the layout gives.
    d.text = [](void* c, int y, const char* line, int length) {
        TextOutA(GdiPrinter::of(c).dc, 0, y, line, length);
    };
    return d;
}

// The cancel window: an in-memory dialog without items, and its button made apart.
HWND showCancelWindow(const char* title) {
    // The template is a DLGTEMPLATE with zero items, followed by zero menu and class words (no
    // menu, the default dialog class) and the UTF-16 caption. A dialog template must be
    // DWORD-aligned, hence alignas(4).
    struct alignas(4) Template {
        DLGTEMPLATE dialog;
        WORD menu, windowClass;
        WCHAR caption[64];
    } t{};
    t.dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SYSMODAL;
    // The template's sizes are dialog units; the button below is placed in client pixels.
    t.dialog.cx = 160;
    t.dialog.cy = 100;
    // At most 63 wide characters are written, so caption[63] stays zero from the
    // value-initialisation.
    MultiByteToWideChar(CP_ACP, 0, title, -1, t.caption, 63);
    std::snprintf(cancelText, sizeof cancelText, "processing file '%s'", title);
    // A modeless dialog run by YPrintCancelProc. On failure the job runs without a cancel window,
    // and the abort procedure then dispatches every message normally.
    HWND w = CreateDialogIndirectParamA(iprintInstance(), &t.dialog, nullptr, YPrintCancelProc, 0);
    if (!w) return nullptr;
    CreateWindowExA(0, "button", "Cancel", WS_CHILD | WS_VISIBLE, 100, 110, 100, 40, w,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCancelId)), iprintInstance(),
                    nullptr);
    ShowWindow(w, SW_SHOW);
    UpdateWindow(w);
    return w;
}
} // namespace

// YiPrinterSplit breaks the profile entry into driver, device and port; an empty or unsplittable
// entry yields null before any device context is made.
HDC YPrintDefaultDC() {
    char value[81] = {};
    GetProfileStringA("windows", "device", "", value, sizeof value);
    YiPrinterNames names;
    if (!YiPrinterSplit(value, &names)) return nullptr;
    return CreateDCA(names.driver, names.device, names.port, nullptr);
}

INT_PTR CALLBACK YPrintCancelProc(HWND window, UINT msg, WPARAM, LPARAM) {
    switch (msg) {
    // Returning FALSE after SetFocus keeps the dialog manager from moving the focus itself.
    case WM_INITDIALOG: SetFocus(window); return FALSE; // the focus is set
    case WM_PAINT: {
        // The text is painted with the window, so that it outlives being covered.
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(window, &ps);
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, 27, 27, cancelText, static_cast<int>(std::strlen(cancelText)));
        EndPaint(window, &ps);
        return TRUE;
    }
    // Any command cancels, whether from the button or from closing the dialog.
    case WM_COMMAND: YiPrintCancelled = 1; return TRUE;
    default: return FALSE; // the dialog manager's own handling
    }
}

// Drains the queue only while no cancel is set, so a click that sets the flag stops the loop at
// the next message. Messages for the cancel window go through IsDialogMessage first so its button
// answers the keyboard. Returning FALSE tells GDI to abort the job.
BOOL CALLBACK YPrintAbortProc(HDC, int) {
    MSG m;
    while (!YiPrintCancelled && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (cancelWindow && IsDialogMessageA(cancelWindow, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return !YiPrintCancelled;
}

HWND YiPrintCancelWindow() {
    return cancelWindow;
}

// Clearing the flag before the window shows keeps an earlier cancelled job from aborting this one
// at once.
void YiPrintJob(YStream* in, const char* title, const YiPrintDevice& dev) {
    if (!title) title = "TPK_Print";
    YiPrintCancelled = 0;
    cancelWindow = showCancelWindow(title);
    YiPrintLayout(in, title, dev);
    if (cancelWindow) DestroyWindow(cancelWindow); // its button with it
    cancelWindow = nullptr;
}

// Returns 1 once the job has run, whatever the layout did, and 0 only when there is no default
// printer. The font is dropped before the device context is deleted.
int YPrintTextFile(YStream* in, const char* title, const char* font) {
    const HDC dc = YPrintDefaultDC();
    if (!dc) {
        YStreamPuts(YLogStream, "No default printer defined\n");
        return 0;
    }
    GdiPrinter printer{dc};
    const YiPrintDevice dev = gdiDevice(printer);
    YiPrintSelectFont(dev, YiPrintFontParse(font));
    YiPrintJob(in, title, dev);
    printer.dropFont();
    DeleteDC(dc);
    return 1;
}
