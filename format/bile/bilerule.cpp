// Rules in binary dialog files. Until the rule compiler exists a rule travels in its source
// form: its statement tree, string pool and declarations, which the printer prints it from.
// Records after the image, in this order:
//   ',g' the event list, with its string arguments (bileruleev.cpp);
//   ',c' and ',C' compiled code words and constants: never written, as the code is made
//        again from the tree when the rule first runs; a file whose image marks code is
//        refused;
//   ',l' the argument flags followed by the local flags (argCount + localCount bytes; the
//        bytes of an array the rule does not have are zeros);
//   ',T' the statement tree, ',S' the string pool (value = length).
// Pass 1 writes nothing: event rules follow their owners through the '@r' lists (those of
// the engine's clipboard through their module's '$b' list), named rules through '$u'. The reader
// reads a record only when the image marks it, takes its length only when the image agrees, and
// checks the whole tree before the rule can be used. The tree's object constants and labels move to
// the module being read and are noted for the end of the load, which checks that they name objects
// and labels of the file; the reference counts come from the objects' own records, so the reader
// adds none.
#include <cstring>
#include <utility>

#include "file/alloc.h"
#include "format/bile/bile.h"
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "format/bile/bilerule_int.h"
#include "object/core/clipboard.h"
#include "object/core/slot.h"
#include "object/decl/rule.h"
#include "object/decl/ruletree.h"
#include "object/decl/treecheck.h"

namespace {

constexpr uint16_t kBileruleFlags = YTag(',', 'l');
constexpr uint16_t kTree = YTag(',', 'T');
constexpr uint16_t kBileruleStrings = YTag(',', 'S');
constexpr uint32_t kBileruleKnownFlags = YRF_UNLOAD | YRF_LOCAL | YRF_EXTERNAL;

YRulePart* bilerulePart(void* object) {
    return &static_cast<YRuleObject*>(object)->rule;
}

int writeFlags(const YRulePart* r) {
    if (!r->argFlags && !r->localFlags) return 1;
    const uint32_t n = uint32_t{r->argCount} + r->localCount;
    auto* bytes = static_cast<uint8_t*>(YMemCalloc(n));
    if (!bytes) return 0;
    if (r->argFlags && r->argCount) std::memcpy(bytes, r->argFlags, r->argCount);
    if (r->localFlags && r->localCount)
        std::memcpy(bytes + r->argCount, r->localFlags, r->localCount);
    const int ok = YBileWriteRecord(kBileruleFlags, n, bytes, n, 0);
    YMemFree(bytes);
    return ok;
}

int writeRecords(const YRulePart* r) {
    return yrbile::writeEvents(r->events) && writeFlags(r) &&
           YBileWriteRecord(kTree, r->tree.length, r->tree.bytes, r->tree.length, 0) &&
           YBileWriteRecord(kBileruleStrings, r->strings.length, r->strings.bytes,
                            r->strings.length, 0);
}

// A copy of n bytes (the shared empty block for none); false when memory runs out.
bool copyOut(uint8_t** to, const uint8_t* from, unsigned n) {
    *to = static_cast<uint8_t*>(YMemAlloc(n));
    if (*to && n) std::memcpy(*to, from, n);
    return *to != nullptr;
}

int readFlags(const YClassRecord* cls, YRulePart* r) {
    const uint8_t* image = YBileCurrentImage();
    const bool args = YBileImageValue(cls, image, "argflags") != 0;
    const bool locals = YBileImageValue(cls, image, "localflags") != 0;
    if (!args && !locals) return 1;
    uint32_t value = 0, length = 0;
    auto* block = static_cast<uint8_t*>(YBileReadBlock(kBileruleFlags, &value, &length));
    if (!block) return 0;
    const uint32_t n = uint32_t{r->argCount} + r->localCount;
    int ok = value == n && length == n ? 1 : YBileCorrupt(__LINE__);
    if (ok && args) ok = copyOut(&r->argFlags, block, r->argCount);
    if (ok && locals) ok = copyOut(&r->localFlags, block + r->argCount, r->localCount);
    YMemFree(block);
    return ok;
}

// The bytes of the tree or the pool, as many as the image says (none when it marks none).
int readBytes(const YClassRecord* cls, uint16_t tag, const char* mark, const char* count,
              unsigned max, void** bytes, uint16_t* length) {
    const uint8_t* image = YBileCurrentImage();
    const uint32_t n = YBileImageValue(cls, image, count);
    if (!YBileImageValue(cls, image, mark)) return n == 0 ? 1 : YBileCorrupt(__LINE__);
    uint32_t value = 0, got = 0;
    void* block = YBileReadBlock(tag, &value, &got);
    if (!block) return 0;
    if (value != n || got != n || n > max || n == 0) {
        YMemFree(block);
        return n == 0 && value == 0 && got == 0 ? 1 : YBileCorrupt(__LINE__);
    }
    *bytes = block;
    *length = static_cast<uint16_t>(n);
    return 1;
}

// A name the tree holds: an object constant or a label of the rule's module, moved to the
// module being read and noted.
bool noteName(YRuleTreeName what, uint8_t* field, unsigned width, void* context) {
    const PK_ID rule = *static_cast<const PK_ID*>(context);
    if (what == YRuleTreeName::Object) {
        const PK_ID id = YBileRebase(YLoad32(field));
        YStore32(field, id);
        YBileNoteHeld(id);
        return true;
    }
    PK_ID label = YIdModuleBits(rule) | YLoad16(field);
    if (width == 4) {
        label = YBileRebase(YLoad32(field));
        YStore32(field, label);
    }
    if (!yrbile::inModuleOf(rule, label)) return false;
    YBileNoteLabel(label, what == YRuleTreeName::LabelUse);
    return true;
}

int checkTree(PK_ID id, YRuleObject* r) {
    PK_ID rule = id;
    const YRuleTreeCheckArgs args{r->rule.argCount, r->rule.localCount, r->resrc.label != 0,
                                  noteName, &rule};
    switch (YRuleTreeCheck(&r->rule.tree, &r->rule.strings, args)) {
    case YRTC_SOUND: return 1;
    case YRTC_NOMEMORY: return 0;
    default: return YBileCorrupt(__LINE__);
    }
}

} // namespace

int YBileRuleWrite(void* object, PK_ID id, int pass) {
    YRulePart* r = bilerulePart(object);
    if (!yrbile::eventsCarried(r->events)) return 0;
    // The image marks no code: a rule that ran travels as the tree it was compiled from. A
    // rule of the clipboard names no parent: its module lists it for the clipboard.
    YRuleCompiled* code = std::exchange(r->code, nullptr);
    PK_ID& owner = static_cast<YRuleObject*>(object)->resrc.parent;
    const PK_ID parent = owner && owner == YClipboardObject() ? std::exchange(owner, 0) : owner;
    const int written = YRuleClassRec.parent->writefunc(object, id, pass);
    r->code = code;
    owner = parent;
    if (!written) return 0;
    return pass == 1 ? 1 : writeRecords(r);
}

PK_ID YBileRuleRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YRuleClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    auto* r = static_cast<YRuleObject*>(YObjectPeek(id));
    YRulePart* p = &r->rule;
    const uint8_t* image = YBileCurrentImage();
    const bool events = YBileImageValue(cls, image, "events") != 0;
    // A named rule has no event list; compiled code would need the compiler.
    if ((p->flags & ~kBileruleKnownFlags) || YBileImageValue(cls, image, "code") ||
        (events && r->resrc.label))
        return YBileCorrupt(__LINE__);
    void* tree = nullptr;
    void* strings = nullptr;
    if ((events && !yrbile::readEvents(id, p)) || !readFlags(cls, p) ||
        !readBytes(cls, kTree, "tree", "tree.length", YRULE_TREE_MAX, &tree, &p->tree.length))
        return 0;
    p->tree.bytes = static_cast<uint8_t*>(tree);
    p->tree.capacity = p->tree.length;
    if (!readBytes(cls, kBileruleStrings, "strings", "strings.length", YRULE_STRINGS_MAX, &strings,
                   &p->strings.length))
        return 0;
    p->strings.bytes = static_cast<char*>(strings);
    p->strings.capacity = p->strings.length;
    return checkTree(id, r) ? id : 0;
}

void YBileRuleDrop(void* object) {
    YBileParentDrop(YRuleClassRec, object);
    YRulePart* r = bilerulePart(object);
    YMemFree(r->tree.bytes);
    YMemFree(r->strings.bytes);
    r->tree = YRuleTree{};
    r->strings = YRuleStrings{};
}
