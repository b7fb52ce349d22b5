// The portable part of tree views: styles, the state kept per tree, the item texts and the
// fill over the control operations (see itreeview.h).
#include "wsi/items/itreeview.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "file/alloc.h"
#include "object/core/codepage.h"
#include "object/core/text.h"
#include "object/items/list.h"
#include "object/items/tree.h"
#include "wsi/items/ifinder.h"
#include "wsi/resources/iimglist.h"

namespace {
// The trees whose controls exist, by object ID.
std::map<PK_ID, std::unique_ptr<YiTreeState>> states;

struct ItreeviewMemFree {
    void operator()(char* p) const { YMemFree(p); }
};

// Room for the text of one item while the fill runs.
char textBuffer[YI_TREE_TEXT];

// The parent handle an item goes under: 0 (the root) for a top-level item or a parent that
// does not come before it; null when the parent has no handle (a gap a fill must not send).
bool parentHandle(const YiTreeState& state, const YTreeItem& record, unsigned k, uintptr_t* out) {
    *out = 0;
    if (record.parent <= 0 || static_cast<unsigned>(record.parent) >= k) return true;
    *out = state.handles[static_cast<size_t>(record.parent) - 1];
    return *out != 0;
}

bool anyPicture(const YiTreeFillIn& in) {
    for (unsigned k = 0; k <= in.count; ++k)
        if (in.records[k].picture) return true;
    return false;
}

// A rebuild is needed unless every item has a live handle in a control of the same count.
bool mustRebuild(const YiTreeFillIn& in, const YiTreeOps& ops, const YiTreeState& state) {
    if (state.stale || !in.count || ops.count(ops.ctx) != in.count) return true;
    if (state.handles.size() != in.count || state.texts.size() != in.count) return true;
    return std::find(state.handles.begin(), state.handles.end(), 0) != state.handles.end();
}

enum class Pass { Done, Failed, Restart };

// One pass over the items. Restart: the cache grew and every index it gave is lost.
Pass fillPass(const YiTreeFillIn& in, const YiTreeOps& ops, YiTreeState* state, bool rebuild) {
    const bool pictures = state->images && anyPicture(in);
    if (rebuild) {
        ops.clear(ops.ctx);
        state->handles.assign(in.count, 0);
        state->texts.assign(in.count, std::string());
    }
    ops.setImages(ops.ctx, pictures ? state->images->native : 0);
    for (unsigned k = 1; k <= in.count; ++k) {
        const YTreeItem& record = in.records[k];
        YiTreeItemShown item{textBuffer, static_cast<intptr_t>(k) - 1,
                             (record.flags & YTI_OPEN) != 0, -1};
        YiTreeTextShown(in.items[k - 1].string, textBuffer, sizeof textBuffer);
        if (pictures) {
            const uint16_t capacity = state->images->capacity;
            const PK_ID tile = record.picture ? record.picture : in.records[0].picture;
            item.image = YiImageListIndex(state->images, tile);
            if (item.image < 0)
                return state->images->capacity > capacity ? Pass::Restart : Pass::Failed;
        }
        uintptr_t& handle = state->handles[k - 1];
        std::string& shown = state->texts[k - 1];
        if (!rebuild) {
            if (shown == textBuffer) item.text = nullptr;
            if (!ops.update(ops.ctx, handle, item)) return Pass::Failed;
            shown = textBuffer;
            continue;
        }
        uintptr_t parent = 0;
        if (!parentHandle(*state, record, k, &parent)) return Pass::Failed;
        handle = ops.insert(ops.ctx, parent, item);
        if (!handle) return Pass::Failed;
        shown = textBuffer;
    }
    return Pass::Done;
}
} // namespace

uint32_t YiTreeviewStyle(uint32_t treeStyle) {
    uint32_t bits = YI_TV_WS_BORDER | YI_TVS_SHOWSELALWAYS | YI_TVS_DISABLEDRAGDROP;
    if (treeStyle & YTV_LINES) bits |= YI_TVS_HASLINES;
    if (treeStyle & YTV_BUTTONS) bits |= YI_TVS_HASBUTTONS;
    if (treeStyle & YTV_ROOT) bits |= YI_TVS_LINESATROOT;
    return bits;
}

YiTreeState* YiTreeStateOf(PK_ID tree) {
    const auto at = states.find(tree);
    return at == states.end() ? nullptr : at->second.get();
}

YiTreeState* YiTreeStateMake(PK_ID tree) {
    YiTreeStateDrop(tree);
    auto& slot = states[tree];
    slot = std::make_unique<YiTreeState>();
    return slot.get();
}

void YiTreeStateDrop(PK_ID tree) {
    const auto at = states.find(tree);
    if (at == states.end()) return;
    YiImageListFree(at->second->images);
    states.erase(at);
}

int YiTreeIndexOf(const YiTreeState* state, uintptr_t handle) {
    if (!state || !handle) return 0;
    const auto at = std::find(state->handles.begin(), state->handles.end(), handle);
    return at == state->handles.end() ? 0 : static_cast<int>(at - state->handles.begin()) + 1;
}

size_t YiTreeTextShown(const char* text, char* out, size_t capacity) {
    if (!capacity) return 0;
    out[0] = '\0';
    if (!text) return 0;
    const int page = YCodePageActive() ? YCodePageActive() : 2;
    // Most texts fit: converted straight into the buffer. A longer one is converted whole and
    // cut.
    if (YTextConvert(text, out, capacity, 0, page)) {
        out[capacity - 1] = '\0';
        return std::strlen(out);
    }
    const std::unique_ptr<char, ItreeviewMemFree> whole(YTextConvert(text, nullptr, 0, 0, page));
    if (!whole) {
        out[0] = '\0';
        return 0;
    }
    const size_t length = std::min(std::strlen(whole.get()), capacity - 1);
    std::memcpy(out, whole.get(), length);
    out[length] = '\0';
    return length;
}

YiTreeFillIn YiTreeFillInOf(void* object) {
    const YListPart* list = YListPartOf(object);
    const YTreePart* tree = YTreePartOf(object);
    // Records not built yet (or out of step) show no items.
    static const YTreeItem kNone = YTreeDefaultItem;
    if (!tree->items || tree->count != list->count + 1u) return {list->items, &kNone, 0, 0};
    return {list->items, tree->items, list->count, list->active};
}

uint32_t YiTreeFilledMask() {
    return YILB_ITEMCOUNT | YILB_CONTENTVEC | YILB_CONTENT | YILB_OPEN | YILB_LEVEL |
           YILB_ACTIVEITEM;
}

uint32_t YiTreeFillWith(const YiTreeFillIn& in, const YiTreeOps& ops, YiTreeState* state,
                        bool rebuild) {
    ++state->filling;
    ops.redraw(ops.ctx, false);
    rebuild = rebuild || mustRebuild(in, ops, *state);
    Pass pass = fillPass(in, ops, state, rebuild);
    // Each restart has a grown cache: it ends when every picture found room or the cache
    // could not grow.
    while (pass == Pass::Restart) pass = fillPass(in, ops, state, rebuild);
    state->stale = pass != Pass::Done;
    if (!state->stale) {
        const unsigned active = in.activeitem <= in.count ? in.activeitem : 0;
        ops.select(ops.ctx, active ? state->handles[active - 1] : 0);
    }
    --state->filling;
    ops.redraw(ops.ctx, true);
    return state->stale ? 0 : YiTreeFilledMask();
}

uint32_t YiTreeDefaultPictureSize(void* object) {
    const YTreeItem* record = YTreeItemOf(object, 0);
    const PK_ID tile = record ? record->picture : 0;
    if (!tile) return 0;
    const YiImageListOps& ops = YiImageListSide();
    YiImageListPicture picture;
    if (!ops.use(ops.ctx, tile, &picture)) return 0;
    ops.release(ops.ctx, tile);
    return static_cast<uint32_t>(picture.height) << 16 | static_cast<uint16_t>(picture.width);
}

YiImageList* YiTreeImagesFor(void* object) {
    const uint32_t size = YiTreeDefaultPictureSize(object);
    return YiImageListCreate(static_cast<int>(size & 0xFFFF), static_cast<int>(size >> 16),
                             nullptr);
}
