// The `dbcursor` class: the result cursor of a database. It keeps its settings (the flags
// `.autoreuse` and `.autocommit`, the counters a database binding reports) and what a binding
// filled in: column titles and rows of values. Cursors are made only as instances; a database
// (object/decl/database.h) is a cursor too and holds its cursors as children.
// Halves: object/decl/dbcursor.cpp (class), object/decl/dbcursorattr.cpp (attributes),
// object/decl/dbcursorfill.cpp (titles and rows), format/print/dbprint.cpp,
// format/bile/biledatabase.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/value.h"
#include "object/core/class.h"
#include "object/core/resrc.h"
#include "object/core/thing.h"
#include "pk.h"

enum : uint32_t {
    YDCF_AUTOREUSE = 0x1,
    YDCF_AUTOCOMMIT = 0x2,
};

struct YDbcursorPart {
    uint32_t flags; // YDCF_*
    int32_t errorcode;
    int32_t cachesize;
    int32_t nprocessed;
    int32_t sqlrc;
    int32_t dbrc;
    uint32_t colcount;
    char** titles; // colcount owned strings (null entries for unset titles), or null
    uint32_t rowcount;
    YValue** rows; // rowcount rows of colcount values; string values are owned
};

struct YDbcursorObject {
    YObjectHeader header;
    YResrcPart resrc;
    YDbcursorPart cursor;
};

inline YDbcursorPart* YDbcursorPartOf(void* object) {
    return &static_cast<YDbcursorObject*>(object)->cursor;
}

// The part in the 32-bit image (40 bytes of settings). Titles and rows are filled only by a
// database binding and are not carried in files: their counts and marks are written as 0.
#define YDC_OFF(f) static_cast<uint16_t>(offsetof(YDbcursorObject, cursor.f))
constexpr uint16_t YDBCURSOR_FIELDS = 10;
inline constexpr YFieldDesc YDbcursorFields[YDBCURSOR_FIELDS] = {
    {"flags", YDC_OFF(flags), 0, 4, YFieldKind::Int},
    {"errorcode", YDC_OFF(errorcode), 4, 4, YFieldKind::Int},
    {"cachesize", YDC_OFF(cachesize), 8, 4, YFieldKind::Int},
    {"nprocessed", YDC_OFF(nprocessed), 12, 4, YFieldKind::Int},
    {"sqlrc", YDC_OFF(sqlrc), 16, 4, YFieldKind::Int},
    {"dbrc", YDC_OFF(dbrc), 20, 4, YFieldKind::Int},
    {"colcount", YDC_OFF(colcount), 24, 4, YFieldKind::Int},
    {"titles", YDC_OFF(titles), 28, 4, YFieldKind::Pointer},
    {"rowcount", YDC_OFF(rowcount), 32, 4, YFieldKind::Int},
    {"rows", YDC_OFF(rows), 36, 4, YFieldKind::Pointer},
};
#undef YDC_OFF
static_assert(YFieldImageSize(YDbcursorFields, YDBCURSOR_FIELDS) == 40);

// Class slots of `dbcursor`. A cursor is created only with the instance scope (3); any
// other scope gives CreateFailed.
void* YDbcursorCreate(YCreateArgs* args);
int YDbcursorClassFunc(YMessage* msg);
intptr_t YDbcursorQuery(void* object, PK_Attribute query, intptr_t arg);

// Filling a cursor (a database binding's work). The titles replace every title and row
// (null entries are unset titles); a row is appended as row number count + 1 with one value
// per column. 1, or 0 with the error raised and the cursor as it was.
int YDbcursorSetTitles(PK_ID cursor, const char* const* titles, uint32_t count);
int YDbcursorAppendRow(PK_ID cursor, uint32_t row, const YValue* values, uint32_t count);
// Free the titles or the rows; the count becomes 0. The rows go first: freeing them reads
// the column count.
void YDbcursorClearTitles(YDbcursorPart* p);
void YDbcursorClearRows(YDbcursorPart* p);
// A deep copy of another cursor's titles and rows into an emptied part; 0 when out of memory
// (the part stays empty).
int YDbcursorCopyData(YDbcursorPart* to, const YDbcursorPart* from);
// The bytes of the titles and string values.
long YDbcursorDataMemory(const YDbcursorPart* p);

// `.rowcount` ... `.value` of a cursor: 1 done, 0 failed, -1 not handled here.
int YDbcursorSetAttr(YMessage* msg);
int YDbcursorGetAttr(YMessage* msg);
