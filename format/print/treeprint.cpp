// Printing tree views: the three style bits, then the records from record 0 (the default)
// on: every `.open`, then every `.level`, then every `.picture`, each by the record's own
// inherited bit. The list's lines come first, so the items exist when their records are set.
#include "file/ffao.h"
#include "file/stream.h"
#include "format/print/oprint.h"
#include "object/core/enums.h"
#include "object/core/types.h"
#include "object/items/tree.h"

int YPrintTreeview(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module) {
    // The list's lines without insensitive items: a tree item has no sensitivity of its own
    // (`.sensitive[i]` is refused), though a content set can leave its flag off.
    if (!YPrintParentFirst(YListClassRec, object, s, context, flags, module)) return 1;
    YPrintListLines(object, s, context, flags, false);
    const YTreePart& p = *YTreePartOf(object);
    const YPrintLines l = YPrintLinesOf(object, s, context, flags);
    const struct {
        uint32_t bit;
        unsigned option;
    } styles[] = {{YTV_LINES_INH, YEN_style_lines},
                  {YTV_BUTTONS_INH, YEN_style_buttons},
                  {YTV_ROOT_INH, YEN_style_root}};
    for (const auto& st : styles)
        if (l.Want(p.style & st.bit))
            YStreamPrintf(s, "$A[$N] $B;\n", YA_style, st.option, (p.style & (st.bit << 3)) != 0);
    for (uint32_t i = 0; i < p.count; ++i)
        if (l.Want(p.items[i].flags & YTI_OPEN_INH))
            YStreamPrintf(s, "$A[%d] $B;\n", YA_open, static_cast<int>(i),
                          (p.items[i].flags & YTI_OPEN) != 0);
    for (uint32_t i = 0; i < p.count; ++i)
        if (l.Want(p.items[i].flags & YTI_LEVEL_INH))
            YStreamPrintf(s, "$A[%d] %ld;\n", YA_level, static_cast<int>(i),
                          static_cast<long>(p.items[i].level));
    for (uint32_t i = 0; i < p.count; ++i)
        if (l.Want(p.items[i].flags & YTI_PICTURE_INH))
            YStreamPrintf(s, "$A[%d] $#402I;\n", YA_picture, static_cast<int>(i),
                          p.items[i].picture);
    return 1;
}
