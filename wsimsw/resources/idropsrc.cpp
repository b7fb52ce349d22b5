// The drop source (IDropSource beside the data object), drag start, and the OLE clipboard's
// cut and copy: a visible object's source gives the values, the system takes the data object.
#include "object/core/class.h"
#include "object/core/thing.h"
#include "object/visual/plain.h"
#include "wsi/core/ientries.h"
#include "wsi/iwindata.h"
#include "wsi/resources/idataexch.h"
#include "wsimsw/resources/idataexch.h"

namespace {
// The slots follow the method order of IDropSource.
struct IdropsrcVtbl {
    HRESULT(STDMETHODCALLTYPE* QueryInterface)(YiComBlock*, REFIID, void**);
    ULONG(STDMETHODCALLTYPE* AddRef)(YiComBlock*);
    ULONG(STDMETHODCALLTYPE* Release)(YiComBlock*);
    HRESULT(STDMETHODCALLTYPE* QueryContinueDrag)(YiComBlock*, BOOL, DWORD);
    HRESULT(STDMETHODCALLTYPE* GiveFeedback)(YiComBlock*, DWORD);
};

// Escape cancels the drag, and releasing the left button drops; any other state continues it.
HRESULT STDMETHODCALLTYPE idropsrcQueryContinueDrag(YiComBlock*, BOOL escape, DWORD keys) {
    if (escape) return DRAGDROP_S_CANCEL;
    if (!(keys & MK_LBUTTON)) return DRAGDROP_S_DROP;
    return S_OK;
}

// The system shows its own drag cursors for every effect.
HRESULT STDMETHODCALLTYPE idropsrcGiveFeedback(YiComBlock*, DWORD) {
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

constexpr IdropsrcVtbl kIdropsrcVtbl = {YiComQueryInterface, YiComAddRef, YiComRelease,
                                        idropsrcQueryContinueDrag, idropsrcGiveFeedback};

// The data object last put on the clipboard (one reference of ours), or null.
IDataObject* idropsrcOnClipboard = nullptr;

PK_ID idropsrcSourceOf(void* object) {
    return static_cast<YPlainRecord*>(object)->plain.source;
}

// The source's drop source for the object, and its data object; false when none was made.
bool idropsrcMake(void* object, IDropSource** source, IDataObject** data) {
    *source = reinterpret_cast<IDropSource*>(
        YiInqval(idropsrcSourceOf(object), YA_wsidata, reinterpret_cast<intptr_t>(object)));
    *data = nullptr;
    if (!*source) return false;
    if ((*source)->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(data)) == S_OK)
        return true;
    (*source)->Release();
    *source = nullptr;
    return false;
}
} // namespace

YiComBlock* YiDropSourceNew(void* object) {
    YValueList* list = YiSourceValues(object, YiExchangeFormats());
    YiComBlock* data = list ? YiDataObjectNew(list) : nullptr;
    if (!data) return nullptr;
    // The drop source is added to the data object's COM object, so QueryInterface leads from
    // either interface to the other.
    return YiComAddInterface(data->holder, &kIdropsrcVtbl, nullptr, &IID_IDropSource,
                             sizeof(YiComBlock));
}

uintptr_t YiDataObjectOf(void* object) {
    YValueList* list = YiSourceValues(object, YiExchangeFormats());
    if (!list) return 0;
    return reinterpret_cast<uintptr_t>(YiDataObjectNew(list));
}

uintptr_t YiDropSourceOf(void* object) {
    return reinterpret_cast<uintptr_t>(YiDropSourceNew(object));
}

bool YiDragStart(void* object, HWND window) {
    YiPlainData* data = YiPlainDataOf(object);
    const PK_ID source = idropsrcSourceOf(object);
    if (!data || !source) return false;
    // The source's `.action` gives the allowed effects; with none, no drag starts.
    const auto allowed = static_cast<DWORD>(YiInqval(source, YA_action, 0));
    if (!allowed) return false;
    POINT start{data->dragX, data->dragY};
    // The start point is kept in screen coordinates from here on, and these are what
    // YiExchangeEnded gets.
    ClientToScreen(window, &start);
    data->dragX = start.x;
    data->dragY = start.y;
    IDropSource* dropSource = nullptr;
    IDataObject* dataObject = nullptr;
    if (!idropsrcMake(object, &dropSource, &dataObject)) {
        YiExchangeEnded(object, 6, start.x, start.y);
        return false;
    }
    DWORD effect = 0;
    // DoDragDrop runs the whole drag and returns only when it is over.
    const HRESULT hr = DoDragDrop(dataObject, dropSource, allowed, &effect);
    const bool dropped = hr == DRAGDROP_S_DROP && effect != 0;
    // The end is reported as 6 when nothing was dropped, as 4 for a move, and as 3 for any other
    // effect.
    YiExchangeEnded(object, !dropped ? 6 : effect == DROPEFFECT_MOVE ? 4 : 3, start.x, start.y);
    dataObject->Release();
    dropSource->Release();
    return dropped;
}

bool YiClipboardOffer(void* object) {
    IDropSource* dropSource = nullptr;
    IDataObject* dataObject = nullptr;
    if (!idropsrcMake(object, &dropSource, &dataObject)) return false;
    // The clipboard takes its own reference; the one from idropsrcMake is kept in
    // idropsrcOnClipboard, replacing and releasing the previous one.
    const bool put = OleSetClipboard(dataObject) == S_OK;
    if (put) {
        if (idropsrcOnClipboard) idropsrcOnClipboard->Release();
        idropsrcOnClipboard = dataObject;
    } else {
        dataObject->Release();
    }
    // Only the data object is needed on the clipboard, so the drop source is let go.
    dropSource->Release();
    return put;
}

void YiClipboardFlush() {
    if (!idropsrcOnClipboard) return;
    // Flushes only if the clipboard still holds our object and no other program has replaced it;
    // our reference is released either way.
    if (OleIsCurrentClipboard(idropsrcOnClipboard) == S_OK) OleFlushClipboard();
    idropsrcOnClipboard->Release();
    idropsrcOnClipboard = nullptr;
}
