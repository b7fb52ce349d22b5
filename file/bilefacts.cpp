// What the end of a binary load asks of the identifier fields of a class chain, found once
// per class instead of by name for every object placed.
#include <cstring>
#include <unordered_map>

#include "file/bileobj.h"

namespace {

// The identifier fields that hold a counted reference to the object they name (a function's
// simulation rule, a visible object's popup menu among them).
constexpr const char* kCountedFields[] = {
    "model",    "bordercolor", "reffont", "help",     "fgc",         "bgc",       "font",
    "cursor",   "statushelp",  "simrule", "function", "accelerator", "popupmenu", "validationrule",
    "toolhelp", "source",      "target",  "text",     "textfgc",     "textbgc",   "contentfunc"};

bool counted(const char* name) {
    for (const char* c : kCountedFields)
        if (std::strcmp(c, name) == 0) return true;
    return false;
}

YBileClassFacts factsOf(const YClassRecord* cls) {
    YBileClassFacts facts;
    for (const YClassRecord* c = cls; c; c = c->parent)
        for (unsigned k = 0; k < c->fieldCount; ++k) {
            const YFieldDesc& d = c->fields[k];
            if (d.kind != YFieldKind::Id || std::strcmp(d.name, "id") == 0) continue;
            if (std::strcmp(d.name, "label") == 0)
                facts.label = d.memOffset; // the part nearest the root names the label
            else if (std::strcmp(d.name, "plabel") == 0)
                facts.names.push_back(d.memOffset);
            else
                facts.ids.push_back({d.memOffset, counted(d.name)});
            if (std::strcmp(d.name, "parent") == 0) facts.parent = d.memOffset;
            if (std::strcmp(d.name, "model") == 0) facts.model = d.memOffset;
        }
    return facts;
}

} // namespace

const YBileClassFacts& YBileFactsOf(const YClassRecord* cls) {
    static std::unordered_map<const YClassRecord*, YBileClassFacts> known;
    auto at = known.find(cls);
    if (at == known.end()) at = known.emplace(cls, factsOf(cls)).first;
    return at->second;
}

PK_ID YBileFieldId(const void* object, uint16_t memOffset) {
    PK_ID value = 0;
    std::memcpy(&value, static_cast<const uint8_t*>(object) + memOffset, sizeof value);
    return value;
}
