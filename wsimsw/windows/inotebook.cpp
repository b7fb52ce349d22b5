// The Win32 half of `notebook`: the system's tab control, whose tabs are the notebook's note
// pages (each tab's lParam is its page's object ID). The tabs are sized from the pages'
// titles and pictures (wsi/windows/inotebook.h), the page of the current tab is placed into
// the display area and shown, and a tab change by click or by Ctrl+Tab reaches the rules as
// deactivate on the old page and select|activate on the new one.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/windows/notebook.h"
#include "wsi/core/ientries.h"
#include "wsi/core/inative.h"
#include "wsi/core/inavi.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/itext.h"
#include "wsi/iwindata.h"
#include "wsi/resources/ifont.h"
#include "wsi/resources/iimglist.h"
#include "wsi/visual/iaggreg.h"
#include "wsi/visual/iobject.h"
#include "wsi/visual/iplain.h"
#include "wsi/windows/inotebook.h"
#include "wsimsw/visual/iaggreg.h"
#include "wsimsw/windows/inotebook.h"

namespace {

// The notebook being attached: its applying `.PrefSize` queries answer 0 meanwhile.
void* attaching = nullptr;

HWND inotebookHwnd(uintptr_t window) {
    return reinterpret_cast<HWND>(window);
}

YiNotebookData* inotebookDataOf(void* book) {
    return static_cast<YiNotebookData*>(YWsiPart(book));
}

LRESULT inotebookSend(HWND w, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return w ? SendMessageA(w, message, wParam, lParam) : 0;
}

bool isPage(void* object) {
    return object && YClassDerives(YHeader(object)->cls, &YNotepageClassRec);
}

// The page a tab stands for: its lParam, when that names a live page of this notebook.
PK_ID pageAt(void* book, int index) {
    TCITEMA item{};
    item.mask = TCIF_PARAM;
    if (index < 0 || !inotebookSend(YiNotebookWindow(book), TCM_GETITEMA,
                                    static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)))
        return 0;
    const auto id = static_cast<PK_ID>(item.lParam);
    YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
    if (!isPage(lock.object()) || YiObjectPart(lock.object())->parent != YHeader(book)->id)
        return 0;
    return id;
}

// The display area in the tab control's client coordinates.
RECT displayArea(HWND tab) {
    RECT r{};
    GetClientRect(tab, &r);
    inotebookSend(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    return r;
}

// The page's window fills the display area (and is shown when asked).
void placePage(HWND tab, void* page, bool show) {
    HWND w = YiNotebookWindow(page);
    if (!tab || !w) return;
    const RECT r = displayArea(tab);
    ++YiSelfChange;
    SetWindowPos(w, HWND_TOP, r.left, r.top, std::max<LONG>(r.right - r.left, 0),
                 std::max<LONG>(r.bottom - r.top, 0), SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : 0));
    --YiSelfChange;
}

void hidePage(void* page) {
    HWND w = YiNotebookWindow(page);
    if (!w) return;
    ++YiSelfChange;
    ShowWindow(w, SW_HIDE);
    --YiSelfChange;
}

// The focus goes into a page just shown: its remembered child, else its first focusable one,
// when the page's `.focus` query takes it.
void focusInto(void* page) {
    const YiNotepageData* data = YiNotepageDataOf(page);
    PK_ID target = data ? data->focusChild : 0;
    if (!target) target = YiNaviGroupEdge(YiNaviObjects(), YHeader(page)->id, YINE_FOCUSABLE);
    if (!target || !YiInqvalOf(page, YA_focus, static_cast<intptr_t>(target))) return;
    YObjectLockGuard lock = YObjectLockGuard::ifLive(target);
    const YiWindowData* kid = lock ? YiWindowDataOf(lock.object()) : nullptr;
    if (kid && kid->window) SetFocus(inotebookHwnd(kid->window));
}

// --- the tab style and size ---------------------------------------------------------------

YiTabLook lookOf(void* book) {
    const YNotebookPart& p = *YNotebookPartOf(book);
    return YiTabLook{(p.flags & YNB_MULTILINE_VALUE) != 0, p.tabAlignment,
                     p.majorTabWidth != 0 || p.majorTabHeight != 0, p.tabshape == YEN_shape_square};
}

// The title of a page as its tab shows it, measured in the notebook's font.
YiTabTitle measureTitle(void* book, void* page) {
    const YNotepagePart& p = *YNotepagePartOf(page);
    char text[YI_TAB_TEXT];
    const size_t length = YiTextShown(p.title, text, sizeof text);
    const PK_ID font = YiObjectPart(book)->font;
    const auto handle = static_cast<uintptr_t>(font ? YiInqval(font, YA_wsidata, 0)
                                                    : YiSysFontMetric(YA_wsidata, 0));
    const auto extent = YiFontTextExtent(handle, std::string_view(text, length));
    return YiTabTitle{static_cast<int>(extent & 0xFFFF), static_cast<int>(extent >> 16), length > 0,
                      p.picture != 0};
}

YiTabSize tabSize(void* book) {
    const YNotebookPart& p = *YNotebookPartOf(book);
    std::vector<YiTabTitle> titles;
    const YIdVector& kids = static_cast<YAggregObject*>(book)->aggreg.children;
    const bool fixed = p.majorTabWidth || p.majorTabHeight; // no title is measured then
    for (unsigned k = 0; !fixed && k < kids.count; ++k) {
        YObjectLockGuard lock = YObjectLockGuard::ifLive(kids.data[k]);
        if (isPage(lock.object())) titles.push_back(measureTitle(book, lock.object()));
    }
    const auto raster = static_cast<uint32_t>(YiInqvalOf(book, YA_Raster, 0));
    const auto image =
        static_cast<uint32_t>(YiImageListQuery(YA_PrefSize, inotebookDataOf(book)->images));
    const auto border = static_cast<uint32_t>(YiInqvalOf(book, YA_borderwidth, 0));
    const YiTabSizing sizing{p.majorTabWidth,
                             p.majorTabHeight,
                             static_cast<int>(raster & 0xFFFF),
                             static_cast<int>(raster >> 16),
                             static_cast<int>(image & 0xFFFF),
                             static_cast<int>(image >> 16),
                             static_cast<int>(YiSysFontMetric(YA_Size, 1) & 0xFFFF),
                             static_cast<int>(border >> 16),
                             lookOf(book).square};
    return YiNotebookTabSize(sizing, titles);
}

// `.PrefSize`: the tab size; applied (and the current page placed again) when asked, unless
// the notebook is hidden or being attached. Hidden is the notebook's own state, not its
// window's: at the attach its dialog's window is not on screen yet, and the first tabs are
// sized there as after any later change.
intptr_t inotebookPrefSize(void* book, intptr_t arg) {
    HWND tab = YiNotebookWindow(book);
    const bool apply = (static_cast<uint32_t>(arg) >> 16) != 0;
    const bool hidden = !(YiObjectPart(book)->flags & YOB_REAL_VISIBLE);
    if (apply && (book == attaching || !tab || hidden)) return 0;
    const YiTabSize size = tabSize(book);
    if (!apply) return YiPackSize(size.width, size.height);
    inotebookSend(tab, TCM_SETITEMSIZE, 0, MAKELPARAM(size.width, size.height));
    YiNotebookShowPage(book, false, false);
    return YiPackSize(size.width, size.height);
}

void resize(void* book) {
    inotebookPrefSize(book, 0x10000);
}

// The changed attributes' bits of the style; without a re-size the tabs are repainted.
void restyle(void* book, uint32_t changed, bool resizeToo) {
    HWND tab = YiNotebookWindow(book);
    if (!tab) return;
    const auto was = static_cast<uint32_t>(GetWindowLongA(tab, GWL_STYLE));
    const uint32_t now = YiNotebookTabStyle(was, lookOf(book), changed);
    if (now != was) SetWindowLongA(tab, GWL_STYLE, static_cast<LONG>(now));
    if (resizeToo)
        resize(book);
    else
        InvalidateRect(tab, nullptr, TRUE);
}

// --- requests -----------------------------------------------------------------------------

int inotebookCreate(YiTask* task) {
    void* book = task->object;
    task->create.block.className = WC_TABCONTROLA;
    // Pages are the tab control's children: its painting leaves them alone.
    task->create.block.style |= WS_VISIBLE | WS_BORDER | WS_CLIPCHILDREN;
    task->create.block.style = YiNotebookTabStyle(task->create.block.style, lookOf(book), YITL_ALL);
    if (!YiAggregHandler(task)) return 0;
    YiNotebookData* data = inotebookDataOf(book);
    const YNotebookPart& p = *YNotebookPartOf(book);
    const unsigned pages = static_cast<YAggregObject*>(book)->aggreg.children.count;
    YiImageList* list = YiImageListCreate(p.picWidth, p.picHeight, nullptr);
    while (list && list->capacity <= pages)
        if (!YiImageListCreate(p.picWidth, p.picHeight, list)) break;
    data->images = list;
    data->shownPage = 0;
    HWND tab = inotebookHwnd(task->create.window);
    if (list) inotebookSend(tab, TCM_SETIMAGELIST, 0, static_cast<LPARAM>(list->native));
    inotebookSend(tab, TCM_SETPADDING, 0, MAKELPARAM(4, 3));
    return 1;
}

int inotebookAttach(YiTask* task) {
    void* book = task->object;
    void* outer = attaching;
    attaching = book;
    const int result = YiAggregHandler(task);
    attaching = outer;
    if (!result) return 0;
    HWND tab = YiNotebookWindow(book);
    if (!(task->flags & YICF_HIDDEN)) {
        ++YiSelfChange;
        ShowWindow(tab, SW_SHOWNA);
        --YiSelfChange;
    }
    resize(book);
    return 1;
}

int inotebookDestroy(YiTask* task) {
    YiNotebookData* data = inotebookDataOf(task->object);
    inotebookSend(YiNotebookWindow(task->object), TCM_DELETEALLITEMS);
    data->shownPage = 0;
    const int result = YiAggregHandler(task);
    YiImageListFree(data->images);
    data->images = nullptr;
    return result;
}

// What an update asks of the tab control: the attributes whose style bits are replaced, a
// re-size of the tabs, the current page placed again; or that it cannot be shown.
struct Effect {
    uint32_t restyle = 0;
    bool resize = false, place = false, fail = false, own = false;
};

Effect effectOf(void* book, uint32_t attribute) {
    switch (attribute) {
    case YA_active:
    case YA_alignment:
    case YA_direction:
    case YA_backpage:
    case YA_binding:
    case YA_minortabheight:
    case YA_minortabwidth: return {0, false, false, true, true};
    case YA_multiline: return {YITL_MULTILINE, false, true, false, true};
    case YA_majortabheight:
    case YA_majortabwidth:
    case YA_tabalignment: return {YITL_ALIGNMENT, true, false, false, true};
    case YA_tabshape: return {YITL_SHAPE, true, false, false, true};
    case YA_sizeraster: return {0, true, false, false, true};
    case YA_font: return {0, !lookOf(book).fixedSize, false, false, false}; // the parent's
    default: return {};
    }
}

int inotebookSetval(YiTask* task) {
    void* book = task->object;
    int marked = 0;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status) continue;
        if (u.attribute == YA_borderwidth) {
            u.status = YUPD_FAILED;
            ++marked;
        } else if (u.attribute == YA_picheight || u.attribute == YA_picwidth) {
            task->flags |= YISF_RECREATE;
        }
    }
    marked += YiAggregHandler(task);
    if (task->flags & YISF_RECREATE) return marked;
    Effect all;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        const Effect e = effectOf(book, u.attribute);
        all.restyle |= e.restyle;
        all.resize = all.resize || e.resize;
        all.place = all.place || e.place;
        if (u.status || !e.own) continue;
        u.status = e.fail ? YUPD_FAILED : YUPD_DONE;
        ++marked;
    }
    if (all.restyle) restyle(book, all.restyle, all.resize);
    if (all.resize && !all.restyle) resize(book);
    if (all.place && !all.resize) YiNotebookShowPage(book, false, false);
    return marked;
}

int inotebookGeometry(YiTask* task) {
    const YiPlainData* plain = YiPlainDataOf(task->object);
    const int16_t width = plain->width, height = plain->height;
    const int result = YiAggregHandler(task);
    if (result && (plain->width != width || plain->height != height || (task->flags & YISF_SIZE)))
        YiNotebookShowPage(task->object, false, false);
    return result;
}

int inotebookNotify(YiTask* task) {
    if (task->message != WM_NOTIFY || !task->lParam) return YiAggregHandler(task);
    const auto* h = reinterpret_cast<const NMHDR*>(task->lParam);
    if (h->code == static_cast<UINT>(TCN_SELCHANGE)) YiNotebookShowPage(task->object, true, true);
    task->result = 0;
    return 1;
}

// Ctrl+Tab and Ctrl+Shift+Tab move one tab on (none past either end) and show its page.
void stepTab(void* book, bool forward) {
    HWND tab = YiNotebookWindow(book);
    const int current = static_cast<int>(inotebookSend(tab, TCM_GETCURSEL));
    const int count = static_cast<int>(inotebookSend(tab, TCM_GETITEMCOUNT));
    const int next = YiNotebookStepTab(current, count, forward);
    if (next < 0) return;
    inotebookSend(tab, TCM_SETCURSEL, static_cast<WPARAM>(next));
    YiNotebookShowPage(book, true, true);
}

// The number of realized pages before a page: its tab's position.
intptr_t childIndex(void* book, PK_ID page) {
    const YIdVector& kids = static_cast<YAggregObject*>(book)->aggreg.children;
    int index = 0;
    for (unsigned k = 0; k < kids.count && kids.data[k] != page; ++k) {
        YObjectLockGuard lock = YObjectLockGuard::ifLive(kids.data[k]);
        const YiWindowData* data = isPage(lock.object()) ? YiWindowDataOf(lock.object()) : nullptr;
        if (data && data->window) ++index;
    }
    return index;
}

// Whether a page of the notebook is active (with a tab or not yet), but for one leaving it.
bool anyPageActive(void* book, PK_ID leaving) {
    const YIdVector& kids = static_cast<YAggregObject*>(book)->aggreg.children;
    for (unsigned k = 0; k < kids.count; ++k) {
        if (kids.data[k] == leaving) continue;
        YObjectLockGuard lock = YObjectLockGuard::ifLive(kids.data[k]);
        if (isPage(lock.object()) && YNotepageIsActive(lock.object())) return true;
    }
    return false;
}

} // namespace

HWND YiNotebookWindow(void* object) {
    const YiWindowData* data = object ? YiWindowDataOf(object) : nullptr;
    return data ? inotebookHwnd(data->window) : nullptr;
}

YiImageList* YiNotebookImages(void* book) {
    return inotebookDataOf(book)->images;
}

void YiNotebookResize(void* book) {
    resize(book);
}

int YiNotebookFollowActive(void* book) {
    HWND tab = YiNotebookWindow(book);
    const int count = static_cast<int>(inotebookSend(tab, TCM_GETITEMCOUNT));
    for (int k = 0; k < count; ++k) {
        YObjectLockGuard lock = YObjectLockGuard::ifLive(pageAt(book, k));
        if (!lock || !YNotepageIsActive(lock.object())) continue;
        if (inotebookSend(tab, TCM_GETCURSEL) != k)
            inotebookSend(tab, TCM_SETCURSEL, static_cast<WPARAM>(k));
        return k;
    }
    return -1;
}

void YiNotebookShowPage(void* book, bool focus, bool user, PK_ID leaving) {
    HWND tab = YiNotebookWindow(book);
    YiNotebookData* data = inotebookDataOf(book);
    if (!user) YiNotebookFollowActive(book); // a rule's change: the tab follows the page
    const bool anyActive = user || anyPageActive(book, leaving);
    const PK_ID id = pageAt(book, static_cast<int>(inotebookSend(tab, TCM_GETCURSEL)));
    YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
    void* page = lock.object();
    if (!page) return;
    placePage(tab, page, true);
    const PK_ID old = data->shownPage;
    data->shownPage = id;
    bool moveFocus = focus;
    if (old && old != id) {
        YObjectLockGuard was = YObjectLockGuard::ifLive(old);
        if (isPage(was.object())) {
            hidePage(was.object());
            const YiNotepageData* pd = YiNotepageDataOf(was.object());
            const PK_ID focused = YiNative().focusObject(reinterpret_cast<uintptr_t>(tab));
            if (pd && pd->focusChild && pd->focusChild == focused) moveFocus = true;
            if (user) YNotepageSetActive(was.object(), false, true);
        }
    }
    // A rule's change has made its page active already; a notebook left without an active
    // page (its active page deleted) takes the shown one.
    if (user || !anyActive) YNotepageSetActive(page, true, user);
    if (user) YiQueueEvent(YEB_SELECT | YEB_ACTIVATE, page);
    if (moveFocus && GetFocus() != tab) focusInto(page);
}

int YiNotebookHandler(YiTask* task) {
    switch (task->code) {
    case YIT_CREATE: return inotebookCreate(task);
    case YIT_ATTACH: return inotebookAttach(task);
    case YIT_DESTROY: return inotebookDestroy(task);
    case YIT_SETVAL: return inotebookSetval(task);
    case YIT_GEOMETRY: return inotebookGeometry(task);
    case YIT_NOTIFY: return inotebookNotify(task);
    default: return YiAggregHandler(task);
    }
}

intptr_t YiNotebookFilter(void* object, YiFilterArgs* args) {
    const YiMsg* m = args->msg;
    if (m->message == WM_KEYDOWN && m->wParam == VK_TAB) {
        const uint8_t mods = YiNative().keyModifiers();
        if ((mods & 0x02) && !(mods & 0x01)) {
            stepTab(object, !(mods & 0x04));
            return 0;
        }
    }
    return YiAggregFilter(object, args);
}

intptr_t YiNotebookInqval(void* object, uint32_t attribute, intptr_t arg) {
    HWND tab = YiNotebookWindow(object);
    switch (attribute) {
    case YA_borderwidth: return 1;
    case YA_Size: {
        const auto size = static_cast<uint32_t>(YiAggregInqval(object, attribute, arg));
        if (!tab) return static_cast<intptr_t>(size);
        RECT r{0, 0, static_cast<LONG>(size & 0xFFFF), static_cast<LONG>(size >> 16)};
        inotebookSend(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
        return YiPackSize(std::max<LONG>(r.right - r.left, 0), std::max<LONG>(r.bottom - r.top, 0));
    }
    case YA_ChildIndex: return childIndex(object, static_cast<PK_ID>(arg));
    case YA_CalcOrigin: {
        if (!tab) return 0;
        const RECT r = displayArea(tab);
        return YiPackSize(-r.left, -r.top);
    }
    case YA_PrefSize: return inotebookPrefSize(object, arg);
    default: return YiAggregInqval(object, attribute, arg);
    }
}
