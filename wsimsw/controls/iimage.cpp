// The Win32 half of `image`: an owner-drawn button that shows its picture centred above its
// text, framed, and turns clicks and double clicks into select and dbselect. The picture
// itself is the portable half's (wsi/controls/iimage.cpp).
#include "wsimsw/controls/iimage.h"

#include <windows.h>

#include <array>
#include <cstring>
#include <iterator>

#include "object/controls/image.h"
#include "object/core/class.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "wsi/controls/iimage.h"
#include "wsi/core/ientries.h"
#include "wsi/core/inative.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/itext.h"
#include "wsi/iwindata.h"
#include "wsi/resources/icolor.h"
#include "wsi/resources/ifont.h"
#include "wsi/visual/iobject.h"
#include "wsi/visual/iplain.h"

namespace {
using IimageLabel = std::array<char, 512>;

// Converts the image's text into a fixed 512-byte buffer that is returned by value, so each caller
// owns its copy. The marker is '&' where the label is drawn or set as the window title, and 0
// where it is only measured or tested for emptiness.
IimageLabel iimageLabelOf(void* object, char marker) {
    IimageLabel label;
    YiTextShown(static_cast<YImageRecord*>(object)->image.text, label.data(), label.size(), marker);
    return label;
}

// Null when the object has no window data, so callers such as iimageSetval skip the window calls
// before the control exists.
HWND iimageWindowOf(void* object) {
    const YiWindowData* data = YiWindowDataOf(object);
    return data ? reinterpret_cast<HWND>(data->window) : nullptr;
}

bool iimageLook3d(void* object) {
    const YiWindowData* data = YiWindowDataOf(object);
    return data && data->look3d;
}

// The font object's YA_wsidata is taken as the font handle. Without a font object this gives 0,
// and callers then leave the DC's current font selected.
HFONT fontOf(void* object) {
    const PK_ID font = YiObjectPart(object)->font;
    return reinterpret_cast<HFONT>(font ? YiInqval(font, YA_wsidata, 0) : 0);
}

// The text line's height in the control's font (0 without a text).
int textHeight(void* object, HDC dc) {
    // Only whether the label is empty matters here: an empty text reserves no line in pictureRect
    // or iimagePrefSize.
    if (!iimageLabelOf(object, 0)[0]) return 0;
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    return tm.tmHeight;
}

// Copies a bitmap: its palette when it has one, else the image colours (the control's
// without them), swapped for all but system bitmaps.
void drawBitmap(void* object, HDC dc, int x, int y, int w, int h, HBITMAP bitmap) {
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) return;
    HGDIOBJ was = SelectObject(memory, bitmap);
    // The picture's YA_XColor is used as a palette handle. When it is nonzero, it is selected into
    // the target DC in the foreground, realized, and put back after the copy.
    const auto palette = reinterpret_cast<HPALETTE>(YiImagePictureInqval(object, YA_XColor));
    HPALETTE before = nullptr;
    if (palette) {
        before = SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    } else {
        const YImagePart& p = static_cast<YImageRecord*>(object)->image;
        const YObjectPart* base = YiObjectPart(object);
        const PK_ID fg = p.imagefgc ? p.imagefgc : base->fgc;
        const PK_ID bg = p.imagebgc ? p.imagebgc : base->bgc;
        // For every picture type except YITK_SYSTEM, the foreground and background colours are
        // passed to the DC in swapped order.
        const bool swap = YiImagePictureInqval(object, YA_type) != YITK_SYSTEM;
        YiColorSetDC(reinterpret_cast<uintptr_t>(dc), swap ? bg : fg, swap ? fg : bg, false);
    }
    BitBlt(dc, x, y, w, h, memory, 0, 0, SRCCOPY);
    if (before) SelectPalette(dc, before, FALSE);
    // The memory DC's previous object is restored before DeleteDC, so the picture's bitmap is no
    // longer selected into it.
    SelectObject(memory, was);
    DeleteDC(memory);
}

// The frame around the picture: plain, raised or sunken.
void frame(void* object, HDC dc, RECT r, int mode) {
    // The frame is drawn one pixel outside the picture so that it never covers it.
    InflateRect(&r, 1, 1);
    // Mode 1 is the plain frame drawEntire asks for: a black one-pixel rectangle unless the window
    // data wants a 3D look. Mode 4 draws a sunken edge; 8, and 1 with the 3D look, draw a raised
    // edge.
    if (mode == 1 && !iimageLook3d(object)) {
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return;
    }
    DrawEdge(dc, &r, mode == 4 ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
}

// Where the picture goes in the client rectangle inset by 2.
RECT pictureRect(void* object, HDC dc, RECT r) {
    // YA_Size packs the width into the low 16 bits and the height into the high 16 bits.
    const auto size = static_cast<uint32_t>(YiImagePictureInqval(object, YA_Size));
    const int w = static_cast<int>(size & 0xFFFF), h = static_cast<int>(size >> 16);
    const int x = r.left + (r.right - r.left - w) / 2 + 1;
    // The picture is centred in the height left over by the text line. For example, with an inset
    // rectangle 60 high, a 32-high picture and a 16-high text: y = top + (60 - 32 - 16) / 2 + 1 =
    // top + 7.
    const int y = r.top + (r.bottom - r.top - h - textHeight(object, dc)) / 2 + 1;
    return {x, y, x + w, y + h};
}

void drawEntire(void* object, const DRAWITEMSTRUCT* item) {
    HDC dc = item->hDC;
    HGDIOBJ oldFont = nullptr;
    if (HFONT font = fontOf(object)) oldFont = SelectObject(dc, font);
    RECT r = item->rcItem;
    const YObjectPart* base = YiObjectPart(object);
    const auto brush = reinterpret_cast<HBRUSH>(
        YiColorSetDC(reinterpret_cast<uintptr_t>(dc), 0, base->bgc, false));
    FillRect(dc, &r, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    // The 2-pixel inset leaves room for the focus rectangle, drawn at 1, and for the frame drawn
    // one pixel around the picture.
    InflateRect(&r, -2, -2);
    const RECT pic = pictureRect(object, dc, r);
    // A zero native handle means there is no picture: neither a picture nor a frame is drawn, only
    // the text.
    const auto handle = YiImagePictureInqval(object, YA_wsidata);
    if (handle) {
        if (YiImagePictureInqval(object, YA_type) == YITK_ICON)
            DrawIcon(dc, pic.left, pic.top, reinterpret_cast<HICON>(handle));
        else
            drawBitmap(object, dc, pic.left, pic.top, pic.right - pic.left, pic.bottom - pic.top,
                       reinterpret_cast<HBITMAP>(handle));
        frame(object, dc, pic, 1);
    }
    IimageLabel label = iimageLabelOf(object, '&');
    if (label[0]) {
        // Transparent mode keeps the label from painting a text background over the filled
        // rectangle.
        SetBkMode(dc, TRANSPARENT);
        if (base->fgc)
            YiColorSetDC(reinterpret_cast<uintptr_t>(dc), base->fgc, 0, false);
        else
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        // DT_BOTTOM only takes effect together with DT_SINGLELINE. Without DT_NOPREFIX, the kept
        // '&' underlines the character after it.
        DrawTextA(dc, label.data(), -1, &r, DT_SINGLELINE | DT_BOTTOM | DT_CENTER);
    }
    if (oldFont) SelectObject(dc, oldFont);
}

void focusRect(const DRAWITEMSTRUCT* item) {
    if (!(item->itemState & ODS_FOCUS)) return;
    RECT r = item->rcItem;
    InflateRect(&r, -1, -1);
    DrawFocusRect(item->hDC, &r);
}

int draw(void* object, const DRAWITEMSTRUCT* item) {
    // A full redraw is checked first, and it also draws the focus state.
    if (item->itemAction & ODA_DRAWENTIRE) {
        drawEntire(object, item);
        focusRect(item);
    } else if (item->itemAction & ODA_SELECT) {
        RECT r = item->rcItem;
        InflateRect(&r, -2, -2);
        if (YiImagePictureInqval(object, YA_wsidata))
            frame(object, item->hDC, pictureRect(object, item->hDC, r),
                  item->itemState & ODS_SELECTED ? 4 : 8);
        focusRect(item);
    } else if (item->itemAction & ODA_FOCUS) {
        RECT r = item->rcItem;
        InflateRect(&r, -1, -1);
        // DrawFocusRect works by XOR, so drawing it again on the same rectangle removes it. This
        // is why ODS_FOCUS is not checked here.
        DrawFocusRect(item->hDC, &r);
    }
    return 1;
}

int iimageNotify(YiTask* task) {
    if (task->message == WM_DRAWITEM) {
        draw(task->object, reinterpret_cast<const DRAWITEMSTRUCT*>(task->lParam));
        task->result = TRUE;
        return 1;
    }
    // Every WM_COMMAND is consumed with result 0, including notification codes other than a click
    // or a double click.
    if (task->message != WM_COMMAND) return YiImageHandler(task);
    const unsigned code = HIWORD(task->wParam);
    if (code == BN_CLICKED)
        YiQueueEvent(YEB_SELECT, task->object);
    else if (code == BN_DOUBLECLICKED)
        YiQueueEvent(YEB_DBSELECT, task->object);
    task->result = 0;
    return 1;
}

int iimageCreate(YiTask* task) {
    // The title buffer lives only in this frame. Its pointer is therefore cleared from the create
    // block as soon as YiImageHandler returns.
    const IimageLabel title = iimageLabelOf(task->object, '&');
    task->create.block.className = "button";
    task->create.block.title = title.data();
    // With BS_OWNERDRAW, the button asks for WM_DRAWITEM, which iimageNotify passes to draw.
    task->create.block.style |= BS_OWNERDRAW;
    const int result = YiImageHandler(task);
    task->create.block.title = nullptr;
    return result;
}

int iimageSetval(YiTask* task) {
    int done = 0;
    // Only waiting text and active updates are handled here; the rest are left to YiImageHandler.
    // The number handled here is added to that handler's count.
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status != YUPD_WAITING) continue;
        if (u.attribute == YA_text) {
            if (HWND w = iimageWindowOf(task->object)) {
                SetWindowTextA(w, iimageLabelOf(task->object, '&').data());
                InvalidateRect(w, nullptr, TRUE);
            }
            // A text update succeeds even with no window yet. It always raises YISF_SIZE, since
            // the text extent feeds iimagePrefSize.
            task->flags |= YISF_SIZE;
            u.status = YUPD_DONE;
        } else if (u.attribute == YA_active) {
            // This control cannot show YA_active, so the update is marked failed but still
            // counted.
            u.status = YUPD_FAILED;
        } else {
            continue;
        }
        ++done;
    }
    return done + YiImageHandler(task);
}

// The text's extent in the control's font.
intptr_t iimagePrefSize(void* object) {
    HWND w = iimageWindowOf(object);
    // With no window, GetDC(NULL) gives the screen DC, so the size can be measured before the
    // control exists.
    HDC dc = GetDC(w);
    SIZE extent{0, 0};
    if (dc) {
        HGDIOBJ was = nullptr;
        if (HFONT font = fontOf(object)) was = SelectObject(dc, font);
        const IimageLabel label = iimageLabelOf(object, 0);
        if (label[0]) {
            GetTextExtentPoint32A(dc, label.data(), static_cast<int>(strlen(label.data())),
                                  &extent);
            extent.cy = textHeight(object, dc);
        }
        if (was) SelectObject(dc, was);
        ReleaseDC(w, dc);
    }
    // The extent stays 0 by 0 without a DC or a text, leaving the picture's packed size alone to
    // decide.
    return YiImagePrefSize(extent.cx, extent.cy, YiImagePictureInqval(object, YA_Size));
}
} // namespace

// Only create, setval and notify get native handling; every other task code goes to the portable
// handler.
int YiImageNativeHandler(YiTask* task) {
    switch (task->code) {
    case YIT_CREATE: return iimageCreate(task);
    case YIT_SETVAL: return iimageSetval(task);
    case YIT_NOTIFY: return iimageNotify(task);
    default: return YiImageHandler(task);
    }
}

intptr_t YiImageNativeInqval(void* object, uint32_t attribute, intptr_t arg) {
    if (attribute == YA_PrefSize) return iimagePrefSize(object);
    return YiImageInqval(object, attribute, arg);
}
