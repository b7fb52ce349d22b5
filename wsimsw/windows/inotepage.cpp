// The Win32 half of `notepage`: a group box's frame placed into its notebook's display area,
// owning one tab of the notebook's tab control (text, the page's ID as lParam, the picture's
// image), and remembering the child that gets the focus when the page is shown.
#include <windows.h>

#include <commctrl.h>

#include <iterator>

#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/windows/notebook.h"
#include "rule/event/evqueue.h"
#include "wsi/core/ientries.h"
#include "wsi/core/inative.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/ireplay.h"
#include "wsi/core/itext.h"
#include "wsi/iwindata.h"
#include "wsi/resources/iimglist.h"
#include "wsi/visual/iobject.h"
#include "wsimsw/windows/inodebox.h"
#include "wsimsw/windows/inotebook.h"

namespace {

LRESULT inotepageSend(HWND w, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return w ? SendMessageA(w, message, wParam, lParam) : 0;
}

PK_ID inotepageIdOf(void* object) {
    return YHeader(object)->id;
}

PK_ID bookOf(void* page) {
    return YiObjectPart(page)->parent;
}

HWND tabOf(void* page) {
    YObjectLockGuard lock = YObjectLockGuard::ifLive(bookOf(page));
    return lock && YClassDerives(YHeader(lock.object())->cls, &YNotebookClassRec)
               ? YiNotebookWindow(lock.object())
               : nullptr;
}

// The tab of a page: found by its position, checked by its lParam, else searched.
int tabIndexOf(void* page) {
    HWND tab = tabOf(page);
    const int count = static_cast<int>(inotepageSend(tab, TCM_GETITEMCOUNT));
    const auto at = static_cast<int>(YiInqval(bookOf(page), YA_ChildIndex, inotepageIdOf(page)));
    for (int k = -1; k < count; ++k) {
        const int index = k < 0 ? at : k;
        TCITEMA item{};
        item.mask = TCIF_PARAM;
        if (inotepageSend(tab, TCM_GETITEMA, static_cast<WPARAM>(index),
                          reinterpret_cast<LPARAM>(&item)) &&
            static_cast<PK_ID>(item.lParam) == inotepageIdOf(page))
            return index;
    }
    return -1;
}

// The tab as the page describes it: text (with its mnemonic), lParam and, with a picture,
// its image. Answers false when the picture overflowed the image cache (it was grown and
// emptied: every tab's image must be set again).
bool describe(void* page, TCITEMA* item, char (&text)[YI_TAB_TEXT]) {
    const YNotepagePart& p = *YNotepagePartOf(page);
    YiTextShown(p.title, text, sizeof text, '&');
    item->mask = TCIF_TEXT | TCIF_PARAM;
    item->pszText = text;
    item->lParam = static_cast<LPARAM>(inotepageIdOf(page));
    item->iImage = -1;
    if (!p.picture) return true;
    YObjectLockGuard book = YObjectLockGuard::ifLive(bookOf(page));
    YiImageList* images = book ? YiNotebookImages(book.object()) : nullptr;
    const int index = images ? YiImageListIndex(images, p.picture) : 0;
    if (index < 0) return false;
    item->mask |= TCIF_IMAGE;
    item->iImage = index;
    return true;
}

bool isActive(void* page) {
    return YNotepageIsActive(page);
}

// The notebook's tabs all take their images again (after the cache was grown).
void retakeImages(void* page) {
    YObjectLockGuard book = YObjectLockGuard::ifLive(bookOf(page));
    if (!book) return;
    HWND tab = YiNotebookWindow(book.object());
    if (YiImageList* images = YiNotebookImages(book.object()))
        inotepageSend(tab, TCM_SETIMAGELIST, 0, static_cast<LPARAM>(images->native));
    const YIdVector& kids = static_cast<YAggregObject*>(book.object())->aggreg.children;
    for (unsigned k = 0; k < kids.count; ++k) {
        YObjectLockGuard lock = YObjectLockGuard::ifLive(kids.data[k]);
        if (!lock || !YClassDerives(YHeader(lock.object())->cls, &YNotepageClassRec)) continue;
        const int index = tabIndexOf(lock.object());
        char text[YI_TAB_TEXT];
        TCITEMA item{};
        if (index >= 0 && describe(lock.object(), &item, text))
            inotepageSend(tab, TCM_SETITEMA, static_cast<WPARAM>(index),
                          reinterpret_cast<LPARAM>(&item));
    }
}

void withBook(void* page, void (*step)(void* book)) {
    YObjectLockGuard book = YObjectLockGuard::ifLive(bookOf(page));
    if (book && YClassDerives(YHeader(book.object())->cls, &YNotebookClassRec)) step(book.object());
}

void resizeTabs(void* page) {
    withBook(page, YiNotebookResize);
}

// The page's tab becomes current and the page is shown.
void showOwnTab(void* page, bool focus, bool user) {
    const int index = tabIndexOf(page);
    if (index < 0) return;
    inotepageSend(tabOf(page), TCM_SETCURSEL, static_cast<WPARAM>(index));
    YObjectLockGuard book = YObjectLockGuard::ifLive(bookOf(page));
    if (book) YiNotebookShowPage(book.object(), focus, user);
}

int inotepageCreate(YiTask* task) {
    void* page = task->object;
    HWND tab = tabOf(page);
    if (!tab) return 0;
    task->flags |= YICF_HIDDEN; // shown by its notebook when its tab is current
    if (!YiGroupboxHandler(task)) return 0;
    char text[YI_TAB_TEXT];
    TCITEMA item{};
    if (!describe(page, &item, text)) {
        retakeImages(page);
        describe(page, &item, text);
    }
    const auto at = static_cast<WPARAM>(YiInqval(bookOf(page), YA_ChildIndex, inotepageIdOf(page)));
    if (inotepageSend(tab, TCM_INSERTITEMA, at, reinterpret_cast<LPARAM>(&item)) < 0) {
        YiTask undo = YiTaskFor(YIT_DESTROY, page, 0);
        YiGroupboxHandler(&undo);
        return 0;
    }
    withBook(page, [](void* book) { YiNotebookFollowActive(book); });
    return 1;
}

int inotepageAttach(YiTask* task) {
    void* page = task->object;
    if (!YiGroupboxHandler(task)) return 0;
    resizeTabs(page);
    if (isActive(page)) showOwnTab(page, false, false);
    return 1;
}

int inotepageDestroy(YiTask* task) {
    void* page = task->object;
    HWND tab = tabOf(page);
    const int index = tabIndexOf(page);
    if (index >= 0) {
        YObjectLockGuard book = YObjectLockGuard::ifLive(bookOf(page));
        auto* data = book ? static_cast<YiNotebookData*>(YWsiPartIfMade(book.object())) : nullptr;
        if (data && data->shownPage == inotepageIdOf(page)) data->shownPage = 0;
        inotepageSend(tab, TCM_DELETEITEM, static_cast<WPARAM>(index));
        const int count = static_cast<int>(inotepageSend(tab, TCM_GETITEMCOUNT));
        if (inotepageSend(tab, TCM_GETCURSEL) < 0 && count > 0) {
            inotepageSend(tab, TCM_SETCURSEL, static_cast<WPARAM>(index < count ? index : 0));
            if (book) YiNotebookShowPage(book.object(), false, false, inotepageIdOf(page));
        }
        if (isActive(page)) YiQueueEvent(YEB_DEACTIVATE, page);
        resizeTabs(page);
    }
    return YiGroupboxHandler(task);
}

// A rule's or a host's change of `.active`: an active page's tab becomes current and the
// page is shown. The shown page deactivated while no other page is active stays active: its
// notebook has nothing else to show.
void followActive(void* page) {
    if (isActive(page)) {
        showOwnTab(page, false, false);
        return;
    }
    const int index = tabIndexOf(page);
    if (index >= 0 && inotepageSend(tabOf(page), TCM_GETCURSEL) == index)
        withBook(page, [](void* book) { YiNotebookShowPage(book, false, false); });
}

// `.active` is claimed before the group box, which refuses it, and carried out after it.
int inotepageSetval(YiTask* task) {
    void* page = task->object;
    int marked = 0;
    bool active = false;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status || u.attribute != YA_active) continue;
        u.status = YUPD_DONE;
        active = true;
        ++marked;
    }
    marked += YiGroupboxHandler(task);
    if (task->flags & YISF_RECREATE) return marked;
    if (active) followActive(page);
    bool retab = false;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status) continue;
        switch (u.attribute) {
        case YA_title:
        case YA_picture:
            retab = true;
            u.status = YUPD_DONE;
            break;
        case YA_text:
        case YA_tabtype: u.status = YUPD_FAILED; break;
        default: continue;
        }
        ++marked;
    }
    if (!retab) return marked;
    const int index = tabIndexOf(page);
    char text[YI_TAB_TEXT];
    TCITEMA item{};
    if (!describe(page, &item, text)) {
        retakeImages(page);
    } else if (index >= 0) {
        inotepageSend(tabOf(page), TCM_SETITEMA, static_cast<WPARAM>(index),
                      reinterpret_cast<LPARAM>(&item));
    }
    resizeTabs(page);
    return marked;
}

// The page keeps filling its notebook's display area.
int placed(YiTask* task) {
    const int result = YiGroupboxHandler(task);
    YObjectLockGuard book = YObjectLockGuard::ifLive(bookOf(task->object));
    if (book && YiNotebookWindow(task->object) && isActive(task->object))
        YiNotebookShowPage(book.object(), false, false);
    return result;
}

// A command for the page (its mnemonic): its tab becomes current with the focus.
int inotepageNotify(YiTask* task) {
    if (task->message != WM_COMMAND || task->lParam) return YiGroupboxHandler(task);
    showOwnTab(task->object, true, true);
    task->result = 0;
    return 1;
}

// A replayed activate changes the page as the recorded click did, without moving the focus:
// the page it leaves is deactivated and told so then, so that page's own recorded deactivate
// is left.
int inotepageReplay(YiTask* task) {
    const YParseEventRecord* record = task->record;
    if (!record) return YiGroupboxHandler(task);
    if (record->events & YEB_ACTIVATE) {
        showOwnTab(task->object, false, true);
        return 1;
    }
    if (record->events == YEB_DEACTIVATE) return 1;
    return YiGroupboxHandler(task);
}
} // namespace

YiNotepageData* YiNotepageDataOf(void* object) {
    if (!object || !YClassDerives(YHeader(object)->cls, &YNotepageClassRec)) return nullptr;
    return static_cast<YiNotepageData*>(YWsiPart(object));
}

int YiNotepageHandler(YiTask* task) {
    switch (task->code) {
    case YIT_CREATE: return inotepageCreate(task);
    case YIT_ATTACH: return inotepageAttach(task);
    case YIT_DESTROY: return inotepageDestroy(task);
    case YIT_SETVAL: return inotepageSetval(task);
    case YIT_GEOMETRY:
    case YIT_MOVED: return placed(task);
    case YIT_NOTIFY: return inotepageNotify(task);
    case YIT_REPLAY: return inotepageReplay(task);
    default: return YiGroupboxHandler(task);
    }
}

intptr_t YiNotepageInqval(void* object, uint32_t attribute, intptr_t arg) {
    YiNotepageData* data = YiNotepageDataOf(object);
    const YNotepagePart& p = *YNotepagePartOf(object);
    switch (attribute) {
    case YA_title: return p.title;
    case YA_picture: return p.picture;
    case YA_focus:
        if (data) data->focusChild = static_cast<PK_ID>(arg);
        return isActive(object) ? YiInqval(bookOf(object), attribute, arg) : 0;
    case YA_focusitem: return data ? data->focusChild : 0;
    case YA_ChildDeleted:
        if (data && data->focusChild == static_cast<PK_ID>(arg)) data->focusChild = 0;
        return YiGroupboxInqval(object, attribute, arg);
    default: return YiGroupboxInqval(object, attribute, arg);
    }
}

void YiNotebookClassSlots() {
    static const YiClassSlots kSlots[] = {
        {&YNotebookClassRec, YiNotebookHandler, YiNotebookFilter, YiNotebookInqval},
        {&YNotepageClassRec, YiNotepageHandler, nullptr, YiNotepageInqval},
    };
    YiClassSlotsPut(kSlots, static_cast<unsigned>(std::size(kSlots)));
}
