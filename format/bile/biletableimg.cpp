// Whether a table field's image is one the class could have: its enumerations and ranges as
// the kit rows give them, no flag the class does not know, and each axis's positions within
// its count. A table read from any other is corrupt.
#include "format/bile/biletable_int.h"
#include "object/items/tablefield.h"
#include "object/visual/partkit.h"

namespace ybiletable {

namespace {

constexpr uint32_t kKnownFlags = (YTF_OLDCOLWIDTH_VALUE << 1) - 1;

bool rowsInRange(const void* object) {
    for (const YKitRow& row : YTablefieldRows) {
        if (row.kind == YKitKind::Bool || row.kind == YKitKind::Ref || row.kind == YKitKind::Field)
            continue;
        const int32_t v = YKitValue(YTablefieldKit, row, object);
        if (v < row.min || v > row.max) return false;
    }
    return true;
}

bool axisSound(const YTableAxis& a) {
    return a.header <= a.count && a.first <= a.count + 1 && a.focus <= a.count &&
           a.single <= a.count && !(a.defaults & ~uint32_t{YTAD_ALL}) &&
           !(a.flags & ~uint32_t{YTAF_HEADSHADOW | YTAF_HEADVISIBLE}) &&
           (a.def.flags >> YTL_ALIGN_SHIFT & 3) != 3;
}

} // namespace

bool TableImageSound(const void* object) {
    const YTablefieldPart& p = *YTablefieldPartOf(const_cast<void*>(object));
    for (int k = 0; k < YTF_SELMODES; ++k)
        if (p.selection[k] > 1) return false;
    return !(p.flags & ~kKnownFlags) && rowsInRange(object) && axisSound(p.store.axis[0]) &&
           axisSound(p.store.axis[1]);
}

} // namespace ybiletable
