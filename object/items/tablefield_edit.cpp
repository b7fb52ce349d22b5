// The edit text a table field uses as its in-place cell editor (`.edittext`): an edit text
// under the same parent, used by no other table; bound by object, by a name resolved when
// loading finishes, or from the model's edit text.
#include "file/error.h"
#include "object/core/class.h"
#include "object/core/pending.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/items/tablefield_int.h"
#include "object/visual/celleditor.h"
#include "object/visual/objbase.h"

using namespace ytablefield;

namespace {
PK_ID parentOf(PK_ID id) {
    return static_cast<PK_ID>(YObjectQuery(id, YA_parent, 0));
}
bool isEdittext(PK_ID id) {
    return id && YObjectIsLive(id) && YClassDerives(YObjectClassRaw(id), &YEdittextClassRec);
}
// The edit text's word naming the table it serves.
PK_ID* ownerOf(void* edittext) {
    PK_ID* owner = YEdittextCellOwner(edittext);
    if (!owner) YInternalError(kModule, __LINE__, "edit text without a cell owner");
    return owner;
}
PK_ID ownerOf(PK_ID edittext) {
    YObjectLockGuard held(edittext);
    return *ownerOf(held.object());
}
void markOwner(PK_ID edittext, PK_ID owner) {
    YObjectLockGuard held(edittext);
    *ownerOf(held.object()) = owner;
}

// A pending name: its handle is kept in the slot until finish.
uint32_t pendingName(const YTablefieldPart* p) {
    return p->pendingEdittext ? p->edittext : 0;
}
void dropPendingName(YTablefieldPart* p, PK_ID owner) {
    if (const uint32_t handle = pendingName(p)) YPendingDrop(owner, handle);
    if (p->pendingEdittext) p->edittext = 0;
    p->pendingEdittext = 0;
}

// In a group box, notebook, note page or window the edit text moves right behind the table
// among the parent's children.
void placeBehind(PK_ID table, PK_ID edittext, PK_ID parent) {
    const YClassRecord* cls = YObjectClassRaw(parent);
    if (!YClassDerives(cls, &YGroupboxClassRec) && !YClassDerives(cls, &YNotebookClassRec) &&
        !YClassDerives(cls, &YNotepageClassRec))
        return;
    const int at = YObjectChildNumber(parent, table, nullptr);
    const int own = YObjectChildNumber(parent, edittext, nullptr);
    if (!at || !own) return;
    int position = own < at ? at : at + 1;
    YObjectSetParent(edittext, parent, &position, 0);
}

// Which check an edit text fails for the table, or 0.
YErrorIndex refusal(PK_ID table, PK_ID edittext) {
    if (!isEdittext(edittext)) return YE_BadValue;
    const PK_ID owner = ownerOf(edittext);
    if (owner && owner != table) return YE_BadValue;
    if (parentOf(edittext) != parentOf(table)) return YE_BadValue;
    return YErrorIndex{};
}

// Binds an edit text that passed the checks (0 unbinds); true when the binding changed.
bool bind(YMessage* msg, PK_ID edittext) {
    YTablefieldPart* p = partOf(msg->object);
    dropPendingName(p, msg->id);
    const PK_ID old = p->edittext;
    if (old == edittext) return false;
    if (edittext) {
        placeBehind(msg->id, edittext, parentOf(msg->id));
        markOwner(edittext, msg->id);
        YObjectRef(edittext, msg->id);
    }
    p->edittext = edittext;
    if (old && YObjectIsLive(old)) {
        if (ownerOf(old) == msg->id) markOwner(old, 0);
        YObjectUnref(old, msg->id);
    }
    return true;
}

int set(YMessage* msg) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    YTablefieldPart* p = partOf(msg->object);
    if (msg->value.type == DT_pending) { // a name used before its object: bound at finish
        bind(msg, 0);
        p->edittext = msg->value.v.u;
        p->pendingEdittext = 1;
        p->flags &= ~uint32_t{YTF_EDITTEXT};
        return 1;
    }
    if (!YTypeIsObject(msg->value.type) && msg->value.type != DT_void)
        return Y_RAISE(YE_TypeClash, 0);
    const PK_ID id = msg->value.type == DT_void ? 0 : msg->value.v.id;
    if (id) {
        if (const YErrorIndex e = refusal(msg->id, id)) return Y_RAISE(e, 0);
    }
    p->flags &= ~uint32_t{YTF_EDITTEXT};
    if (!bind(msg, id)) return 1;
    changed(msg);
    if (!quiet(msg)) YWsiQueueUpdate(msg->object, YA_edittext, 0, 0);
    return 1;
}

int get(YMessage* msg) {
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    const YTablefieldPart* p = partOf(msg->object);
    msg->value = YValueId(p->pendingEdittext ? 0 : p->edittext, DT_object);
    if (p->flags & YTF_EDITTEXT) msg->value.flags |= YV_INHERITED;
    return 1;
}

// Writes a finish report at the place the name was written.
template <typename... A>
void report(YMessage* msg, uint32_t handle, const char* format, A... args) {
    int32_t line = 0, fileLine = 0;
    const char* file = nullptr;
    YPendingPosition(msg->id, handle, &line, &fileLine, &file);
    YParseError(msg->id, line, fileLine, file, format, args...);
}
} // namespace

namespace ytablefield {
int edittextAttribute(YMessage* msg) {
    if (msg->attribute != YA_edittext) return -1;
    if (msg->number == YM_SETVAL) return set(msg);
    if (msg->number == YM_GETVAL) return get(msg);
    return -1;
}

// A table whose `.edittext` still follows its model binds the instance of the model's edit
// text among the children of its own parent.
void bindModelEdittext(YMessage* msg) {
    YTablefieldPart* p = partOf(msg->object);
    if (!(p->flags & YTF_EDITTEXT) || !msg->modelObject) return;
    const YTablefieldPart* model = partOf(msg->modelObject);
    if (model->pendingEdittext || !model->edittext) return;
    const PK_ID parent = parentOf(msg->id);
    if (!parent) return;
    const auto mine = static_cast<PK_ID>(YObjectQuery(parent, YA_HierChild, model->edittext));
    if (!mine || refusal(msg->id, mine) || !bind(msg, mine)) return;
    changed(msg);
    if (!quiet(msg)) YWsiQueueUpdate(msg->object, YA_edittext, 0, 0);
}

// The pending name resolved: each failure is reported where the name was written, and the
// loading goes on.
bool finishEdittext(YMessage* msg) {
    YTablefieldPart* p = partOf(msg->object);
    const uint32_t handle = pendingName(p);
    if (!handle) return true;
    const PK_ID found = YPendingResolve(msg->id, handle, parentOf(msg->id), 0);
    if (found && !isEdittext(found)) {
        report(msg, handle, "cannot set $I$A: $I is not an edittext", msg->id, YA_edittext, found);
    } else if (found && refusal(msg->id, found)) {
        report(msg, handle, "cannot set $I$A: $I is used by another tablefield", msg->id,
               YA_edittext, found);
    } else if (found) {
        bind(msg, found);
        return true;
    }
    dropPendingName(p, msg->id);
    return false;
}

void unbindEdittext(YMessage* msg) {
    YTablefieldPart* p = partOf(msg->object);
    bind(msg, 0);
    p->flags |= YTF_EDITTEXT;
}
} // namespace ytablefield
