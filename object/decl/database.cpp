// The `database` class: opening and closing through the database binding, reopening at
// start what was open at stop, its cursor children (kept, released, rebased with it) and
// the strings it owns.
#include "object/decl/database.h"

#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/decl/dbbind.h"

namespace {
constexpr const char* kModule = "object/database";

YDatabasePart* databasePart(void* object) {
    return YDatabasePartOf(object);
}
// Every slot of this class ends by passing the call on to this parent record, which is the
// `dbcursor` class.
YClassRecord* databaseParentClass() {
    return YDatabaseClassRec.parent;
}

// Whether the database's module is being edited: a start then opens nothing.
bool databaseEditing(PK_ID id) {
    PK_ID module = YIdModuleObject(id);
    return YObjectIsLive(module) && YObjectQuery(module, YA_Editable, 0) != 0;
}

void databaseStart(YMessage* msg) {
    // The open flag left set by a stop is what asks for reopening. While the module is being
    // edited nothing opens, and the flag stays set for a later start.
    if ((databasePart(msg->object)->flags & YDBF_OPEN) && !databaseEditing(msg->id))
        YDatabaseSetActive(msg->object, true);
}

// Closed at stop, and marked to be opened again at the next start.
void databaseStop(YMessage* msg) {
    YDatabasePart* p = databasePart(msg->object);
    if (!(p->flags & YDBF_OPEN)) return;
    // Closing through YDatabaseSetActive always clears the open flag, so the next line sets it
    // again to mark the database for reopening at the next start.
    YDatabaseSetActive(msg->object, false);
    p->flags |= YDBF_OPEN;
}

void freeStrings(YDatabasePart* p) {
    // Frees each of the four owned names and stores YMemFree's result back into its slot.
    for (char** s : {&p->username, &p->password, &p->database, &p->dbtype})
        *s = static_cast<char*>(YMemFree(*s));
}

int databaseCopy(YMessage* msg) {
    // The parent class copies first; if it fails, 0 is returned before this part is touched.
    if (!databaseParentClass()->classfunc(msg)) return 0;
    YObjectLockGuard source(msg->source);
    const YDatabasePart* from = databasePart(source.object());
    YDatabasePart* to = databasePart(msg->object);
    freeStrings(to);
    // The copy starts closed whatever the source's state.
    to->flags = from->flags & ~uint32_t{YDBF_OPEN};
    bool ok = true;
    char** target[] = {&to->username, &to->password, &to->database, &to->dbtype};
    const char* given[] = {from->username, from->password, from->database, from->dbtype};
    for (size_t k = 0; k < 4; ++k) {
        if (!given[k]) continue;
        *target[k] = YMemStrdup(given[k]);
        // One failed duplicate makes the whole copy report YE_CantCopyData, but the later names
        // are still copied.
        ok = ok && *target[k];
    }
    return ok ? 1 : Y_RAISE(YE_CantCopyData, 0);
}

void databaseRebase(YMessage* msg) {
    YIdVector& cursors = databasePart(msg->object)->cursors;
    for (uint16_t k = 0; k < cursors.count; ++k) {
        PK_ID& child = cursors.data[k];
        // A cursor id that carries module bits takes the message's module bits and keeps its own
        // object part; an id without module bits stays as it is. Either way the cursor is then
        // rebased.
        if (YIdModuleBits(child)) child = YIdModuleBits(msg->moduleBits) | YIdObject(child);
        YObjectRebase(child);
    }
}

// A reference to be replaced goes to every cursor; a cursor that is itself the old object
// is replaced (the list's reference moving with it), or leaves the list when there is no new
// one or it is dying.
void databaseRemap(YMessage* msg) {
    YIdVector& cursors = databasePart(msg->object)->cursors;
    const bool dropDying = msg->mode != 0;
    // The walk runs from the end so that removing an entry does not skip the one after it.
    for (int k = cursors.count - 1; k >= 0; --k) {
        PK_ID child = cursors.data[k];
        if (child == msg->oldId && msg->newId) {
            // The new id is referenced before the old one is unreferenced. The result word counts
            // each replacement or removal.
            YObjectRef(msg->newId, msg->id);
            cursors.data[k] = msg->newId;
            YObjectUnref(child, msg->id);
            ++msg->resultWord;
            continue;
        }
        if (child == msg->oldId || (dropDying && YObjectIsDying(child))) {
            YIdVecRemove(&cursors, &msg->id, child, nullptr);
            ++msg->resultWord;
            continue;
        }
        // The budget handed to each remaining cursor is what is left after the changes counted so
        // far; for example, remaining 10 with 3 counted gives 7.
        int32_t remaining = msg->remaining - static_cast<int32_t>(msg->resultWord);
        msg->resultWord += static_cast<uint32_t>(YObjectReplaceRef(
            child, msg->oldId, msg->newId, &remaining, msg->arg1, static_cast<int>(msg->mode)));
    }
}

void databaseExchange(YMessage* msg) {
    const YIdVector& cursors = databasePart(msg->object)->cursors;
    for (uint16_t k = 0; k < cursors.count; ++k) {
        PK_ID child = cursors.data[k];
        // Only live cursors take part; the message number picks which of the three operations runs
        // on each.
        if (!YObjectIsLive(child)) continue;
        if (msg->number == YM_REBIND) YObjectRebindLinks(child, msg->arg1, msg->arg2, msg->arg3);
        if (msg->number == YM_MARKIMPORTS) YObjectMarkImports(child);
        if (msg->number == YM_DROPFOREIGN) YObjectDropForeignRefs(child);
    }
}
} // namespace

bool YDatabaseRunning(PK_ID id) {
    // Without a module object the database counts as not running.
    void* module = YObjectPeek(YIdModuleObject(id));
    return module && (YWsiFlags(module) & YWSI_STARTED);
}

int YDatabaseSetActive(void* object, bool wanted) {
    YDatabasePart* p = databasePart(object);
    // Closing a database that is already closed is answered with 1 without calling the binding.
    if (!wanted && !(p->flags & YDBF_OPEN)) return 1;
    const int done = YDbBinding.open(YHeader(object)->id, wanted ? 1 : 0);
    // With the binding of this build the open entry answers 0, so the flag ends up cleared even
    // when opening was asked.
    if (done && wanted)
        p->flags |= YDBF_OPEN;
    else
        p->flags &= ~uint32_t{YDBF_OPEN};
    // The answer is 1 whatever the binding returned.
    return 1;
}

int YDatabaseClassFunc(YMessage* msg) {
    YDatabasePart* p = databasePart(msg->object);
    switch (msg->number) {
    case YM_CREATE:
        if (!msg->source) *p = YDatabasePart{};
        break;
    case YM_DESTROY:
        // Destroying a database that is open in a started dialog is an internal error. Otherwise
        // the names are freed and the cursor list is cleared.
        if ((p->flags & YDBF_OPEN) && YDatabaseRunning(msg->id))
            YInternalError(kModule, __LINE__, "destroying an open database");
        freeStrings(p);
        YIdVecClear(&p->cursors, &msg->id);
        break;
    case YM_SETVAL:
        // A handler answering -1 did not handle the attribute, and the message goes on to the
        // parent class.
        if (int done = YDatabaseSetAttr(msg); done >= 0) return done;
        break;
    case YM_GETVAL:
        if (int done = YDatabaseGetAttr(msg); done >= 0) return done;
        break;
    // The copy returns directly because databaseCopy already called the parent class itself.
    case YM_COPY: return databaseCopy(msg);
    case YM_START: databaseStart(msg); break;
    case YM_STOP: databaseStop(msg); break;
    case YM_RELEASEDATA:
        YDatabaseSetActive(msg->object, false);
        // The database is closed first, then whatever the cursor list releases is added to the
        // result word.
        msg->resultWord += static_cast<uint32_t>(YObjectReleaseDataList(&p->cursors, msg->id));
        break;
    case YM_RELEASEREFS: {
        // The parent releases its references before the cursor list does, and the parent's result
        // is the answer.
        int result = databaseParentClass()->classfunc(msg);
        YObjectReleaseRefsList(&p->cursors);
        return result;
    }
    case YM_REBASE: databaseRebase(msg); break;
    case YM_REMAP: databaseRemap(msg); break;
    case YM_REBIND:
    case YM_MARKIMPORTS:
    case YM_DROPFOREIGN: databaseExchange(msg); break;
    default: break;
    }
    return databaseParentClass()->classfunc(msg);
}

intptr_t YDatabaseQuery(void* object, PK_Attribute query, intptr_t arg) {
    YDatabasePart* p = databasePart(object);
    switch (query) {
    case YA_ParentVecAttr: return YA_DatabaseVec;
    case YA_DbcursorVec: return reinterpret_cast<intptr_t>(&p->cursors);
    case YA_Memory: {
        auto* counter = reinterpret_cast<YMemoryCounter*>(arg);
        // String lengths are counted without their terminators, plus the list's capacity in ids.
        // The parent query then adds its own share.
        for (const char* s : {p->username, p->password, p->database, p->dbtype})
            if (s) *counter += static_cast<YMemoryCounter>(std::strlen(s));
        *counter += static_cast<YMemoryCounter>(p->cursors.capacity * sizeof(PK_ID));
        break;
    }
    default: break;
    }
    return databaseParentClass()->queryfunc(object, query, arg);
}

// Cursors join the cursor list; a database is no database's child.
int YDatabaseAccept(void* object, PK_ID child, int* position, intptr_t arg) {
    if (YObjectClassRaw(child) != &YDbcursorClassRec)
        return databaseParentClass()->acceptfunc(object, child, position, arg);
    PK_ID id = YHeader(object)->id;
    // If the list update fails, 0 is returned and no update is queued.
    if (!YIdVecUpdate(&databasePart(object)->cursors, &id, child, position, nullptr)) return 0;
    YWsiQueueUpdate(object, YA_dbcursor, 0, 0);
    return 1;
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YDatabaseClassRec = {
    .parent = &YDbcursorClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YDatabaseObject),
    .code = YCode('D', 'B'),
    .name = "database",
    .datatype = DT_database,
    .flags = YCF_TOPLEVEL | YCF_STARTSTOP,
    .fields = YDatabaseFields,
    .fieldCount = YDATABASE_FIELDS,
    .createfunc = YResrcCreate,
    .classfunc = YDatabaseClassFunc,
    .queryfunc = YDatabaseQuery,
    .acceptfunc = YDatabaseAccept,
};
