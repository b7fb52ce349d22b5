// The messages of `qx_softkeys`: `.text` with a key number 1..9, each key following the model
// until it is set, and the nine references walked like any part's; everything else is
// `object`'s.
#include "object/controls/softkeys.h"

#include <cstring>

#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/import.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"

// Every key follows the model; no texts.
const YSoftkeysPart YSoftkeysDefaults = {{1, 1, 1, 1, 1, 1, 1, 1, 1}, {}};

namespace {
constexpr const char* kModule = "object/qxskeys";

YSoftkeysPart& softkeysPartOf(void* object) {
    return static_cast<YSoftkeysRecord*>(object)->keys;
}

// The part inherited texts come from: the model's, else the class defaults.
const YSoftkeysPart& sourceOf(const YMessage* msg) {
    // Without a model the class defaults serve; they hold no texts, so a reset then leaves the key
    // empty.
    return msg->modelObject ? softkeysPartOf(msg->modelObject) : YSoftkeysDefaults;
}

void softkeysMoveRef(PK_ID* slot, PK_ID now, PK_ID owner) {
    // Swaps the counted reference in slot: the new id gains a reference held by owner before the
    // old id loses its one. Equal ids change nothing, and a 0 on either side is skipped.
    const PK_ID old = *slot;
    if (old == now) return;
    if (now) YObjectRef(now, owner);
    *slot = now;
    if (old) YObjectUnref(old, owner);
}

void softkeysShow(YMessage* msg, int key) {
    // The window system's index is the 1-based key number, so key 0 is shown as text[1].
    YWsiQueueUpdate(msg->object, YA_text, key + 1, 0);
}

// The key (0-based) the message's index names, or -1 after the error.
int softkeysKeyOf(const YMessage* msg) {
    // Only an integer index 1..YSOFTKEYS_KEYS names a key: index 3 gives key 2, while 0 or 10
    // raise a range error.
    if (msg->index.type != DT_integer)
        return YErrorRaiseIndex(YE_IndexType, kModule, __LINE__, 0) - 1;
    const int32_t i = msg->index.v.i;
    if (i < 1 || i > YSOFTKEYS_KEYS)
        return YErrorRaiseIndex(YE_IndexRange, kModule, __LINE__, 0) - 1;
    return i - 1;
}

int softkeysSet(YMessage* msg, int key) {
    YSoftkeysPart& p = softkeysPartOf(msg->object);
    // YAssignObject stores the new text in the key's slot. On success the key stops following the
    // model, and the window update is skipped under YMODE_NOUPDATE.
    if (!YAssignObject(&p.texts[key], &msg->value, msg->id))
        return YErrorRaiseIndex(YE_CannotAssign, kModule, __LINE__, 0);
    p.inherited[key] = 0;
    if (!(msg->mode & YMODE_NOUPDATE)) softkeysShow(msg, key);
    msg->value.flags |= YV_CHANGED;
    return 1;
}

int reset(YMessage* msg, int key) {
    YSoftkeysPart& p = softkeysPartOf(msg->object);
    // A key already following the model is left alone. Otherwise it takes the source's text and
    // follows again, and the update is queued whatever the mode.
    if (p.inherited[key]) return 1;
    softkeysMoveRef(&p.texts[key], sourceOf(msg).texts[key], msg->id);
    p.inherited[key] = 1;
    softkeysShow(msg, key);
    msg->value.flags |= YV_CHANGED;
    return 1;
}

int softkeysGet(YMessage* msg, int key) {
    const YSoftkeysPart& p = softkeysPartOf(msg->object);
    // A key without a text raises IndexNotSet instead of giving a void value; a text taken from
    // the model is flagged YV_INHERITED.
    if (!p.texts[key]) return YErrorRaiseIndex(YE_IndexNotSet, kModule, __LINE__, 0);
    msg->value = YValueId(p.texts[key], DT_text);
    if (p.inherited[key]) msg->value.flags |= YV_INHERITED;
    return 1;
}

// `.text`: set, setvoid or get; -1 for another attribute.
int text(YMessage* msg) {
    // Returning -1 lets YSoftkeysClassFunc hand other attributes to the parent; 0 means the index
    // error has already been raised.
    if (msg->attribute != YA_text) return -1;
    const int key = softkeysKeyOf(msg);
    if (key < 0) return 0;
    switch (msg->number) {
    case YM_SETVAL: return softkeysSet(msg, key);
    case YM_SETVOID: return reset(msg, key);
    default: return softkeysGet(msg, key);
    }
}

void softkeysPropagate(YMessage* msg) {
    // Propagation acts only above state 1. Keys set locally keep their texts, and a following key
    // is touched only when its text differs from the model's.
    if (msg->state <= 1) return;
    YSoftkeysPart& p = softkeysPartOf(msg->object);
    const YSoftkeysPart& from = sourceOf(msg);
    for (int k = 0; k < YSOFTKEYS_KEYS; ++k) {
        if (!p.inherited[k] || p.texts[k] == from.texts[k]) continue; // as the kit does
        softkeysMoveRef(&p.texts[k], from.texts[k], msg->id);
        softkeysShow(msg, k);
    }
}

void softkeysRemap(YMessage* msg) {
    // Replaces references to oldId with newId. When msg->mode is nonzero, texts whose objects are
    // dying are also dropped to 0. resultWord counts the keys that changed.
    if (msg->oldId == msg->newId) return;
    YSoftkeysPart& p = softkeysPartOf(msg->object);
    for (int k = 0; k < YSOFTKEYS_KEYS; ++k) {
        const PK_ID old = p.texts[k];
        if (!old) continue;
        const PK_ID now = old == msg->oldId                    ? msg->newId
                          : (msg->mode && YObjectIsDying(old)) ? 0
                                                               : old;
        if (now == old) continue;
        softkeysMoveRef(&p.texts[k], now, msg->id);
        ++msg->resultWord;
        softkeysShow(msg, k);
    }
}

void softkeysCopy(YMessage* msg) {
    // Without a lockable source nothing is copied.
    void* source = YObjectLock(msg->source);
    if (!source) return;
    YSoftkeysPart& to = softkeysPartOf(msg->object);
    const YSoftkeysPart& from = softkeysPartOf(source);
    // For each key, the source's text gains a reference and the target's old text is released
    // before memcpy overwrites flags and ids wholesale, so each copied id carries a reference
    // owned by msg->id.
    for (int k = 0; k < YSOFTKEYS_KEYS; ++k) {
        if (from.texts[k]) YObjectRef(from.texts[k], msg->id);
        if (to.texts[k]) YObjectUnref(to.texts[k], msg->id);
    }
    std::memcpy(&to, &from, sizeof to);
    YObjectUnlock(msg->source, source);
}

// The walks over the nine references that change no text.
void eachText(YMessage* msg) {
    YSoftkeysPart& p = softkeysPartOf(msg->object);
    for (int k = 0; k < YSOFTKEYS_KEYS; ++k) {
        PK_ID* slot = &p.texts[k];
        switch (msg->number) {
        case YM_REBASE:
            // REBASE gives an id that carries module bits the message's module bits and keeps its
            // object part; ids without module bits, 0 among them, stay as they are.
            if (YIdModuleBits(*slot)) *slot = YIdModuleBits(msg->moduleBits) | YIdObject(*slot);
            break;
        case YM_REBIND: YLinkRebind(slot, msg->id, msg); break;
        case YM_MARKIMPORTS: YLinkMarkImport(*slot); break;
        case YM_DROPFOREIGN:
            // A text from another module than the object's own is released, and the key is left
            // empty.
            if (*slot && YIdModuleBits(*slot) != YIdModuleBits(msg->id))
                softkeysMoveRef(slot, 0, msg->id);
            break;
        case YM_RESOURCE:
            // Only a resource message for `.text` re-shows the keys that have a text.
            if (*slot && msg->attribute == YA_text) softkeysShow(msg, k);
            break;
        default: break;
        }
    }
}
} // namespace

int YSoftkeysClassFunc(YMessage* msg) {
    int (*const parent)(YMessage*) = YSoftkeysClassRec.parent->classfunc;
    switch (msg->number) {
    case YM_CREATE:
        // A fresh object, not a copy, starts with every key following the model and no texts.
        if (!msg->source) softkeysPartOf(msg->object) = YSoftkeysDefaults;
        break;
    case YM_SETVAL:
    case YM_SETVOID:
    case YM_GETVAL:
        // text() handles `.text` fully; other attributes fall through to the parent.
        if (const int done = text(msg); done >= 0) return done;
        break;
    case YM_COPY: {
        // The parent copies first, then the nine references are copied along with their counts.
        const int result = parent(msg);
        softkeysCopy(msg);
        return result;
    }
    case YM_PROPAGATE: softkeysPropagate(msg); break;
    case YM_REMAP: softkeysRemap(msg); break;
    case YM_RELEASEREFS: {
        // After the parent has run, all nine texts are released and set to 0.
        const int result = parent(msg);
        YSoftkeysPart& p = softkeysPartOf(msg->object);
        for (PK_ID& slot : p.texts) softkeysMoveRef(&slot, 0, msg->id);
        return result;
    }
    case YM_REBASE:
    case YM_REBIND:
    case YM_MARKIMPORTS:
    case YM_DROPFOREIGN:
    case YM_RESOURCE: eachText(msg); break;
    default: break;
    }
    return parent(msg);
}

bool YSoftkeysImageSound(const void* record) {
    // Each inherited flag must be 0 or 1.
    const YSoftkeysPart& p = static_cast<const YSoftkeysRecord*>(record)->keys;
    for (uint8_t flag : p.inherited)
        if (flag > 1) return false;
    return true;
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YSoftkeysClassRec = {
    .parent = &YObjectClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YSoftkeysRecord),
    .code = YCode('w', 'S'),
    .name = "qx_softkeys",
    .keyword = "QXSKEYS",
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YSoftkeysFields.data(),
    .fieldCount = YSoftkeysFields.size(),
    .classfunc = YSoftkeysClassFunc,
    .classdefaults = &YSoftkeysDefaults,
};
