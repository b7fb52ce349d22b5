// The drop target (IDropTarget) of a visible object with a `.target`: registered on its
// window from attach to destroy, it takes the values of the formats the target accepts, lets
// the object check them while the mouse moves and hands them over at the drop. A paste from
// the clipboard is a drop without keys from the keyboard.
#include <cstring>

#include "file/alloc.h"

#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/resources/dataexch.h"
#include "object/visual/plain.h"
#include "wsi/core/ientries.h"
#include "wsi/iwindata.h"
#include "wsi/resources/idataexch.h"
#include "wsimsw/resources/idataexch.h"

namespace {
constexpr unsigned kIdroptgtValueRoom = 6; // one empty value per type, and the end

struct IdroptgtBlock {
    YiComBlock head;
    uint32_t* effects; // 0-terminated, in the target's order
    uint32_t* formats; // 0-terminated
    YValueList* list;  // the values of the current drag (empty ones: their types)
    PK_ID object;      // the visible object, locked while the drop target lives
    void* locked;
};

struct IdroptgtVtbl {
    HRESULT(STDMETHODCALLTYPE* QueryInterface)(YiComBlock*, REFIID, void**);
    ULONG(STDMETHODCALLTYPE* AddRef)(YiComBlock*);
    ULONG(STDMETHODCALLTYPE* Release)(YiComBlock*);
    HRESULT(STDMETHODCALLTYPE* DragEnter)(YiComBlock*, IDataObject*, DWORD, POINTL, DWORD*);
    HRESULT(STDMETHODCALLTYPE* DragOver)(YiComBlock*, DWORD, POINTL, DWORD*);
    HRESULT(STDMETHODCALLTYPE* DragLeave)(YiComBlock*);
    HRESULT(STDMETHODCALLTYPE* Drop)(YiComBlock*, IDataObject*, DWORD, POINTL, DWORD*);
};

IdroptgtBlock* idroptgtOf(YiComBlock* self) {
    return reinterpret_cast<IdroptgtBlock*>(self);
}

void idroptgtEmpty(IdroptgtBlock* t) {
    for (unsigned k = 0; k < kIdroptgtValueRoom; ++k) t->list[k] = YValueList{0, YVL_END, nullptr};
}

unsigned idroptgtCount(const IdroptgtBlock* t) {
    unsigned n = 0;
    while (n < kIdroptgtValueRoom - 1 && t->list[n].type != YVL_END) ++n;
    return n;
}

// The target object checks the values at the point: the effect stays, or becomes 0.
void idroptgtCheck(IdroptgtBlock* t, DWORD keys, POINTL at, DWORD* effect) {
    *effect = YiChooseEffect(*effect, keys, t->effects);
    if (!*effect || !idroptgtCount(t)) {
        *effect = 0;
        return;
    }
    int32_t point[2] = {at.x, at.y};
    bool keyboard = false;
    if (!YiExchangePoint(t->locked, point, &keyboard) ||
        !YiExchangeAccepts(t->locked, &t->list, point, keyboard))
        *effect = 0;
}

HRESULT STDMETHODCALLTYPE idroptgtDragEnter(YiComBlock* self, IDataObject* data, DWORD keys,
                                            POINTL at, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    IdroptgtBlock* t = idroptgtOf(self);
    idroptgtEmpty(t);
    unsigned n = 0;
    for (const uint32_t* f = t->formats; data && *effect && *f && n < kIdroptgtValueRoom - 1; ++f) {
        FORMATETC asked{static_cast<CLIPFORMAT>(*f), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        if (data->QueryGetData(&asked) == S_OK)
            t->list[n++] = YValueList{0, YiTypeOfFormat(*f, YiExchangeFormats()), nullptr};
    }
    idroptgtCheck(t, keys, at, effect);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE idroptgtDragOver(YiComBlock* self, DWORD keys, POINTL at, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    idroptgtCheck(idroptgtOf(self), keys, at, effect);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE idroptgtDragLeave(YiComBlock*) {
    return S_OK;
}

// The value of one format read from the data object; the medium is released on every path.
YiMedium idroptgtFetch(void* context, uint32_t format, YValueList* value) {
    auto* data = static_cast<IDataObject*>(context);
    FORMATETC asked{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (data->GetData(&asked, &medium) != S_OK) return YiMedium::Refused;
    YiMedium got = YiMedium::Refused;
    const void* block = medium.tymed == TYMED_HGLOBAL ? GlobalLock(medium.hGlobal) : nullptr;
    if (block) {
        got = YiValueFromBlock(format, YiExchangeFormats(), static_cast<const uint8_t*>(block),
                               GlobalSize(medium.hGlobal), YiWideToAnsiSystem, value);
        GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
    return got;
}

HRESULT STDMETHODCALLTYPE idroptgtDrop(YiComBlock* self, IDataObject* data, DWORD keys, POINTL at,
                                       DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    IdroptgtBlock* t = idroptgtOf(self);
    idroptgtEmpty(t);
    *effect = YiChooseEffect(*effect, keys, t->effects);
    int32_t point[2] = {at.x, at.y};
    bool keyboard = false;
    YiMedium done = YiMedium::Refused;
    if (data && *effect && YiExchangePoint(t->locked, point, &keyboard))
        done = YiDropValues(t->locked, t->formats, idroptgtFetch, data, point, keyboard);
    if (done == YiMedium::Converted) return S_OK;
    *effect = 0;
    return done == YiMedium::NoMemory ? E_OUTOFMEMORY : E_UNEXPECTED;
}

constexpr IdroptgtVtbl kIdroptgtVtbl = {YiComQueryInterface, YiComAddRef,      YiComRelease,
                                        idroptgtDragEnter,   idroptgtDragOver, idroptgtDragLeave,
                                        idroptgtDrop};

void idroptgtDestroy(YiComBlock* self) {
    IdroptgtBlock* t = idroptgtOf(self);
    if (t->list) {
        for (unsigned k = 0; k < kIdroptgtValueRoom; ++k) YiValueFree(&t->list[k]);
        YMemFree(t->list);
    }
    YiComFree(t->effects);
    YiComFree(t->formats);
    if (t->locked) YObjectUnlock(t->object, t->locked);
}

// The target's lists in task memory; false when memory runs out.
bool idroptgtLists(IdroptgtBlock* t, const YDataexchEntry* entry) {
    t->effects = static_cast<uint32_t*>(
        YiComAlloc((YiTargetEffects(entry, nullptr) + 1) * sizeof(uint32_t)));
    t->formats = static_cast<uint32_t*>(
        YiComAlloc((YiTargetFormats(entry, YiExchangeFormats(), nullptr) + 1) * sizeof(uint32_t)));
    // Engine memory: the exchange functions may change the list as any value list.
    t->list = static_cast<YValueList*>(YMemAlloc(kIdroptgtValueRoom * sizeof(YValueList)));
    if (!t->effects || !t->formats || !t->list) return false;
    YiTargetEffects(entry, t->effects);
    YiTargetFormats(entry, YiExchangeFormats(), t->formats);
    idroptgtEmpty(t);
    return true;
}
} // namespace

YiComBlock* YiDropTargetNew(void* object) {
    const YDataexchEntry* entry =
        YDataexchCurrentEntry(static_cast<YPlainRecord*>(object)->plain.target);
    if (!entry) return nullptr;
    YiComObject* com = YiComObjectNew();
    if (!com) return nullptr;
    auto* t = reinterpret_cast<IdroptgtBlock*>(YiComAddInterface(
        com, &kIdroptgtVtbl, idroptgtDestroy, &IID_IDropTarget, sizeof(IdroptgtBlock)));
    if (!t) return nullptr;
    t->object = YHeader(object)->id;
    t->locked = YObjectLock(t->object);
    if (!t->locked || !idroptgtLists(t, entry)) {
        YiComRelease(&t->head);
        return nullptr;
    }
    return &t->head;
}

uintptr_t YiDropTargetOf(void* object) {
    return reinterpret_cast<uintptr_t>(YiDropTargetNew(object));
}

// The registration holds the drop target's only reference.
void YiDropTargetAttach(void* object, bool on) {
    YiPlainData* data = YiPlainDataOf(object);
    const auto window = reinterpret_cast<HWND>(data ? YiWindowDataOf(object)->window : 0);
    if (!data || !window) return;
    if (!on) {
        if (data->dropTarget) RevokeDragDrop(window);
        data->dropTarget = nullptr;
        return;
    }
    const PK_ID target = static_cast<YPlainRecord*>(object)->plain.target;
    if (data->dropTarget || !target) return;
    auto* made = reinterpret_cast<IDropTarget*>(
        YiInqval(target, YA_wsidata, reinterpret_cast<intptr_t>(object)));
    if (!made) return;
    if (RegisterDragDrop(window, made) == S_OK) data->dropTarget = made;
    made->Release();
}

// A drop of the clipboard without keys, as from the keyboard, allowing copy and move.
bool YiClipboardPaste(void* object) {
    const YiPlainData* data = YiPlainDataOf(object);
    if (!data || !data->dropTarget) return false;
    IDataObject* clip = nullptr;
    if (OleGetClipboard(&clip) != S_OK || !clip) return false;
    auto* target = static_cast<IDropTarget*>(data->dropTarget);
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    const HRESULT hr = target->Drop(clip, 0, POINTL{-1, -1}, &effect);
    clip->Release();
    return hr == S_OK && effect != 0;
}
