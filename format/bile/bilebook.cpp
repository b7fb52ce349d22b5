// The bookkeeping of one binary load: the objects placed (kept locked until the end), the
// modules taken, and the lists, values and identifiers read that name other objects. At the
// end a sound load is checked: every identifier read names an object the load placed, the
// label tables agree with the objects, and each object's reference count in the file is the
// number of references the file's objects hold to it (and the root object's, in a dump); the
// counts then become exactly those references. A failed load empties what each object holds
// of the others and lets every object die, so nothing of it stays in the store.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "file/alloc.h"
#include "file/error.h"
#include "file/value.h"
#include "format/bile/bile.h"
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "object/controls/menu.h"
#include "object/core/clipboard.h"
#include "object/core/inherit.h"
#include "object/core/root.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/thing.h"
#include "object/core/userdata.h"
#include "object/decl/rule.h"
#include "object/visual/aggreg.h"
#include "object/windows/window.h"

namespace {

struct ListRead {
    PK_ID owner;
    YIdVector* list;
    bool counted;                      // each entry holds a reference
    const YClassRecord* cls = nullptr; // the class its entries must be of (null: any)
};

// A counted reference read into a value or an identifier of an object.
struct RefRead {
    PK_ID owner;
    PK_Type* type; // null: a bare identifier
    PK_ID* id;
    bool counted;
    const YClassRecord* cls = nullptr; // the class the object must be of (null: any)
};

// The place in the list of placed objects of each object placed, by module and object number
// (a load places few modules, and their object numbers are dense).
class PlacedIndex {
  public:
    void add(PK_ID id, size_t place) {
        std::vector<size_t>& slots = of(YIdModuleBits(id));
        const unsigned n = YIdObject(id);
        if (n >= slots.size()) slots.resize(n + 1u, kNone);
        slots[n] = place;
    }
    // The place of an object, or kNone.
    size_t find(PK_ID id) const {
        for (const auto& [bits, slots] : modules_)
            if (bits == YIdModuleBits(id))
                return YIdObject(id) < slots.size() ? slots[YIdObject(id)] : kNone;
        return kNone;
    }
    static constexpr size_t kNone = SIZE_MAX;

  private:
    std::vector<size_t>& of(PK_ID bits) {
        for (auto& [b, slots] : modules_)
            if (b == bits) return slots;
        return modules_.emplace_back(bits, std::vector<size_t>{}).second;
    }
    std::vector<std::pair<PK_ID, std::vector<size_t>>> modules_;
};

// A nonzero identifier field of an object placed, but its ID and its labels.
struct FieldRead {
    PK_ID value;
    bool counted; // holds a reference to the object it names
};

// The event rules a module read lists for the engine's clipboard.
struct ClipboardList {
    PK_ID module;
    YIdVector rules;
};

struct LoadState {
    bool active = false;
    std::vector<PK_ID> placed; // locked until the end of the load
    PlacedIndex index;
    std::vector<int> fileCounts;    // the reference count the file gives each
    std::vector<YBilePlaced> views; // what the end asks of each, by place
    std::vector<FieldRead> fields;  // of every object placed, noted once
    std::vector<PK_ID> modules;
    std::vector<ListRead> lists;
    std::vector<RefRead> refs;
    std::vector<std::pair<PK_ID, PK_ID>> held; // owner, object: references no field holds
    std::vector<YBileLabelRead> labels;
    std::deque<ClipboardList> clipboardRules; // stable: the load notes their addresses
    PK_ID readModule = 0; // bits into which the file's identifiers move; 0 keeps them
    uint8_t* image = nullptr;
    uint32_t imageSize = 0; // of the class chain
    uint32_t length = 0;    // of the record: the image and what follows it
};
LoadState bilebookLoad;

// Empties every list and reference read into the objects placed.
void defuseReads() {
    for (ListRead& l : bilebookLoad.lists) {
        YMemFree(l.list->data);
        *l.list = YIdVector{};
    }
    for (RefRead& r : bilebookLoad.refs) {
        if (r.type) *r.type = DT_void;
        *r.id = 0;
    }
}

// Empties what else an object read so far holds of other objects, so that it can die alone.
void defuse(PK_ID id) {
    void* object = YObjectPeek(id);
    if (!object) return;
    if (const YDropFunc drop = YHeader(object)->cls->dropfunc) drop(object);
    auto* base = static_cast<uint8_t*>(object);
    for (const YClassRecord* c = YHeader(object)->cls; c; c = c->parent)
        for (unsigned k = 0; k < c->fieldCount; ++k)
            if (c->fields[k].kind == YFieldKind::Id && std::strcmp(c->fields[k].name, "id") != 0)
                std::memset(base + c->fields[k].memOffset, 0, 4);
}

void takeBack() {
    defuseReads();
    for (PK_ID id : bilebookLoad.placed) defuse(id);
    for (PK_ID top : std::vector<PK_ID>(bilebookLoad.placed))
        if (YObjectIsLive(top) && YIdObject(top) == 1) YRootUnlistModule(&YRoot, top);
    for (auto it = bilebookLoad.placed.rbegin(); it != bilebookLoad.placed.rend(); ++it) {
        if (!YObjectIsLive(*it)) continue;
        while (YObjectRefCount(*it) > 0) YObjectUnref(*it);
        YObjectUnlock(*it, YObjectPeek(*it));
    }
    // A module whose object was never placed is still taken; the others went with their last
    // object.
    for (PK_ID bits : bilebookLoad.modules)
        if (std::none_of(bilebookLoad.placed.begin(), bilebookLoad.placed.end(),
                         [bits](PK_ID id) { return YIdModuleBits(id) == bits; }))
            YModuleGiveBack(bits);
}

bool placedHere(PK_ID id) {
    return bilebookLoad.index.find(id) != PlacedIndex::kNone;
}

bool isListed(PK_ID id) {
    for (const YIdVector* list : {YRootTopObjects(), YRootModules()})
        if (std::find(list->data, list->data + list->count, id) != list->data + list->count)
            return true;
    return false;
}

bool bilebookNamed(PK_ID id) {
    return placedHere(id) && YObjectIsLive(id);
}

// Whether an object's label is its model's, taken over rather than bound to it: the
// children built for a hierarchical instance, and objects that keep their model's label.
bool takesModelLabel(void* object, uint32_t kinds) {
    return (kinds & YBK_INHERIT) &&
           (static_cast<YInheritObject*>(object)->inherit.flags & (YIF_LABELMODEL | YIF_HIERCHILD));
}

// Whether the object holds what the shape check walks: a window's menus and status bar, the
// children of a container, the entries of a menu box, the instances of a model.
bool holdsLists(void* object, uint32_t kinds) {
    if (kinds & YBK_WINDOW) return true;
    if ((kinds & YBK_AGGREG) && static_cast<YAggregObject*>(object)->aggreg.children.count)
        return true;
    if ((kinds & YBK_MENUBOX) && static_cast<YMenuboxRecord*>(object)->menu.entries.count)
        return true;
    return (kinds & YBK_INHERIT) && static_cast<YInheritObject*>(object)->inherit.instances.count;
}

// Takes what the end of the load asks of the object at a place from its record, once: its
// identifier fields, labels and links, while the record is at hand.
void bilebookTake(size_t k) {
    YBilePlaced& v = bilebookLoad.views[k];
    if (v.taken) return;
    v.taken = true;
    void* object = YObjectPeek(v.id);
    if (!object) return;
    const YClassRecord* cls = YHeader(object)->cls;
    const YBileClassFacts& facts = YBileFactsOf(cls);
    v.object = object;
    v.cls = cls;
    v.kinds = facts.kinds;
    for (const YBileIdField& d : facts.ids)
        if (PK_ID value = YBileFieldId(object, d.memOffset))
            bilebookLoad.fields.push_back({value, d.counted});
    if (facts.parent >= 0) v.parent = YBileFieldId(object, static_cast<uint16_t>(facts.parent));
    if (facts.model >= 0) v.model = YBileFieldId(object, static_cast<uint16_t>(facts.model));
    if (facts.label >= 0) v.label = YBileFieldId(object, static_cast<uint16_t>(facts.label));
    v.modelLabel = v.label && takesModelLabel(object, v.kinds);
    v.holds = holdsLists(object, v.kinds);
    // Labels that only name (a function's parameters) must be labels of the table; a member's
    // attribute gives back a use of its label.
    for (uint16_t at : facts.names)
        if (PK_ID value = YBileFieldId(object, at)) bilebookLoad.labels.push_back({value, false});
    if (!(v.kinds & YBK_USERDATA)) return;
    const YUserdataPart& ud = static_cast<YUserdataObject*>(object)->userdata;
    for (uint16_t m = 0; m < ud.memberCount; ++m)
        bilebookLoad.labels.push_back({ud.members[m].attribute, true});
}

// The references to each placed object that the objects read hold, by place.
std::vector<int> referencesHeld() {
    std::vector<int> held(bilebookLoad.placed.size(), 0);
    auto add = [&](PK_ID id) {
        if (size_t at = bilebookLoad.index.find(id); at != PlacedIndex::kNone) ++held[at];
    };
    for (const ListRead& l : bilebookLoad.lists)
        for (uint16_t k = 0; l.counted && k < l.list->count; ++k) add(l.list->data[k]);
    for (const RefRead& r : bilebookLoad.refs)
        if (r.counted) add(*r.id);
    for (const auto& h : bilebookLoad.held) add(h.second);
    for (const FieldRead& f : bilebookLoad.fields)
        if (f.counted) add(f.value);
    return held;
}

// Every identifier read names an object the load placed, and each placed object's reference
// count in the file is the number of references the file's objects hold to it (and the
// root object's, in a dump). The counts are then those references, so that no file can free
// a live object or keep one alive for ever.
bool referencesSound() {
    for (const ListRead& l : bilebookLoad.lists)
        for (uint16_t k = 0; k < l.list->count; ++k)
            if (!bilebookNamed(l.list->data[k]) ||
                (l.cls && !YClassDerives(YObjectClassRaw(l.list->data[k]), l.cls)))
                return false;
    for (const RefRead& r : bilebookLoad.refs)
        if (*r.id &&
            (!bilebookNamed(*r.id) || (r.cls && !YClassDerives(YObjectClassRaw(*r.id), r.cls))))
            return false;
    for (const auto& h : bilebookLoad.held)
        if (!bilebookNamed(h.second)) return false;
    for (const FieldRead& f : bilebookLoad.fields)
        if (!bilebookNamed(f.value)) return false;
    const std::vector<int> held = referencesHeld();
    for (size_t k = 0; k < bilebookLoad.placed.size(); ++k) {
        const PK_ID id = bilebookLoad.placed[k];
        const int listed = YIdObject(id) == 1 && isListed(id);
        const int expected = held[k] + (YBileKind() == 3 ? listed : 0);
        if (bilebookLoad.fileCounts[k] != expected) return false;
        while (YObjectRefCount(id) < held[k] + listed) YObjectRef(id);
        while (YObjectRefCount(id) > held[k] + listed) YObjectUnref(id);
    }
    return true;
}
// The string tables read agree with the texts read: each table is one its texts can live
// with, and each anonymous text with entries is in its module's table.
bool textsSound() {
    for (const YBilePlaced& v : bilebookLoad.views) {
        if ((v.kinds & YBK_MODULE) && !YStringTableSound(v.id)) return false;
        if ((v.kinds & YBK_TEXT) && !YStringTableHolds(v.id)) return false;
    }
    return true;
}
// The rules the modules list for the clipboard: each an event rule of the module that lists
// it, with no parent and no label, that nothing else of the file holds, listed once; and
// there is a clipboard to take them.
bool clipboardRulesSound() {
    std::vector<PK_ID> seen;
    for (const auto& [module, list] : bilebookLoad.clipboardRules) {
        if (!list.count) continue;
        if (!YClipboardObject()) {
            YReport('E', "No clipboard for the clipboard's event rules");
            return false;
        }
        for (uint16_t k = 0; k < list.count; ++k) {
            const PK_ID id = list.data[k];
            const size_t at = bilebookLoad.index.find(id);
            auto* rule = YRuleOf(bilebookLoad.views[at].object);
            if (!rule || !rule->rule.events || rule->resrc.parent || rule->resrc.label ||
                YIdModuleBits(id) != YIdModuleBits(module) || bilebookLoad.fileCounts[at] != 1 ||
                std::find(seen.begin(), seen.end(), id) != seen.end())
                return false;
            seen.push_back(id);
        }
    }
    return true;
}

// Hangs the rules of a sound load under the clipboard, which takes over the reference the
// module's list held.
void giveClipboardRules() {
    const PK_ID clipboard = YClipboardObject();
    for (auto& [module, list] : bilebookLoad.clipboardRules) {
        for (uint16_t k = 0; k < list.count; ++k) {
            int position = YPOS_APPEND;
            if (!YObjectSetParent(list.data[k], clipboard, &position, 0))
                YReport('E', "Can't create event-rule");
            YObjectUnref(list.data[k]);
        }
        list.data = static_cast<PK_ID*>(YMemFree(list.data));
        list.count = list.capacity = 0;
    }
}
} // namespace

int YBileReadClipboardRules(uint16_t tag) {
    const PK_ID module = bilebookLoad.placed.empty() ? 0 : bilebookLoad.placed.back();
    return YBileReadIdList(
        tag, &bilebookLoad.clipboardRules.emplace_back(ClipboardList{module, {}}).rules);
}

void YBileLoadBegin() {
    bilebookLoad = LoadState{};
    bilebookLoad.active = true;
}

void YBileLoadNoteModule(PK_ID module) {
    bilebookLoad.modules.push_back(YIdModuleBits(module));
}

void YBileSetReadModule(PK_ID module) {
    bilebookLoad.readModule = YBileKind() == 3 ? 0 : YIdModuleBits(module);
}

PK_ID YBileRebase(PK_ID id) {
    if (!bilebookLoad.readModule || !YIdModuleBits(id)) return id;
    return bilebookLoad.readModule | (id & ~YID_MODULEMASK);
}

void YBileNoteList(YIdVector* list, bool counted) {
    if (bilebookLoad.active && !bilebookLoad.placed.empty())
        bilebookLoad.lists.push_back({bilebookLoad.placed.back(), list, counted});
}

void YBileNoteListClass(const YIdVector* list, const YClassRecord* cls) {
    for (auto it = bilebookLoad.lists.rbegin(); it != bilebookLoad.lists.rend(); ++it)
        if (it->list == list) {
            it->cls = cls;
            return;
        }
}

void YBileNoteValue(PK_Type* type, YPayload* payload) {
    if (!YTypeIsObject(*type) || !payload->id) return;
    payload->id = YBileRebase(payload->id);
    if (bilebookLoad.active && !bilebookLoad.placed.empty())
        bilebookLoad.refs.push_back({bilebookLoad.placed.back(), type, &payload->id, true});
}

void YBileNoteId(PK_ID* id, bool counted, const YClassRecord* cls) {
    if (!*id) return;
    *id = YBileRebase(*id);
    if (bilebookLoad.active && !bilebookLoad.placed.empty())
        bilebookLoad.refs.push_back({bilebookLoad.placed.back(), nullptr, id, counted, cls});
}

void YBileNoteHeld(PK_ID id) {
    if (id && bilebookLoad.active && !bilebookLoad.placed.empty())
        bilebookLoad.held.emplace_back(bilebookLoad.placed.back(), id);
}

void YBileNoteLabel(PK_ID label, bool use) {
    if (bilebookLoad.active) bilebookLoad.labels.push_back({label, use});
}

const uint8_t* YBileCurrentExtra(uint32_t* length) {
    *length = bilebookLoad.length - bilebookLoad.imageSize;
    return bilebookLoad.image + bilebookLoad.imageSize;
}

const uint8_t* YBileCurrentImage() {
    return bilebookLoad.image;
}

int YBileLoadFinish(int ok) {
    bilebookLoad.image = static_cast<uint8_t*>(YMemFree(bilebookLoad.image));
    // What no reader was done with yet (the dialogs and modules the file fills) is taken now.
    for (size_t k = 0; ok && k < bilebookLoad.views.size(); ++k) bilebookTake(k);
    if (ok && (!referencesSound() || !YBileLabelsSound(bilebookLoad.views, bilebookLoad.labels) ||
               !textsSound() || !YBileShapeSound(bilebookLoad.views) ||
               !YBilePartnersSound(bilebookLoad.views) || !clipboardRulesSound()))
        ok = YBileCorrupt(__LINE__);
    if (!ok) {
        takeBack();
    } else {
        if (YBileKind() == 3) YBileCountImports(bilebookLoad.views);
        for (PK_ID id : bilebookLoad.placed)
            if (YObjectIsLive(id)) YObjectUnlock(id, YObjectPeek(id));
        giveClipboardRules();
    }
    bilebookLoad = LoadState{};
    return ok;
}

void YBileLoadNotePlaced(PK_ID id, int fileCount) {
    bilebookLoad.index.add(id, bilebookLoad.placed.size());
    bilebookLoad.placed.push_back(id);
    bilebookLoad.fileCounts.push_back(fileCount);
    bilebookLoad.views.push_back(YBilePlaced{});
    bilebookLoad.views.back().id = id;
}

void YBileLoadNoteRead(PK_ID id) {
    const size_t k = bilebookLoad.index.find(id);
    if (!bilebookLoad.active || k == PlacedIndex::kNone) return;
    // A text of a string table is moved with its module once the module is read (its partner
    // among its fields): it is taken at the end.
    if (void* object = YObjectPeek(id);
        object && YClassDerives(YHeader(object)->cls, &YTextClassRec))
        return;
    bilebookTake(k);
}

size_t YBilePlaceOf(PK_ID id) {
    return id ? bilebookLoad.index.find(id) : SIZE_MAX;
}

void YBileSetCurrentImage(uint8_t* image, uint32_t size, uint32_t length) {
    YMemFree(bilebookLoad.image);
    bilebookLoad.image = image;
    bilebookLoad.imageSize = size;
    bilebookLoad.length = length;
}

bool YBileDescribed(const YClassRecord* cls) {
    for (const YClassRecord* c = cls; c && c->parent; c = c->parent)
        if (c->instanceSize > c->parent->instanceSize && !c->fields) return false;
    return true;
}
