// Imports, links and module definitions in binary dialog files. An import carries its links
// ('@i', written after it in pass 1) and the two file names of its definition (':f', ':m'); a
// link its child links ('@l') and its rules ('@L'). A definition travels in a dump only: its
// imports (':I'), its two names (':F', ':M') and, in pass 1, the objects of the module it
// holds up to their own end marker. A file of one dialog or module carries no definition:
// binding the imports after the load makes them again.
#include <vector>

#include "file/alloc.h"
#include "file/error.h"
#include "format/bile/bile.h"
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "object/core/defmod.h"
#include "object/core/dispatch.h"
#include "object/core/import.h"
#include "object/core/label.h"
#include "object/core/link.h"
#include "object/core/module.h"
#include "object/core/slot.h"
#include "object/decl/rule.h"

namespace {

// Set while a module writer walks its own lists after its imports: links are written only
// where their import's list (or their parent link's) reaches them.
bool linksHeld = false;
// Modules of definitions read inside each other: a dump of sound dialogs nests a few.
unsigned moduleDepth = 0;
constexpr unsigned kMaxModuleDepth = 32;

constexpr uint16_t kImportLinks = YTag('@', 'i');
constexpr uint16_t kImportInterface = YTag(':', 'f');
constexpr uint16_t kImportImplementation = YTag(':', 'm');
constexpr uint16_t kLinkLinks = YTag('@', 'l');
constexpr uint16_t kLinkRules = YTag('@', 'L');
constexpr uint16_t kDefmodImports = YTag(':', 'I');
constexpr uint16_t kDefmodInterface = YTag(':', 'F');
constexpr uint16_t kDefmodImplementation = YTag(':', 'M');

YDefmodPart* liveDefinition(PK_ID id) {
    void* object = id && YObjectIsLive(id) ? YObjectPeek(id) : nullptr;
    return object && YHeader(object)->cls == &YDefmoduleClassRec ? YDefmodPartOf(object) : nullptr;
}

// The image of an import: a started import is written as connected in a dump (it is not
// started when it comes back); the definition is carried by a dump only.
int writeImportImage(void* object, PK_ID id, int pass) {
    YImportPart* p = YImportPartOf(object);
    const uint16_t state = p->state;
    const PK_ID definition = p->definition;
    if (YBileKind() == 3 && state == YIPS_STARTED) p->state = YIPS_CONNECTED;
    if (YBileKind() != 3) p->definition = 0;
    const int ok = YImportClassRec.parent->writefunc(object, id, pass);
    p->state = state;
    p->definition = definition;
    return ok;
}

// The names an import travels with: its definition's, or its own when it has none.
int writeImportNames(const YImportPart* p) {
    const YDefmodPart* d = liveDefinition(p->definition);
    const char* interface = d ? d->interfaceName : p->interfaceName;
    const char* implementation = d ? d->implementationName : p->implementationName;
    return YBileWriteString(kImportInterface, interface) &&
           YBileWriteString(kImportImplementation, implementation);
}

// A list read into the object read last must hold objects of a class.
int readListOf(const YClassRecord* cls, uint16_t tag, YIdVector* list, const char* count,
               const YClassRecord* entries) {
    if (!YBileReadListOf(cls, tag, list, count)) return 0;
    YBileNoteListClass(list, entries);
    return 1;
}

// A string record whose presence the image marks.
int bileimportReadMarkedString(const YClassRecord* cls, uint16_t tag, const char* mark,
                               char** text) {
    const bool marked = YBileImageValue(cls, YBileCurrentImage(), mark) != 0;
    if (!YBileReadString(tag, text)) return 0;
    return marked == (*text != nullptr) ? 1 : YBileCorrupt(__LINE__);
}

} // namespace

void YBileHoldLinks(bool held) {
    linksHeld = held;
}

bool YBileLinksHeld() {
    return linksHeld;
}

int YBileImportWrite(void* object, PK_ID id, int pass) {
    if (!writeImportImage(object, id, pass)) return 0;
    const YImportPart* p = YImportPartOf(object);
    if (pass == 1) return YBileWriteIdList(p->links, YIdModuleObject(id));
    return YBileWriteIds(kImportLinks, p->links) && writeImportNames(p);
}

// The names read are the import's own: binding hands them to a definition it makes. Files of
// older builds may carry bits of the flags word that are now kept beside it: they are dropped.
PK_ID YBileImportRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YImportClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    YImportPart* p = YImportPartOf(YObjectPeek(id));
    p->flags &= YIPF_STORED;
    if (!readListOf(cls, kImportLinks, &p->links, "links.count", &YLinkClassRec) ||
        !YBileReadString(kImportInterface, &p->interfaceName) ||
        !YBileReadString(kImportImplementation, &p->implementationName))
        return 0;
    const unsigned highest = YBileKind() == 3 ? YIPS_CONNECTED : YIPS_STARTED;
    if (p->state < YIPS_BOUND || p->state > highest) return YBileCorrupt(__LINE__);
    YBileNoteId(&p->definition, false, &YDefmoduleClassRec);
    YBileNoteId(&p->application);
    return id;
}

// A link reached from a module's own lists is skipped: its import writes it. The swap word
// (the link holds the real object's own parent while the real object hangs under the link's
// using parent) travels as it is: a dump keeps connected links swapped, and a file of one
// dialog holds its links disconnected, which swaps them back.
int YBileLinkWrite(void* object, PK_ID id, int pass) {
    if (linksHeld) return 1;
    const YLinkPart* p = YLinkPartOf(object);
    if (!YLinkClassRec.parent->writefunc(object, id, pass)) return 0;
    if (pass == 1) {
        const PK_ID module = YIdModuleObject(id);
        return YBileWriteIdList(p->links, module) && YBileWriteIdList(p->rules, module);
    }
    return YBileWriteIds(kLinkLinks, p->links) && YBileWriteIds(kLinkRules, p->rules);
}

// A link stands for an object of a class this engine knows, and belongs to an import.
PK_ID YBileLinkRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YLinkClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    YLinkPart* p = YLinkPartOf(YObjectPeek(id));
    if (!readListOf(cls, kLinkLinks, &p->links, "links.count", &YLinkClassRec) ||
        !readListOf(cls, kLinkRules, &p->rules, "rules.count", &YRuleClassRec))
        return 0;
    const YClassRecord* linked = YClassByCode(p->classCode);
    const bool swapped = p->swapped != 0;
    if (!linked || linked == &YLinkClassRec || p->swapped > 1 || p->scope > YLS_INSTANCE ||
        !p->import || (swapped && (!YHeader(YObjectPeek(id))->partner || !p->useParent)))
        return YBileCorrupt(__LINE__);
    YBileNoteId(&p->import, false, &YImportClassRec);
    return id;
}

// Only a dump carries definitions; in the other files none is reached.
int YBileDefmodWrite(void* object, PK_ID id, int pass) {
    if (YBileKind() != 3) return 1;
    if (!YDefmoduleClassRec.parent->writefunc(object, id, pass)) return 0;
    const YDefmodPart* p = YDefmodPartOf(object);
    if (pass == 0) {
        return YBileWriteIds(kDefmodImports, p->imports) &&
               YBileWriteString(kDefmodInterface, p->interfaceName) &&
               YBileWriteString(kDefmodImplementation, p->implementationName);
    }
    if (!p->child) return 1;
    return YModuleBinWrite(p->child, YIdModuleObject(p->child)) &&
           YBileWriteRecord(YBILE_END_MODULE, 0, nullptr, 0, 1);
}

// The imports a definition lists are not counted by it: they hold the definition.
PK_ID YBileDefmodRead(YClassRecord* cls, PK_ID parent) {
    if (YBileKind() != 3) return YBileCorrupt(__LINE__);
    const PK_ID id = YDefmoduleClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    YDefmodPart* p = YDefmodPartOf(YObjectPeek(id));
    if (!YBileReadIdList(kDefmodImports, &p->imports, false)) return 0;
    if (p->imports.count != YBileImageValue(cls, YBileCurrentImage(), "imports.count"))
        return YBileCorrupt(__LINE__);
    YBileNoteListClass(&p->imports, &YImportClassRec);
    if (!bileimportReadMarkedString(cls, kDefmodInterface, "interfacename", &p->interfaceName) ||
        !bileimportReadMarkedString(cls, kDefmodImplementation, "implementationname",
                                    &p->implementationName))
        return 0;
    YBileNoteId(&p->child, true, &YModuleClassRec);
    YBileNoteId(&p->masterImport, false, &YImportClassRec);
    YBileNoteId(&p->connection);
    return id;
}

int YBileReadDefmodModule(PK_ID defmod) {
    const YDefmodPart* p = YDefmodPartOf(YObjectPeek(defmod));
    if (!p->child) return 1;
    YClassRecord* cls = YClassByCode(YBileNextType());
    if (!cls || !(cls->flags & YCF_LABELS) || moduleDepth >= kMaxModuleDepth)
        return YBileCorrupt(__LINE__);
    ++moduleDepth;
    const PK_ID module = cls->readfunc(cls, defmod);
    const int ok = module && YBileLoadChildren(module);
    --moduleDepth;
    if (!ok) return 0;
    return module == p->child ? 1 : YBileCorrupt(__LINE__);
}

namespace {
// The definition of the import a placed link belongs to; 0 when that is no placed import.
PK_ID linkDefinition(const std::vector<YBilePlaced>& placed, PK_ID link) {
    const size_t at = YBilePlaceOf(link);
    if (at >= placed.size() || !placed[at].object || !(placed[at].kinds & YBK_LINK)) return 0;
    const size_t import = YBilePlaceOf(YLinkPartOf(placed[at].object)->import);
    if (import >= placed.size() || !placed[import].object ||
        !YClassDerives(placed[import].cls, &YImportClassRec))
        return 0;
    return YImportPartOf(placed[import].object)->definition;
}
} // namespace

// A link's partner is the real object it stands for, which names the link back, or another
// link of the same definition: imports that share a definition are all paired with its
// module, and the object names the link of the one matched last. A real object names a link
// (it keeps it after an unload, when the link has forgotten it).
bool YBilePartnersSound(const std::vector<YBilePlaced>& placed) {
    for (const YBilePlaced& v : placed) {
        if (!v.object) continue;
        const PK_ID partner = YHeader(v.object)->partner;
        if (!partner) continue;
        const size_t at = YBilePlaceOf(partner);
        if (at >= placed.size() || !placed[at].object) return false;
        const bool link = v.kinds & YBK_LINK, otherLink = placed[at].kinds & YBK_LINK;
        if (link == otherLink) return false;
        const PK_ID back = YHeader(placed[at].object)->partner;
        if (!link || back == v.id) continue;
        const PK_ID definition = linkDefinition(placed, v.id);
        if (!definition || linkDefinition(placed, back) != definition) return false;
    }
    return true;
}

namespace {
// Marks connected imports of a definition as counted while its count lasts; answers what of
// the count is left.
uint32_t countImports(const YIdVector& imports, uint32_t left, bool wasImmediate) {
    for (uint16_t k = 0; k < imports.count && left; ++k) {
        void* object = YObjectIsLive(imports.data[k]) ? YObjectPeek(imports.data[k]) : nullptr;
        if (!object || !YClassDerives(YHeader(object)->cls, &YImportClassRec)) continue;
        YImportPart* p = YImportPartOf(object);
        if (p->counted || p->state < YIPS_CONNECTED ||
            ((p->flags & YIPF_WASIMMEDIATE) != 0) != wasImmediate)
            continue;
        p->counted = true;
        --left;
    }
    return left;
}
} // namespace

// The count of a definition is the number of its imports that connected without force; which
// ones did, the file does not say. Those that never loaded immediately (that is, with force)
// come first.
void YBileCountImports(const std::vector<YBilePlaced>& placed) {
    for (const YBilePlaced& v : placed) {
        if (!v.object || v.cls != &YDefmoduleClassRec) continue;
        const YDefmodPart* d = YDefmodPartOf(v.object);
        countImports(d->imports, countImports(d->imports, d->count, false), true);
    }
}

namespace {
// The label of a definition set aside while its module is written without it.
struct AsideLabel {
    PK_ID label;
    PK_ID object;
    int unique; // how it is bound again
};
std::vector<AsideLabel> asideLabels;

YLabelEntry* bileimportEntryOf(PK_ID module, PK_ID label) {
    YLabelTable* table = static_cast<YModuleObject*>(YObjectPeek(module))->module.labels;
    const unsigned n = YIdObject(label);
    return table && n >= 1 && n <= table->capacity ? &YLabelEntries(table)[n - 1] : nullptr;
}
} // namespace

void YBileDefinitionLabelsAside(PK_ID module) {
    asideLabels.clear();
    const YIdVector defs = static_cast<YModuleObject*>(YObjectPeek(module))->module.lists[0];
    for (uint16_t k = 0; k < defs.count; ++k) {
        const PK_ID id = defs.data[k];
        const YDefmodPart* p = liveDefinition(id);
        const YLabelEntry* e = p && p->label ? bileimportEntryOf(module, p->label) : nullptr;
        if (!e || YIdModuleBits(p->label) != YIdModuleBits(module)) continue;
        asideLabels.push_back({p->label, id, e->bound == 1 ? e->unique : 0});
        YLabelUnbind(p->label, id);
    }
}

void YBileDefinitionLabelsBack() {
    for (auto it = asideLabels.rbegin(); it != asideLabels.rend(); ++it)
        YLabelBind(it->label, it->object, it->unique);
    asideLabels.clear();
}
