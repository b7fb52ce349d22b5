// The modal chain: the dialog boxes shown modally, the last one current, each window's
// record linking the one shown before it. Beginning modality disables what the new box covers
// (the current modal window, or the windows of every dialog but the box); ending
// it enables and activates what comes back. Message boxes take part without a window of their
// own. The chain holds object IDs: a window gone without ending its modality is dropped when
// the chain is next looked at, and what it covered comes back. The module keeps the order as
// well, since a gone window's record took its link with it.
#include <algorithm>
#include <vector>

#include "file/runenv.h"
#include "object/core/dispatch.h"
#include "object/core/setup.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "wsi/core/ientries.h"
#include "wsi/core/inative.h"
#include "wsi/iwindata.h"
#include "wsi/windows/iwindow.h"

namespace {
std::vector<PK_ID> chain; // the modal windows, the first shown first; the last is current

// What one message box disabled, enabled again when it closes.
struct BoxDisabled {
    uintptr_t modal = 0;  // the current modal window's peer
    uintptr_t except = 0; // every dialog's windows but this one (when `all`)
    bool all = false;
};
std::vector<BoxDisabled> boxes; // one per message box open, the innermost last

// The window record of a locked object, null when it is no window.
YiFrameWindowData* frameOf(const YObjectLockGuard& lock) {
    return lock ? YiFrameWindowDataOf(lock.object()) : nullptr;
}

bool liveWindow(PK_ID id) {
    return frameOf(YObjectLockGuard::ifLive(id)) != nullptr;
}

// The peer of a live window object, 0 when it has none.
uintptr_t peerOf(PK_ID id) {
    YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
    if (!frameOf(lock) || !(YWsiFlags(lock.object()) & YWSI_REALIZED)) return 0;
    return YiWindowDataOf(lock.object())->window;
}

void setLink(PK_ID id, PK_ID link) {
    YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
    if (YiFrameWindowData* data = frameOf(lock)) data->prevModal = link;
}

// Each window's record links the one before it in the chain.
void relink() {
    for (size_t k = 0; k < chain.size(); ++k) setLink(chain[k], k ? chain[k - 1] : 0);
}

// Enables (`on`) or disables the windows of every dialog but `except`, through the setup
// object.
void allDialogs(bool on, uintptr_t except) {
    const PK_ID setup = YSetupObject();
    if (setup && YObjectIsLive(setup))
        YiInqval(setup, on ? YA_WinEnableAll : YA_WinDisableAll, static_cast<intptr_t>(except));
}

// The chain lost its current window: what that window covered comes back, the window before it
// enabled and activated, else the windows of every dialog but `except` enabled and `owner`
// activated.
void uncover(uintptr_t except, uintptr_t owner) {
    if (chain.empty()) {
        allDialogs(true, except);
        if (owner) YiNative().activate(owner);
    } else if (const uintptr_t peer = peerOf(chain.back())) {
        YiNative().enable(peer, true);
        YiNative().activate(peer);
    }
}

// Drops the windows that are gone; when the current one went, what it covered comes back.
void mend() {
    if (std::all_of(chain.begin(), chain.end(), liveWindow)) return;
    const bool currentGone = !liveWindow(chain.back());
    std::erase_if(chain, [](PK_ID id) { return !liveWindow(id); });
    relink();
    if (currentGone) uncover(0, 0);
}

PK_ID imodalCurrent() {
    mend();
    return chain.empty() ? 0 : chain.back();
}

// Modality is for windows that are no MDI children, outside the dialog editor's edit mode.
bool modalAllowed(PK_ID window) {
    if (YEditMode()) return false;
    YObjectLockGuard lock = YObjectLockGuard::ifLive(window);
    const YiFrameWindowData* data = frameOf(lock);
    return data && data->nodebox.windowFlags != YIWK_MDICHILD;
}
} // namespace

void YiWindowBeginModal(PK_ID window) {
    if (!modalAllowed(window)) return;
    const PK_ID prev = imodalCurrent();
    if (std::find(chain.begin(), chain.end(), window) != chain.end()) return;
    const uintptr_t peer = peerOf(window);
    uintptr_t owner = 0;
    if (prev) {
        owner = peerOf(prev);
        if (owner) YiNative().enable(owner, false);
    } else {
        // Every dialog's windows but the box itself, its owner too: nothing outside the box
        // takes input while it shows.
        owner = peerOf(YiLastActiveWindow);
        allDialogs(false, peer);
    }
    if (peer && owner && owner != peer) YiNative().setOwner(peer, owner);
    chain.push_back(window);
    setLink(window, prev);
}

void YiWindowEndModal(PK_ID window) {
    if (!window) return;
    if (window == imodalCurrent()) {
        const uintptr_t peer = peerOf(window);
        const uintptr_t owner = peer ? YiNative().owner(peer) : 0;
        if (owner) YiNative().setOwner(peer, 0);
        chain.pop_back();
        uncover(peer, owner);
    } else if (std::erase(chain, window)) {
        relink();
    }
    setLink(window, 0);
}

uintptr_t YiWindowBeginModalBox() {
    BoxDisabled box;
    const uintptr_t owner = peerOf(YiLastActiveWindow);
    if (const PK_ID modal = imodalCurrent()) {
        if (!owner) box.modal = peerOf(modal);
        if (box.modal) YiNative().enable(box.modal, false);
    } else {
        box.all = true;
        box.except = owner;
        allDialogs(false, owner);
    }
    boxes.push_back(box);
    return owner;
}

void YiWindowEndModalBox() {
    if (boxes.empty()) return;
    const BoxDisabled box = boxes.back();
    boxes.pop_back();
    if (box.all) allDialogs(true, box.except);
    if (box.modal) YiNative().enable(box.modal, true);
}

void YiWindowReownModal(uintptr_t window) {
    if (!window) return;
    const uintptr_t newOwner = YiNative().owner(window);
    mend();
    for (PK_ID k : chain) {
        const uintptr_t peer = peerOf(k);
        if (peer && YiNative().owner(peer) == window) YiNative().setOwner(peer, newOwner);
    }
}

PK_ID YiModalCurrent() {
    return imodalCurrent();
}
