// Printing databases and cursors: a declaration with a block holding the settings, and for
// a database its cursors declared inside the block after its own settings.
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/database.h"

namespace {

// Each line is written when its value differs from the default or when forced; a forced but clear
// flag prints false, and a zero cache size prints 0 only when forced.
void printCursorAttrs(void* object, YStream* s, PK_ID context, unsigned flags) {
    const YDbcursorPart* p = YDbcursorPartOf(object);
    const PK_ID id = YHeader(object)->id;
    const YPrintLines l{s, context, id, flags};
    if (l.When(p->flags & YDCF_AUTOREUSE))
        YStreamPrintf(s, "$A $B;\n", YA_autoreuse, (p->flags & YDCF_AUTOREUSE) != 0);
    if (l.When(p->flags & YDCF_AUTOCOMMIT))
        YStreamPrintf(s, "$A $B;\n", YA_autocommit, (p->flags & YDCF_AUTOCOMMIT) != 0);
    if (l.When(p->cachesize != 0)) YStreamPrintf(s, "$A %ld;\n", YA_cachesize, long{p->cachesize});
}

// Unlike the cursor's lines, these test YPF_FORCE directly: `.active` prints when the database is
// open or forced.
void printDatabaseAttrs(void* object, YStream* s, PK_ID context, unsigned flags) {
    const YDatabasePart* p = YDatabasePartOf(object);
    const PK_ID id = YHeader(object)->id;
    const bool forced = flags & YPF_FORCE;
    if ((p->flags & YDBF_OPEN) || forced) {
        YPrintAttrStart(s, context, id, flags);
        YStreamPrintf(s, "$A $B;\n", YA_active, (p->flags & YDBF_OPEN) != 0);
    }
    // The order of this table is the order of the lines; a null or empty text is skipped unless
    // forced, and a forced null prints as an empty string.
    const struct {
        PK_Attribute attribute;
        const char* text;
    } names[] = {{YA_username, p->username},
                 {YA_password, p->password},
                 {YA_database, p->database},
                 {YA_dbtype, p->dbtype}};
    for (const auto& n : names) {
        if (!forced && !(n.text && *n.text)) continue;
        YPrintAttrStart(s, context, id, flags);
        YStreamPrintf(s, "$A %S;\n", n.attribute, n.text ? n.text : "");
    }
}

} // namespace

// In the header pass, writes the declaration and re-enters the object's own class printfunc for
// the attributes and definitions passes. A database's settings and cursors therefore land inside
// the same block.
int YPrintDbcursor(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    const PK_ID id = YHeader(object)->id;
    YClassRecord* cls = YHeader(object)->cls;
    bool block = false;
    if (flags & YPF_HEADER) {
        const bool named = !(flags & YPF_NOTYPE);
        const bool interface = flags & YPF_INTERFACE;
        if (named) {
            YPrintComment(s, id, flags);
            YPrintExport(s, object, flags);
            YStreamPrintf(s, "$#204T", object);
            const char* repos = YHeader(object)->reposId;
            if (repos && *repos && !(flags & YPF_NOREPOSID))
                YStreamPrintf(s, " reposid(%S)", repos);
        }
        // In interface mode with no exported child the declaration ends with ";" and no block is
        // opened, so no attributes are printed for it.
        if (interface && !YObjectQuery(id, YA_HasExportChild, 0)) {
            YStreamPuts(s, ";\n");
        } else {
            YStreamPrintf(s, "\n{$2>\n");
            block = true;
            if (!interface) cls->printfunc(object, s, id, YPrintPass(flags, YPF_ATTRS), module);
        }
        // The definitions pass runs even when no block was opened, so a named interface
        // declaration is followed directly by its definitions.
        if (named) cls->printfunc(object, s, id, YPrintPass(flags, YPF_DEFS), module);
    }
    if (flags & YPF_ATTRS) printCursorAttrs(object, s, context, flags);
    // Closes only a block this call opened at the header pass; the attributes pass re-entered from
    // it leaves `block` false.
    if (block) YStreamPrintf(s, "$2<}\n");
    return 1;
}

// A database prints as a cursor; its cursors are its definitions, its settings follow the
// cursor's.
int YPrintDatabase(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    // Each cursor is printed as a declaration of its own: the header pass with context 0, meaning
    // the object itself.
    if (flags & YPF_DEFS)
        YPrintList(YDatabasePartOf(object)->cursors, s, 0, YPrintPass(flags, YPF_HEADER), module);
    // The cursor's own printing comes first; the database's settings follow the cursor's in the
    // same attributes pass.
    YDatabaseClassRec.parent->printfunc(object, s, context, flags, module);
    if (flags & YPF_ATTRS) printDatabaseAttrs(object, s, context, flags);
    return 1;
}
