// Win32 side of cursors: a cursor object's cursor, loaded at its first use and freed after
// its last (bitmap cursors and the program's own cursors are the object's; stock cursors are
// loaded once and shared), or handed in by the application. Each cursor object's handles sit
// in its peer's table (wsimsw/resources/ipeer.h), from its first use to its last.
#include <windows.h>

#include <iterator>
#include <unordered_map>

#include "file/error.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/resources/varesrc.h"
#include "wsi/core/inative.h"
#include "wsi/itask.h"
#include "wsi/resources/icursor.h"
#include "wsi/visual/iobject.h"
#include "wsimsw/resources/ipeer.h"

namespace {
constexpr const char* kModule = "wsi/icursor";

constexpr uint16_t kUseMask = 0x7FFF;
constexpr uint16_t kHandedOut = 0x8000; // the handle went to the application

struct CursorPart {
    HCURSOR own = nullptr;
    HCURSOR outside = nullptr;
    uint16_t uses = 0;  // with kHandedOut
    bool owned = false; // `own` was made here and is destroyed here
};

// Stock cursors, loaded once.
std::unordered_map<int, HCURSOR> stock;

HCURSOR stockCursor(int id) {
    HCURSOR& cursor = stock[id];
    if (!cursor) cursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(id));
    return cursor;
}

HINSTANCE icursorInstance() {
    return reinterpret_cast<HINSTANCE>(YiNative().instance());
}

void icursorRelease(CursorPart& p) {
    if (p.own && p.owned) {
        if (GetCursor() == p.own) SetCursor(nullptr);
        DestroyCursor(p.own);
    }
    p.own = nullptr;
    p.owned = false;
}

// Loads the cursor of the current variant's entry; 0 leaves the object without a cursor.
int load(void* object, CursorPart& p) {
    icursorRelease(p);
    const YiCursorRecord record =
        YiCursorDescribe(YVaresrcFindEntryIn(object, YVariantKey(YVK_CURSOR), 0),
                         GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR));
    switch (record.kind) {
    case YiCursorKind::None: return 0;
    case YiCursorKind::Stock: p.own = stockCursor(record.stock); return p.own != nullptr;
    case YiCursorKind::Resource: p.own = LoadCursorA(icursorInstance(), record.name); break;
    case YiCursorKind::Bitmap: {
        const YiCursorImage& image = record.image;
        p.own = CreateCursor(icursorInstance(), image.hotX, image.hotY, image.width, image.height,
                             image.andPlane.data(), image.xorPlane.data());
        if (!p.own) return Y_RAISE(YE_SysError, 0);
        break;
    }
    }
    p.owned = p.own != nullptr;
    return p.own != nullptr;
}

HCURSOR icursorHandleOf(void* object, CursorPart& p) {
    if (p.outside) return p.outside;
    if (!p.own) load(object, p);
    return p.own;
}

// The window under the pointer sets its cursor again.
void refreshPointer() {
    POINT at{};
    if (!GetCursorPos(&at)) return;
    HWND window = WindowFromPoint(at);
    if (!window) return;
    const LRESULT hit = SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
    SendMessageA(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                 MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
}

// A cursor object's cursor (see wsimsw/resources/ipeer.h): loaded at its first use, freed
// after its last (uses from outside the engine, flags exactly 1, are not counted), made
// again when the cursor changes while in use; its toolkit data `.wsidata` is the cursor
// handed in by the application, else its own.
struct CursorKind {
    using Part = CursorPart;
    using Peer = YiPeer<CursorKind>;

    static int create(YiTask* task) {
        if (task->flags == 1) return 1;
        CursorPart& p = Peer::partOf(task->object);
        if ((p.uses & kUseMask) == kUseMask) return 1;
        ++p.uses;
        if ((p.uses & kUseMask) != 1 || p.outside) return 1;
        return load(task->object, p);
    }

    static int destroy(YiTask* task) {
        if (task->flags == 1) return 1;
        CursorPart* p = Peer::find(task->object);
        if (!p || !(p->uses & kUseMask)) return 1;
        --p->uses;
        if (p->uses & kUseMask) return 1;
        icursorRelease(*p);
        if (!p->outside) Peer::forget(task->object);
        return 1;
    }

    static int changed(void* object, CursorPart& p) {
        if (p.uses & kUseMask) {
            if (!p.outside) load(object, p);
            refreshPointer();
        } else {
            YiResourceTellDialog(object);
        }
        return 1;
    }

    // `.width`, `.height` and `.pixel` change the bitmap: the cursor is made again.
    static void setValues(YiTask* task) {
        for (int k = 0; k < task->count; ++k) {
            const uint16_t attribute = task->updates[k].attribute;
            if (attribute == YA_width || attribute == YA_height || attribute == YA_pixel)
                task->flags |= YISF_RECREATE;
        }
    }

    static bool holds(uint32_t attribute) { return attribute == YA_wsidata; }
    static void put(uint32_t, uintptr_t datum, CursorPart& p) {
        p.outside = reinterpret_cast<HCURSOR>(datum);
        if (!p.outside && !(p.uses & kUseMask)) icursorRelease(p);
    }
    static uintptr_t get(uint32_t, void* object, CursorPart& p) {
        const auto handle = reinterpret_cast<uintptr_t>(icursorHandleOf(object, p));
        if (handle) p.uses |= kHandedOut;
        return handle;
    }
};
} // namespace

int YiCursorHandler(YiTask* task) {
    return CursorKind::Peer::handle(task);
}

intptr_t YiCursorInqval(void* object, uint32_t attribute, intptr_t) {
    if (attribute != YA_wsidata) return 0;
    return reinterpret_cast<intptr_t>(icursorHandleOf(object, CursorKind::Peer::partOf(object)));
}
