// Printing applications: the declaration with its block, the functions it serves (its
// definitions), its flags and the passed attributes that differ from the class defaults.
// The user name and the password print in clear, as the script wrote them.
#include <cstring>

#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/core/dispatch.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/decl/appl.h"
#include "object/decl/passattr.h"

namespace {

// Reads a T at a byte offset of the block through memcpy, so the offset need not be aligned for T.
template <typename T>
T applprintAt(const void* block, uint32_t offset) {
    T value;
    std::memcpy(&value, static_cast<const char*>(block) + offset, sizeof value);
    return value;
}

// Null counts as empty text, so a null string and "" compare equal.
bool applprintSameText(const char* a, const char* b) {
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

// Whether a member differs from the class default.
bool differs(const YPassattrEntry& e, const void* block, const void* defaults) {
    // Strings compare by text and objects by id; every other type compares as the 32-bit integer
    // at the slot.
    switch (e.type) {
    case DT_string:
        return !applprintSameText(applprintAt<char*>(block, e.slot),
                                  applprintAt<char*>(defaults, e.slot));
    case DT_object:
        return applprintAt<PK_ID>(block, e.slot) != applprintAt<PK_ID>(defaults, e.slot);
    default: return applprintAt<int32_t>(block, e.slot) != applprintAt<int32_t>(defaults, e.slot);
    }
}

void printPassed(const YPassattrEntry& e, const void* block, YStream* s) {
    switch (e.type) {
    case DT_boolean:
        YStreamPrintf(s, "$A $B;\n", e.attribute, applprintAt<int32_t>(block, e.slot) != 0);
        break;
    case DT_string: {
        const char* text = applprintAt<char*>(block, e.slot);
        YStreamPrintf(s, "$A %S;\n", e.attribute, text ? text : "");
        break;
    }
    case DT_integer:
        YStreamPrintf(s, "$A %ld;\n", e.attribute,
                      static_cast<long>(applprintAt<int32_t>(block, e.slot)));
        break;
    // Any type not listed above is read as a PK_ID and printed in the id format.
    default:
        YStreamPrintf(s, "$A $#402I;\n", e.attribute, applprintAt<PK_ID>(block, e.slot));
        break;
    }
}

void applprintPrintAttrs(void* object, YStream* s, PK_ID context, unsigned flags) {
    const YApplPart* p = YApplPartOf(object);
    const PK_ID id = YHeader(object)->id;
    const YPrintLines l{s, context, id, flags};
    // Each of the three flags is offered to l.When with whether its bit is set; when it accepts,
    // the attribute prints as that boolean.
    for (auto [bit, attribute] :
         {std::pair{YAPF_ACTIVE, YA_active}, std::pair{YAPF_EXTEVENT, YA_extevent},
          std::pair{YAPF_LOCAL, YA_local}})
        if (l.When(p->flags & bit)) YStreamPrintf(s, "$A $B;\n", attribute, (p->flags & bit) != 0);
    const YClassRecord* cls = YHeader(object)->cls;
    // With no class defaults, every stored member counts as differing and is offered to l.When.
    const void* defaults = cls->classdefaults;
    unsigned count = 0;
    const YPassattrEntry* table = YPassattrTable(cls, &count);
    // Each member's slot is an offset into both the application part and the class defaults block;
    // members not marked stored are offered as false.
    for (unsigned k = 0; k < count; ++k)
        if (l.When(table[k].stored && (!defaults || differs(table[k], p, defaults))))
            printPassed(table[k], p, s);
}

} // namespace

int YPrintApplication(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    const PK_ID id = YHeader(object)->id;
    const bool interface = flags & YPF_INTERFACE;
    const bool exported = YHeader(object)->flags & YOH_EXPORTED;
    bool block = false;
    if (flags & YPF_HEADER) {
        const bool exportedChildren = YObjectQuery(id, YA_HasExportChild, 0) != 0;
        // An interface print of an application that is not exported writes nothing of its own:
        // only its userdata, and only when it has exported children, with the header flag cleared.
        if (interface && !exported) {
            if (exportedChildren)
                YPrintUserdata(object, s, context, flags & ~static_cast<unsigned>(YPF_HEADER),
                               module);
            return 1;
        }
        // YPF_NOTYPE leaves out the comment, export mark, type and reposid, but the block below
        // may still open.
        if (!(flags & YPF_NOTYPE)) {
            YPrintComment(s, id, flags);
            YPrintExport(s, object, flags);
            YStreamPrintf(s, "$#204T", object);
            const char* repos = YHeader(object)->reposId;
            if (repos && *repos && !(flags & YPF_NOREPOSID))
                YStreamPrintf(s, " reposid(%S)", repos);
        }
        // An interface with no exported children ends the declaration with a semicolon and opens
        // no block.
        if (interface && !exportedChildren) {
            YStreamPuts(s, ";\n");
        } else {
            YStreamPrintf(s, "\n{$2>\n");
            block = true;
            // Outside an interface, the class's print function runs with YPF_ATTRS alone before
            // the userdata.
            if (!interface) YHeader(object)->cls->printfunc(object, s, id, YPF_ATTRS, module);
        }
    }
    // Runs whether or not a header was printed; the flags and passed attributes follow only
    // outside an interface and with YPF_ATTRS.
    YPrintUserdata(object, s, context, flags, module);
    if ((flags & YPF_ATTRS) && !interface) applprintPrintAttrs(object, s, context, flags);
    // The block is closed only when this call opened it.
    if (block) YStreamPrintf(s, "$2<}\n");
    return 1;
}
