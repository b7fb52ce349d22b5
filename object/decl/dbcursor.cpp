// The `dbcursor` class: creation (instances only), the settings' defaults, copies, release
// through the database binding's cursor-close entry, and the memory query.
#include "object/decl/dbcursor.h"

#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/dbbind.h"

namespace {
constexpr const char* kModule = "object/dbcursor";

// The class defaults of a new cursor's settings.
constexpr YDbcursorPart kDbcursorDefaults{};

YClassRecord* dbcursorParentClass() {
    return YDbcursorClassRec.parent;
}

// The settings of the source and its own copies of the titles and rows.
int dbcursorCopy(YMessage* msg) {
    if (!dbcursorParentClass()->classfunc(msg)) return 0;
    YObjectLockGuard source(msg->source);
    const YDbcursorPart* from = YDbcursorPartOf(source.object());
    YDbcursorPart* to = YDbcursorPartOf(msg->object);
    YDbcursorClearRows(to); // the rows first: freeing them needs the column count
    YDbcursorClearTitles(to);
    YDbcursorPart settings = *from;
    settings.colcount = settings.rowcount = 0;
    settings.titles = nullptr;
    settings.rows = nullptr;
    *to = settings;
    if (!YDbcursorCopyData(to, from)) return Y_RAISE(YE_CantCopyData, 0);
    return 1;
}
} // namespace

void* YDbcursorCreate(YCreateArgs* args) {
    if (args->scope != 3) {
        Y_RAISE(YE_CreateFailed, 0);
        return nullptr;
    }
    return YResrcCreate(args);
}

int YDbcursorClassFunc(YMessage* msg) {
    YDbcursorPart* p = YDbcursorPartOf(msg->object);
    switch (msg->number) {
    case YM_CREATE:
        if (!msg->source) *p = kDbcursorDefaults;
        break;
    case YM_DESTROY:
        YDbcursorClearRows(p);
        YDbcursorClearTitles(p);
        break;
    case YM_SETVAL:
        if (int done = YDbcursorSetAttr(msg); done >= 0) return done;
        break;
    case YM_GETVAL:
        if (int done = YDbcursorGetAttr(msg); done >= 0) return done;
        break;
    case YM_COPY: return dbcursorCopy(msg);
    case YM_RELEASEDATA: YDbBinding.closeCursor(msg->id); break;
    default: break;
    }
    return dbcursorParentClass()->classfunc(msg);
}

intptr_t YDbcursorQuery(void* object, PK_Attribute query, intptr_t arg) {
    switch (query) {
    case YA_ParentVecAttr: return YA_DbcursorVec;
    case YA_Memory:
        *reinterpret_cast<YMemoryCounter*>(arg) += YDbcursorDataMemory(YDbcursorPartOf(object));
        break;
    default: break;
    }
    return dbcursorParentClass()->queryfunc(object, query, arg);
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YDbcursorClassRec = {
    .parent = &YResrcClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YDbcursorObject),
    .code = YCode('D', 'C'),
    .name = "dbcursor",
    .datatype = DT_dbcursor,
    .flags = YCF_TOPLEVEL,
    .fields = YDbcursorFields,
    .fieldCount = YDBCURSOR_FIELDS,
    .createfunc = YDbcursorCreate,
    .classfunc = YDbcursorClassFunc,
    .queryfunc = YDbcursorQuery,
};
