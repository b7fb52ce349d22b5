// The messages of `messagebox`: its texts, default slot, icon and flags through the kit's
// table, `.button` by slot number with the kit's rows of the slots, and the refusal of the
// attributes a box that is never placed has no use for.
#include "object/windows/messagebox.h"

#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/thing.h"

// Every attribute follows the model; an OK box without texts or icon, OK the default.
const YMessageboxPart YMessageboxDefaults = {
    .flags = YMG_TITLE | YMG_TEXT | YMG_DEFBUTTON | YMG_ICON | YMG_BUTTON1 | YMG_BUTTON2 |
             YMG_BUTTON3 | YMG_RELIABLE | YMG_SYSMODAL,
    .title = 0,
    .text = 0,
    .defbutton = 1,
    .icon = YEN_noicon,
    .buttons = {YEN_button_ok, YEN_nobutton, YEN_nobutton},
};

namespace {
constexpr const char* kModule = "object/msgbox";

// The attributes of `object` about showing and input: a message box has neither.
bool messageboxRefused(PK_Attribute attribute) {
    switch (attribute) {
    case YA_visible:
    case YA_ed_visible:
    case YA_real_visible:
    case YA_sensitive:
    case YA_real_sensitive: return true;
    default: return false;
    }
}

const char* messageboxVerb(const YMessage* msg) {
    return msg->number == YM_SETVAL ? "setval" : msg->number == YM_SETVOID ? "setvoid" : "getval";
}

// `.button` [slot]: the slot a button value of the enumeration; each slot follows the model
// on its own.
int messageboxButton(YMessage* msg) {
    if (msg->index.type != DT_integer) return Y_RAISE(YE_IndexType, 0);
    const int32_t slot = msg->index.v.i;
    if (slot < 1 || slot > YMSGBOX_SLOTS) return Y_RAISE(YE_IndexRange, 0);
    const YKitRow& row = YMessageboxSlotRow(slot);
    switch (msg->number) {
    case YM_SETVAL: {
        const YValue& v = msg->value;
        if (v.type != DT_enum || v.v.i < row.min || v.v.i > row.max) return Y_RAISE(YE_BadValue, 0);
        return YKitStore(YMessageboxKit, row, msg);
    }
    case YM_SETVOID: return YKitReset(YMessageboxKit, row, msg, YKitSource(YMessageboxKit, msg));
    default:
        msg->value = YValueInt(YKitValue(YMessageboxKit, row, msg->object), DT_enum);
        if (YKitInherited(YMessageboxKit, row, msg->object)) msg->value.flags |= YV_INHERITED;
        return 1;
    }
}

int messageboxAttribute(YMessage* msg) {
    if (messageboxRefused(msg->attribute)) return YThingUnknownAttr(msg, messageboxVerb(msg));
    if (msg->attribute == YA_button) return messageboxButton(msg);
    switch (msg->number) {
    case YM_SETVAL: return YKitSet(YMessageboxKit, msg);
    case YM_SETVOID: return YKitSetVoid(YMessageboxKit, msg);
    default: return YKitGet(YMessageboxKit, msg);
    }
}
} // namespace

int YMessageboxClassFunc(YMessage* msg) {
    return YKitClassFunc(YMessageboxKit, YMessageboxClassRec.parent->classfunc, msg,
                         {.attribute = messageboxAttribute});
}

bool YMessageboxImageSound(const void* record) {
    const YMessageboxPart& p = static_cast<const YMessageboxRecord*>(record)->box;
    if ((p.flags & ~uint32_t{YMG_KNOWN}) || p.defbutton < 1 || p.defbutton > YMSGBOX_SLOTS)
        return false;
    if (p.icon < YEN_noicon || p.icon > YEN_icon_error) return false;
    for (uint16_t b : p.buttons)
        if (b < YEN_nobutton || b > YEN_button_no) return false;
    return true;
}

// The class record; the format side puts its read and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YMessageboxClassRec = {
    .parent = &YObjectClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YMessageboxRecord),
    .code = YCode('M', 'G'),
    .name = "messagebox",
    .keyword = "MESSAGEBOX",
    .flags = YCF_OPERABLE | YCF_TOPLEVEL | YCF_QUERYBOX,
    .fields = YMessageboxFields.data(),
    .fieldCount = YMessageboxFields.size(),
    .classfunc = YMessageboxClassFunc,
    .classdefaults = &YMessageboxDefaults,
};
