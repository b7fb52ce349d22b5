// Table methods that reorder lines: `:exchange` swaps two lines, `:move` takes a run of
// lines to another place. Stored records, focus and single selection travel with their lines.
#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/items/tablemeth_int.h"

using namespace ytable;

namespace {

// After lines of axis a changed places by f (the records moved along), the positions that
// sit on lines follow them. The cells and their sources (a column default in direction 1, a
// row default in direction 2) move together, so every cell still follows what it followed.
template <typename F>
void reorder(const Tab& t, int a, F f) {
    queue(t, YA_contentvec);
    YTableAxis& x = t.axis(a);
    if (x.focus) {
        x.focus = static_cast<uint16_t>(f(x.focus));
        settleFocus(t, a);
    }
    if (x.single) {
        x.single = static_cast<uint16_t>(f(x.single));
        queueSingle(t, YA_active);
    }
    YTableClearMarks(t.object);
}

} // namespace

int YTableExchange(void* table, YMessage* msg) {
    if (msg->argc < 2 || msg->argc > 3) return Y_RAISE(YE_ArgCount, 0);
    const YValue* v = msg->args;
    if (v[0].type != DT_integer || v[1].type != DT_integer) return Y_RAISE(YE_BadType, 0);
    if (msg->argc == 3 && v[2].type != DT_boolean) return Y_RAISE(YE_BadType, 0);
    const Tab t = tabOf(table, msg);
    const int a = methodAxis(t.p, msg->argc == 3 && v[2].v.i != 0);
    const int32_t count = t.axis(a).count;
    const int32_t i = v[0].v.i, j = v[1].v.i;
    if (i < 1 || j < 1 || i > count || j > count) return Y_RAISE(YE_RangeErr, 0);
    if (i == j) return methodDone(msg);
    const auto ui = static_cast<unsigned>(i), uj = static_cast<unsigned>(j);
    exchangeKeys(&t.store(), a, ui, uj);
    reorder(t, a, [ui, uj](unsigned k) { return k == ui ? uj : k == uj ? ui : k; });
    return methodDone(msg);
}

// `:move(to, from [, count] [, other axis])`: lines from..from+count-1 go before line `to`
// as `:insert` counts it (0: after the last line).
int YTableMove(void* table, YMessage* msg) {
    Args args;
    if (!methodArgs(msg, 2, 0, 1, &args)) return 0;
    if (args.nints < 1) return Y_RAISE(YE_ArgCount, 0);
    const Tab t = tabOf(table, msg);
    const int a = methodAxis(t.p, args.other);
    const unsigned count = t.axis(a).count;
    const unsigned to = args.first ? static_cast<unsigned>(args.first) : count + 1;
    const auto from = static_cast<unsigned>(args.ints[0]);
    const unsigned n = args.nints > 1 ? static_cast<unsigned>(args.ints[1]) : 1u;
    if (to > count + 1 || from + n - 1 > count) return Y_RAISE(YE_RangeErr, 0);
    if (to >= from && to <= from + n) return methodDone(msg); // already there
    if (to < from) {                                          // lines to..from-1 move down by n
        rotateKeys(&t.store(), a, to, from, from + n);
        reorder(t, a, [=](unsigned k) {
            return k >= from && k < from + n ? to + (k - from) : k >= to && k < from ? k + n : k;
        });
    } else { // lines from+n..to-1 move up by n
        rotateKeys(&t.store(), a, from, from + n, to);
        reorder(t, a, [=](unsigned k) {
            return k >= from && k < from + n ? to - n + (k - from)
                   : k >= from + n && k < to ? k - n
                                             : k;
        });
    }
    return methodDone(msg);
}
