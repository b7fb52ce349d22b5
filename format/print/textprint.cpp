// Printing texts: the identification of a text (its default string, or the label of a
// named text) and the dialog script declaration of a named text with all its languages.
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/core/dispatch.h"
#include "object/core/text_int.h"

using namespace ytext;

namespace {
// A text's value prints without quotes (the printer's "every attribute" bit, which means
// nothing else to a text).
constexpr unsigned kUnquoted = YPF_FORCE;

YPrintIdHook installedHook() {
    YPrintIdHook hook = YObjectSetPrintHook(nullptr);
    YObjectSetPrintHook(hook);
    return hook;
}

// The block of the entries of languages other than 0; false when there are none.
bool printLanguages(const YTextPart* text, YStream* s, unsigned flags) {
    bool any = false;
    for (unsigned k = 0; k < text->entryCount; ++k) {
        const YTextEntry& entry = text->entries[k];
        if (entry.language == 0) continue;
        if (!any) YStreamPuts(s, "\n{\n");
        any = true;
        YStreamPrintf(s, "%6d:", static_cast<int>(entry.language));
        if (entry.nls)
            YStreamPrintf(s, " nlscat(%u)", static_cast<unsigned>(entry.nls));
        else
            YStreamPrintf(s, " %S", entry.string);
        if (entry.reposId && !(flags & YPF_NOREPOSID))
            YStreamPrintf(s, " reposid(%S)", entry.reposId);
        YStreamPuts(s, ";\n");
    }
    if (any) YStreamPuts(s, "}\n\n");
    return any;
}
} // namespace

int YTextPrintId(void* object, unsigned flags, YStream* s, PK_ID rule) {
    if (!isAnonymous(object)) return YTextClassRec.parent->printidfunc(object, flags, s, rule);
    YStreamPrintf(s, flags & kUnquoted ? "%s" : "%S", defaultString(textPart(object)));
    return 1;
}

// Only named texts are declared; anonymous ones are written where they are used.
int YTextPrint(void* object, YStream* s, PK_ID, unsigned flags, PK_ID) {
    if (isAnonymous(object) || !(flags & YPF_HEADER)) return 1;
    YObjectHeader* h = YHeader(object);
    const YTextPart* text = textPart(object);
    YPrintIdHook hook = installedHook();
    if (hook) hook(h->id, flags, s, 0);
    if (!(flags & YPF_NOCOMMENT)) YObjectPrintComment(h->id, s);
    YPrintExport(s, object, flags); // never in an interface file, which has no such word
    if (!(flags & YPF_NOTYPE)) YStreamPrintf(s, "text $#200T ", object);
    if (!(flags & YPF_INTERFACE)) YStreamPrintf(s, "%S", defaultString(text));
    if (h->reposId && !(flags & (YPF_NOTYPE | YPF_NOREPOSID)))
        YStreamPrintf(s, " reposid(%S)", h->reposId);
    if (text->entryCount && text->entries[0].language == 0 && text->entries[0].nls)
        YStreamPrintf(s, " nlscat(%u)", static_cast<unsigned>(text->entries[0].nls));
    if (!printLanguages(text, s, flags)) YStreamPuts(s, ";\n");
    if (hook) hook(h->id, flags, s, 1);
    return 1;
}
