// The internal queries of a link. What it does not answer itself goes to the root class,
// which asks the partner (loading the module first).
#include <vector>

#include "object/core/link_int.h"
#include "object/core/thing.h"
#include "object/core/types.h"

using namespace ylink;

namespace {
PK_ID partnerOf(void* object) {
    return YHeader(object)->partner;
}

// The child search: the link's own children, then those of the object it stands for, by
// the searched label's text (the link's module knows other labels). A link whose module
// cannot be loaded stands for the child itself.
intptr_t linkqueryNamedChild(void* object, YChildSearch* search) {
    YLinkPart* p = part(object);
    for (const YIdVector* vec : {&p->links, &p->rules})
        for (uint16_t k = 0; k < vec->count && !(search->flags & YCS_DONE); ++k)
            YThingMatchLabel(vec->data[k], search);
    if (search->found) return 0;
    bool mayLoad = !(search->flags & YCS_NOLOAD);
    PK_ID partner = partnerOf(object);
    if (!partner && mayLoad && YLinkConnect(ownId(object))) partner = partnerOf(object);
    if (partner) {
        uint32_t saved = search->flags;
        search->flags |= YCS_BYTEXT;
        YObjectQuery(partner, YA_NamedChild, reinterpret_cast<intptr_t>(search));
        search->flags = (search->flags & ~YCS_BYTEXT) | (saved & YCS_BYTEXT);
    } else if (mayLoad) {
        search->found = ownId(object);
    }
    return 0;
}

// `.ResetLink`: the pairing is forgotten, here and in the links of the children.
intptr_t resetLink(void* object) {
    YHeader(object)->partner = 0;
    const YIdVector& links = part(object)->links;
    for (PK_ID link : std::vector<PK_ID>(links.data, links.data + links.count))
        if (YObjectIsLive(link)) YObjectQuery(link, YA_ResetLink, 0);
    return 1;
}
} // namespace

intptr_t YLinkQuery(void* object, PK_Attribute query, intptr_t arg) {
    YLinkPart* p = part(object);
    PK_ID partner = partnerOf(object);
    switch (query) {
    case YA_visible: return partner ? YObjectQuery(partner, YA_visible, 0) : 0;
    case YA_real_visible:
    case YA_Realized: return 0;
    case YA_parent: return p->parent;
    case YA_model: return p->model;
    case YA_scope: return p->scope;
    case YA_aggreg: return ownId(object);
    case YA_label:
        if (arg) *reinterpret_cast<intptr_t*>(arg) = 0;
        return p->label;
    case YA_Interface: return p->import;
    case YA_UseParent: return p->useParent;
    case YA_NamedImport: return p->import ? YObjectQuery(p->import, YA_NamedImport, arg) : 0;
    case YA_LinkClass: return p->classCode;
    case YA_ChildScope: return partner ? YObjectQuery(partner, YA_ChildScope, arg) : p->scope;
    case YA_ResetLink: return resetLink(object);
    case YA_NamedChild:
        if (!arg) break; // no search record: the root class's answer
        return linkqueryNamedChild(object, reinterpret_cast<YChildSearch*>(arg));
    case YA_Memory:
        *reinterpret_cast<YMemoryCounter*>(arg) +=
            static_cast<YMemoryCounter>((p->links.capacity + p->rules.capacity) * sizeof(PK_ID));
        break;
    default: break;
    }
    return parentClass()->queryfunc(object, query, arg);
}
