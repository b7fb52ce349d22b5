// Win32 side of fonts: font objects made from their entries (or handed in by the
// application), the cells measured on the screen, the metric answers and text extents, and
// the fixed forms of the system and ANSI variable fonts. Each font object's handles sit in its
// peer's table (wsimsw/resources/ipeer.h), from create to destroy.
#include <windows.h>

#include "file/error.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/resources/varesrc.h"
#include "wsi/itask.h"
#include "wsi/resources/ifont.h"
#include "wsi/resources/iresource.h"
#include "wsi/visual/iobject.h"
#include "wsi/wsi.h"
#include "wsimsw/resources/ipeer.h"

namespace {
constexpr const char* kModule = "wsi/ifont";

struct FontPart {
    HFONT own = nullptr;
    bool stock = false; // `own` is a stock font: never deleted
    HFONT outside = nullptr;
    bool created = false;
    YiFontCell cell;
};

struct ScreenFonts {
    bool measured = false;
    int dpiY = 96;
    YiFontCell system, variable;
};
ScreenFonts ifontScreen;

// Runs `use` on a screen device context with `font` selected (null: the system font).
template <typename Use>
void onScreen(HFONT font, Use use) {
    HDC dc = GetDC(nullptr);
    if (!dc) return;
    HGDIOBJ before = font ? SelectObject(dc, font) : nullptr;
    use(dc);
    if (before) SelectObject(dc, before);
    ReleaseDC(nullptr, dc);
}

YiFontCell ifontMeasure(HFONT font) {
    YiFontCell cell;
    onScreen(font, [&](HDC dc) {
        TEXTMETRICA tm{};
        if (GetTextMetricsA(dc, &tm))
            cell = YiFontCellOf(tm.tmHeight, tm.tmAveCharWidth, tm.tmMaxCharWidth);
    });
    return cell;
}

const ScreenFonts& screenFonts() {
    if (!ifontScreen.measured) YiFontInit();
    return ifontScreen;
}

HFONT stockFont(int which) {
    return static_cast<HFONT>(GetStockObject(which));
}

HFONT make(const YiFontRecord& r) {
    return CreateFontA(r.height, 0, 0, 0, r.weight, r.italic, FALSE, FALSE, r.charset,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, r.face);
}

// Whether the system gave the face asked for.
bool givenFace(HFONT font, const YiFontRecord& asked) {
    char face[YI_FACE_MAX + 1] = {};
    onScreen(font, [&](HDC dc) { GetTextFaceA(dc, sizeof face, face); });
    return YiFontFaceMatches(asked, face);
}

HFONT ifontHandleOf(const FontPart& p) {
    return p.outside ? p.outside : p.own;
}

// The entry of the current font variant; its view is empty when there is none.
YiFontEntryView ifontEntryOf(void* object) {
    YiFontEntryView view;
    YiFontEntryOf(YVaresrcFindEntryIn(object, YVariantKey(YVK_FONT), 0), &view);
    return view;
}

// A font object's font (see wsimsw/resources/ipeer.h), and its toolkit data `.wsidata`: the
// font handed in by the application, else its own.
struct FontKind {
    using Part = FontPart;

    static int make(void* object, FontPart& p) {
        if (p.created) return 1;
        if (!p.outside) {
            const YiFontEntryView view = ifontEntryOf(object);
            const auto font =
                YiFontCreate(view.text ? view.text : "", view.pointSize, view.style, &p.stock);
            if (!font) return 0;
            p.own = reinterpret_cast<HFONT>(font);
        }
        p.cell = ifontMeasure(ifontHandleOf(p));
        p.created = true;
        return 1;
    }

    static void release(FontPart& p) {
        if (p.own && !p.stock) DeleteObject(p.own);
        p.own = nullptr;
        p.stock = false;
        p.created = false;
    }

    static bool holds(uint32_t attribute) { return attribute == YA_wsidata; }
    static void put(uint32_t, uintptr_t datum, FontPart& p) {
        p.outside = reinterpret_cast<HFONT>(datum);
    }
    static uintptr_t get(uint32_t, void* object, FontPart& p) {
        if (!p.outside) make(object, p);
        return reinterpret_cast<uintptr_t>(ifontHandleOf(p));
    }
};
using IfontPeer = YiPeer<FontKind>;

// The fixed forms: the answers of a stock font's cell.
intptr_t fixedMetric(uint32_t query, intptr_t arg, int which, const YiFontCell& cell) {
    if (query == YA_TextWidth)
        return YiFontTextExtent(reinterpret_cast<uintptr_t>(stockFont(which)),
                                arg ? reinterpret_cast<const char*>(arg) : "");
    if (query == YA_wsidata) return reinterpret_cast<intptr_t>(stockFont(which));
    YiMetricSource source;
    source.cell = cell;
    source.systemHeight = screenFonts().system.height;
    source.fixed = true;
    uint32_t answer = 0;
    if (!YiFontMetricOf(query, static_cast<uintptr_t>(arg), source, &answer))
        YReport('E', "Font metric: query %u is not answered", static_cast<unsigned>(query));
    return answer;
}
} // namespace

// Window-system start: the system font and the ANSI variable font are measured on the screen
// (the first use measures them when the start did not).
int YiFontInit() {
    HDC dc = GetDC(nullptr);
    if (dc) {
        ifontScreen.dpiY = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(nullptr, dc);
    }
    ifontScreen.system = ifontMeasure(stockFont(SYSTEM_FONT));
    ifontScreen.variable = ifontMeasure(stockFont(ANSI_VAR_FONT));
    ifontScreen.measured = true;
    return 1;
}

uintptr_t YiFontCreate(std::string_view text, unsigned pointSize, unsigned style, bool* stock) {
    const YiFontRecord asked = YiFontDescribe(text, pointSize, style, screenFonts().dpiY);
    *stock = asked.stock != 0;
    if (asked.stock) return reinterpret_cast<uintptr_t>(stockFont(asked.stock));
    HFONT font = make(asked);
    if (font && givenFace(font, asked)) return reinterpret_cast<uintptr_t>(font);
    if (font) DeleteObject(font);
    font = make(YiFontFallback(asked));
    if (!font) {
        Y_RAISE(YE_SysError, 0);
        Y_RAISE(YE_BadFont, 1);
    }
    return reinterpret_cast<uintptr_t>(font);
}

YiFontCell YiFontCellSize(uintptr_t font) {
    return ifontMeasure(reinterpret_cast<HFONT>(font));
}

uint32_t YiFontTextExtent(uintptr_t font, std::string_view text) {
    SIZE size{};
    onScreen(reinterpret_cast<HFONT>(font), [&](HDC dc) {
        GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    });
    return YiTextExtentPack(size.cx, size.cy);
}

void YiFontApplyTo(uintptr_t window, PK_ID font, bool redraw) {
    HFONT handle = nullptr;
    if (font) {
        YObjectLockGuard lock = YiResourceLock(font);
        if (lock && YHeader(lock.object())->cls == &YFontClassRec) {
            FontPart& p = IfontPeer::partOf(lock.object());
            if (FontKind::make(lock.object(), p)) handle = ifontHandleOf(p);
        }
    }
    SendMessageA(reinterpret_cast<HWND>(window), WM_SETFONT, reinterpret_cast<WPARAM>(handle),
                 redraw ? TRUE : FALSE);
}

intptr_t YiSysFontMetric(uint32_t query, intptr_t arg) {
    return fixedMetric(query, arg, SYSTEM_FONT, screenFonts().system);
}

intptr_t YiVarFontMetric(uint32_t query, intptr_t arg) {
    return fixedMetric(query, arg, ANSI_VAR_FONT, screenFonts().variable);
}

int YiFontHandler(YiTask* task) {
    return IfontPeer::handle(task);
}

intptr_t YiFontInqval(void* object, uint32_t attribute, intptr_t arg) {
    FontPart& p = IfontPeer::partOf(object);
    if (!FontKind::make(object, p)) return 0;
    switch (attribute) {
    case YA_wsidata: return reinterpret_cast<intptr_t>(ifontHandleOf(p));
    case YA_TextWidth:
        return YiFontTextExtent(reinterpret_cast<uintptr_t>(ifontHandleOf(p)),
                                arg ? reinterpret_cast<const char*>(arg) : "");
    default: break;
    }
    const YiFontEntryView view = ifontEntryOf(object);
    YiMetricSource source;
    source.cell = p.cell;
    source.systemHeight = screenFonts().system.height;
    source.scale = &view.scale;
    uint32_t answer = 0;
    if (!YiFontMetricOf(attribute, static_cast<uintptr_t>(arg), source, &answer))
        YReport('E', "Font metric: query %u is not answered", static_cast<unsigned>(attribute));
    return answer;
}
