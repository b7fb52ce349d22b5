// The content function of a table field: when an event is about to be set up and the table
// names a content function, the lines that are missing from the visible part of the table
// along its `.direction` are handed to that function to load.
#include "file/error.h"
#include "object/core/callback.h"
#include "object/core/evservices.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/func.h"
#include "object/items/tablefield.h"
#include "object/items/tablefield_int.h"

using namespace ytablefield;

namespace {
constexpr unsigned kContentKind = 5; // function kind of content functions
constexpr uint32_t kRowContent = 256, kColContent = 512;

// The stored line keys of an axis: the row records, or the column default cells.
template <typename F>
void eachStoredLine(const YTableStore* t, int axis, F f) {
    if (axis == YTA_ROWS) {
        for (unsigned i = 0; i < t->rowCount; ++i) f(t->rows[i].row);
    } else {
        for (unsigned i = 0; i < t->defaults.count; ++i) f(YTableCellAt(&t->defaults, i)->col);
    }
}
} // namespace

bool YTableContentRange(const YTableStore* t, int axis, uint16_t* first, uint16_t* last) {
    const YTableAxis& a = t->axis[axis];
    const unsigned end = a.realLast;
    unsigned expected = a.first ? a.first : 1; // the next line the walk wants stored
    unsigned from = 0, to = 0;
    eachStoredLine(t, axis, [&](unsigned key) {
        if (key < expected || key > end) return;
        if (key > expected) {
            if (!from) from = expected;
            to = key - 1;
        }
        expected = key + 1;
    });
    if (expected <= end) {
        if (!from) from = expected;
        to = end;
    }
    if (!from) return false;
    *first = static_cast<uint16_t>(from);
    *last = static_cast<uint16_t>(to);
    return true;
}

namespace ytablefield {
// `.SetupEvent`: names the content function and the lines to load, or nothing.
void setupContent(void* object, YSetupEventRequest* request) {
    const YTablefieldPart* p = partOf(object);
    if (!request || !p->contentfunc) return;
    const int axis = p->store.direction == 2 ? YTA_COLS : YTA_ROWS;
    const uint32_t bit = axis == YTA_ROWS ? kRowContent : kColContent;
    if (!(request->record->bits & bit)) return;
    const PK_ID fn = YFunctionBehind(p->contentfunc);
    if (!fn || !YObjectIsLive(fn) || YObjectDatatype(fn) != DT_function) return;
    {
        YObjectLockGuard held(fn);
        const auto* f = held.as<YFuncObject>();
        if (((f->func.flags & YFF_KIND) >> YFF_KINDSHIFT) != kContentKind) {
            YReport('E', "Function $T not usable as contentfunc", held.object());
            return;
        }
    }
    uint16_t first = 0, last = 0;
    if (!YTableContentRange(&p->store, axis, &first, &last)) return;
    const YTableAxis& a = p->store.axis[axis];
    *request->content = fn;
    *request->contentArgs = PK_ContentArgs{YHeader(object)->id,
                                           static_cast<uint16_t>(bit),
                                           a.first,
                                           a.realLast,
                                           first,
                                           last,
                                           a.count,
                                           a.header};
}
} // namespace ytablefield
