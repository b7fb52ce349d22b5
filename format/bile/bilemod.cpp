// The module-like and container classes in binary dialog files: `inherit` (its instances,
// '$i'), `aggreg` (its children, '@A'), `menubox` (its entries, '@M'), `module` (label table,
// the defaults '$B', the default modules '@d' in a dump, its lists, its string table and its
// event rules under the engine's clipboard '$b') and `dialog` (two strings, none of which
// this system keeps). Imports and their links come first; links met in the other lists are
// left to them. Pass 1 writes the objects the lists hold, so that they follow their
// holder in the file.
#include <iterator>

#include "file/alloc.h"
#include "file/lebytes.h"
#include "format/bile/bile.h"
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "object/controls/menu.h"
#include "object/core/clipboard.h"
#include "object/core/inherit.h"
#include "object/core/label.h"
#include "object/core/module.h"
#include "object/core/slot.h"
#include "object/visual/aggreg.h"

namespace {

// The module's lists and their tags, in the order of their records.
struct ModuleList {
    YModuleList list;
    uint16_t tag;
    const char* count; // its count in the image
};
constexpr ModuleList kBilemodLists[] = {
    {YModuleList::Import, YTag('$', 'I'), "import.count"},
    {YModuleList::Child, YTag('$', 'C'), "child.count"},
    {YModuleList::Default, YTag('$', 'd'), "default.count"},
    {YModuleList::Model, YTag('$', 'm'), "model.count"},
    {YModuleList::Color, YTag('$', 'c'), "color.count"},
    {YModuleList::Cursor, YTag('$', 'p'), "cursor.count"},
    {YModuleList::Source, YTag('$', 'S'), "source.count"},
    {YModuleList::Target, YTag('$', 'g'), "target.count"},
    {YModuleList::Tile, YTag('$', 'a'), "tile.count"},
    {YModuleList::Font, YTag('$', 't'), "font.count"},
    {YModuleList::Text, YTag('$', 'f'), "text.count"},
    {YModuleList::Variable, YTag('$', 'x'), "variable.count"},
    {YModuleList::Accelerator, YTag('$', 'v'), "accelerator.count"},
    {YModuleList::Timer, YTag('$', 'T'), "timer.count"},
    {YModuleList::Application, YTag('$', 'O'), "application.count"},
    {YModuleList::Database, YTag('$', 'A'), "database.count"},
    {YModuleList::Form, YTag('$', 'D'), "form.count"},
    {YModuleList::Format, YTag('$', 'o'), "format.count"},
    {YModuleList::Message, YTag('$', 'M'), "message.count"},
};
constexpr uint16_t kBilemodStrings = YTag('$', 's');
constexpr uint16_t kDefmods = YTag('@', 'd');
constexpr uint16_t kBilemodDefaults = YTag('$', 'B');
constexpr uint16_t kClipboardRules = YTag('$', 'b');
// The order in which pass 1 writes the lists' objects (after the default modules and the
// imports); the string table's texts come last.
constexpr YModuleList kWriteOrder[] = {
    YModuleList::Color,       YModuleList::Cursor, YModuleList::Source,      YModuleList::Target,
    YModuleList::Tile,        YModuleList::Font,   YModuleList::Text,        YModuleList::Variable,
    YModuleList::Accelerator, YModuleList::Timer,  YModuleList::Application, YModuleList::Database,
    YModuleList::Form,        YModuleList::Format, YModuleList::Message,     YModuleList::Default,
    YModuleList::Model,       YModuleList::Child,
};

YModulePart* modulePart(void* object) {
    return &static_cast<YModuleObject*>(object)->module;
}

YIdVector stringList(const YModulePart* p) {
    return YIdVector{p->strings.data, p->strings.capacity, p->strings.count};
}

int writeDefaults(const YModulePart* p) {
    if (!p->defaults) return 1;
    uint8_t bytes[4 * YCLASS_OBJECTS];
    for (unsigned k = 0; k < YCLASS_OBJECTS; ++k) YStore32(bytes + 4 * k, p->defaults[k]);
    return YBileWriteRecord(kBilemodDefaults, YClassObjectCount, bytes, 4 * YClassObjectCount, 0);
}

// The module's event rules under the engine's clipboard: no list of the module holds them,
// so the module lists them ('$b') and writes them after its own.
int writeClipboardRules(PK_ID id, int pass) {
    YIdVector rules = YClipboardModuleRules(id);
    const int ok = pass == 0 ? YBileWriteIds(kClipboardRules, rules)
                             : YBileWriteIdList(rules, YIdModuleObject(id));
    YMemFree(rules.data);
    return ok;
}

int writeModuleRecords(PK_ID id, YModulePart* p) {
    if (!YLabelTableWrite(id) || !writeDefaults(p)) return 0;
    if (YBileKind() == 3 && !YBileWriteIds(kDefmods, p->lists[0])) return 0;
    for (const ModuleList& l : kBilemodLists) {
        if (!YBileWriteIds(l.tag, p->lists[static_cast<unsigned>(l.list)])) return 0;
        if (l.list == YModuleList::Text && !YBileWriteIds(kBilemodStrings, stringList(p))) return 0;
    }
    return writeClipboardRules(id, 0);
}

// The objects of the lists after the imports: links among them (defaults, children used
// under a parent) are written by their imports, which came first.
int writeListedObjects(PK_ID id, YModulePart* p) {
    const PK_ID module = YIdModuleObject(id);
    for (YModuleList l : kWriteOrder)
        if (!YBileWriteIdList(p->lists[static_cast<unsigned>(l)], module)) return 0;
    return YBileWriteIdList(stringList(p), module) && writeClipboardRules(id, 1);
}

int writeModuleObjects(PK_ID id, YModulePart* p) {
    const PK_ID module = YIdModuleObject(id);
    if (YBileKind() == 3 && !YBileWriteIdList(p->lists[0], module)) return 0;
    if (!YBileWriteIdList(p->lists[static_cast<unsigned>(YModuleList::Import)], module)) return 0;
    const bool held = YBileLinksHeld();
    YBileHoldLinks(true);
    const int ok = writeListedObjects(id, p);
    YBileHoldLinks(held);
    return ok;
}

int readDefaults(const YClassRecord* cls, YModulePart* p) {
    if (!YBileImageValue(cls, YBileCurrentImage(), "defaults")) return 1;
    uint32_t n = 0;
    auto* bytes = static_cast<uint8_t*>(YBileReadArray(kBilemodDefaults, 4, &n));
    if (!bytes) return 0;
    p->defaults = n == YClassObjectCount
                      ? static_cast<PK_ID*>(YMemCalloc(sizeof(PK_ID) * YCLASS_OBJECTS))
                      : nullptr;
    for (unsigned k = 0; p->defaults && k < n; ++k) {
        p->defaults[k] = YLoad32(bytes + 4 * k);
        YBileNoteId(&p->defaults[k], false);
    }
    YMemFree(bytes);
    if (n != YClassObjectCount) return YBileCorrupt(__LINE__);
    return p->defaults != nullptr;
}

int bilemodReadStrings(const YClassRecord* cls, YModulePart* p) {
    const uint32_t count = YBileImageValue(cls, YBileCurrentImage(), "strings.count");
    if (!YBileReadIdArray(kBilemodStrings, &p->strings.data, &p->strings.count)) return 0;
    p->strings.capacity = p->strings.count;
    for (uint16_t k = 0; k < p->strings.count; ++k)
        YBileNoteId(&p->strings.data[k], false, &YTextClassRec);
    return p->strings.count == count ? 1 : YBileCorrupt(__LINE__);
}

int readModuleRecords(const YClassRecord* cls, PK_ID id, YModulePart* p) {
    const uint8_t* image = YBileCurrentImage();
    if (YBileImageValue(cls, image, "labeltable") && !YLabelTableRead(id)) return 0;
    if (!readDefaults(cls, p)) return 0;
    if (YBileKind() == 3 && !YBileReadListOf(cls, kDefmods, &p->lists[0], "defmod.count")) return 0;
    for (const ModuleList& l : kBilemodLists) {
        if (!YBileReadListOf(cls, l.tag, &p->lists[static_cast<unsigned>(l.list)], l.count))
            return 0;
        if (l.list == YModuleList::Text && !bilemodReadStrings(cls, p)) return 0;
    }
    return YBileReadClipboardRules(kClipboardRules);
}

} // namespace

int YBileInheritWrite(void* object, PK_ID id, int pass) {
    if (!YInheritClassRec.parent->writefunc(object, id, pass)) return 0;
    if (pass == 1) return 1;
    return YBileWriteIds(YTag('$', 'i'), static_cast<YInheritObject*>(object)->inherit.instances);
}

PK_ID YBileInheritRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YInheritClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    auto* object = static_cast<YInheritObject*>(YObjectPeek(id));
    return YBileReadIdList(YTag('$', 'i'), &object->inherit.instances, false) &&
                   object->inherit.instances.count ==
                       YBileImageValue(cls, YBileCurrentImage(), "instances.count")
               ? id
               : YBileCorrupt(__LINE__);
}

int YBileAggregWrite(void* object, PK_ID id, int pass) {
    if (!YAggregClassRec.parent->writefunc(object, id, pass)) return 0;
    const YIdVector& children = static_cast<YAggregObject*>(object)->aggreg.children;
    if (pass == 1) return YBileWriteIdList(children, YIdModuleObject(id));
    return YBileWriteIds(YTag('@', 'A'), children);
}

// The image marks a child list exactly when it has children (an emptied list lets its block
// go): a mark without its record, or a record without its mark, is corrupt.
PK_ID YBileAggregRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YAggregClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    YIdVector& children = static_cast<YAggregObject*>(YObjectPeek(id))->aggreg.children;
    if (!YBileReadListOf(cls, YTag('@', 'A'), &children, "children.count")) return 0;
    const bool marked = YBileImageValue(cls, YBileCurrentImage(), "children") != 0;
    return marked == (children.count != 0) ? id : YBileCorrupt(__LINE__);
}

// A menu box's entries ('@M') follow it as an aggregate's children follow theirs; its title
// is a counted text.
int YBileMenuboxWrite(void* object, PK_ID id, int pass) {
    if (!YMenuboxClassRec.parent->writefunc(object, id, pass)) return 0;
    const YIdVector& entries = static_cast<YMenuboxRecord*>(object)->menu.entries;
    if (pass == 1) return YBileWriteIdList(entries, YIdModuleObject(id));
    return YBileWriteIds(YTag('@', 'M'), entries);
}

PK_ID YBileMenuboxRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YMenuboxClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    YMenuboxPart& p = static_cast<YMenuboxRecord*>(YObjectPeek(id))->menu;
    if (!YBileReadListOf(cls, YTag('@', 'M'), &p.entries, "entries.count")) return 0;
    const bool marked = YBileImageValue(cls, YBileCurrentImage(), "entries") != 0;
    if (marked != (p.entries.count != 0)) return YBileCorrupt(__LINE__);
    YBileNoteId(&p.title, true, &YTextClassRec);
    return id;
}

int YBileModuleWrite(void* object, PK_ID id, int pass) {
    if (!YModuleClassRec.parent->writefunc(object, id, pass)) return 0;
    YModulePart* p = modulePart(object);
    return pass == 0 ? writeModuleRecords(id, p) : writeModuleObjects(id, p);
}

PK_ID YBileModuleRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YModuleClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    return readModuleRecords(cls, id, modulePart(YObjectPeek(id))) ? id : 0;
}
