// The shape of what a binary load placed: the parent and model chains end (no object is its
// own ancestor or model), every child listed by a container names it as its parent and every
// instance listed by a model names it as its model, each once, and a visible object's parent
// is a module or a container that lists it. Deleting a dialog walks these
// links; a damaged file that tied them in a knot would stop the process there.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "file/bileobj.h"
#include "object/aggreg.h"
#include "object/inherit.h"
#include "object/module.h"
#include "object/slot.h"

namespace {

constexpr size_t kNone = SIZE_MAX;

class Shape {
  public:
    explicit Shape(const std::vector<PK_ID>& placed) : placed_(placed) {
        for (size_t k = 0; k < placed.size(); ++k) index_.emplace(placed[k], k);
    }
    // The object an identifier field holds (the field's offset from the class facts; -1: none).
    PK_ID field(PK_ID id, int at) const {
        void* object = YObjectPeek(id);
        return object && at >= 0 ? YBileFieldId(object, static_cast<uint16_t>(at)) : 0;
    }
    // Whether following the field from every placed object ends.
    bool ends(int YBileClassFacts::*which) const {
        std::vector<uint8_t> state(placed_.size(), 0); // 0 unseen, 1 on the walk, 2 ends
        std::vector<size_t> walk;
        for (size_t start = 0; start < placed_.size(); ++start) {
            walk.clear();
            size_t k = start;
            while (k != kNone && state[k] == 0) {
                state[k] = 1;
                walk.push_back(k);
                k = find(field(placed_[k], facts(placed_[k]).*which));
            }
            if (k != kNone && state[k] == 1) return false;
            for (size_t w : walk) state[w] = 2;
        }
        return true;
    }
    // Whether each entry of the list is a placed object whose field names the owner, once.
    bool listsOwner(const YIdVector& list, PK_ID owner, int YBileClassFacts::*which) const {
        std::unordered_set<PK_ID> seen;
        for (uint16_t k = 0; k < list.count; ++k) {
            const PK_ID entry = list.data[k];
            if (find(entry) == kNone || !seen.insert(entry).second ||
                field(entry, facts(entry).*which) != owner)
                return false;
        }
        return true;
    }

    // A visible object's parent is a module (it is a top-level object) or a container that
    // lists it: a container that died without it would leave it to a dead parent.
    bool heldByParent(PK_ID id) const {
        const PK_ID parent = field(id, facts(id).parent);
        if (!parent || find(parent) == kNone) return true; // other checks see to these
        void* object = YObjectPeek(parent);
        const YClassRecord* cls = YHeader(object)->cls;
        if (YClassDerives(cls, &YModuleClassRec)) return true;
        if (!YClassDerives(cls, &YAggregClassRec)) return false;
        const YIdVector& children = static_cast<YAggregObject*>(object)->aggreg.children;
        return std::find(children.data, children.data + children.count, id) !=
               children.data + children.count;
    }

  private:
    size_t find(PK_ID id) const {
        auto at = index_.find(id);
        return id && at != index_.end() ? at->second : kNone;
    }
    static const YBileClassFacts& facts(PK_ID id) {
        return YBileFactsOf(YHeader(YObjectPeek(id))->cls);
    }
    const std::vector<PK_ID>& placed_;
    std::unordered_map<PK_ID, size_t> index_;
};

} // namespace

bool YBileShapeSound(const std::vector<PK_ID>& placed) {
    const Shape shape(placed);
    if (!shape.ends(&YBileClassFacts::parent) || !shape.ends(&YBileClassFacts::model)) return false;
    for (PK_ID id : placed) {
        void* object = YObjectPeek(id);
        if (!object) continue;
        const YClassRecord* cls = YHeader(object)->cls;
        if (YClassDerives(cls, &YAggregClassRec) &&
            !shape.listsOwner(static_cast<YAggregObject*>(object)->aggreg.children, id,
                              &YBileClassFacts::parent))
            return false;
        if (YClassDerives(cls, &YObjectClassRec) && !shape.heldByParent(id)) return false;
        if (YClassDerives(cls, &YInheritClassRec) &&
            !shape.listsOwner(static_cast<YInheritObject*>(object)->inherit.instances, id,
                              &YBileClassFacts::model))
            return false;
    }
    return true;
}
