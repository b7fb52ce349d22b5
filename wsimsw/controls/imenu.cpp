// Win32 halves of the menu classes. A menubox is a pop-up menu: an entry of its window's menu
// bar, a cascade inside another menubox, or a menu handed in by whoever creates it. Its items
// and separators are entries of its menu. Every entry carries its object's WSI id as its
// identifier, so that commands find their item and changes find their entry. Systems with the
// new shell use the item-information calls; older ones the position-based calls.
#include "wsimsw/controls/imenu.h"

#include <windows.h>

#include "file/error.h"
#include "object/controls/menu.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/windows/window.h"
#include "wsi/controls/imenu.h"
#include "wsi/core/ientries.h"
#include "wsi/core/iinit.h"
#include "wsi/core/ikeys.h"
#include "wsi/core/ipump.h"
#include "wsi/core/iqueue.h"
#include "wsi/core/itext.h"
#include "wsi/core/iwsiid.h"
#include "wsi/iwindata.h"
#include "wsi/visual/iobject.h"
#include "wsi/visual/iplain.h"
#include "wsi/windows/iwindow.h"

namespace {
constexpr const char* kModule = "wsi/imenu";
constexpr size_t kImenuTextSize = YI_MENU_TEXT_MAX;
// Geometry flags after the menu bar changed: the client area is laid out again.
constexpr uint32_t kMenuBarGeometry = 0x280000;

// The layer's own flag bits of a menu entry.
enum : uint32_t {
    kInserted = 0x10000, // the entry stands in its menu
    kEnabled = 0x40000,  // sensitive, in a really sensitive parent
};

// What an update changes of an entry.
enum : uint32_t { kState = 0x1, kType = 0x2 };

HMENU imenuMenu(uintptr_t handle) {
    return reinterpret_cast<HMENU>(handle);
}

PK_ID imenuIdOf(void* object) {
    return YHeader(object)->id;
}

PK_ID imenuParentOf(void* object) {
    return YiObjectPart(object)->parent;
}

bool imenuNewShell() {
    return (YiPlatformFlags() & YI_NEWSHELL) != 0;
}

bool derives(PK_ID id, const YClassRecord& cls) {
    return id && YObjectIsLive(id) && YClassDerives(YObjectClass(id), &cls);
}

bool isMenubox(void* object) {
    return YHeader(object)->cls == &YMenuboxClassRec;
}

YMenuboxPart& imenuBoxPart(void* object) {
    return static_cast<YMenuboxRecord*>(object)->menu;
}

YMenuitemPart& itemPart(void* object) {
    return static_cast<YMenuitemRecord*>(object)->item;
}

YOperablePart& operablePart(void* object) {
    return static_cast<YOperableRecord*>(object)->operable;
}

// The menu an entry sits in: a menubox keeps it beside its own menu, an item or separator has
// no other handle.
uintptr_t& containerOf(void* object) {
    YiWindowData* data = YiWindowDataOf(object);
    return isMenubox(object) ? data->prevProc : data->window;
}

// Own `.sensitive` and the parent's `.real_sensitive`, kept in the instance flags and the
// entry's enabled bit.
bool recomputeEnabled(void* object) {
    const PK_ID parent = imenuParentOf(object);
    uint32_t& flags = YiObjectPart(object)->flags;
    const bool on =
        (flags & YOB_SENSITIVE_VALUE) && (!parent || YObjectQuery(parent, YA_real_sensitive, 0));
    flags = on ? flags | YOB_REAL_SENSITIVE : flags & ~uint32_t{YOB_REAL_SENSITIVE};
    uint32_t& wsi = YiWindowDataOf(object)->flags;
    wsi = on ? wsi | kEnabled : wsi & ~uint32_t{kEnabled};
    return on;
}

bool enabled(void* object) {
    return YiWindowDataOf(object)->flags & kEnabled;
}

// A text object converted to the window code page with its mnemonic marker kept; cut to the
// buffer and terminated.
void imenuConvertText(PK_ID text, char (&out)[kImenuTextSize]) {
    YiTextShown(text, out, kImenuTextSize, '&');
}

// The window whose menu bar the entry stands in directly, else 0.
PK_ID barWindowOf(void* object) {
    const PK_ID parent = imenuParentOf(object);
    return YiInqval(parent, YA_Menubar, imenuIdOf(object)) ? parent : 0;
}

// A changed menu bar is drawn again and the window's client area follows it.
void redrawBar(void* object) {
    const PK_ID window = barWindowOf(object);
    if (!window || YiMenuBuildingBar) return;
    const auto frame =
        reinterpret_cast<HWND>(YiInqval(imenuParentOf(object), YA_Menubar, imenuIdOf(object)));
    ++YiSelfChange;
    DrawMenuBar(frame);
    --YiSelfChange;
    YObjectLockGuard lock = YObjectLockGuard::ifLive(window);
    if (lock) YiApplyGeometry(lock.object(), kMenuBarGeometry);
}

int positionOf(void* object) {
    return static_cast<int>(YiInqval(imenuParentOf(object), YA_MenuIndex, imenuIdOf(object)));
}

// --- what an entry shows ------------------------------------------------------------------

YiMenuFacts factsOf(void* object) {
    YiMenuFacts f{enabled(object), 0, false, false, false};
    if (isMenubox(object)) {
        f.helpmenu = (imenuBoxPart(object).flags & YMB_HELPMENU_VALUE) && barWindowOf(object);
    } else if (YHeader(object)->cls == &YMenuitemClassRec) {
        f.style = itemPart(object).style;
        f.checked = operablePart(object).flags & YOP_ACTIVE_VALUE;
        f.defbutton = itemPart(object).flags & YMI_DEFBUTTON_VALUE;
    }
    return f;
}

// The item's accelerator in the tables; with `text`, the key text follows the text in it.
void registerAccel(void* item, int enter, char* text) {
    const PK_ID accel = operablePart(item).accelerator;
    if (accel) YiAccelRegister(accel, item, enter, text);
}

// The text an entry shows: a menubox its title, an item its text.
void entryText(void* object, char (&out)[kImenuTextSize]) {
    if (isMenubox(object)) return imenuConvertText(imenuBoxPart(object).title, out);
    imenuConvertText(itemPart(object).text, out);
}

// An item's accelerator is entered in the tables; an item with a text in a pop-up shows the
// key text after it.
void enterAccel(void* item, char (&text)[kImenuTextSize]) {
    const bool inPopup = !barWindowOf(item) && text[0];
    registerAccel(item, 1, inPopup ? text : nullptr);
}

struct ImenuEntry {
    UINT type, state, id;
    HMENU submenu;
    char* text;
};

ImenuEntry imenuEntryOf(void* object, char* text) {
    const YiMenuFacts f = factsOf(object);
    const YiWindowData* data = YiWindowDataOf(object);
    if (isMenubox(object))
        return {YiMenuboxType(f), YiMenuboxState(f), data->wsiId, imenuMenu(data->window), text};
    if (YHeader(object)->cls == &YMenusepClassRec)
        return {YI_MFT_SEPARATOR, 0, data->wsiId, nullptr, nullptr};
    return {YiMenuItemType(f), YiMenuItemState(f), data->wsiId, nullptr, text};
}

// Flags of the position-based calls for an entry.
UINT oldFlags(const ImenuEntry& e) {
    if (e.type & YI_MFT_SEPARATOR) return MF_SEPARATOR;
    UINT flags = MF_STRING;
    if (e.state & YI_MFS_GRAYED) flags |= MF_GRAYED;
    if (e.state & YI_MFS_CHECKED) flags |= MF_CHECKED;
    if (e.submenu) flags |= MF_POPUP;
    if (e.type & YI_MFT_RIGHTJUSTIFY) flags |= MF_HELP;
    return flags;
}

UINT_PTR oldId(const ImenuEntry& e) {
    return e.submenu ? reinterpret_cast<UINT_PTR>(e.submenu) : e.id;
}

bool insertEntry(HMENU into, int position, const ImenuEntry& e) {
    if (!imenuNewShell())
        return InsertMenuA(into, static_cast<UINT>(position), MF_BYPOSITION | oldFlags(e), oldId(e),
                           e.text);
    MENUITEMINFOA mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_ID | MIIM_TYPE;
    mii.fType = e.type;
    mii.wID = e.id;
    if (!(e.type & YI_MFT_SEPARATOR)) {
        mii.fMask |= MIIM_STATE;
        mii.fState = e.state;
        mii.dwTypeData = e.text;
    }
    if (e.submenu) {
        mii.fMask |= MIIM_SUBMENU;
        mii.hSubMenu = e.submenu;
    }
    return InsertMenuItemA(into, static_cast<UINT>(position), TRUE, &mii);
}

// Where an entry stands in its menu, -1 when it is not there. Items and separators are found
// by their identifier; a pop-up entry by its menu, since some systems keep the menu's handle
// as the identifier of such an entry.
int findEntry(void* object) {
    const HMENU in = imenuMenu(containerOf(object));
    const YiWindowData* data = YiWindowDataOf(object);
    const int count = GetMenuItemCount(in);
    for (int k = 0; k < count; ++k) {
        if (isMenubox(object) ? GetSubMenu(in, k) == imenuMenu(data->window)
                              : GetMenuItemID(in, k) == data->wsiId)
            return k;
    }
    return -1;
}

// Applies what changed (kState, kType) to an entry that stands in its menu.
bool changeEntry(void* object, uint32_t what) {
    YiWindowData* data = YiWindowDataOf(object);
    if (!what) return true;
    if (!(data->flags & kInserted)) return false;
    char text[kImenuTextSize];
    entryText(object, text);
    if ((what & kType) && YHeader(object)->cls == &YMenuitemClassRec) enterAccel(object, text);
    const ImenuEntry e = imenuEntryOf(object, text);
    const HMENU in = imenuMenu(containerOf(object));
    if (imenuNewShell()) {
        MENUITEMINFOA mii{};
        mii.cbSize = sizeof mii;
        if (what & kState) {
            mii.fMask |= MIIM_STATE;
            mii.fState = e.state;
        }
        if (what & kType) {
            mii.fMask |= MIIM_TYPE;
            mii.fType = e.type;
            mii.dwTypeData = e.text;
        }
        const int position = findEntry(object);
        return position >= 0 && SetMenuItemInfoA(in, static_cast<UINT>(position), TRUE, &mii);
    }
    const UINT position = static_cast<UINT>(positionOf(object));
    bool ok = true;
    if (what & kType) ok = ModifyMenuA(in, position, MF_BYPOSITION | oldFlags(e), oldId(e), e.text);
    if (what & kState) {
        ok = EnableMenuItem(in, position,
                            MF_BYPOSITION | (e.state & YI_MFS_GRAYED ? MF_GRAYED : 0)) != -1 &&
             ok;
        if (!e.submenu)
            ok = CheckMenuItem(in, position,
                               MF_BYPOSITION | (e.state & YI_MFS_CHECKED ? MF_CHECKED : 0)) !=
                     static_cast<DWORD>(-1) &&
                 ok;
    }
    return ok;
}

// Entries whose change could not be applied are marked failed.
int failEntries(YiTask* task, const uint16_t* attributes, int count) {
    int changed = 0;
    for (int k = 0; k < task->count; ++k)
        for (int a = 0; a < count; ++a)
            if (task->updates[k].attribute == attributes[a] &&
                task->updates[k].status == YUPD_DONE) {
                task->updates[k].status = YUPD_FAILED;
                ++changed;
            }
    return changed;
}

// The entry goes into its menu at its position.
int insertSelf(void* object) {
    YiWindowData* data = YiWindowDataOf(object);
    char text[kImenuTextSize];
    entryText(object, text);
    if (YHeader(object)->cls == &YMenuitemClassRec) enterAccel(object, text);
    const ImenuEntry e = imenuEntryOf(object, text);
    if (!insertEntry(imenuMenu(containerOf(object)), positionOf(object), e))
        return Y_RAISE(YE_SysError, 1);
    data->flags |= kInserted;
    return 1;
}

// The WSI id and the menu an item or separator goes into.
int takeEntry(YiTask* task) {
    void* object = task->object;
    YiWindowData* data = YiWindowDataOf(object);
    if (data->flags & YWSI_REALIZED) {
        YReport('E', "YiMenuHandler: $T has a peer already", object);
        return 0;
    }
    uintptr_t into = task->create.parent;
    if (!into) into = static_cast<uintptr_t>(YiInqval(imenuParentOf(object), YA_MenuHandle, 0));
    if (!into) return 0;
    if (!YiWsiIdAlloc(imenuIdOf(object), &data->wsiId)) return 0;
    containerOf(object) = into;
    recomputeEnabled(object);
    return 1;
}

void realized(void* object) {
    YiWindowDataOf(object)->flags |= YWSI_REALIZED;
    YiObjectPart(object)->flags |= YOB_REAL_VISIBLE;
}

// What every menu entry's destroy ends with.
int forget(YiTask* task) {
    void* object = task->object;
    YiWindowData* data = YiWindowDataOf(object);
    YiObjectPart(object)->flags &= ~uint32_t{YOB_REAL_VISIBLE | YOB_REAL_SENSITIVE};
    data->window = 0;
    data->prevProc = 0;
    data->flags &= ~uint32_t{kInserted | kEnabled};
    if (!(task->flags & YICF_MDICHILD)) YiWsiIdFree(imenuIdOf(object), &data->wsiId);
    return 1;
}

// Updates no menu entry can show, and those with nothing to draw, before the parent class.
int preMark(YiTask* task, bool sensitivityFails, bool styleFails) {
    int marked = 0;
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status) continue;
        switch (u.attribute) {
        case YA_font:
        case YA_cursor: u.status = YUPD_FAILED; break;
        case YA_sensitive:
        case YA_real_sensitive:
            if (!sensitivityFails) continue;
            u.status = YUPD_FAILED;
            break;
        case YA_style:
            if (!styleFails) continue;
            u.status = YUPD_FAILED;
            break;
        case YA_fgc:
        case YA_bgc: u.status = YUPD_DONE; break; // drawn by the system
        default: continue;
        }
        ++marked;
    }
    return marked;
}

// --- menubox ------------------------------------------------------------------------------

// In a menu: under a window or another menubox. Otherwise its menu is handed in.
bool inMenu(void* object) {
    const PK_ID parent = imenuParentOf(object);
    return derives(parent, YWindowClassRec) || derives(parent, YMenuboxClassRec);
}

int boxCreate(YiTask* task) {
    void* object = task->object;
    YiWindowData* data = YiWindowDataOf(object);
    const PK_ID parent = imenuParentOf(object);
    if (derives(parent, YWindowClassRec)) {
        YObjectLockGuard lock(parent);
        const YiNodeboxData* window = YiNodeboxDataOf(lock.object());
        if (window && (window->windowFlags & YIWF_CHILD)) return 0; // a child window has no bar
    }
    if (data->flags & YWSI_REALIZED) {
        YReport('E', "YiMenuboxHandler: $T has a peer already", object);
        return 0;
    }
    if (!inMenu(object)) {
        if (!task->create.parent || !YiWsiIdAlloc(imenuIdOf(object), &data->wsiId)) return 0;
        data->window = task->create.parent;
        data->prevProc = 0;
    } else {
        if (!takeEntry(task)) return 0;
        const HMENU own = CreateMenu();
        if (!own) {
            YiWsiIdFree(imenuIdOf(object), &data->wsiId);
            return Y_RAISE(YE_SysError, 1);
        }
        data->window = reinterpret_cast<uintptr_t>(own);
    }
    recomputeEnabled(object);
    realized(object);
    return 1;
}

int boxAttach(YiTask* task) {
    void* object = task->object;
    const uintptr_t own = YiWindowDataOf(object)->window;
    const YIdVector& entries = imenuBoxPart(object).entries;
    for (uint16_t k = 0; k < entries.count; ++k) {
        YObjectLockGuard lock = YObjectLockGuard::ifLive(entries.data[k]);
        if (!lock || !YiWindowDataOf(lock.object())) continue;
        if (!(YiObjectPart(lock.object())->flags & YOB_SHOWN)) continue;
        if (YWsiFlags(lock.object()) & YWSI_REALIZED) continue;
        YiCreateNative(lock.object(), own, 0);
    }
    if (!inMenu(object)) return 1;
    if (!insertSelf(object)) return 0;
    redrawBar(object);
    return 1;
}

// Destroys the peers of a menubox's entries, last first.
void destroyEntries(void* object) {
    const YIdVector& entries = imenuBoxPart(object).entries;
    for (int k = entries.count - 1; k >= 0; --k) {
        YObjectLockGuard lock = YObjectLockGuard::ifLive(entries.data[k]);
        if (!lock || !YiWindowDataOf(lock.object())) continue;
        if (YWsiFlags(lock.object()) & YWSI_REALIZED) YiDestroyNative(lock.object(), 0);
    }
}

int boxDestroy(YiTask* task) {
    void* object = task->object;
    YiWindowData* data = YiWindowDataOf(object);
    if (data->window) destroyEntries(object);
    if (data->prevProc) {
        // Deleting the entry destroys the pop-up menu with it.
        if (!(data->flags & kInserted) || !YiMenuRemove(object))
            DestroyMenu(imenuMenu(data->window));
    }
    return forget(task);
}

// Children whose really-sensitive state no longer follows the menubox are told.
void imenuPassSensitivity(void* object) {
    const bool on = enabled(object);
    const YIdVector& entries = imenuBoxPart(object).entries;
    for (uint16_t k = 0; k < entries.count; ++k) {
        YObjectLockGuard lock = YObjectLockGuard::ifLive(entries.data[k]);
        if (!lock || !YiWindowDataOf(lock.object())) continue;
        void* child = lock.object();
        if (!(YWsiFlags(child) & YWSI_REALIZED)) continue;
        const uint32_t flags = YiObjectPart(child)->flags;
        const bool should = on && (flags & YOB_SENSITIVE_VALUE);
        if (should == ((flags & YOB_REAL_SENSITIVE) != 0)) continue;
        YWsiUpdate u{YA_real_sensitive, 0, 0, 0, 0};
        YiSetvalDirect(child, &u, 1, 0);
    }
}

int boxSetval(YiTask* task) {
    void* object = task->object;
    const bool placed = YiWindowDataOf(object)->prevProc != 0;
    const bool underWindow = derives(imenuParentOf(object), YWindowClassRec);
    uint32_t what = 0;
    bool sensitivity = false;
    int marked = preMark(task, !placed, false);
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status) continue;
        switch (u.attribute) {
        case YA_sensitive:
        case YA_real_sensitive:
            what |= kState;
            sensitivity = true;
            u.status = YUPD_DONE;
            break;
        case YA_text:
        case YA_title:
        case YA_helpmenu:
            u.status =
                placed && (u.attribute != YA_helpmenu || underWindow) ? YUPD_DONE : YUPD_FAILED;
            if (u.status == YUPD_DONE) what |= kType;
            break;
        default: continue;
        }
        ++marked;
    }
    marked += YiObjectHandler(task);
    if (task->flags & YISF_RECREATE) return marked;
    if (sensitivity) recomputeEnabled(object);
    if (placed && !changeEntry(object, what)) {
        static constexpr uint16_t kShown[] = {YA_sensitive, YA_real_sensitive, YA_text, YA_title,
                                              YA_helpmenu};
        failEntries(task, kShown, 5);
    }
    if (what) redrawBar(object);
    if (sensitivity) imenuPassSensitivity(object);
    return marked;
}

// --- menuitem -----------------------------------------------------------------------------

int itemCreate(YiTask* task) {
    void* object = task->object;
    if (!takeEntry(task)) return 0;
    if (itemPart(object).style == YI_MENU_PLAIN)
        operablePart(object).flags &= ~uint32_t{YOP_ACTIVE_VALUE};
    if (!insertSelf(object)) {
        registerAccel(object, 0, nullptr);
        YiWsiIdFree(imenuIdOf(object), &YiWindowDataOf(object)->wsiId);
        containerOf(object) = 0;
        return 0;
    }
    realized(object);
    return 1;
}

int entryAttach(YiTask* task) {
    redrawBar(task->object);
    return 1;
}

int entryDestroy(YiTask* task) {
    void* object = task->object;
    if (YHeader(object)->cls == &YMenuitemClassRec) YiAccelForgetAccelerators(object);
    if (YiWindowDataOf(object)->flags & kInserted) YiMenuRemove(object);
    return forget(task);
}

int itemSetval(YiTask* task) {
    void* object = task->object;
    uint32_t what = 0;
    bool sensitivity = false;
    int marked = preMark(task, false, false);
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status) continue;
        if (u.attribute == YA_sensitive || u.attribute == YA_real_sensitive) {
            what |= kState;
            sensitivity = true;
        } else if (u.attribute == YA_accelerator) {
            YiAccelForgetAccelerators(object); // the old pair goes
            what |= kType;                     // with its key text
        } else {
            continue;
        }
        u.status = YUPD_DONE;
        ++marked;
    }
    marked += YiOperableHandler(task);
    if (task->flags & YISF_RECREATE) return marked;
    if (sensitivity) recomputeEnabled(object);
    for (int k = 0; k < task->count; ++k) {
        YWsiUpdate& u = task->updates[k];
        if (u.status) continue;
        switch (u.attribute) {
        case YA_active:
        case YA_style: {
            uint32_t& flags = operablePart(object).flags;
            const bool refused =
                itemPart(object).style == YI_MENU_PLAIN && (flags & YOP_ACTIVE_VALUE);
            if (refused) flags &= ~uint32_t{YOP_ACTIVE_VALUE};
            what |= kState | kType;
            u.status = refused && u.attribute == YA_active ? YUPD_FAILED : YUPD_DONE;
            break;
        }
        case YA_text:
            what |= kType;
            u.status = YUPD_DONE;
            break;
        case YA_defbutton:
            what |= kState;
            u.status = YUPD_DONE;
            break;
        default: continue;
        }
        ++marked;
    }
    if (!changeEntry(object, what)) {
        static constexpr uint16_t kShown[] = {YA_sensitive, YA_real_sensitive, YA_accelerator,
                                              YA_active,    YA_style,          YA_text,
                                              YA_defbutton};
        failEntries(task, kShown, 7);
    }
    if (what) redrawBar(object);
    return marked;
}

// The native check marks of a menu's items follow their objects.
void refreshMarks(void* object) {
    const PK_ID parent = imenuParentOf(object);
    YObjectLockGuard lock = YObjectLockGuard::ifLive(parent);
    if (!lock || !isMenubox(lock.object())) {
        changeEntry(object, kState);
        return;
    }
    const YIdVector& entries = imenuBoxPart(lock.object()).entries;
    for (uint16_t k = 0; k < entries.count; ++k) {
        if (entries.data[k] == imenuIdOf(object)) {
            changeEntry(object, kState);
            continue;
        }
        if (YObjectClass(entries.data[k]) != &YMenuitemClassRec) continue;
        YObjectLockGuard item = YObjectLockGuard::ifLive(entries.data[k]);
        if (item && (YWsiFlags(item.object()) & YWSI_REALIZED)) changeEntry(item.object(), kState);
    }
}

// A chosen command: the item's events, its check mark and those of its radio run.
int itemCommand(YiTask* task) {
    void* object = task->object;
    task->result = 0;
    if (!(YWsiFlags(object) & YWSI_REALIZED) || !enabled(object)) return 1; // a stale command
    uint32_t& flags = operablePart(object).flags;
    const YiMenuChoice choice = YiMenuChoose(itemPart(object).style, flags & YOP_ACTIVE_VALUE);
    if (choice.clearGroup)
        YMenuitemSetActive(object, true, true);
    else
        flags = choice.checked ? flags | YOP_ACTIVE_VALUE : flags & ~uint32_t{YOP_ACTIVE_VALUE};
    YiQueueEvent(choice.bits, object);
    refreshMarks(object);
    redrawBar(object);
    return 1;
}

// An accelerator of an item sends its command to the window the menu belongs to.
int itemAccel(YiTask* task) {
    YiOperableHandler(task);
    if (!task->msg) return 0;
    const YiWindowData* data = YiWindowDataOf(task->object);
    task->msg->window =
        static_cast<uintptr_t>(YiInqval(imenuParentOf(task->object), YA_wsidata, 0));
    task->msg->message = WM_COMMAND;
    task->msg->wParam = data->wsiId;
    task->msg->lParam = 0;
    return task->msg->window != 0;
}

// --- menusep ------------------------------------------------------------------------------

int sepCreate(YiTask* task) {
    if (!takeEntry(task)) return 0;
    if (!insertSelf(task->object)) {
        YiWsiIdFree(imenuIdOf(task->object), &YiWindowDataOf(task->object)->wsiId);
        containerOf(task->object) = 0;
        return 0;
    }
    realized(task->object);
    return 1;
}

int sepSetval(YiTask* task) {
    int marked = preMark(task, true, true);
    marked += YiObjectHandler(task);
    if (marked && !(task->flags & YISF_RECREATE)) redrawBar(task->object);
    return marked;
}
} // namespace

// --- entry points ---------------------------------------------------------------------------

int YiMenuboxHandler(YiTask* task) {
    if (!YiWindowDataOf(task->object)) return YiObjectHandler(task);
    switch (task->code) {
    case YIT_CREATE: return boxCreate(task);
    case YIT_ATTACH: return boxAttach(task);
    case YIT_UNMAP: return 1;
    case YIT_DESTROY: return boxDestroy(task);
    case YIT_SETVAL: return boxSetval(task);
    default: return YiObjectHandler(task);
    }
}

intptr_t YiMenuboxInqval(void* object, uint32_t attribute, intptr_t arg) {
    const YiWindowData* data = YiWindowDataOf(object);
    switch (attribute) {
    case YA_wsidata:
    case YA_WinHandle: return YiInqval(imenuParentOf(object), attribute, arg);
    case YA_Menubar: return 0;
    case YA_MenuIndex: {
        const YIdVector& entries = imenuBoxPart(object).entries;
        return YiMenuIndex({entries.data, entries.count}, static_cast<PK_ID>(arg), [](PK_ID id) {
            YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
            return lock && YiWindowDataOf(lock.object()) &&
                   (YWsiFlags(lock.object()) & YWSI_REALIZED) != 0;
        });
    }
    case YA_MenuHandle:
        return data && (data->flags & YWSI_REALIZED) ? static_cast<intptr_t>(data->window) : 0;
    default: return YiObjectInqval(object, attribute, arg);
    }
}

int YiMenuitemHandler(YiTask* task) {
    if (!YiWindowDataOf(task->object)) return YiOperableHandler(task);
    switch (task->code) {
    case YIT_CREATE: return itemCreate(task);
    case YIT_ATTACH: return entryAttach(task);
    case YIT_UNMAP: return 1;
    case YIT_DESTROY: return entryDestroy(task);
    case YIT_SETVAL: return itemSetval(task);
    case YIT_NOTIFY:
        if (task->message == WM_COMMAND) return itemCommand(task);
        return YiOperableHandler(task);
    case YIT_ACCEL: return itemAccel(task);
    case YIT_REPLAY: return YiMenuitemReplay(task) ? 1 : YiOperableHandler(task);
    default: return YiOperableHandler(task);
    }
}

intptr_t YiMenuitemInqval(void* object, uint32_t attribute, intptr_t arg) {
    switch (attribute) {
    case YA_wsidata:
    case YA_WinHandle: return YiInqval(imenuParentOf(object), attribute, arg);
    default: return YiObjectInqval(object, attribute, arg);
    }
}

int YiMenusepHandler(YiTask* task) {
    if (!YiWindowDataOf(task->object)) return YiObjectHandler(task);
    switch (task->code) {
    case YIT_CREATE: return sepCreate(task);
    case YIT_ATTACH: return entryAttach(task);
    case YIT_UNMAP: return 1;
    case YIT_DESTROY: return entryDestroy(task);
    case YIT_SETVAL: return sepSetval(task);
    default: return YiObjectHandler(task);
    }
}

int YiMenuRemove(void* object) {
    YiWindowData* data = YiWindowDataOf(object);
    const HMENU in = imenuMenu(containerOf(object));
    if (!in) {
        YReport('E', "YiMenuRemove: $T stands in no menu", object);
        return 0;
    }
    // By command: a position would count entries that never got in.
    const BOOL removed = imenuNewShell()
                             ? DeleteMenu(in, data->wsiId, MF_BYCOMMAND)
                             : DeleteMenu(in, static_cast<UINT>(positionOf(object)), MF_BYPOSITION);
    data->flags &= ~uint32_t{kInserted};
    if (!removed) return Y_RAISE(YE_SysError, 1);
    redrawBar(object);
    return 1;
}
