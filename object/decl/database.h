// The `database` class: a database connection a dialog declares, with the names it connects
// with and the cursors it holds as children. A database is a cursor (its class's parent is
// `dbcursor`). It opens and closes through the database binding (object/decl/dbbind.h),
// whose entries in this build answer 0: a database never opens.
// Halves: object/decl/database.cpp (class), object/decl/databaseattr.cpp (attributes),
// format/print/dbprint.cpp, format/bile/biledatabase.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/core/idvec.h"
#include "object/decl/dbcursor.h"

enum : uint32_t {
    // Open; while the dialog is stopped: to be opened at the next start.
    YDBF_OPEN = 0x1,
};

struct YDatabasePart {
    uint32_t flags; // YDBF_*
    char* username; // owned strings, null when unset
    char* password;
    char* database;
    char* dbtype;
    YIdVector cursors; // the `dbcursor` children (referenced)
};

struct YDatabaseObject {
    YObjectHeader header;
    YResrcPart resrc;
    YDbcursorPart cursor;
    YDatabasePart db;
};

inline YDatabasePart* YDatabasePartOf(void* object) {
    return &static_cast<YDatabaseObject*>(object)->db;
}

// The part in the 32-bit image (28 bytes): the strings as presence marks.
#define YDB_OFF(f) static_cast<uint16_t>(offsetof(YDatabaseObject, db.f))
constexpr uint16_t YDATABASE_FIELDS = 8;
inline constexpr YFieldDesc YDatabaseFields[YDATABASE_FIELDS] = {
    {"flags", YDB_OFF(flags), 0, 4, YFieldKind::Int},
    {"username", YDB_OFF(username), 4, 4, YFieldKind::Pointer},
    {"password", YDB_OFF(password), 8, 4, YFieldKind::Pointer},
    {"database", YDB_OFF(database), 12, 4, YFieldKind::Pointer},
    {"dbtype", YDB_OFF(dbtype), 16, 4, YFieldKind::Pointer},
    {"cursors", YDB_OFF(cursors.data), 20, 4, YFieldKind::Pointer},
    {"cursors.cap", YDB_OFF(cursors.capacity), 24, 2, YFieldKind::Int},
    {"cursors.count", YDB_OFF(cursors.count), 26, 2, YFieldKind::Int},
};
#undef YDB_OFF
static_assert(YFieldImageSize(YDatabaseFields, YDATABASE_FIELDS) == 28);

// Opens (wanted) or closes the database through the binding's open entry, called when
// opening is asked or the database is open; the open flag is set only when the entry
// succeeded and opening was asked. 1.
int YDatabaseSetActive(void* object, bool wanted);

// Whether the dialog (the module) of an object has been started.
bool YDatabaseRunning(PK_ID id);

// Class slots of `database`.
int YDatabaseClassFunc(YMessage* msg);
intptr_t YDatabaseQuery(void* object, PK_Attribute query, intptr_t arg);
int YDatabaseAccept(void* object, PK_ID child, int* position, intptr_t arg);
// `.active`, the four names, `.dbcursor` and its count: 1 done, 0 failed, -1 not handled here.
int YDatabaseSetAttr(YMessage* msg);
int YDatabaseGetAttr(YMessage* msg);
