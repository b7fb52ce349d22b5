// The shape of what a binary load placed: the parent and model chains end (no object is its
// own ancestor or model), every child listed by a container names it as its parent and every
// instance listed by a model names it as its model, each once, and a visible object's parent
// is a module, a container (or menu box) that lists it, or a control that holds it. Deleting a
// dialog walks these links; a damaged file that tied them in a knot would stop the process there.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "format/bile/bileobj.h"
#include "object/controls/control.h"
#include "object/controls/menu.h"
#include "object/core/import.h"
#include "object/core/inherit.h"
#include "object/core/module.h"
#include "object/core/slot.h"
#include "object/visual/aggreg.h"
#include "object/windows/window.h"

namespace {

constexpr size_t kNone = SIZE_MAX;

// The objects placed with, for each, the place of its parent and of its model among them.
class Shape {
  public:
    explicit Shape(const std::vector<YBilePlaced>& placed)
        : placed_(placed), parent_(placed.size(), kNone), model_(placed.size(), kNone),
          user_(placed.size(), kNone), mark_(placed.size(), 0) {
        for (size_t k = 0; k < placed.size(); ++k) {
            if (!placed[k].object) continue;
            parent_[k] = YBilePlaceOf(placed[k].parent);
            model_[k] = YBilePlaceOf(placed[k].model);
            if (placed[k].kinds & YBK_LINK)
                user_[k] = YBilePlaceOf(YLinkPartOf(placed[k].object)->useParent);
        }
    }
    void* object(size_t k) const { return placed_[k].object; }
    const std::vector<size_t>& parents() const { return parent_; }
    const std::vector<size_t>& models() const { return model_; }

    // Whether following the links from every placed object ends.
    bool ends(const std::vector<size_t>& next) const {
        std::vector<uint8_t> state(placed_.size(), 0); // 0 unseen, 1 on the walk, 2 ends
        std::vector<size_t> walk;
        for (size_t start = 0; start < placed_.size(); ++start) {
            walk.clear();
            size_t k = start;
            while (k != kNone && state[k] == 0) {
                state[k] = 1;
                walk.push_back(k);
                k = next[k];
            }
            if (k != kNone && state[k] == 1) return false;
            for (size_t w : walk) state[w] = 2;
        }
        return true;
    }
    // Whether each entry of the owner's list is a placed object that links back, once; a
    // link may name the owner as the parent it is used under instead (a container's child),
    // and a link's rule the real object it moved to while the link was connected.
    bool listsOwner(const YIdVector& list, size_t owner, const std::vector<size_t>& back,
                    size_t alternative = kNone) {
        ++stamp_;
        for (uint16_t k = 0; k < list.count; ++k) {
            const size_t at = YBilePlaceOf(list.data[k]);
            if (at == kNone || mark_[at] == stamp_) return false;
            if (back[at] != owner && user_[at] != owner &&
                (alternative == kNone || back[at] != alternative))
                return false;
            mark_[at] = stamp_;
        }
        return true;
    }
    // An import's links name it as their parent, a link's links and rules name the link.
    bool importSound(size_t k) {
        if (placed_[k].kinds & YBK_IMPORT)
            return listsOwner(YImportPartOf(object(k))->links, k, parent_);
        if (!(placed_[k].kinds & YBK_LINK)) return true;
        const YLinkPart* p = YLinkPartOf(object(k));
        return listsOwner(p->links, k, parent_) &&
               listsOwner(p->rules, k, parent_, YBilePlaceOf(YHeader(object(k))->partner));
    }
    // A window's menus are menu boxes and its status bar a status bar, each naming the window
    // as its parent; it holds no popup menu.
    bool windowSound(size_t k) {
        const YWindowPart& w = static_cast<YWindowRecord*>(object(k))->window;
        const YIdVector& kids = static_cast<YAggregObject*>(object(k))->aggreg.children;
        auto aChild = [&](PK_ID id) {
            return std::find(kids.data, kids.data + kids.count, id) != kids.data + kids.count;
        };
        if (!listsOwner(w.menus, k, parent_) || (w.statusbar && aChild(w.statusbar))) return false;
        // A window's menu boxes are its menu bar: one held as its popup menu is damage.
        if (static_cast<YPlainRecord*>(object(k))->plain.popupMenu) return false;
        for (uint16_t m = 0; m < w.menus.count; ++m)
            if (!YClassDerives(YObjectClassRaw(w.menus.data[m]), &YMenuboxClassRec) ||
                aChild(w.menus.data[m]))
                return false;
        if (!w.statusbar) return true;
        const size_t at = YBilePlaceOf(w.statusbar);
        return at != kNone && parent_[at] == k &&
               std::find(w.menus.data, w.menus.data + w.menus.count, w.statusbar) ==
                   w.menus.data + w.menus.count;
    }
    // A visible object's parent is a module (it is a top-level object), a container that
    // lists it or a visible object that holds it as its popup menu: a parent that died
    // without it would leave it to a dead parent.
    bool heldByParent(size_t k) const {
        const size_t p = parent_[k];
        if (p == kNone || !object(p)) return true; // other checks see to these
        const uint32_t kinds = placed_[p].kinds;
        const PK_ID id = placed_[k].id;
        if (kinds & YBK_MODULE) return true;
        if ((kinds & YBK_PLAIN) && static_cast<YPlainRecord*>(object(p))->plain.popupMenu == id)
            return true;
        if ((kinds & YBK_WINDOW) && holdsAbove(object(p), id)) return true;
        if ((kinds & YBK_CONTROL) && YControlPartOf(object(p))->child == id) return true;
        const YIdVector* listed = childList(object(p), kinds);
        if (!listed) return false;
        const YIdVector& children = *listed;
        return std::find(children.data, children.data + children.count, id) !=
               children.data + children.count;
    }

    // The child list of an aggregate or the entry list of a menu box, else null.
    static const YIdVector* childList(void* object, uint32_t kinds) {
        if (kinds & YBK_AGGREG) return &static_cast<YAggregObject*>(object)->aggreg.children;
        if (kinds & YBK_MENUBOX) return &static_cast<YMenuboxRecord*>(object)->menu.entries;
        return nullptr;
    }

  private:
    // A window's menus and its status bar are its children beside the child list.
    static bool holdsAbove(void* window, PK_ID id) {
        const YWindowPart& w = static_cast<YWindowRecord*>(window)->window;
        return w.statusbar == id || std::find(w.menus.data, w.menus.data + w.menus.count, id) !=
                                        w.menus.data + w.menus.count;
    }
    const std::vector<YBilePlaced>& placed_;
    std::vector<size_t> parent_, model_; // places, kNone for none or an object not placed
    std::vector<size_t> user_;           // a link's using parent
    std::vector<uint32_t> mark_;
    uint32_t stamp_ = 0;
};

} // namespace

bool YBileShapeSound(const std::vector<YBilePlaced>& placed) {
    Shape shape(placed);
    if (!shape.ends(shape.parents()) || !shape.ends(shape.models())) return false;
    for (size_t k = 0; k < placed.size(); ++k) {
        void* object = shape.object(k);
        if (!object) continue;
        const uint32_t kinds = placed[k].kinds;
        // An object that holds none of the lists walked here passes these checks at once.
        if (placed[k].holds) {
            const YIdVector* listed = Shape::childList(object, kinds);
            if (listed && !shape.listsOwner(*listed, k, shape.parents())) return false;
            if ((kinds & YBK_WINDOW) && !shape.windowSound(k)) return false;
            if ((kinds & YBK_INHERIT) &&
                !shape.listsOwner(static_cast<YInheritObject*>(object)->inherit.instances, k,
                                  shape.models()))
                return false;
        }
        if ((kinds & YBK_OBJECT) && !shape.heldByParent(k)) return false;
        if (!shape.importSound(k)) return false;
    }
    return true;
}
