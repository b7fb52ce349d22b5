// The labels of a binary load against the objects it placed: a label table read from a file
// is sound in itself (its reader checks that), but its bindings must also agree with the
// objects. Every label an object names must be an entry of its module's table with the
// object among its bound objects, every bound object must name the label, and each label
// must count at least the uses that the objects will give back when they die (rules give
// back the uses of the labels of their trees' member and user attribute nodes).
#include <utility>
#include <vector>

#include "format/bile/bileobj.h"
#include "object/core/label.h"
#include "object/core/module.h"
#include "object/core/slot.h"

namespace {

// A module placed, with its table and what the objects ask of each of its labels (by label
// number): the objects bound to it that name it, and the uses they give back.
struct Module {
    PK_ID id = 0; // the module object
    YLabelTable* table = nullptr;
    std::vector<unsigned> binds, nonLinks, uses;
    // The label number each object number is bound to (0: none), from the table's lists.
    std::vector<uint16_t> boundTo;
};

class Labels {
  public:
    explicit Labels(const std::vector<YBilePlaced>& placed) {
        for (const YBilePlaced& v : placed) {
            if (!v.object || !(v.kinds & YBK_MODULE)) continue;
            Module m;
            m.id = v.id;
            m.table = static_cast<YModuleObject*>(v.object)->module.labels;
            const unsigned n = m.table ? m.table->capacity + 1u : 1u;
            m.binds.assign(n, 0);
            m.nonLinks.assign(n, 0);
            m.uses.assign(n, 0);
            modules_.push_back(std::move(m));
        }
    }
    // The module of a label with a table, or null.
    Module* moduleOf(PK_ID label) {
        for (Module& m : modules_)
            if (m.id == YIdModuleObject(label)) return m.table ? &m : nullptr;
        return nullptr;
    }
    // The label's entry in its module's table, or null.
    YLabelEntry* entryOf(PK_ID label) {
        Module* m = moduleOf(label);
        const unsigned n = YIdObject(label);
        if (!m || (label & 0xF0000000) || n < 1 || n > m->table->capacity) return nullptr;
        YLabelEntry* e = &YLabelEntries(m->table)[n - 1];
        return e->useCount == YLABEL_FREE ? nullptr : e;
    }
    // Notes each object every label of a table binds: false when an object is bound twice
    // (to two labels, or twice to one) or a list ends before its count, which no set of
    // objects naming the labels can agree with.
    bool noteBinds() {
        for (Module& m : modules_) {
            for (unsigned n = 1; m.table && n <= m.table->capacity; ++n) {
                const YLabelEntry& e = YLabelEntries(m.table)[n - 1];
                if (e.useCount == YLABEL_FREE || e.bound == 0) continue;
                if (e.bound == 1) {
                    if (!bind(m, e.first, n)) return false;
                    continue;
                }
                const YLabelNodePool& pool = m.table->nodePools[n & 3];
                unsigned k = e.first, step = 0;
                for (; step < e.bound && k < pool.capacity; ++step, k = pool.nodes[k].next)
                    if (!bind(m, pool.nodes[k].object, n)) return false;
                if (step < e.bound) return false;
            }
        }
        return true;
    }
    // Whether each entry counts the objects bound to it that name it (and of those, the ones
    // that are not links), and at least the uses given back.
    bool countsAgree() const {
        for (const Module& m : modules_) {
            for (unsigned n = 1; m.table && n <= m.table->capacity; ++n) {
                const YLabelEntry& e = YLabelEntries(m.table)[n - 1];
                if (e.useCount == YLABEL_FREE) continue;
                if (e.bound != m.binds[n] || e.nonLink != m.nonLinks[n] || e.useCount < m.uses[n])
                    return false;
            }
        }
        return true;
    }

  private:
    static bool bind(Module& m, uint16_t object, unsigned label) {
        if (object >= m.boundTo.size()) m.boundTo.resize(object + 1u, 0);
        if (m.boundTo[object]) return false;
        m.boundTo[object] = static_cast<uint16_t>(label);
        return true;
    }
    std::vector<Module> modules_;
};

} // namespace

bool YBileLabelsSound(const std::vector<YBilePlaced>& placed,
                      const std::vector<YBileLabelRead>& others) {
    Labels labels(placed);
    if (!labels.noteBinds()) return false;
    // Labels named where no field holds them (rules' trees and events, parameters, members).
    for (const YBileLabelRead& n : others) {
        if (!labels.entryOf(n.label)) return false;
        if (n.use) ++labels.moduleOf(n.label)->uses[YIdObject(n.label)];
    }
    for (const YBilePlaced& v : placed) {
        if (!v.object || !v.label) continue;
        if (v.modelLabel) {
            // A label taken over from the model names the object without binding it.
            if (!labels.entryOf(v.label)) return false;
            continue;
        }
        if (!labels.entryOf(v.label) || YIdModuleBits(v.label) != YIdModuleBits(v.id)) return false;
        Module& m = *labels.moduleOf(v.label);
        const unsigned n = YIdObject(v.label), object = YIdObject(v.id);
        if (object >= m.boundTo.size() || m.boundTo[object] != n) return false;
        ++m.binds[n];
        if (!(v.kinds & YBK_LINK)) ++m.nonLinks[n];
        ++m.uses[n];
    }
    return labels.countsAgree();
}
