// Reference-counted OLE objects built from interface blocks (icom.h), OLE start and end.
#include "wsimsw/resources/icom.h"

#include <cstring>

#include "file/error.h"

namespace {
// Block 0: the shared IUnknown and the object's reference count.
struct IcomUnknown {
    // The head comes first, so a block pointer and an IcomUnknown pointer point to the same
    // address.
    YiComBlock head;
    LONG refs;
};

// Mirrors the three IUnknown slots, with the block itself passed as the object.
struct IcomUnknownVtbl {
    HRESULT(STDMETHODCALLTYPE* QueryInterface)(YiComBlock*, REFIID, void**);
    ULONG(STDMETHODCALLTYPE* AddRef)(YiComBlock*);
    ULONG(STDMETHODCALLTYPE* Release)(YiComBlock*);
};
constexpr IcomUnknownVtbl kIcomUnknownVtbl = {YiComQueryInterface, YiComAddRef, YiComRelease};

// Null outside YiOleInit/YiOleExit; YiComAlloc and YiComFree then fall back to CoTaskMemAlloc and
// CoTaskMemFree.
IMalloc* icomAllocator = nullptr;
// Raised and lowered with interlocked operations on every AddRef and Release of any object;
// YiOleExit reports it when it is nonzero.
LONG icomLive = 0;

IcomUnknown* icomUnknownOf(YiComBlock* block) {
    return reinterpret_cast<IcomUnknown*>(block->holder->blocks[0]);
}

// Blocks are freed from last to first, each block's destroy running before its memory goes; then
// the array and the holder are freed.
void icomFreeObject(YiComObject* object) {
    for (unsigned k = object->count; k-- > 0;) {
        YiComBlock* b = object->blocks[k];
        if (b->destroy) b->destroy(b);
        YiComFree(b);
    }
    YiComFree(object->blocks);
    YiComFree(object);
}
} // namespace

int YiOleInit() {
    const HRESULT hr = OleInitialize(nullptr);
    // S_FALSE, meaning OLE was already initialised on this thread, is accepted as success.
    if (hr != S_OK && hr != S_FALSE) return 0;
    if (CoGetMalloc(MEMCTX_TASK, &icomAllocator) != S_OK) {
        icomAllocator = nullptr;
        return 0;
    }
    return 1;
}

void YiOleExit() {
    if (icomAllocator) icomAllocator->Release();
    icomAllocator = nullptr;
    OleUninitialize();
    if (icomLive) YReport('W', "There are %ld interfaces still alive", static_cast<long>(icomLive));
}

void* YiComAlloc(size_t size) {
    return icomAllocator ? icomAllocator->Alloc(size) : CoTaskMemAlloc(size);
}

void YiComFree(void* memory) {
    if (!memory) return;
    if (icomAllocator)
        icomAllocator->Free(memory);
    else
        CoTaskMemFree(memory);
}

long YiComLiveCount() {
    return icomLive;
}

YiComObject* YiComObjectNew() {
    auto* object = static_cast<YiComObject*>(YiComAlloc(sizeof(YiComObject)));
    if (!object) return nullptr;
    object->blocks = nullptr;
    object->count = 0;
    IcomUnknown* unknown = nullptr;
    // If adding the IUnknown block fails, YiComAddInterface has already freed the object, since
    // its count was 0.
    if (YiComAddInterface(object, &kIcomUnknownVtbl, nullptr, &IID_IUnknown, sizeof(IcomUnknown)))
        unknown = reinterpret_cast<IcomUnknown*>(object->blocks[0]);
    if (!unknown) return nullptr; // already freed
    unknown->refs = 1;
    InterlockedIncrement(&icomLive);
    return object;
}

YiComBlock* YiComAddInterface(YiComObject* object, const void* vtbl,
                              void (*destroy)(YiComBlock* block), const IID* iid, size_t size) {
    // The array is grown by one pointer on each add. When either allocation fails and blocks
    // already exist, the object's reference is released instead, so an object holding one
    // reference is freed.
    const size_t grown = (object->count + 1) * sizeof(YiComBlock*);
    auto** blocks = static_cast<YiComBlock**>(YiComAlloc(grown));
    auto* block = static_cast<YiComBlock*>(YiComAlloc(size));
    if (!blocks || !block) {
        YiComFree(blocks);
        YiComFree(block);
        if (object->count)
            YiComRelease(object->blocks[0]);
        else
            icomFreeObject(object);
        return nullptr;
    }
    if (object->count) std::memcpy(blocks, object->blocks, object->count * sizeof(YiComBlock*));
    YiComFree(object->blocks);
    // The whole block is zeroed and then the head is written, so the class's fields start at zero.
    std::memset(block, 0, size);
    *block = YiComBlock{vtbl, iid, object, destroy};
    blocks[object->count++] = block;
    object->blocks = blocks;
    return block;
}

HRESULT STDMETHODCALLTYPE YiComQueryInterface(YiComBlock* self, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const YiComObject* object = self->holder;
    // Interface IDs are compared byte for byte and the first matching block is returned. The
    // reference is added on `self`, which shares the one count.
    for (unsigned k = 0; k < object->count; ++k)
        if (std::memcmp(object->blocks[k]->iid, &iid, sizeof(IID)) == 0) {
            *out = object->blocks[k];
            YiComAddRef(self);
            return S_OK;
        }
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE YiComAddRef(YiComBlock* self) {
    InterlockedIncrement(&icomLive);
    return static_cast<ULONG>(InterlockedIncrement(&icomUnknownOf(self)->refs));
}

ULONG STDMETHODCALLTYPE YiComRelease(YiComBlock* self) {
    InterlockedDecrement(&icomLive);
    const LONG left = InterlockedDecrement(&icomUnknownOf(self)->refs);
    // When the last reference is released, the whole holder is freed together with all its blocks.
    if (left == 0) icomFreeObject(self->holder);
    return static_cast<ULONG>(left);
}
