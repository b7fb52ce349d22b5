// The class `editable`: the text of an entry field, its limit, the selection with its two
// marks (-1 and -2), the input format (a format object, or the owner's unnamed format made
// from a string or a function) and the switches. A set format is worked through the format
// state (object/controls/editfmt.cpp) while the dialog runs.
#include "object/controls/editable.h"

#include <cstring>
#include <iterator>
#include <string_view>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/dispatch.h"
#include "object/core/import.h"
#include "object/core/inherit_int.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/resources/varesrc.h"
#include "object/visual/celleditor.h"
#include "object/visual/partkit.h"
#include "object/visual/spinchild.h"

// Every value follows the model; editable, one line, no format, no text, both selection
// positions -2, a margin of 1.
const YEditablePart YEditableDefaults = {
    .flags = 0x7FF,
    .maxchars = 0,
    .format = 0,
    .content = nullptr,
    .startsel = YED_SEL_MINUS2,
    .endsel = YED_SEL_MINUS2,
    .xmargin = 1,
    .cellOwner = 0,
};

// Format, formatfunc, content, startsel and endsel are handled by this file's own code before the
// kit; the rest go to the kit.
const YTypedAttr YEditableAttrs[YEDITABLE_ATTRS] = {
    {YA_maxchars, DT_integer, YTA_ACCESS},    {YA_format, DT_string, YTA_ACCESS},
    {YA_content, DT_string, YTA_ACCESS},      {YA_xmargin, DT_integer, YTA_ACCESS},
    {YA_editable, DT_boolean, YTA_ACCESS},    {YA_multiline, DT_boolean, YTA_ACCESS},
    {YA_formatfunc, DT_function, YTA_ACCESS}, {YA_startsel, DT_integer, YTA_ACCESS},
    {YA_endsel, DT_integer, YTA_ACCESS},
};

namespace {
constexpr const YKitPart& kEditablePart = YEditableKit;
constexpr const char* kModule = kEditablePart.module;

YEditablePart* editablePart(void* object) {
    return &static_cast<YEditableRecord*>(object)->editable;
}

// The part named by the kit as the source of the message, which resets and propagation copy from.
const YEditablePart& editableSource(const YMessage* msg) {
    return *static_cast<const YEditablePart*>(YKitSource(kEditablePart, msg));
}

int editablePassOn(YMessage* msg) {
    return YEditableClassRec.parent->classfunc(msg);
}

// The bit is set while a format is worked through the format state of a started dialog.
bool editableFormatted(void* object) {
    return editablePart(object)->flags & YED_FORMATTED;
}

// With YMODE_NOUPDATE nothing is queued to the window side.
void editableQueue(YMessage* msg, PK_Attribute attribute) {
    if (!(msg->mode & YMODE_NOUPDATE)) YWsiQueueUpdate(msg->object, attribute, 0, 0);
}

// Passing always = true queues the update even under YMODE_NOUPDATE; the resets use this.
void editableChanged(YMessage* msg, PK_Attribute attribute, bool always = false) {
    msg->value.flags |= YV_CHANGED;
    if (always)
        YWsiQueueUpdate(msg->object, attribute, 0, 0);
    else
        editableQueue(msg, attribute);
}

// Whether the dialog the object lives in (its module's object 1) is started.
bool editableDialogStarted(PK_ID id) {
    void* module = YObjectPeek(YIdModuleObject(id));
    return module && (YWsiFlags(module) & YWSI_STARTED);
}

// A spin box parent reads its value from this field again.
void tellSpinbox(YMessage* msg, bool noUpdate) {
    // Only a live parent whose class derives from the spin box is told. The noUpdate argument
    // passes on whether window updates are held back.
    const PK_ID parent = yinherit::parentOf(msg->object);
    if (parent && YObjectIsLive(parent) &&
        YClassDerives(YObjectClassRaw(parent), &YSpinboxClassRec))
        YSpinboxReadChild(parent, msg->id, noUpdate);
}

// A format was set: while the dialog runs the field edits through it.
void formatSet(YMessage* msg) {
    // Nothing happens without a format or before the dialog starts. The format state is made only
    // when a window-side block exists without one; with no block, only the flag is set.
    YEditablePart* p = editablePart(msg->object);
    if (!p->format || !editableDialogStarted(msg->id)) return;
    p->flags |= YED_FORMATTED;
    const YEditableFmtBlock* b = YEditableFmtBlockOf(msg->object);
    if (b && !b->state) YEditableFmtInit(msg->object);
}

// The release hook of the format assignment: the state of the old format ends.
void formatReplaced(PK_ID owner, PK_ID oldFormat, PK_ID) {
    // The owner may already be gone, in which case nothing is released.
    if (void* object = YObjectPeek(owner)) YEditableFmtRelease(object, oldFormat, false);
}

// --- the selection's stored form -------------------------------------------------------

// The stored form of a value, or -1 outside the range.
int32_t storedSel(int32_t value) {
    // The two marks map to their stored constants, and plain positions run from 0 to 0xFFFD. For
    // example, 5 is stored as 5, while 65534 and -3 both give -1 and are refused.
    if (value == -2) return YED_SEL_MINUS2;
    if (value == -1) return YED_SEL_MINUS1;
    if (value < 0 || value > 0xFFFD) return -1;
    return value;
}

// The inverse of storedSel: the stored marks read back as -2 and -1, and any other value as the
// position.
int32_t editableReadSel(uint16_t stored) {
    if (stored == YED_SEL_MINUS2) return -2;
    if (stored == YED_SEL_MINUS1) return -1;
    return stored;
}

uint16_t* selSlot(YEditablePart* p, PK_Attribute attribute) {
    // Any attribute other than `.startsel` maps to the end slot; callers pass only the two
    // selection attributes.
    return attribute == YA_startsel ? &p->startsel : &p->endsel;
}
uint16_t editableSelOf(const YEditablePart& p, PK_Attribute attribute) {
    return attribute == YA_startsel ? p.startsel : p.endsel;
}
uint32_t selBit(PK_Attribute attribute) {
    return attribute == YA_startsel ? YED_STARTSEL : YED_ENDSEL;
}

// --- set -------------------------------------------------------------------------------

int setFormat(YMessage* msg, bool function) {
    YEditablePart* p = editablePart(msg->object);
    // The old format is dropped. A function value asks the assignment to make the owner's unnamed
    // format from it.
    uint32_t how = YAF_DROPOLD | (function ? uint32_t{YAF_FUNCTION} : 0u);
    if (p->flags & YED_FORMAT) how |= YAF_NEWOBJECT; // the model's format is not changed
    if (!YAssignFormat(&p->format, &msg->value, msg->id, how, formatReplaced)) return 0;
    // The format and its repository bit no longer follow the model, nor does the string or
    // function view that was set. The assignment comes first so that formatSet sees the new
    // format.
    p->flags &= ~(YED_FORMAT | YED_FORMAT_REPOS | (function ? YED_FORMATFUNC : YED_FORMAT_STRING));
    formatSet(msg);
    editableChanged(msg, YA_format);
    return 1;
}

int editableSetContent(YMessage* msg) {
    YEditablePart* p = editablePart(msg->object);
    if (!YAssignString(&p->content, &msg->value, msg->id)) return 0;
    // Setting the content stops it following the model.
    p->flags &= ~uint32_t{YED_CONTENT};
    editableChanged(msg, YA_content);
    // The spin box reads the new text; the format state gets it next, and updates are flushed
    // unless YMODE_NOUPDATE is set.
    tellSpinbox(msg, msg->mode & YMODE_NOUPDATE);
    if (editableFormatted(msg->object)) YEditableFmtSetContent(msg->object);
    if (!(msg->mode & YMODE_NOUPDATE)) YWsiFlushUpdates();
    return 1;
}

int setSel(YMessage* msg) {
    if (msg->value.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
    const int32_t stored = storedSel(msg->value.v.i);
    // Values outside the stored range raise a range error before anything changes.
    if (stored < 0) return Y_RAISE(YE_RangeErr, 0);
    YEditablePart* p = editablePart(msg->object);
    // The value stops following the model even when it is unchanged.
    p->flags &= ~selBit(msg->attribute);
    uint16_t* slot = selSlot(p, msg->attribute);
    if (*slot != stored) {
        *slot = static_cast<uint16_t>(stored);
        editableChanged(msg, msg->attribute);
    }
    // The format state is told the selection even when neither slot changed.
    if (editableFormatted(msg->object)) YEditableFmtSetSel(msg->object);
    return 1;
}

int editableSet(YMessage* msg) {
    switch (msg->attribute) {
    case YA_format: return setFormat(msg, false);
    case YA_formatfunc: return setFormat(msg, true);
    case YA_content: return editableSetContent(msg);
    case YA_startsel:
    case YA_endsel: return setSel(msg);
    default: break;
    }
    const int done = YKitSet(kEditablePart, msg);
    // A limit set by hand is no longer the repository's. A running format state learns the new
    // limit.
    if (done == 1 && msg->attribute == YA_maxchars) {
        editablePart(msg->object)->flags &= ~uint32_t{YED_MAXCHARS_REPOS};
        if (editableFormatted(msg->object)) YEditableFmtSetLimit(msg->object);
    }
    return done;
}

// --- setvoid ---------------------------------------------------------------------------

int resetFormat(YMessage* msg) {
    YEditablePart* p = editablePart(msg->object);
    const uint32_t bits = YED_FORMAT | YED_FORMAT_STRING | YED_FORMATFUNC;
    // All three bits set means the format already follows the model.
    if ((p->flags & bits) == bits) return 1;
    p->flags = (p->flags | bits) & ~uint32_t{YED_FORMAT_REPOS};
    // Taking over the model's format clears the repository bit; the same id needs no reference
    // change.
    const PK_ID from = editableSource(msg).format;
    if (from == p->format) return 1;
    const PK_ID old = p->format;
    // The old format's state ends first. The new format is referenced before the old one is
    // unreferenced, and formatSet then starts the new one.
    YEditableFmtRelease(msg->object, old, false);
    if (from) YObjectRef(from, msg->id);
    p->format = from;
    if (old) YObjectUnref(old, msg->id);
    formatSet(msg);
    // always = true queues the update even under YMODE_NOUPDATE.
    editableChanged(msg, YA_format, true);
    return 1;
}

int resetContent(YMessage* msg) {
    YEditablePart* p = editablePart(msg->object);
    // Content that already follows the model is left alone.
    if (p->flags & YED_CONTENT) return 1;
    const char* from = editableSource(msg).content;
    char* copy = nullptr;
    // A failed copy raises before the part is touched.
    if (from && !(copy = YMemStrdup(from))) return Y_RAISE(YE_CantCopyData, 0);
    // The follow bit is set only for non-empty source text. For example, if the model's text is
    // "", the content becomes empty, the bit stays clear and propagation later skips the content.
    if (from && *from) p->flags |= YED_CONTENT;
    // Null counts as the empty text, so null against "" is not a change.
    const bool differs = (p->content ? p->content : std::string_view{}) !=
                         (copy ? std::string_view{copy} : std::string_view{});
    YMemFree(p->content);
    p->content = copy;
    if (differs) msg->value.flags |= YV_CHANGED;
    // The window side and the spin box are updated whether or not the text differs.
    YWsiQueueUpdate(msg->object, YA_content, 0, 0);
    tellSpinbox(msg, false);
    if (editableFormatted(msg->object)) YEditableFmtSetContent(msg->object);
    return 1;
}

int resetSel(YMessage* msg) {
    YEditablePart* p = editablePart(msg->object);
    const uint32_t bit = selBit(msg->attribute);
    if (p->flags & bit) return 1;
    p->flags |= bit;
    uint16_t* slot = selSlot(p, msg->attribute);
    const uint16_t from = editableSelOf(editableSource(msg), msg->attribute);
    // With equal values only the follow bit changes, and nothing is queued.
    if (*slot == from) return 1;
    *slot = from;
    editableChanged(msg, msg->attribute, true);
    if (editableFormatted(msg->object)) YEditableFmtSetSel(msg->object);
    return 1;
}

int editableSetVoid(YMessage* msg) {
    switch (msg->attribute) {
    case YA_format:
    case YA_formatfunc: return resetFormat(msg);
    case YA_content: return resetContent(msg);
    case YA_startsel:
    case YA_endsel: return resetSel(msg);
    default: break;
    }
    // The limit is saved so the format state is told only when the reset actually changes it.
    const uint16_t before = editablePart(msg->object)->maxchars;
    const int done = YKitSetVoid(kEditablePart, msg);
    if (done == 1 && msg->attribute == YA_maxchars) {
        editablePart(msg->object)->flags &= ~uint32_t{YED_MAXCHARS_REPOS};
        if (editableFormatted(msg->object) && editablePart(msg->object)->maxchars != before)
            YEditableFmtSetLimit(msg->object);
    }
    return done;
}

// --- get -------------------------------------------------------------------------------

// Whether a format is the owner's unnamed one (made from a string or a function).
bool unnamed(PK_ID format) {
    // The class must be exactly the format class, not a derived one, and the format must have no
    // parent.
    return format && YObjectIsLive(format) && YObjectClassRaw(format) == &YFormatClassRec &&
           !YObjectQuery(format, YA_parent, 0);
}

int getFormat(YMessage* msg) {
    const YEditablePart* p = editablePart(msg->object);
    const YFormatEntry* entry =
        unnamed(p->format) ? YFormatFindEntry(p->format, 0, 0xFFFF) : nullptr;
    // `.formatfunc` answers the entry's procedure, or function 0 when there is no unnamed format
    // or no procedure.
    if (msg->attribute == YA_formatfunc) {
        msg->value = entry && entry->procedure.type != DT_void
                         ? YValueId(entry->procedure.v.id, DT_function)
                         : YValueId(0, DT_function);
        if (p->flags & YED_FORMATFUNC) msg->value.flags |= YV_INHERITED;
        return 1;
    }
    // An unnamed format reads as its entry's text, or "" without an entry.
    if (unnamed(p->format)) {
        msg->value = YValueStr(entry ? entry->format : "");
        if (p->flags & YED_FORMAT_STRING) msg->value.flags |= YV_INHERITED;
        return 1;
    }
    // Any other format, including none, answers the format object itself.
    msg->value = YValueId(p->format, DT_format);
    if (p->flags & YED_FORMAT) msg->value.flags |= YV_INHERITED;
    return 1;
}

// With a format state the text is the format's content text.
int editableGetContent(YMessage* msg) {
    YEditablePart* p = editablePart(msg->object);
    if (editableFormatted(msg->object)) {
        // The cached text is replaced by the format state's display text whenever they differ. A
        // failed copy raises and keeps the old text.
        if (const char* text = YEditableFmtDisplay(msg->object);
            text && (!p->content || std::strcmp(text, p->content) != 0)) {
            char* copy = YMemStrdup(text);
            if (!copy) return Y_RAISE(YE_AllocFail, 0);
            YMemFree(p->content);
            p->content = copy;
        }
    }
    msg->value = YValueStr(p->content ? p->content : "");
    return 1;
}

int editableGet(YMessage* msg) {
    switch (msg->attribute) {
    case YA_format:
    case YA_formatfunc: return getFormat(msg);
    case YA_content: return editableGetContent(msg);
    case YA_startsel:
    case YA_endsel: {
        const YEditablePart* p = editablePart(msg->object);
        // The stored form is decoded, so the marks read as -1 or -2.
        msg->value = YValueInt(editableReadSel(editableSelOf(*p, msg->attribute)));
        if (p->flags & selBit(msg->attribute)) msg->value.flags |= YV_INHERITED;
        return 1;
    }
    default: return YKitGet(kEditablePart, msg);
    }
}

bool ownAttribute(PK_Attribute attribute) {
    switch (attribute) {
    case YA_format:
    case YA_formatfunc:
    case YA_content:
    case YA_startsel:
    case YA_endsel: return true;
    default: return YKitFind(kEditablePart, attribute) != nullptr;
    }
}

int editableAttribute(YMessage* msg) {
    // None of these attributes takes an index.
    if (msg->index.type != DT_void) return Y_RAISE(YE_IndexType, 0);
    switch (msg->number) {
    case YM_SETVAL: return editableSet(msg);
    case YM_SETVOID: return editableSetVoid(msg);
    default: return editableGet(msg);
    }
}

// --- copy, propagation and the format reference -----------------------------------------

void editableCopy(YMessage* msg) {
    // A source that is gone leaves the part as it was.
    void* from = YObjectPeek(msg->source);
    if (!from) return;
    YEditablePart* p = editablePart(msg->object);
    const YEditablePart& src = *editablePart(from);
    // The text is duplicated and the source's format referenced before the whole part is copied
    // over. The content pointer is then replaced by the copy's own text.
    char* text = src.content ? YMemStrdup(src.content) : nullptr;
    if (src.format) YObjectRef(src.format, msg->id);
    if (p->format) YObjectUnref(p->format, msg->id);
    YMemFree(p->content);
    *p = src;
    p->content = text;
    // The copy starts with no format state and no display.
    p->flags &= ~uint32_t{YED_FORMATTED | YED_DISPLAY};
}

void editablePropagate(YMessage* msg) {
    // Propagation acts only when msg->state is above 1.
    if (msg->state <= 1) return;
    YEditablePart* p = editablePart(msg->object);
    const YEditablePart& from = editableSource(msg);
    // The limit before the kit propagates is kept, so a running format state is told only of a
    // changed limit.
    const uint16_t maxchars = p->maxchars;
    YKitPropagate(kEditablePart, msg);
    // The format is taken from the source only while it follows the model. The old format's state
    // is released, and the new one is referenced before the old is unreferenced.
    if ((p->flags & YED_FORMAT) && p->format != from.format) {
        const PK_ID old = p->format;
        YEditableFmtRelease(msg->object, old, false);
        if (from.format) YObjectRef(from.format, msg->id);
        p->format = from.format;
        if (old) YObjectUnref(old, msg->id);
        formatSet(msg);
        YWsiQueueUpdate(msg->object, YA_format, 0, 0);
    }
    if (p->flags & YED_CONTENT) {
        const std::string_view now = p->content ? p->content : "";
        if (now != (from.content ? from.content : "")) {
            char* text = from.content ? YMemStrdup(from.content) : nullptr;
            // A failed duplicate of non-null text leaves the present content unchanged.
            if (!from.content || text) {
                YMemFree(p->content);
                p->content = text;
                YWsiQueueUpdate(msg->object, YA_content, 0, 0);
                tellSpinbox(msg, false);
                if (editableFormatted(msg->object)) YEditableFmtSetContent(msg->object);
            }
        }
    }
    bool selection = false;
    for (PK_Attribute a : {YA_startsel, YA_endsel}) {
        uint16_t* slot = selSlot(p, a);
        const uint16_t value = editableSelOf(from, a);
        // A selection value that no longer follows the model, or already matches, is skipped.
        if (!(p->flags & selBit(a)) || *slot == value) continue;
        *slot = value;
        selection = true;
        YWsiQueueUpdate(msg->object, a, 0, 0);
    }
    if (editableFormatted(msg->object)) {
        if (p->maxchars != maxchars) YEditableFmtSetLimit(msg->object);
        if (selection) YEditableFmtSetSel(msg->object);
    }
}

void editableRemap(YMessage* msg) {
    YEditablePart* p = editablePart(msg->object);
    if (!p->format) return;
    // Remapping the format's id swaps the reference and restarts the format state; resultWord
    // counts each change.
    if (msg->oldId != msg->newId && p->format == msg->oldId) {
        YEditableFmtRelease(msg->object, p->format, false);
        if (msg->newId) YObjectRef(msg->newId, msg->id);
        p->format = msg->newId;
        YObjectUnref(msg->oldId, msg->id);
        formatSet(msg);
        editableQueue(msg, YA_format);
        ++msg->resultWord;
        return;
    }
    // With a non-zero mode, a dying format is dropped and the field is left without one.
    if (msg->mode && YObjectIsDying(p->format)) {
        YEditableFmtRelease(msg->object, p->format, false);
        const PK_ID old = p->format;
        p->format = 0;
        YObjectUnref(old, msg->id);
        editableQueue(msg, YA_format);
        ++msg->resultWord;
        return;
    }
    // The field's own unnamed format remaps the references inside it, within the remaining count
    // less what has already been counted.
    if (!(p->flags & YED_FORMAT) && unnamed(p->format)) {
        int32_t remaining = msg->remaining - static_cast<int32_t>(msg->resultWord);
        msg->resultWord += static_cast<uint32_t>(YObjectReplaceRef(
            p->format, msg->oldId, msg->newId, &remaining, msg->arg1, static_cast<int>(msg->mode)));
    }
}

void dropFormat(YMessage* msg) {
    YEditablePart* p = editablePart(msg->object);
    if (!p->format) return;
    YEditableFmtRelease(msg->object, p->format, false);
    const PK_ID old = p->format;
    p->format = 0;
    YObjectUnref(old, msg->id);
}

void editableDestroy(YMessage* msg) {
    YEditablePart* p = editablePart(msg->object);
    // The format state ends, and the display text held in the window-side block is freed along
    // with the content.
    if (p->format) YEditableFmtRelease(msg->object, p->format, false);
    if (YEditableFmtBlock* b = YEditableFmtBlockOf(msg->object)) YMemFree(b->display.text);
    YMemFree(p->content);
    p->content = nullptr;
}

void editableRebase(YMessage* msg) {
    YEditablePart* p = editablePart(msg->object);
    // An id with module bits keeps its object part but takes the message's module bits; an id
    // without them is left unchanged.
    if (p->format && YIdModuleBits(p->format))
        p->format = YIdModuleBits(msg->moduleBits) | YIdObject(p->format);
    // A format of the field's own, whether a link or an unnamed format, is rebased with it.
    if (!(p->flags & YED_FORMAT) && p->format && YObjectIsLive(p->format) &&
        (YObjectClassRaw(p->format) == &YLinkClassRec || unnamed(p->format)))
        YObjectRebase(p->format);
}
} // namespace

YEditableFmtBlock* YEditableFmtBlockOf(void* object) {
    YObjectHeader* h = YHeader(object);
    // Null unless the object has a window-side part and its class derives from `editable`.
    if (!h->wsi || !h->cls || !YClassDerives(h->cls, &YEditableClassRec)) return nullptr;
    auto* data = static_cast<YiEditableData*>(YWsiPart(object));
    return data ? &data->fmt : nullptr;
}

PK_ID* YEdittextCellOwner(void* object) {
    const YClassRecord* cls = YHeader(object)->cls;
    // Only classes deriving from `edittext` expose the cell owner; any other class gets null.
    return cls && YClassDerives(cls, &YEdittextClassRec) ? &editablePart(object)->cellOwner
                                                         : nullptr;
}

int YEditableClassFunc(YMessage* msg) {
    switch (msg->number) {
    case YM_CREATE: YKitCreate(kEditablePart, msg); break;
    case YM_DESTROY: editableDestroy(msg); break;
    case YM_SETVAL:
    case YM_SETVOID:
    case YM_GETVAL:
        // The field's own attributes are answered here and are not passed on; all others fall
        // through to the parent class.
        if (ownAttribute(msg->attribute)) return editableAttribute(msg);
        break;
    case YM_COPY: {
        // The parent class copies first, then the editable part is copied.
        const int result = editablePassOn(msg);
        editableCopy(msg);
        return result;
    }
    case YM_PROPAGATE: editablePropagate(msg); break;
    case YM_REMAP: editableRemap(msg); break;
    case YM_RELEASEREFS: {
        // The parent class releases its references first, then the format is dropped.
        const int result = editablePassOn(msg);
        dropFormat(msg);
        return result;
    }
    case YM_START:
        // Only the flag is set here; the format state itself is made elsewhere.
        if (editablePart(msg->object)->format) editablePart(msg->object)->flags |= YED_FORMATTED;
        break;
    case YM_STOP:
        if (editablePart(msg->object)->format)
            YEditableFmtRelease(msg->object, editablePart(msg->object)->format, false);
        break;
    case YM_REBASE: editableRebase(msg); break;
    case YM_REBIND:
        if (editablePart(msg->object)->format)
            YLinkRebind(&editablePart(msg->object)->format, msg->id, msg);
        break;
    case YM_MARKIMPORTS: YLinkMarkImport(editablePart(msg->object)->format); break;
    case YM_DROPFOREIGN: {
        const PK_ID f = editablePart(msg->object)->format;
        // A format from another module is dropped.
        if (f && YIdModuleBits(f) != YIdModuleBits(msg->id)) dropFormat(msg);
        break;
    }
    default: break;
    }
    return editablePassOn(msg);
}

intptr_t YEditableQuery(void* object, PK_Attribute query, intptr_t arg) {
    YEditablePart* p = editablePart(object);
    switch (query) {
    // While formatted, the limit comes from the format state, not from the stored value.
    case YA_maxchars: return editableFormatted(object) ? YEditableFmtMaxChars(object) : p->maxchars;
    case YA_FromRepos:
        if (arg == YA_maxchars) return (p->flags & YED_MAXCHARS_REPOS) != 0;
        if (arg == YA_format) return (p->flags & YED_FORMAT_REPOS) != 0;
        break;
    case YA_SetFromRepos:
        if (arg == YA_maxchars) p->flags |= YED_MAXCHARS_REPOS;
        if (arg == YA_format) p->flags |= YED_FORMAT_REPOS;
        // Only these two attributes can be marked as coming from the repository; any other passes
        // on.
        if (arg == YA_maxchars || arg == YA_format) return 1;
        break;
    case YA_Memory:
        // The content length is added to the caller's memory counter when one is given.
        if (arg && p->content)
            *reinterpret_cast<YMemoryCounter*>(arg) +=
                static_cast<YMemoryCounter>(std::strlen(p->content));
        break;
    default: break;
    }
    return YEditableClassRec.parent->queryfunc(object, query, arg);
}

bool YEditableImageSound(const void* record) {
    const YEditablePart& p = static_cast<const YEditableRecord*>(record)->editable;
    // Any flag outside the low 16 bits that are known, apart from the formatted and display bits,
    // or a margin of INT8_MIN, makes the image unsound. For example, flags 0x10000 give false.
    constexpr uint32_t known = 0xFFFF & ~uint32_t{YED_FORMATTED | YED_DISPLAY};
    return !(p.flags & ~known) && p.xmargin != INT8_MIN;
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YEditableClassRec = {
    .parent = &YPlainClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YEditableRecord),
    .wsiSize = sizeof(YiEditableData),
    .code = YCode('e', 't'),
    .name = "editable",
    .eventMask = YEditEvents,
    .attrs = YEditableAttrs,
    .attrCount = YEDITABLE_ATTRS,
    .flags = YCF_OPERABLE | YCF_TEXTRES1 | YCF_STARTSTOP,
    .fields = YEditableFields.data(),
    .fieldCount = YEditableFields.size(),
    .classfunc = YEditableClassFunc,
    .queryfunc = YEditableQuery,
    .exchangefunc = YEditableExchange,
    .classdefaults = &YEditableDefaults,
};
