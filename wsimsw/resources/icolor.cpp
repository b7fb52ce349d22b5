// Win32 side of colours: colour objects made into a colour and a brush (their own, or the
// shared brush of a colour table row), the colours of a device context, and the module's
// pens and brushes for three-dimensional frames. Each colour object's handles sit in its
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
#include "wsi/resources/icolor.h"
#include "wsi/resources/iresource.h"
#include "wsi/visual/iobject.h"
#include "wsi/wsi.h"
#include "wsimsw/resources/ipeer.h"

namespace {
enum class IcolorState : int8_t { NotMade = 0, Made = 1, Failed = -1 };

struct ColorPart {
    YiColorRef ref = YI_NO_COLOR; // none: the colour of table row `row`
    YiOutsideColor outside;
    int row = -1;
    HBRUSH brush = nullptr; // own
    HBRUSH outsideBrush = nullptr;
    IcolorState state = IcolorState::NotMade;
};

// The live part of the colour table: a row's value and brush, from its first use on.
struct RowUse {
    bool used = false;
    YiColorRef ref = 0;
    HBRUSH brush = nullptr;
};
RowUse rows[YI_COLOR_ROWS];

YiSystemPens pens{};

uintptr_t handle(HGDIOBJ object) {
    return reinterpret_cast<uintptr_t>(object);
}

YiColorRef rowValue(unsigned row) {
    const YiColorName& name = YiColorRow(row);
    return name.sysIndex < 0 ? name.rgb : static_cast<YiColorRef>(GetSysColor(name.sysIndex));
}

// Marks a row in use; its brush is made once and shared.
void useRow(unsigned row) {
    RowUse& use = rows[row];
    if (!use.used) use.ref = rowValue(row);
    use.used = true;
    if (!use.brush) use.brush = CreateSolidBrush(use.ref);
}

YiColorRef colorOf(const ColorPart& p) {
    if (p.ref != YI_NO_COLOR) return p.ref;
    return p.row >= 0 ? rows[p.row].ref : 0;
}

HBRUSH brushOf(const ColorPart& p) {
    if (p.outsideBrush) return p.outsideBrush;
    if (p.brush) return p.brush;
    return p.row >= 0 ? rows[p.row].brush : nullptr;
}

HBRUSH unrealized(HBRUSH brush) {
    if (brush) UnrealizeObject(brush);
    return brush;
}

// A colour object's colour and brush (see wsimsw/resources/ipeer.h), and its toolkit data:
// `.XColor` the colour, `.XTile` the brush.
struct ColorKind {
    using Part = ColorPart;

    static int make(void* object, ColorPart& p) {
        if (p.state != IcolorState::NotMade) return p.state == IcolorState::Made;
        const YiColorSource source =
            YiColorChoose(p.outside, YVaresrcFindEntryIn(object, YVariantKey(YVK_COLOR), 0));
        switch (source.kind) {
        case YiColorKind::None: p.state = IcolorState::Failed; return 0; // BadColor raised
        case YiColorKind::Row:
            p.row = source.row;
            useRow(static_cast<unsigned>(source.row));
            break;
        case YiColorKind::Ref:
            p.ref = source.ref;
            if (!p.outsideBrush) p.brush = CreateSolidBrush(p.ref);
            break;
        }
        p.state = IcolorState::Made;
        return 1;
    }

    static void release(ColorPart& p) {
        if (p.brush) DeleteObject(p.brush);
        p.brush = nullptr;
        p.ref = YI_NO_COLOR;
        p.row = -1;
        p.state = IcolorState::NotMade;
    }

    static bool holds(uint32_t attribute) {
        return attribute == YA_XColor || attribute == YA_XTile;
    }
    static void put(uint32_t attribute, uintptr_t datum, ColorPart& p) {
        if (attribute == YA_XColor)
            YiOutsideColorPut(&p.outside, static_cast<intptr_t>(datum));
        else
            p.outsideBrush = reinterpret_cast<HBRUSH>(datum);
    }
    static uintptr_t get(uint32_t attribute, void* object, ColorPart& p) {
        make(object, p);
        return attribute == YA_XColor ? colorOf(p) : handle(unrealized(brushOf(p)));
    }
};
using IcolorPeer = YiPeer<ColorKind>;

// The made part of a colour object by ID (a link: the colour behind it); null when it is
// gone or cannot be made.
const ColorPart* madePart(PK_ID id) {
    YObjectLockGuard lock = YiResourceLock(id);
    if (!lock) return nullptr;
    ColorPart& p = IcolorPeer::partOf(lock.object());
    return ColorKind::make(lock.object(), p) ? &p : nullptr;
}

void deleteObject(uintptr_t& object) {
    if (object) DeleteObject(reinterpret_cast<HGDIOBJ>(object));
    object = 0;
}

void freePens() {
    for (uintptr_t* object :
         {&pens.highlight, &pens.shadow, &pens.frame4, &pens.frame1, &pens.face, &pens.window})
        deleteObject(*object);
}

int windowsVersionWord() {
    const DWORD v = GetVersion();
    return LOBYTE(LOWORD(v)) << 8 | HIBYTE(LOWORD(v));
}
} // namespace

void YiColorLoadSystem() {
    freePens();
    const COLORREF highlight =
        windowsVersionWord() < 0x030A ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNHIGHLIGHT);
    pens.highlight = handle(CreatePen(PS_INSIDEFRAME, 2, highlight));
    pens.shadow = handle(CreatePen(PS_INSIDEFRAME, 2, GetSysColor(COLOR_BTNSHADOW)));
    pens.frame4 = handle(CreatePen(PS_INSIDEFRAME, 4, GetSysColor(COLOR_WINDOWFRAME)));
    pens.frame1 = handle(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME)));
    pens.face = handle(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
    pens.window = handle(CreateSolidBrush(GetSysColor(COLOR_WINDOW)));
    // System rows in use take the new system colours.
    for (unsigned row = 0; row < YI_COLOR_ROWS; ++row) {
        RowUse& use = rows[row];
        if (!use.used || YiColorRow(row).sysIndex < 0) continue;
        use.ref = rowValue(row);
        if (use.brush) DeleteObject(use.brush);
        use.brush = CreateSolidBrush(use.ref);
    }
}

void YiColorFreeSystem() {
    freePens();
    for (RowUse& use : rows) {
        if (use.brush) DeleteObject(use.brush);
        use = RowUse{};
    }
}

int YiColorInit() {
    YiColorLoadSystem();
    return 1;
}

void YiColorExit() {
    YiColorFreeSystem();
}

const YiSystemPens& YiColorSystem() {
    return pens;
}

uintptr_t YiColorSetDC(uintptr_t dc, PK_ID foreground, PK_ID background, bool unrealize) {
    HDC context = reinterpret_cast<HDC>(dc);
    if (foreground)
        if (const ColorPart* p = madePart(foreground)) SetTextColor(context, colorOf(*p));
    if (!background) return 0;
    const ColorPart* p = madePart(background);
    if (!p) return 0;
    SetBkColor(context, colorOf(*p));
    HBRUSH brush = brushOf(*p);
    return handle(unrealize ? unrealized(brush) : brush);
}

int YiColorHandler(YiTask* task) {
    return IcolorPeer::handle(task);
}

intptr_t YiColorInqval(void* object, uint32_t attribute, intptr_t) {
    ColorPart& p = IcolorPeer::partOf(object);
    if (ColorKind::holds(attribute))
        return static_cast<intptr_t>(ColorKind::get(attribute, object, p));
    ColorKind::make(object, p);
    return 0;
}
