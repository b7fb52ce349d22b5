// The data object over a list of exchange values (IDataObject) and its format enumerator
// (IEnumFORMATETC): what the clipboard and a drag offer other programs. Each value goes out
// in the format of its type, in a moveable global block.
#include <cstring>

#include "file/alloc.h"
#include "wsi/resources/idataexch.h"
#include "wsimsw/resources/idataexch.h"

namespace {
// Laid out with `head` first, so the casts in idataobjDataOf work on the block that
// YiComAddInterface makes with sizeof(IdataobjData); the list is freed with the block in
// idataobjDataDestroy.
struct IdataobjData {
    YiComBlock head;
    YValueList* list;          // the values, each with a format
    // GetData and GetDataHere read this right after their own QueryGetData call has set it, so it
    // only holds for the call in progress.
    const YValueList* current; // chosen by the last QueryGetData
};

// Laid out with `head` first like the data block; the reference in `data` keeps the data object
// and its list alive as long as the enumerator, and is dropped in idataobjEnumDestroy.
struct IdataobjEnum {
    YiComBlock head;
    YiComBlock* data; // the data object's IDataObject block, referenced
    unsigned at;      // the next value
};

// The slots follow the method order of IDataObject, because callers reach each method by its place
// in the table; kIdataobjDataVtbl fills them in that order.
struct IdataobjDataVtbl {
    HRESULT(STDMETHODCALLTYPE* QueryInterface)(YiComBlock*, REFIID, void**);
    ULONG(STDMETHODCALLTYPE* AddRef)(YiComBlock*);
    ULONG(STDMETHODCALLTYPE* Release)(YiComBlock*);
    HRESULT(STDMETHODCALLTYPE* GetData)(YiComBlock*, FORMATETC*, STGMEDIUM*);
    HRESULT(STDMETHODCALLTYPE* GetDataHere)(YiComBlock*, FORMATETC*, STGMEDIUM*);
    HRESULT(STDMETHODCALLTYPE* QueryGetData)(YiComBlock*, FORMATETC*);
    HRESULT(STDMETHODCALLTYPE* GetCanonicalFormatEtc)(YiComBlock*, FORMATETC*, FORMATETC*);
    HRESULT(STDMETHODCALLTYPE* SetData)(YiComBlock*, FORMATETC*, STGMEDIUM*, BOOL);
    HRESULT(STDMETHODCALLTYPE* EnumFormatEtc)(YiComBlock*, DWORD, IEnumFORMATETC**);
    HRESULT(STDMETHODCALLTYPE* DAdvise)(YiComBlock*, FORMATETC*, DWORD, IAdviseSink*, DWORD*);
    HRESULT(STDMETHODCALLTYPE* DUnadvise)(YiComBlock*, DWORD);
    HRESULT(STDMETHODCALLTYPE* EnumDAdvise)(YiComBlock*, IEnumSTATDATA**);
};

// The slots follow the method order of IEnumFORMATETC, for the same reason as the data object's
// table.
struct IdataobjEnumVtbl {
    HRESULT(STDMETHODCALLTYPE* QueryInterface)(YiComBlock*, REFIID, void**);
    ULONG(STDMETHODCALLTYPE* AddRef)(YiComBlock*);
    ULONG(STDMETHODCALLTYPE* Release)(YiComBlock*);
    HRESULT(STDMETHODCALLTYPE* Next)(YiComBlock*, ULONG, FORMATETC*, ULONG*);
    HRESULT(STDMETHODCALLTYPE* Skip)(YiComBlock*, ULONG);
    HRESULT(STDMETHODCALLTYPE* Reset)(YiComBlock*);
    HRESULT(STDMETHODCALLTYPE* Clone)(YiComBlock*, IEnumFORMATETC**);
};

IdataobjData* idataobjDataOf(YiComBlock* self) {
    return reinterpret_cast<IdataobjData*>(self);
}

IdataobjEnum* idataobjEnumOf(YiComBlock* self) {
    return reinterpret_cast<IdataobjEnum*>(self);
}

// The clipboard format is derived from the value's type through the two registered formats, so it
// is only meaningful after YiDataExcInit.
uint32_t idataobjFormat(const YValueList& value) {
    return YiFormatOfType(value.type, YiExchangeFormats());
}

// --- IDataObject ----------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE idataobjQueryGetData(YiComBlock* self, FORMATETC* format) {
    // Only whole content in global memory is served: any other lindex, aspect or medium is refused
    // before the list is searched.
    if (!format) return E_INVALIDARG;
    if (format->lindex != -1) return DV_E_LINDEX;
    if (format->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!(format->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    IdataobjData* d = idataobjDataOf(self);
    // The list ends at a YVL_END entry. The first value of the asked format with a nonzero size
    // wins, so a later value of the same format is never served.
    for (const YValueList* e = d->list; e && e->type != YVL_END; ++e)
        if (idataobjFormat(*e) == format->cfFormat && e->size != 0) {
            d->current = e;
            return S_OK;
        }
    return DV_E_FORMATETC;
}

// Fills a block the caller made; after QueryGetData has chosen the value, a block smaller than
// YiValueBlockSize is refused, e.g. a 32-byte block for a 40-byte value gives STG_E_MEDIUMFULL.
HRESULT STDMETHODCALLTYPE idataobjGetDataHere(YiComBlock* self, FORMATETC* format,
                                              STGMEDIUM* medium) {
    if (!medium) return E_INVALIDARG;
    const HRESULT asked = idataobjQueryGetData(self, format);
    if (asked != S_OK) return asked;
    // The medium is checked after the format, so a format the list lacks is reported as such
    // first.
    if (medium->tymed != TYMED_HGLOBAL) return DV_E_TYMED;
    const YValueList& value = *idataobjDataOf(self)->current;
    // A null handle counts as zero room, and if the check passes anyway its lock fails below.
    const SIZE_T room = medium->hGlobal ? GlobalSize(medium->hGlobal) : 0;
    if (room < YiValueBlockSize(value)) return STG_E_MEDIUMFULL;
    auto* block = static_cast<uint8_t*>(GlobalLock(medium->hGlobal));
    if (!block) return STG_E_MEDIUMFULL;
    const bool written = YiValueToBlock(value, block, room);
    GlobalUnlock(medium->hGlobal);
    return written ? S_OK : STG_E_MEDIUMFULL;
}

// Makes a moveable block of the value's exact size and lets GetDataHere fill it, so both paths
// write values the same way. The caller's medium is only written on success, with no release
// object, so the receiver frees the block with ReleaseStgMedium.
HRESULT STDMETHODCALLTYPE idataobjGetData(YiComBlock* self, FORMATETC* format, STGMEDIUM* medium) {
    if (!medium) return E_INVALIDARG;
    const HRESULT asked = idataobjQueryGetData(self, format);
    if (asked != S_OK) return asked;
    const size_t size = YiValueBlockSize(*idataobjDataOf(self)->current);
    STGMEDIUM made{};
    made.tymed = TYMED_HGLOBAL;
    // At least one byte is asked for, so GetDataHere always has a block to lock.
    made.hGlobal = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (!made.hGlobal) return STG_E_MEDIUMFULL;
    // GetDataHere runs QueryGetData again, which chooses the same value.
    if (idataobjGetDataHere(self, format, &made) != S_OK) {
        GlobalFree(made.hGlobal);
        return STG_E_MEDIUMFULL;
    }
    *medium = made;
    return S_OK;
}

// Any listed format is its own canonical form; unlike QueryGetData, a value of size 0 still
// counts. The target device is dropped from the copy.
HRESULT STDMETHODCALLTYPE idataobjCanonical(YiComBlock* self, FORMATETC* in, FORMATETC* out) {
    if (!in || !out) return E_INVALIDARG;
    if (in->lindex != -1) return DV_E_LINDEX;
    for (const YValueList* e = idataobjDataOf(self)->list; e && e->type != YVL_END; ++e)
        if (idataobjFormat(*e) == in->cfFormat) {
            *out = *in;
            out->ptd = nullptr;
            return DATA_S_SAMEFORMATETC;
        }
    return DV_E_FORMATETC;
}

// The values are fixed when the object is made, so receivers cannot write into it.
HRESULT STDMETHODCALLTYPE idataobjSetData(YiComBlock*, FORMATETC*, STGMEDIUM*, BOOL) {
    return E_NOTIMPL;
}

// No change notifications are sent.
HRESULT STDMETHODCALLTYPE idataobjDAdvise(YiComBlock*, FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT STDMETHODCALLTYPE idataobjDUnadvise(YiComBlock*, DWORD) {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT STDMETHODCALLTYPE idataobjEnumDAdvise(YiComBlock*, IEnumSTATDATA**) {
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT STDMETHODCALLTYPE idataobjEnumFormatEtc(YiComBlock* self, DWORD direction,
                                                IEnumFORMATETC** out);

// Entries in IDataObject order; YiComQueryInterface and the reference counting are shared with
// every block.
constexpr IdataobjDataVtbl kIdataobjDataVtbl = {
    YiComQueryInterface,   YiComAddRef,          YiComRelease,      idataobjGetData,
    idataobjGetDataHere,   idataobjQueryGetData, idataobjCanonical, idataobjSetData,
    idataobjEnumFormatEtc, idataobjDAdvise,      idataobjDUnadvise, idataobjEnumDAdvise};

// The data object owns its list from YiDataObjectNew onwards.
void idataobjDataDestroy(YiComBlock* self) {
    YValueListFree(idataobjDataOf(self)->list);
}

// --- IEnumFORMATETC -------------------------------------------------------------------------

unsigned idataobjCount(const IdataobjEnum* e) {
    // Counted on each call by walking to YVL_END, so Next and Skip always see the list's current
    // length.
    unsigned n = 0;
    for (const YValueList* v = idataobjDataOf(e->data)->list; v && v->type != YVL_END; ++v) ++n;
    return n;
}

// The values carry a format each (the list was filtered when it was made).
HRESULT STDMETHODCALLTYPE idataobjNext(YiComBlock* self, ULONG wanted, FORMATETC* out,
                                       ULONG* fetched) {
    // Gives at most `wanted` formats from the current place. For example, with 3 values, place 2
    // and wanted 2, one format is written, fetched is 1, the place becomes 3 and S_FALSE comes
    // back.
    IdataobjEnum* e = idataobjEnumOf(self);
    // A null array is only allowed when nothing is asked for.
    if (!out && wanted) return E_INVALIDARG;
    const unsigned count = idataobjCount(e);
    ULONG n = 0;
    for (; n < wanted && e->at < count; ++n, ++e->at) {
        const YValueList& v = idataobjDataOf(e->data)->list[e->at];
        out[n] = FORMATETC{static_cast<CLIPFORMAT>(idataobjFormat(v)), nullptr, DVASPECT_CONTENT,
                           -1, TYMED_HGLOBAL};
    }
    if (fetched) *fetched = n;
    return n == wanted ? S_OK : S_FALSE;
}

// Skips no further than the end: with 5 values, place 3 and a count of 4, only 2 are left, so the
// place becomes 5 and S_FALSE comes back.
HRESULT STDMETHODCALLTYPE idataobjSkip(YiComBlock* self, ULONG count) {
    IdataobjEnum* e = idataobjEnumOf(self);
    const unsigned left = idataobjCount(e) - e->at;
    e->at += count < left ? count : left;
    return count <= left ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE idataobjReset(YiComBlock* self) {
    idataobjEnumOf(self)->at = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE idataobjClone(YiComBlock* self, IEnumFORMATETC** out);

// Entries in IEnumFORMATETC order.
constexpr IdataobjEnumVtbl kIdataobjEnumVtbl = {YiComQueryInterface, YiComAddRef,  YiComRelease,
                                                idataobjNext,        idataobjSkip, idataobjReset,
                                                idataobjClone};

void idataobjEnumDestroy(YiComBlock* self) {
    if (YiComBlock* data = idataobjEnumOf(self)->data) YiComRelease(data);
}

// A new enumerator over a data object, at a place.
IdataobjEnum* idataobjEnumNew(YiComBlock* data, unsigned at) {
    YiComObject* object = YiComObjectNew();
    if (!object) return nullptr;
    auto* e = reinterpret_cast<IdataobjEnum*>(
        YiComAddInterface(object, &kIdataobjEnumVtbl, idataobjEnumDestroy, &IID_IEnumFORMATETC,
                          sizeof(IdataobjEnum)));
    if (!e) return nullptr;
    // The enumerator takes its own reference, so the data object outlives it.
    YiComAddRef(data);
    e->data = data;
    e->at = at;
    return e; // the object's one reference
}

// The copy starts where this enumerator stands and shares its data object; later moves of either
// do not affect the other.
HRESULT STDMETHODCALLTYPE idataobjClone(YiComBlock* self, IEnumFORMATETC** out) {
    if (!out) return E_INVALIDARG;
    IdataobjEnum* e = idataobjEnumNew(idataobjEnumOf(self)->data, idataobjEnumOf(self)->at);
    *out = e ? YiComAs<IEnumFORMATETC>(&e->head) : nullptr;
    return e ? S_OK : E_OUTOFMEMORY;
}

// The output is cleared first, so it is null on every failure. Only reading formats is enumerated;
// the object takes none.
HRESULT STDMETHODCALLTYPE idataobjEnumFormatEtc(YiComBlock* self, DWORD direction,
                                                IEnumFORMATETC** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (direction != DATADIR_GET) return E_NOTIMPL;
    IdataobjEnum* e = idataobjEnumNew(self, 0);
    if (!e) return E_OUTOFMEMORY;
    *out = YiComAs<IEnumFORMATETC>(&e->head);
    return S_OK;
}
} // namespace

// Takes the list on every path: it is freed here when the object cannot be made, and otherwise
// freed with the object.
YiComBlock* YiDataObjectNew(YValueList* list) {
    YiComObject* object = YiComObjectNew();
    if (!object) {
        YValueListFree(list);
        return nullptr;
    }
    auto* d = reinterpret_cast<IdataobjData*>(YiComAddInterface(
        object, &kIdataobjDataVtbl, idataobjDataDestroy, &IID_IDataObject, sizeof(IdataobjData)));
    if (!d) {
        YValueListFree(list);
        return nullptr;
    }
    d->list = list;
    // The IDataObject block, with the object's one reference.
    return &d->head;
}
