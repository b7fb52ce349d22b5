// The small reference-counted object model the OLE interfaces of data exchange are built on.
// An object is a holder with an array of interface blocks; block 0 is the shared IUnknown
// and keeps the one reference count of all blocks. Each block begins with the table of
// functions the system calls through, the ID of its interface, its holder and a destructor;
// the fields of its class follow. The tables are static tables of functions, whose first
// three entries are the IUnknown functions below.
#pragma once

#include <windows.h>

#include <ole2.h>

#include <cstddef>

struct YiComObject;

struct YiComBlock {
    const void* vtbl;
    const IID* iid;
    YiComObject* holder;
    void (*destroy)(YiComBlock* block); // null: nothing of its own to free
};

struct YiComObject {
    YiComBlock** blocks;
    unsigned count;
};

// OLE for the GUI thread and the task allocator; false when either cannot be had.
int YiOleInit();
// The allocator released and OLE closed; interfaces still alive are reported.
void YiOleExit();
// Memory of the task allocator (the system's when OLE is not started).
void* YiComAlloc(size_t size);
void YiComFree(void* memory);

// A new object with its IUnknown, one reference; null when memory runs out.
YiComObject* YiComObjectNew();
// A new zeroed block of `size` bytes (the head included) for an interface; null when memory
// runs out, and then the whole object is released.
YiComBlock* YiComAddInterface(YiComObject* object, const void* vtbl,
                              void (*destroy)(YiComBlock* block), const IID* iid, size_t size);
// The IUnknown functions of every block.
HRESULT STDMETHODCALLTYPE YiComQueryInterface(YiComBlock* self, REFIID iid, void** out);
ULONG STDMETHODCALLTYPE YiComAddRef(YiComBlock* self);
ULONG STDMETHODCALLTYPE YiComRelease(YiComBlock* self);
// References alive over all objects.
long YiComLiveCount();

// A block as the interface the system knows it by, and back.
template <typename Interface>
Interface* YiComAs(YiComBlock* block) {
    return reinterpret_cast<Interface*>(block);
}
template <typename Block>
Block* YiComBlockOf(void* itf) {
    return reinterpret_cast<Block*>(itf);
}
