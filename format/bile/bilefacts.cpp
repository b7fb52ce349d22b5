// What the end of a binary load asks of the identifier fields of a class chain, found once
// per class instead of by name for every object placed.
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "format/bile/bileobj.h"
#include "object/controls/menu.h"
#include "object/core/inherit.h"
#include "object/core/module.h"
#include "object/core/text.h"
#include "object/core/userdata.h"
#include "object/visual/aggreg.h"
#include "object/visual/plain.h"
#include "object/windows/window.h"

namespace {

// The identifier fields that hold a counted reference to the object they name (a function's
// simulation rule, a visible object's popup menu among them).
constexpr const char* kCountedFields[] = {
    "model",    "bordercolor", "reffont",  "help",     "fgc",         "bgc",       "font",
    "cursor",   "statushelp",  "simrule",  "function", "accelerator", "popupmenu", "validationrule",
    "toolhelp", "source",      "target",   "text",     "textfgc",     "textbgc",   "contentfunc",
    "format",   "picture",     "imagefgc", "imagebgc", "spinfunc",    "canvasfunc"};

// A table field's.
constexpr const char* kTableCountedFields[] = {"formatfunc", "edittext",    "rowheadfont",
                                               "rowheadfgc", "colheadfont", "colheadfgc"};

bool bilefactsCounted(const char* name) {
    for (const char* c : kCountedFields)
        if (std::strcmp(c, name) == 0) return true;
    for (const char* c : kTableCountedFields)
        if (std::strcmp(c, name) == 0) return true;
    return false;
}

struct BilefactsKind {
    const YClassRecord* cls;
    uint32_t bit;
};
const BilefactsKind kBilefactsKinds[] = {
    {&YWindowClassRec, YBK_WINDOW},     {&YAggregClassRec, YBK_AGGREG},
    {&YMenuboxClassRec, YBK_MENUBOX},   {&YInheritClassRec, YBK_INHERIT},
    {&YUserdataClassRec, YBK_USERDATA}, {&YModuleClassRec, YBK_MODULE},
    {&YTextClassRec, YBK_TEXT},         {&YObjectClassRec, YBK_OBJECT},
    {&YPlainClassRec, YBK_PLAIN},       {&YLinkClassRec, YBK_LINK},
    {&YImportClassRec, YBK_IMPORT},     {&YControlClassRec, YBK_CONTROL},
};

YBileClassFacts factsOf(const YClassRecord* cls) {
    YBileClassFacts facts;
    for (const BilefactsKind& k : kBilefactsKinds)
        if (YClassDerives(cls, k.cls)) facts.kinds |= k.bit;
    for (const YClassRecord* c = cls; c; c = c->parent)
        for (unsigned k = 0; k < c->fieldCount; ++k) {
            const YFieldDesc& d = c->fields[k];
            if (d.kind != YFieldKind::Id || std::strcmp(d.name, "id") == 0) continue;
            if (std::strcmp(d.name, "label") == 0)
                facts.label = d.memOffset; // the part nearest the root names the label
            else if (std::strcmp(d.name, "plabel") == 0)
                facts.names.push_back(d.memOffset);
            else
                facts.ids.push_back({d.memOffset, bilefactsCounted(d.name)});
            if (std::strcmp(d.name, "parent") == 0) facts.parent = d.memOffset;
            if (std::strcmp(d.name, "model") == 0) facts.model = d.memOffset;
        }
    return facts;
}

} // namespace

// By class number once the class table is built (numbers are small and dense), else by the
// record's address.
const YBileClassFacts& YBileFactsOf(const YClassRecord* cls) {
    static std::vector<std::pair<const YClassRecord*, const YBileClassFacts*>> numbered;
    static std::unordered_map<const YClassRecord*, YBileClassFacts> known;
    if (cls->number < numbered.size() && numbered[cls->number].first == cls)
        return *numbered[cls->number].second;
    auto at = known.find(cls);
    if (at == known.end()) at = known.emplace(cls, factsOf(cls)).first;
    if (cls->number != 0xFFFF) {
        if (cls->number >= numbered.size()) numbered.resize(cls->number + 1u);
        numbered[cls->number] = {cls, &at->second};
    }
    return at->second;
}
