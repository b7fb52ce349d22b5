// Printing the user-object layer: an object's functions and rules, its `.repos_id` and
// `.userdata` lines, and its user-defined attributes and records in declaration order. A
// member declared on the object prints as a declaration (with its first value); values set
// on an instance of a model's member print as value lines.
#include "file/error.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/core/userdata.h"
#include "object/core/userdef.h"

namespace {
// Module tag passed with each assertion in this file.
constexpr const char* kModule = "object/oprint";

YUserdataPart* oprintuserPart(void* object) {
    return &static_cast<YUserdataObject*>(object)->userdata;
}
PK_ID oprintuserIdOf(void* object) {
    return YHeader(object)->id;
}
YValue oprintuserValueOf(PK_Type type, const YPayload& v) {
    YValue value;
    value.type = type;
    value.v = v;
    return value;
}

// " [a,b]" for an index pair, "[value]" for another index, nothing for none.
void printShadowIndex(YStream* s, const YShadowDesc* d) {
    if (d->indexType == DT_void) return;
    // DT_index is the only index type printed as two parts; every other type goes through the
    // value formatter.
    if (d->indexType == DT_index) {
        YStreamPrintf(s, "[%d,%d]", d->index.idx.first, d->index.idx.second);
        return;
    }
    YValue index = oprintuserValueOf(d->indexType, d->index);
    YStreamPrintf(s, "[$#402V]", &index);
}

void printShadow(YStream* s, const YShadowDesc* d) {
    // Only shadows of object-typed targets are printed; " instance" marks a relative shadow.
    Y_ASSERT(YTypeIsObject(d->objectType), kModule);
    if (d->flags & YSH_RELATIVE) YStreamPuts(s, " instance");
    YStreamPrintf(s, " $#402I$lA", d->object.id, d->attribute);
    printShadowIndex(s, d);
}

// Writes datatype, optional size, name, convformat and reposid, then the shape-specific part and
// the closing ";".
void printDeclaration(YStream* s, const YUserAttrEntry* e, unsigned flags) {
    const YUserAttrExtras* x = e->extras;
    bool forced = flags & YPF_FORCE;
    YStreamPrintf(s, "$D", static_cast<int>(e->datatype));
    // Under YPF_FORCE the size prints even when zero, as "[0]" when there are no extras.
    if ((x && x->size) || forced) YStreamPrintf(s, "[%d]", x ? static_cast<int>(x->size) : 0);
    YStreamPrintf(s, " %s", YLabelName(e->attribute));
    if (x && x->convFormat) YStreamPrintf(s, " convformat(%S)", x->convFormat);
    if (x && x->reposId && !(flags & (YPF_NOTYPE | YPF_NOREPOSID)))
        YStreamPrintf(s, " reposid(%S)", x->reposId);
    switch (e->shape & YUA_SHAPEMASK) {
    case YUA_INDEXED: {
        auto* slots = static_cast<const YTypedSlot*>(e->storage);
        // The bound printed is the last slot index: count 3 prints "[2]", count 1 prints nothing.
        if (e->count > 1) YStreamPrintf(s, "[%d]", e->count - 1);
        // Only slot 0's value goes into the declaration; later slots print as value lines.
        if (e->count && (forced || slots[0].type != DT_void)) {
            YValue first = oprintuserValueOf(slots[0].type, slots[0].v);
            YStreamPrintf(s, " := $#402V", &first);
        }
        break;
    }
    case YUA_SHADOW:
        YStreamPuts(s, " shadows");
        printShadow(s, static_cast<const YShadowDesc*>(e->storage));
        break;
    // Any shape other than indexed or shadow is treated as keyed: the key datatype in brackets
    // and, if not void, the default value.
    default: {
        auto* k = static_cast<const YKeyedHeader*>(e->storage);
        Y_ASSERT(k, kModule);
        YStreamPrintf(s, "[$D]", static_cast<int>(k->keyType));
        if (k->defaultType != DT_void) {
            YValue def = oprintuserValueOf(k->defaultType, k->defaultValue);
            YStreamPrintf(s, " := $#402V", &def);
        }
    }
    }
    YStreamPuts(s, ";\n");
}

// Carries what each value line needs, so start() can write the object's path prefix before every
// line.
struct OprintuserLine {
    YStream* s;
    PK_ID context, id;
    unsigned flags;
    const char* name;
    void start() const { YPrintAttrStart(s, context, id, flags); }
};

void printIndexedValues(const OprintuserLine& l, const YUserAttrEntry* e) {
    auto* slots = static_cast<const YTypedSlot*>(e->storage);
    bool forced = l.flags & YPF_FORCE;
    // With slots void, 5 and 7 (count 3), no YPF_FORCE and YUA_FOLLOWS clear, slot 0 is skipped
    // and lines for indexes 1 and 2 print.
    for (unsigned i = 0; i < e->count; ++i) {
        if (slots[i].type == DT_void && !forced) continue;
        if (i == 0 && !(e->flags & YUA_FOLLOWS)) continue; // the declaration carried it
        YValue v = oprintuserValueOf(slots[i].type, slots[i].v);
        l.start();
        if (i == 0)
            YStreamPrintf(l.s, ".%s := $#402V;\n", l.name, &v);
        else
            YStreamPrintf(l.s, ".%s[%d] := $#402V;\n", l.name, static_cast<int>(i), &v);
    }
}

void printKeyedValues(const OprintuserLine& l, const YUserAttrEntry* e) {
    auto* k = static_cast<const YKeyedHeader*>(e->storage);
    Y_ASSERT(k, kModule);
    // The default prints as a value line only when YUA_FOLLOWS is set; otherwise the declaration
    // already carried it.
    if (k->defaultType != DT_void && (e->flags & YUA_FOLLOWS)) {
        YValue def = oprintuserValueOf(k->defaultType, k->defaultValue);
        l.start();
        YStreamPrintf(l.s, ".%s := $#402V;\n", l.name, &def);
    }
    for (unsigned n = 0; n < e->count; ++n) {
        const YKeyEntry& key = k->keys[n];
        if (key.valueType == DT_void && !(l.flags & YPF_FORCE)) continue;
        YValue kv = oprintuserValueOf(key.keyType, key.key),
               vv = oprintuserValueOf(key.valueType, key.value);
        l.start();
        // An index-type key is written right after the name; other keys get brackets added around
        // them.
        YStreamPrintf(l.s,
                      key.keyType == DT_index ? ".%s$#2V := $#402V;\n" : ".%s[$#2V] := $#402V;\n",
                      l.name, &kv, &vv);
    }
}
} // namespace

void YPrintUserAttr(void* object, YStream* s, PK_ID context, int index, unsigned flags) {
    YUserAttrSearch search;
    int position = index;
    // YUserAttrAt takes the position by pointer and fills search; a null entry means nothing is
    // printed.
    YUserAttrEntry* e = YUserAttrAt(object, &position, &search);
    if (!e) return;
    // here comes from the search (YUS_HERE), follows from the entry's flags; together they decide
    // between declaration and value lines.
    bool here = search.flags & YUS_HERE, follows = e->flags & YUA_FOLLOWS;
    OprintuserLine l{s, context, oprintuserIdOf(object), flags, YLabelName(e->attribute)};
    // A declaration prints when forced, or when the member is here and not marked as following.
    if ((flags & YPF_FORCE) || (here && !follows)) {
        l.start();
        printDeclaration(s, e, flags);
    }
    switch (e->shape & YUA_SHAPEMASK) {
    case YUA_INDEXED:
        if ((flags & YPF_FORCE) || here) printIndexedValues(l, e);
        break;
    case YUA_SHADOW: {
        auto* d = static_cast<const YShadowDesc*>(e->storage);
        // A shadow value line prints only when not forced, the member is here and follows, and the
        // shadow is not inherited.
        if ((flags & YPF_FORCE) || !here || !follows || (d->flags & YSH_INHERITED)) break;
        l.start();
        YStreamPrintf(s, ".%s shadows", l.name);
        printShadow(s, d);
        YStreamPuts(s, ";\n");
        break;
    }
    default:
        // Keyed values print only for a member found here.
        if (here) printKeyedValues(l, e);
    }
}

namespace {
bool oprintuserOwnsLabels(void* object) {
    return YHeader(object)->cls->flags & YCF_LABELS;
}

// The user attributes and records in declaration order.
void oprintuserPrintItems(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    YUserdataPart* ud = oprintuserPart(object);
    // YUserInheritOrder and YUserDropOrder bracket the walk, which reads itemOrder between them.
    YUserInheritOrder(object);
    int members = 0;
    unsigned records = 0;
    unsigned header = YPrintPass(flags, 0);
    // itemOrder holds one letter per item, 'A' for an attribute and 'R' for a record; the assert
    // rejects any other.
    for (const char* p = ud->itemOrder; p && *p; ++p) {
        if (*p == 'A') {
            if (!(flags & YPF_INTERFACE)) YPrintUserAttr(object, s, context, members, flags);
            // The attribute counter advances even in interface mode, so each 'A' keeps the
            // position YUserAttrAt expects.
            ++members;
        } else {
            Y_ASSERT(*p == 'R', kModule);
            // Records beyond the list's count or of label-owning classes print nothing, but the
            // counter still advances; each record prints with context 0 as a child.
            if (records < ud->records.count && !oprintuserOwnsLabels(object))
                YObjectPrintScript(ud->records.data[records], s, 0, header | YPF_CHILD, module);
            ++records;
        }
    }
    YUserDropOrder(object);
}

void oprintuserPrintAttrs(void* object, YStream* s, PK_ID context, unsigned flags) {
    YUserdataPart* ud = oprintuserPart(object);
    const char* repos = YHeader(object)->reposId;
    PK_ID id = oprintuserIdOf(object);
    // Under YPF_FORCE repos_id prints even when absent, as an empty string.
    if ((flags & YPF_FORCE) || (!(flags & (YPF_NOREPOSID | YPF_NOTYPE)) && repos && *repos)) {
        YPrintAttrStart(s, context, id, flags);
        YStreamPrintf(s, "$A %S;\n", YA_repos_id, repos ? repos : "");
    }
    // userdata prints when forced, or when it has a non-void type and YUD_FOLLOWS is clear.
    if ((flags & YPF_FORCE) || (ud->userdataType != DT_void && !(ud->flags & YUD_FOLLOWS))) {
        YValue v = oprintuserValueOf(ud->userdataType, ud->userdata);
        YPrintAttrStart(s, context, id, flags);
        YStreamPrintf(s, "$A $#402V;\n", YA_userdata, &v);
    }
}
} // namespace

int YPrintUserdata(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    YUserdataPart* ud = oprintuserPart(object);
    bool interface = flags & YPF_INTERFACE;
    // The definitions pass prints functions, named rules and, outside interface mode, plain rules,
    // all flagged YPF_RULELIST, and only for classes without YCF_LABELS.
    if ((flags & YPF_DEFS) && !oprintuserOwnsLabels(object)) {
        YPrintList(ud->functions, s, context, flags, module);
        YPrintList(ud->namedRules, s, context, flags | YPF_RULELIST, module);
        if (!interface) YPrintList(ud->rules, s, context, flags | YPF_RULELIST, module);
    }
    if (flags & YPF_ATTRS) oprintuserPrintAttrs(object, s, context, flags);
    if (flags & YPF_HEADER) {
        unsigned header = YPrintPass(flags, 0);
        if (!(flags & YPF_NOBODY)) oprintuserPrintItems(object, s, context, flags, module);
        // Label-owning classes print their rules in the header pass instead; others, unless
        // YPF_NOTYPE, get a recursive definitions pass.
        if (oprintuserOwnsLabels(object)) {
            if (!interface) YPrintList(ud->rules, s, context, flags | YPF_RULELIST, module);
        } else if (!(flags & YPF_NOTYPE)) {
            YHeader(object)->cls->printfunc(object, s, context, header | YPF_DEFS, module);
        }
    }
    if (flags & YPF_CHILDREN) {
        // The children pass prints the same rule lists with YPF_RULELIST cleared, then what hangs
        // under functions and records.
        unsigned plain = flags & ~static_cast<unsigned>(YPF_RULELIST);
        YPrintList(ud->namedRules, s, context, plain, module);
        if (!interface) YPrintList(ud->rules, s, context, plain, module);
        YPrintChildList(ud->functions, s, module, flags);
        YPrintChildList(ud->records, s, module, flags);
    }
    return 1;
}
