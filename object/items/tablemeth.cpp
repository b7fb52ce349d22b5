// Table methods that add and remove lines: `:insert`, `:delete` and `:clear`, with their
// argument checks and the positions (header count, first visible line, focus, single
// selection) kept on their lines.
#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/items/tablemeth_int.h"

namespace ytable {

bool methodArgs(const YMessage* msg, int maxInts, int32_t firstMin, int32_t intMin, Args* out) {
    // Example: `:insert(3, 2, true)` gives first 3, ints {2} and other true.
    if (msg->argc < 1) return Y_RAISE(YE_ArgCount, 0);
    if (msg->args[0].type != DT_integer) return Y_RAISE(YE_BadType, 0);
    out->first = msg->args[0].v.i;
    if (out->first < firstMin || out->first > static_cast<int32_t>(kMaxLines))
        return Y_RAISE(YE_BadValue, 0);
    bool flag = false;
    for (int k = 1; k < msg->argc; ++k) {
        const YValue& v = msg->args[k];
        // The boolean must be the last argument; anything after it is a count error.
        if (flag) return Y_RAISE(YE_ArgCount, 0);
        if (v.type == DT_boolean) {
            flag = true;
            out->other = v.v.i != 0;
        } else if (v.type != DT_integer || out->nints == maxInts) {
            return Y_RAISE(YE_BadType, 0);
        } else if (v.v.i < intMin || v.v.i > static_cast<int32_t>(kMaxLines)) {
            return Y_RAISE(YE_BadValue, 0);
        } else {
            out->ints[out->nints++] = v.v.i;
        }
    }
    return true;
}

int methodAxis(const YTablefieldPart* p, bool other) {
    // Direction 2 makes columns the main axis; any other direction makes it rows. Axis numbers are
    // 0 and 1, so `1 - main` is the other one.
    const int main = p->store.direction == 2 ? YTA_COLS : YTA_ROWS;
    return other ? 1 - main : main;
}

int methodDone(YMessage* msg) {
    if (msg->result) *msg->result = YValueInt(1, DT_boolean);
    return 1;
}

void settleFocus(const Tab& t, int a) {
    YTableAxis& rows = t.axis(YTA_ROWS);
    YTableAxis& cols = t.axis(YTA_COLS);
    if (rows.focus && cols.focus) {
        const int at = t.axis(a).focus;
        // Only the moved axis's position is passed; the other axis gets 0, as YTableFixFocus
        // expects.
        YTableFixFocus(t.object, a == YTA_ROWS ? at : 0, a == YTA_COLS ? at : 0);
    } else {
        rows.focus = cols.focus = 0;
    }
    queueFocus(t);
}

namespace {

const PK_Attribute kCount[2] = {YA_rowcount, YA_colcount};
const PK_Attribute kHeader[2] = {YA_rowheader, YA_colheader};
const PK_Attribute kFirst[2] = {YA_rowfirst, YA_colfirst};

void setHeader(const Tab& t, int a, unsigned header) {
    YTableAxis& x = t.axis(a);
    x.header = static_cast<uint16_t>(header);
    x.defaults &= ~YTAD_HEADER;
    queue(t, kHeader[a]);
}

void setFirst(const Tab& t, int a, unsigned first) {
    YTableAxis& x = t.axis(a);
    x.first = static_cast<uint16_t>(first);
    x.defaults &= ~YTAD_FIRST;
    queue(t, kFirst[a]);
}

// The count is already raised; a first line past the old count names no line and stays.
void insertPositions(const Tab& t, int a, unsigned at, unsigned n) {
    YTableAxis& x = t.axis(a);
    // A header at or after the insert point moves with its line: header 2, insert 3 lines at 2,
    // header 5.
    if (x.header >= at) setHeader(t, a, x.header + n);
    // `x.count - n` is the count before the insert.
    if (x.first >= at && x.first <= x.count - n) setFirst(t, a, x.first + n);
    if (x.focus >= at) {
        x.focus = static_cast<uint16_t>(x.focus + n);
        settleFocus(t, a);
    }
    if (x.single >= at) {
        x.single = static_cast<uint16_t>(x.single + n);
        queueSingle(t, YA_activeitem);
    }
}

// Lines s..s+n-1 are gone and the count already lowered.
void deletePositions(const Tab& t, int a, unsigned s, unsigned n) {
    YTableAxis& x = t.axis(a);
    const unsigned end = s + n - 1;
    // A header inside the deleted run falls back to the line before it; one after it moves up by
    // n. Example: delete 3..4, header 4 becomes 2, header 6 becomes 4.
    if (x.header >= s) setHeader(t, a, x.header <= end ? s - 1 : x.header - n);
    if (x.first >= s) {
        unsigned first = x.first - n;
        // A first line inside the run goes to line s (or the new last line), but never onto or
        // above the header.
        if (x.first <= end) {
            first = s < x.count ? s : x.count;
            if (first <= x.header) first = x.header + 1u;
        }
        setFirst(t, a, first);
    }
    if (x.single >= s) {
        // A single selection inside the run is cleared on both axes; a later one moves up by n.
        if (x.single <= end)
            t.axis(YTA_ROWS).single = t.axis(YTA_COLS).single = 0;
        else
            x.single = static_cast<uint16_t>(x.single - n);
        queueSingle(t, YA_activeitem);
    }
    if (x.focus >= s) {
        // A focus inside the run lands on line s, or on the new last line when s is past the
        // count.
        x.focus = static_cast<uint16_t>(x.focus <= end ? (s < x.count ? s : x.count) : x.focus - n);
        settleFocus(t, a);
    }
}

} // namespace
} // namespace ytable

using namespace ytable;

int YTableInsert(void* table, YMessage* msg) {
    Args args;
    // Here the first index may be 0 (append after the last line) and the count must be at least 1.
    if (!methodArgs(msg, 1, 0, 1, &args)) return 0;
    const Tab t = tabOf(table, msg);
    const int a = methodAxis(t.p, args.other);
    YTableAxis& x = t.axis(a);
    const unsigned n = args.nints ? static_cast<unsigned>(args.ints[0]) : 1u;
    if (x.count + n > kMaxLines) return Y_RAISE(YE_XXXX, 0);
    const unsigned at = args.first ? static_cast<unsigned>(args.first) : x.count + 1u;
    // The insert point may be one past the last line, which appends.
    if (at > x.count + 1u) return Y_RAISE(YE_RangeErr, 0);
    x.defaults &= ~YTAD_COUNT;
    // The count is raised before the positions are shifted, since insertPositions uses the raised
    // count.
    x.count = static_cast<uint16_t>(x.count + n);
    // Records at or after the insert point move down by n, so the new lines have no records and
    // take the defaults.
    shiftKeys(&t.store(), a, at, static_cast<int>(n));
    queue(t, kCount[a]);
    queue(t, YA_contentvec);
    insertPositions(t, a, at, n);
    YTableClearMarks(table);
    return methodDone(msg);
}

int YTableDelete(void* table, YMessage* msg, int remove) {
    Args args;
    // Here the first index must be at least 1, while the count may be 0.
    if (!methodArgs(msg, 1, 1, 0, &args)) return 0;
    const Tab t = tabOf(table, msg);
    const int a = methodAxis(t.p, args.other);
    YTableAxis& x = t.axis(a);
    const auto s = static_cast<unsigned>(args.first);
    if (s > x.count) return Y_RAISE(YE_RangeErr, 0);
    unsigned n = args.nints ? static_cast<unsigned>(args.ints[0]) : 1u;
    // A count of 0 reaches through the last line: first 3 of 10 lines gives 8.
    if (n == 0) n = x.count - s + 1;
    if (s + n - 1 > x.count) return Y_RAISE(YE_RangeErr, 0);
    YTableStore* store = &t.store();
    // `:clear` only drops the records, leaving the lines and count in place; `:delete` also closes
    // the gap and lowers the count.
    dropLines(store, t.id, a, s, s + n - 1);
    if (remove) {
        shiftKeys(store, a, s + n, -static_cast<int>(n));
        x.defaults &= ~YTAD_COUNT;
        x.count = static_cast<uint16_t>(x.count - n);
        queue(t, kCount[a]);
    }
    YTableApplyDefaults(store);
    queue(t, YA_contentvec);
    if (remove) {
        deletePositions(t, a, s, n);
        YTableClearMarks(table);
    }
    return methodDone(msg);
}
