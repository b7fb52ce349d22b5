// The attributes of a cursor: its settings, the counts that empty it when set, the column
// titles (by number, or a title's number by its text) and the stored values by row and column.
#include <cstring>

#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/decl/dbcursor.h"

namespace {
constexpr const char* kModule = "object/dbcursor";

// Every handler reaches the cursor part through the message's object; the part sits after the
// header and the resource part.
YDbcursorPart* dbcursorattrPart(YMessage* msg) {
    return YDbcursorPartOf(msg->object);
}
// Maps the five integer counter attributes to their field; any other attribute gives null, which
// is how callers tell a counter from the rest.
int32_t* counter(YDbcursorPart* p, uint32_t attribute) {
    switch (attribute) {
    case YA_errorcode: return &p->errorcode;
    case YA_cachesize: return &p->cachesize;
    case YA_nprocessed: return &p->nprocessed;
    case YA_sqlrc: return &p->sqlrc;
    case YA_dbrc: return &p->dbrc;
    default: return nullptr;
    }
}

// A nonzero result both picks the bit and shows the attribute is one of the two flags; any other
// attribute gives 0.
uint32_t dbcursorattrFlagOf(uint32_t attribute) {
    if (attribute == YA_autoreuse) return YDCF_AUTOREUSE;
    return attribute == YA_autocommit ? uint32_t{YDCF_AUTOCOMMIT} : 0;
}

// `.rowcount` and `.colcount`: any count but 0 empties the cursor (`.colcount` its titles
// too); the counts then read 0.
int dbcursorattrSetCount(YMessage* msg) {
    if (msg->value.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
    // Only the value 0 is refused, so the number itself is never stored: setting `.rowcount` to 5
    // on a cursor with 3 rows leaves 0 rows.
    if (msg->value.v.i == 0) return Y_RAISE(YE_RangeErr, 0);
    YDbcursorPart* p = dbcursorattrPart(msg);
    const bool titles = msg->attribute == YA_colcount;
    // Taken before clearing so the change mark is raised only when something was freed; a
    // `.colcount` set with titles but no rows still counts.
    const bool had = p->rowcount || (titles && p->colcount);
    // Rows go before titles because freeing a row reads the column count that clearing the titles
    // resets.
    YDbcursorClearRows(p);
    if (titles) YDbcursorClearTitles(p);
    if (had) YWsiMarkChanged(msg);
    return 1;
}

int dbcursorattrSetFlag(YMessage* msg, uint32_t flag) {
    if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
    YDbcursorPart* p = dbcursorattrPart(msg);
    // A true value sets the bit and a false one clears it; setting an already matching value
    // returns 1 with no change mark.
    const uint32_t flags = msg->value.v.i ? p->flags | flag : p->flags & ~flag;
    if (flags == p->flags) return 1;
    p->flags = flags;
    YWsiMarkChanged(msg);
    return 1;
}

int setCounter(YMessage* msg, int32_t* slot) {
    if (msg->value.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
    // An equal value is accepted without marking the cursor changed.
    if (*slot == msg->value.v.i) return 1;
    *slot = msg->value.v.i;
    YWsiMarkChanged(msg);
    return 1;
}

// `.title`[i]: the title of column i; `.title`["text"]: the number of the column so titled.
int getTitle(YMessage* msg) {
    const YDbcursorPart* p = dbcursorattrPart(msg);
    const YValue& index = msg->index;
    if (index.type == DT_integer) {
        // Columns are numbered from 1: with 3 columns, indexes 1 to 3 answer, and 0 or 4 raise
        // IndexRange.
        if (index.v.i < 1 || static_cast<uint32_t>(index.v.i) > p->colcount)
            return Y_RAISE(YE_IndexRange, 0);
        // A missing title array and an unset title both answer the empty string.
        const char* title = p->titles ? p->titles[index.v.i - 1] : nullptr;
        return YAnswer(msg, YValueStr(title ? title : ""));
    }
    if (index.type != DT_string) return Y_RAISE(YE_IndexType, 0);
    // The first match wins, so duplicate titles give the lowest number; a null index string or no
    // titles matches nothing and ends in IndexRange.
    for (uint32_t k = 0; p->titles && k < p->colcount; ++k)
        if (p->titles[k] && index.v.s && std::strcmp(p->titles[k], index.v.s) == 0)
            return YAnswer(msg, YValueInt(static_cast<int32_t>(k + 1)));
    return Y_RAISE(YE_IndexRange, 0);
}

int dbcursorattrGetValue(YMessage* msg) {
    const YDbcursorPart* p = dbcursorattrPart(msg);
    if (msg->index.type != DT_index) return Y_RAISE(YE_IndexType, 0);
    // The index pair is row then column, both counted from 1.
    const int row = msg->index.v.idx.first, column = msg->index.v.idx.second;
    if (row < 1 || static_cast<uint32_t>(row) > p->rowcount || column < 1 ||
        static_cast<uint32_t>(column) > p->colcount)
        return Y_RAISE(YE_IndexRange, 0);
    // Safe to index here since the checks above keep row within rowcount and column within
    // colcount.
    const YValue& v = p->rows[row - 1][column - 1];
    return YAnswer(msg, YValue{0, v.type, v.v});
}

int dbcursorattrGetCount(YMessage* msg) {
    const YValue& index = msg->index;
    // Other index kinds and other counted attributes return -1 so the parent class can answer.
    if (index.type != DT_attribute) return -1;
    if (index.v.u == YA_title)
        return YAnswer(msg, YValueInt(static_cast<int32_t>(dbcursorattrPart(msg)->colcount)));
    if (index.v.u == YA_value)
        return YAnswer(msg, YValueInt(static_cast<int32_t>(dbcursorattrPart(msg)->rowcount)));
    return -1;
}
} // namespace

int YDbcursorSetAttr(YMessage* msg) {
    const uint32_t attribute = msg->attribute;
    const uint32_t flag = dbcursorattrFlagOf(attribute);
    int32_t* slot = counter(dbcursorattrPart(msg), attribute);
    // Attributes that are neither a count, a flag nor a counter go to the parent class.
    if (attribute != YA_rowcount && attribute != YA_colcount && !flag && !slot) return -1;
    // None of the settable attributes takes an index.
    if (!YNoIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    if (flag) return dbcursorattrSetFlag(msg, flag);
    if (slot) return setCounter(msg, slot);
    return dbcursorattrSetCount(msg);
}

int YDbcursorGetAttr(YMessage* msg) {
    YDbcursorPart* p = dbcursorattrPart(msg);
    const uint32_t attribute = msg->attribute;
    // These three read their own index, so they are dispatched before the no-index check.
    switch (attribute) {
    case YA_title: return getTitle(msg);
    case YA_value: return dbcursorattrGetValue(msg);
    case YA_count: return dbcursorattrGetCount(msg);
    default: break;
    }
    const uint32_t flag = dbcursorattrFlagOf(attribute);
    const int32_t* slot = counter(p, attribute);
    const bool count = attribute == YA_rowcount || attribute == YA_colcount;
    if (!flag && !slot && !count && attribute != YA_parentattr) return -1;
    if (!YNoIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    if (flag) return YAnswer(msg, YValueInt((p->flags & flag) ? 1 : 0, DT_boolean));
    if (slot) return YAnswer(msg, YValueInt(*slot));
    // The parent attribute is answered as the cursor attribute, typed as an attribute.
    if (attribute == YA_parentattr) return YAnswer(msg, YValueInt(YA_dbcursor, DT_attribute));
    // Only `.rowcount` or `.colcount` reach here.
    return YAnswer(
        msg, YValueInt(static_cast<int32_t>(attribute == YA_rowcount ? p->rowcount : p->colcount)));
}
