// Matching a module's exports with an import's links. The module's exported objects are
// walked in a fixed order of kinds, each taking the next link of its class; an object that
// finds its link only after skipping others must carry the link's name. Each pair then
// checks its own exported children against the link's (YM_CHECKPARTNER). A failed match leaves
// no pair behind.
#include <algorithm>
#include <utility>

#include "file/error.h"
#include "object/core/importload_int.h"
#include "object/core/label.h"
#include "object/core/thing.h"
#include "object/core/types.h"

using namespace yimport;

namespace {

// What the walk needs of a link.
struct LinkInfo {
    uint16_t code;
    uint8_t scope;
    PK_ID label;
};

LinkInfo linkInfo(PK_ID id) {
    YObjectLockGuard held = YObjectLockGuard::ifLive(id);
    if (!held) return {0, 0, 0};
    if (YHeader(held.object())->cls != &YLinkClassRec)
        return {YHeader(held.object())->cls->code, 0, 0};
    const YLinkPart* p = YLinkPartOf(held.object());
    return {p->classCode, p->scope, p->label};
}

bool exported(PK_ID id) {
    YObjectLockGuard held = YObjectLockGuard::ifLive(id);
    return held && (YHeader(held.object())->flags & YOH_EXPORTED);
}

uint16_t codeOf(PK_ID id) {
    YClassRecord* cls = YObjectClassRaw(id);
    return cls ? cls->code : 0;
}

// The userdata lists of a module or application: functions, records, named rules.
std::vector<PK_ID> userdataList(PK_ID id, YIdVector YUserdataPart::*list) {
    YObjectLockGuard held = YObjectLockGuard::ifLive(id);
    if (!held || !YClassDerives(YHeader(held.object())->cls, &YUserdataClassRec)) return {};
    return copyOf(static_cast<YUserdataObject*>(held.object())->userdata.*list);
}

class ImportmatchWalk {
  public:
    ImportmatchWalk(std::vector<PK_ID> links, PK_ID module)
        : links_(std::move(links)), module_(module) {}

    bool run() {
        for (PK_ID app : own(moduleList(module_, YModuleList::Application)))
            if (!application(app)) return false;
        for (const std::vector<PK_ID>& kind : kinds())
            for (PK_ID object : own(kind))
                if (exported(object) && !exportedObject(object)) return false;
        return true;
    }

  private:
    // The entries of the module itself, live.
    std::vector<PK_ID> own(const std::vector<PK_ID>& list) const {
        std::vector<PK_ID> out;
        for (PK_ID id : list)
            if (!YIdOtherModule(id, module_) && YObjectIsLive(id)) out.push_back(id);
        return out;
    }

    std::vector<std::vector<PK_ID>> kinds() const {
        using L = YModuleList;
        auto list = [&](L which) { return moduleList(module_, which); };
        return {userdataList(module_, &YUserdataPart::functions),
                list(L::Color),
                list(L::Cursor),
                list(L::Tile),
                list(L::Font),
                list(L::Accelerator),
                list(L::Format),
                list(L::Message),
                list(L::Text),
                list(L::Variable),
                list(L::Default),
                list(L::Model),
                list(L::Database),
                userdataList(module_, &YUserdataPart::records),
                list(L::Form),
                list(L::Timer),
                list(L::Child),
                userdataList(module_, &YUserdataPart::namedRules)};
    }

    // An exported application takes the next link; another offers its exported functions.
    bool application(PK_ID app) {
        if (exported(app)) return next(app);
        for (PK_ID function : own(userdataList(app, &YUserdataPart::functions)))
            if (exported(function) && !next(function)) return false;
        return true;
    }

    // The next link must stand for the object's class.
    bool next(PK_ID object) {
        if (index_ >= links_.size() || linkInfo(links_[index_]).code != codeOf(object))
            return false;
        return take(object);
    }

    // Links of other classes are skipped; a link reached by skipping must carry the object's
    // name, and a record's link its scope, else the object stays unpaired.
    bool exportedObject(PK_ID object) {
        const uint16_t code = codeOf(object);
        size_t k = index_;
        while (k < links_.size() && linkInfo(links_[k]).code != code) ++k;
        if (k >= links_.size()) return false;
        const LinkInfo link = linkInfo(links_[k]);
        const auto label = static_cast<PK_ID>(YObjectQuery(object, YA_label, 0));
        if (k != index_ && !YLabelEqual(link.label, label)) return true;
        if (YClassDerives(YObjectClassRaw(object), &YRecordClassRec) &&
            link.scope != YObjectQuery(object, YA_scope, 0))
            return true;
        index_ = k;
        return take(object);
    }

    bool take(PK_ID object) {
        pair(object, links_[index_]);
        if (!YObjectCheckPartner(object)) return false;
        ++index_;
        return true;
    }

    std::vector<PK_ID> links_;
    PK_ID module_;
    size_t index_ = 0;
};

void reportMismatch(PK_ID definition) {
    YObjectLockGuard held = YObjectLockGuard::ifLive(definition);
    const YDefmodPart* d = held ? defmodOf(held) : nullptr;
    const char* iface = d && d->interfaceName ? d->interfaceName : "";
    const char* impl = d && d->implementationName ? d->implementationName : "";
    YReport('E', "%S does not represent %S, interface file has to be rebuilt", iface, impl);
}

} // namespace

int YImportMatch(PK_ID import, PK_ID module) {
    std::vector<PK_ID> links;
    {
        YObjectLockGuard held(import);
        links = copyOf(importOf(held)->links);
    }
    PairJournal journal;
    if (module && YObjectIsLive(module) && ImportmatchWalk(std::move(links), module).run())
        return 1;
    journal.undo();
    reportMismatch(definitionOf(import));
    return 0;
}

int YExportMatch(PK_ID object, const YIdVector* interfaceList, int* index) {
    if (!exported(object)) return 1;
    if (!interfaceList || *index < 0 || *index >= interfaceList->count) return 0;
    const PK_ID entry = interfaceList->data[*index];
    if (linkInfo(entry).code == codeOf(object)) {
        pair(object, entry);
        ++*index;
    }
    return 1;
}

// YM_CHECKPARTNER carries the partner's record (arg2); the running index is the result word, and
// arg3 takes the length of the partner's list, which the sender compares with it at the end.
int YExportMatch(PK_ID object, YMessage* msg) {
    auto* partner = reinterpret_cast<void*>(msg->arg2);
    const YIdVector* list =
        partner && YHeader(partner)->cls == &YLinkClassRec ? &YLinkPartOf(partner)->links : nullptr;
    int index = static_cast<int>(msg->resultWord);
    const int result = YExportMatch(object, list, &index);
    msg->resultWord = static_cast<uint32_t>(index);
    msg->arg3 = list ? list->count : 0;
    return result;
}

int YImportPropagate(PK_ID module, int connect) {
    std::vector<PK_ID> models = moduleList(module, YModuleList::Model);
    if (!connect) std::reverse(models.begin(), models.end());
    for (PK_ID model : models)
        if (YObjectIsLive(model)) YObjectPropagate(model, 1);
    for (PK_ID entry : moduleList(module, YModuleList::Default)) {
        if (!YObjectIsLive(entry)) continue;
        const bool wanted = connect ? YObjectQuery(entry, YA_link, 0) != 0 : !isLink(entry);
        if (wanted) YObjectPropagate(entry, 1);
    }
    return 1;
}
