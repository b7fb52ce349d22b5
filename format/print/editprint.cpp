// Printing the entry fields: `editable`'s format (a reference to a named format, or the
// unnamed format's string and function written in place), limit, text, switches and
// selection; `edittext`'s size, border, alignment, scroll bars and option. The classes' kit
// rows give the lines of their places; the rest is printed here between them.
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/controls/editable.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/resources/varesrc.h"

namespace {
// A format that names no parent is the field's own: its default variant is written in place.
void printFormat(const YPrintLines& l, const YEditablePart& p) {
    const PK_ID f = p.format;
    const bool own = f && YObjectIsLive(f) && YObjectClassRaw(f) == &YFormatClassRec &&
                     !YObjectQuery(f, YA_parent, 0);
    if (!own) {
        l.Ref(YA_format, p.flags & YED_FORMAT, f);
        return;
    }
    const YFormatEntry* entry = YFormatFindEntry(f, 0, 0xFFFF);
    if (!entry) return;
    if (entry->procedure.type != DT_void)
        l.Ref(YA_formatfunc, p.flags & YED_FORMATFUNC, entry->procedure.v.id);
    if (l.Want(p.flags & YED_FORMAT_STRING))
        YStreamPrintf(l.s, "$A %S;\n", YA_format, entry->format);
}

// A stored selection position as the value it reads.
long editprintSelection(uint16_t stored) {
    if (stored == YED_SEL_MINUS2) return -2;
    if (stored == YED_SEL_MINUS1) return -1;
    return stored;
}
} // namespace

int YPrintEditable(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (!YPrintParentFirst(YEditableClassRec, object, s, context, flags, module)) return 1;
    const YEditablePart& p = static_cast<YEditableRecord*>(object)->editable;
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    printFormat(l, p);
    YPrintKitLines({&YEditableKit}, object, l, 1, 1);
    // A pop-up text's content is its active item's text: written only when forced.
    const bool popup = YClassDerives(YHeader(object)->cls, &YPoptextClassRec);
    if (l.Want((p.flags & YED_CONTENT) || popup))
        YStreamPrintf(s, "$A %S;\n", YA_content, p.content ? p.content : "");
    YPrintKitLines({&YEditableKit}, object, l, 2, 4);
    if (l.Want(p.flags & YED_STARTSEL))
        YStreamPrintf(s, "$A %ld;\n", YA_startsel, editprintSelection(p.startsel));
    if (l.Want(p.flags & YED_ENDSEL))
        YStreamPrintf(s, "$A %ld;\n", YA_endsel, editprintSelection(p.endsel));
    return 1;
}

int YPrintEdittext(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    if (!YPrintParentFirst(YEdittextClassRec, object, s, context, flags, module)) return 1;
    const YEdittextPart& p = static_cast<YEdittextRecord*>(object)->edittext;
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    YPrintKit({&YEdittextKit}, object, l);
    l.Option(YEN_opt_use_ownheap, p.flags & YEX_OWNHEAP, p.flags & YEX_OWNHEAP_VALUE);
    return 1;
}
