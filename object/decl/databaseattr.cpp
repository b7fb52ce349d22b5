// The attributes of a database: `.active` (opened through the binding while the dialog runs,
// else only marked), the four names (refused while the database is open in a running
// dialog), its cursors by number and their count.
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/decl/database.h"

namespace {
constexpr const char* kModule = "object/database";

YDatabasePart* databaseattrPart(YMessage* msg) {
    return YDatabasePartOf(msg->object);
}

char** nameSlot(YDatabasePart* p, uint32_t attribute) {
    // Any other attribute gives null, which the callers use to tell a name from `.active` and the
    // rest.
    switch (attribute) {
    case YA_username: return &p->username;
    case YA_password: return &p->password;
    case YA_database: return &p->database;
    case YA_dbtype: return &p->dbtype;
    default: return nullptr;
    }
}

bool openAndRunning(YMessage* msg) {
    return (databaseattrPart(msg)->flags & YDBF_OPEN) && YDatabaseRunning(msg->id);
}

int databaseattrSetActive(YMessage* msg) {
    if (msg->value.type != DT_boolean) return Y_RAISE(YE_TypeClash, 0);
    YDatabasePart* p = databaseattrPart(msg);
    const uint32_t before = p->flags & YDBF_OPEN;
    const bool wanted = msg->value.v.i != 0;
    // In a running dialog the binding decides the flag; otherwise the flag is only marked, to be
    // acted on at start.
    if (YDatabaseRunning(msg->id))
        YDatabaseSetActive(msg->object, wanted);
    else
        p->flags = wanted ? p->flags | YDBF_OPEN : p->flags & ~uint32_t{YDBF_OPEN};
    // The change is marked only when the flag really moved; for example, asking to open a running
    // database whose binding answers 0 leaves the flag at 0 and marks nothing.
    if ((p->flags & YDBF_OPEN) != before) YWsiMarkChanged(msg);
    return 1;
}

int databaseattrSetName(YMessage* msg, char** slot) {
    if (msg->value.type != DT_string) return Y_RAISE(YE_TypeClash, 0);
    if (openAndRunning(msg)) return Y_RAISE(YE_SetNotAllowed, 0);
    // A null string and an empty string both mean unset.
    const char* text = msg->value.v.s && *msg->value.v.s ? msg->value.v.s : nullptr;
    // Setting a name to the value it already has answers 1 without marking a change.
    if (!text && !*slot) return 1;
    if (text && *slot && std::strcmp(text, *slot) == 0) return 1;
    char* copy = nullptr;
    // The copy is made before the old name is freed, so a failed copy leaves the old name in
    // place.
    if (text && !(copy = YMemStrdup(text))) return Y_RAISE(YE_CantCopyData, 0);
    YMemFree(*slot);
    *slot = copy;
    YWsiMarkChanged(msg);
    return 1;
}

int getCursor(YMessage* msg) {
    const YIdVector& cursors = databaseattrPart(msg)->cursors;
    if (msg->index.type != DT_integer) return Y_RAISE(YE_IndexType, 0);
    // An empty list raises YE_NoChild before the range check. Indices start at 1, so index 1
    // answers data[0].
    if (!cursors.count) return Y_RAISE(YE_NoChild, 0);
    const int k = msg->index.v.i;
    if (k < 1 || k > cursors.count) return Y_RAISE(YE_IndexRange, 0);
    return YAnswer(msg, YValueId(cursors.data[k - 1], DT_dbcursor));
}
} // namespace

int YDatabaseSetAttr(YMessage* msg) {
    char** slot = nameSlot(databaseattrPart(msg), msg->attribute);
    // Attributes this class does not handle answer -1; the ones it does handle take no index.
    if (!slot && msg->attribute != YA_active) return -1;
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    return slot ? databaseattrSetName(msg, slot) : databaseattrSetActive(msg);
}

int YDatabaseGetAttr(YMessage* msg) {
    YDatabasePart* p = databaseattrPart(msg);
    const uint32_t attribute = msg->attribute;
    if (attribute == YA_dbcursor) return getCursor(msg);
    if (attribute == YA_count) {
        // `.count` is handled here only with the index `.dbcursor`; any other count goes to the
        // parent.
        if (msg->index.type != DT_attribute || msg->index.v.u != YA_dbcursor) return -1;
        return YAnswer(msg, YValueInt(p->cursors.count));
    }
    char** slot = nameSlot(p, attribute);
    if (!slot && attribute != YA_active && attribute != YA_parentattr) return -1;
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    // An unset name is answered as an empty string.
    if (slot) return YAnswer(msg, YValueStr(*slot ? *slot : ""));
    if (attribute == YA_parentattr) return YAnswer(msg, YValueInt(YA_database, DT_attribute));
    return YAnswer(msg, YValueInt((p->flags & YDBF_OPEN) ? 1 : 0, DT_boolean));
}
