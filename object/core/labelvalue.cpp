// The name a `.label` value stands for, as the classes that keep labels take it.
#include "file/error.h"
#include "object/core/dispatch.h"
#include "object/core/pending.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/types.h"

// A string value is returned as it is, with null read as empty. A pending value is resolved only
// with paths and is dropped either way. Text and instance values give their ID, and any other type
// raises TypeClash. The ID must be live and exactly of the text class.
const char* YLabelValueText(YMessage* msg, bool paths, const char* kModule) {
    const YValue& v = msg->value;
    if (v.type == DT_string) return v.v.s ? v.v.s : "";
    PK_ID text = v.v.id;
    if (v.type == DT_pending && paths) {
        text = YPendingResolve(msg->id, v.v.u, 0, 0);
        YPendingDrop(msg->id, v.v.u);
        if (!text) {
            Y_RAISE(YE_IdentXlat, 0);
            return nullptr;
        }
    } else if (v.type != DT_text && v.type != DT_instance) {
        Y_RAISE(YE_TypeClash, 0);
        return nullptr;
    }
    if (!text || !YObjectIsLive(text) || YObjectClass(text) != &YTextClassRec) {
        Y_RAISE(YE_NotClassText, 0);
        return nullptr;
    }
    return YTextGetString(text);
}
