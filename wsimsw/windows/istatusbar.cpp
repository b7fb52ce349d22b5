// The status bar's window: a "msctls_statusbar32" control inside its window's frame. Its
// parts are its visible panes (static texts without windows of their own); the help text of
// the object under the pointer is shown in the help part (`.helppos`). The window leaves room
// for the bar's height when it sizes its client area.
#include "wsimsw/windows/istatusbar.h"

#include <windows.h>

#include <commctrl.h>

#include <unordered_map>
#include <vector>

#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/aggreg.h"
#include "object/visual/objbase.h"
#include "object/windows/statusbar.h"
#include "wsi/core/ientries.h"
#include "wsi/core/ipump.h"
#include "wsi/core/itext.h"
#include "wsi/iwindata.h"
#include "wsi/resources/ifont.h"
#include "wsi/visual/iaggreg.h"
#include "wsi/visual/iplain.h"
#include "wsi/windows/istatusbar.h"

namespace {
// The window's text buffer size; texts are cut to fit.
constexpr size_t kIstatusbarTextSize = 512;

// The help text each bar shows at the moment (bars without one have no entry).
std::unordered_map<PK_ID, PK_ID> helpTexts;

HWND istatusbarHwnd(uintptr_t window) {
    return reinterpret_cast<HWND>(window);
}

PK_ID istatusbarIdOf(void* object) {
    return YHeader(object)->id;
}

HWND barWindow(void* object) {
    const YiWindowData* data = YiWindowDataOf(object);
    return data ? istatusbarHwnd(data->window) : nullptr;
}

const YStatusbarPart& barPart(void* object) {
    return static_cast<YStatusbarRecord*>(object)->statusbar;
}

// A text object converted to the window code page, cut to the buffer and terminated.
void istatusbarConvertText(PK_ID text, char (&out)[kIstatusbarTextSize]) {
    YiTextShown(text, out, kIstatusbarTextSize);
}

// The text a pane shows.
void paneText(PK_ID pane, char (&out)[kIstatusbarTextSize]) {
    YValue value;
    out[0] = '\0';
    if (YObjectGetValue(pane, YA_text, nullptr, nullptr, &value, 0) && value.v.id)
        istatusbarConvertText(value.v.id, out);
}

// The width of a pane's part: its size, else its preferred size, else its `.width`.
int paneWidth(PK_ID pane) {
    if (int w = LOWORD(YiInqval(pane, YA_Size, 0))) return w;
    if (int w = LOWORD(YiInqval(pane, YA_PrefSize, 0))) return w;
    YValue value;
    return YObjectGetValue(pane, YA_width, nullptr, nullptr, &value, 0) ? value.v.i : 0;
}

// The visible panes of a bar, in the order of its children.
std::vector<PK_ID> visiblePanes(void* object) {
    std::vector<PK_ID> panes;
    const YIdVector& children = static_cast<YAggregObject*>(object)->aggreg.children;
    for (uint16_t k = 0; k < children.count; ++k) {
        const PK_ID child = children.data[k];
        if (YObjectIsLive(child) && YClassDerives(YObjectClass(child), &YStatictextClassRec) &&
            YObjectQuery(child, YA_visible, 0))
            panes.push_back(child);
    }
    return panes;
}

// The style a pane's text is set with: raised for a positive depth, flat for 0, else sunken.
WPARAM paneStyle(PK_ID pane) {
    YValue value;
    if (!YObjectGetValue(pane, YA_depth, nullptr, nullptr, &value, 0)) return 0;
    return value.v.i > 0 ? SBT_POPOUT : value.v.i == 0 ? SBT_NOBORDERS : 0;
}

// The frame window of the bar's parent window.
uintptr_t parentFrame(void* object) {
    YObjectLockGuard parent = YObjectLockGuard::ifLive(YiObjectPart(object)->parent);
    const YiWindowData* data = parent ? YiWindowDataOf(parent.object()) : nullptr;
    return data ? data->window : 0;
}

// The parent window sizes its client area again, above the bar.
void resizeParent(void* object) {
    HWND frame = istatusbarHwnd(parentFrame(object));
    if (!frame) return;
    RECT r{};
    GetClientRect(frame, &r);
    ++YiSelfChange;
    SendMessageA(frame, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
    --YiSelfChange;
}

int istatusbarCreate(YiTask* task) {
    YiCreateBody& body = task->create;
    body.block.className = STATUSCLASSNAMEA;
    if (const uintptr_t frame = parentFrame(task->object)) body.parent = frame;
    if (!YiAggregHandler(task)) return 0;
    HWND bar = barWindow(task->object);
    if (!bar) return 0;
    SendMessageA(bar, SB_SIMPLE, FALSE, 0);
    YiStatusbarLayout(task->object);
    resizeParent(task->object);
    return 1;
}

int istatusbarSetval(YiTask* task) {
    void* object = task->object;
    HWND bar = barWindow(object);
    int marked = 0;
    for (int k = 0; k < task->count && bar; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status) continue;
        if (u.attribute == YA_helppos) {
            if (barPart(object).helppos < 0) helpTexts.erase(istatusbarIdOf(object));
            YiStatusbarLayout(object);
            u.status = YUPD_DONE;
        } else if (u.attribute == YA_font) {
            YiFontApplyTo(reinterpret_cast<uintptr_t>(bar), YiObjectPart(object)->font);
            SendMessageA(bar, WM_SIZE, 0, 0);
            YiStatusbarLayout(object);
            resizeParent(object);
            u.status = YUPD_DONE;
        } else {
            continue;
        }
        ++marked;
    }
    return marked + YiAggregHandler(task);
}

// `.SetModSimple` and `.statushelp`: a help text shown in the help part, an empty one or
// `.SetModComplex` clears it.
intptr_t showHelp(void* object, uint32_t attribute, PK_ID text) {
    const PK_ID id = istatusbarIdOf(object);
    const int help = barPart(object).helppos;
    char converted[kIstatusbarTextSize];
    istatusbarConvertText(text, converted);
    if (attribute == YA_SetModComplex || !barWindow(object) || !converted[0] || help < 0) {
        if (helpTexts.erase(id)) YiStatusbarLayout(object);
        return 0;
    }
    auto [at, added] = helpTexts.try_emplace(id, text);
    if (added || at->second != text) {
        at->second = text;
        YiStatusbarSetParts(object, help, text);
    }
    return 0;
}

// The height of a bar without window: a character cell of its font and a little more.
intptr_t istatusbarPrefSize(void* object) {
    if (HWND bar = barWindow(object)) {
        RECT r{};
        GetWindowRect(bar, &r);
        return YiPackSize(r.right - r.left, r.bottom - r.top);
    }
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return YiPackSize(tm.tmAveCharWidth, YiStatusbarPrefHeight(tm.tmHeight));
}
} // namespace

void YiStatusbarSetParts(void* object, int help, PK_ID helpText) {
    HWND bar = barWindow(object);
    if (!bar) return;
    if (help < 0) helpText = 0;
    const std::vector<PK_ID> panes = help == 0 ? std::vector<PK_ID>{} : visiblePanes(object);
    std::vector<int> widths;
    for (PK_ID pane : panes) widths.push_back(paneWidth(pane));
    int borders[3] = {};
    SendMessageA(bar, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    const YiStatusbarParts parts =
        YiStatusbarComputeParts(widths, help, {borders[0], borders[1], borders[2]});
    const int reset = -1;
    SendMessageA(bar, SB_SETPARTS, 1, reinterpret_cast<LPARAM>(&reset));
    SendMessageA(bar, SB_SETPARTS, static_cast<WPARAM>(parts.count),
                 reinterpret_cast<LPARAM>(parts.edges.data()));
    char text[kIstatusbarTextSize];
    if (parts.helpPart >= 0) {
        istatusbarConvertText(helpText, text);
        SendMessageA(bar, SB_SETTEXTA, static_cast<WPARAM>(parts.helpPart) | SBT_NOBORDERS,
                     reinterpret_cast<LPARAM>(text));
    }
    for (int k = 0; k < parts.panes; ++k) {
        const int part = parts.paneParts[static_cast<size_t>(k)];
        if (part < 0) continue; // collapsed, or the help text's
        const PK_ID pane = panes[static_cast<size_t>(k)];
        paneText(pane, text);
        if (!SendMessageA(bar, SB_SETTEXTA, static_cast<WPARAM>(part) | paneStyle(pane),
                          reinterpret_cast<LPARAM>(text))) {
            YObjectLockGuard lock = YObjectLockGuard::ifLive(pane);
            if (lock)
                *static_cast<uint32_t*>(YHeader(lock.object())->wsi) &= ~uint32_t{YWSI_REALIZED};
        }
    }
}

void YiStatusbarLayout(void* object) {
    const auto shown = helpTexts.find(istatusbarIdOf(object));
    const int help = barPart(object).helppos;
    if (shown == helpTexts.end() || help < 0)
        YiStatusbarSetParts(object, -1, 0);
    else
        YiStatusbarSetParts(object, help, shown->second);
}

void YiStatusbarPaneChanged(void* pane) {
    YObjectLockGuard bar = YObjectLockGuard::ifLive(YiObjectPart(pane)->parent);
    if (bar && YClassDerives(YHeader(bar.object())->cls, &YStatusbarClassRec) &&
        (YWsiFlags(bar.object()) & YWSI_REALIZED))
        YiStatusbarLayout(bar.object());
}

int YiStatusbarHandler(YiTask* task) {
    switch (task->code) {
    case YIT_CREATE: return istatusbarCreate(task);
    case YIT_ATTACH:
        if (const PK_ID font = YiObjectPart(task->object)->font)
            YiFontApplyTo(YiWindowDataOf(task->object)->window, font);
        return YiAggregHandler(task);
    case YIT_SETVAL: return istatusbarSetval(task);
    case YIT_GEOMETRY: {
        // The bar docks itself at the bottom of its window whatever it is given.
        const int result = YiAggregHandler(task);
        if (HWND bar = barWindow(task->object)) SendMessageA(bar, WM_SIZE, 0, 0);
        return result;
    }
    case YIT_DESTROY: {
        helpTexts.erase(istatusbarIdOf(task->object));
        const uintptr_t frame = parentFrame(task->object);
        const int result = YiAggregHandler(task);
        if (frame && IsWindow(istatusbarHwnd(frame))) {
            RECT r{};
            GetClientRect(istatusbarHwnd(frame), &r);
            ++YiSelfChange;
            SendMessageA(istatusbarHwnd(frame), WM_SIZE, SIZE_RESTORED,
                         MAKELPARAM(r.right, r.bottom));
            --YiSelfChange;
        }
        return result;
    }
    default: return YiAggregHandler(task);
    }
}

intptr_t YiStatusbarInqval(void* object, uint32_t attribute, intptr_t arg) {
    switch (attribute) {
    case YA_PrefSize: return istatusbarPrefSize(object);
    case YA_SetModSimple:
        return showHelp(object, attribute,
                        arg ? static_cast<PK_ID>(arg) : YiObjectPart(object)->statusHelp);
    case YA_statushelp:
        if (!helpTexts.count(istatusbarIdOf(object))) return 0;
        return showHelp(object, attribute, static_cast<PK_ID>(arg));
    case YA_SetModComplex: return showHelp(object, attribute, 0);
    default: return YiAggregInqval(object, attribute, arg);
    }
}
