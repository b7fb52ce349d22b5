// Variables in binary dialog files: the rules that use the variable ('@V', written after
// it in pass 1) and, in a dump only, its string value ('.v'). A string value in a file of
// one dialog or module is not carried: the variable reads back without a value.
#include "file/alloc.h"
#include "file/lebytes.h"
#include "format/bile/bile.h"
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "object/core/slot.h"
#include "object/decl/var.h"

namespace {

constexpr uint32_t kValueAt = 24 + 8 + 6; // the value's payload in the image

YVariablePart* bilevarVarPart(void* object) {
    return &static_cast<YVariableObject*>(object)->var;
}

} // namespace

void YBileVariableFix(const void* object, uint8_t* image) {
    const YVariablePart* v = &static_cast<const YVariableObject*>(object)->var;
    uint32_t word = v->value.v.u;
    if (v->value.type == DT_string) word = YBileKind() == 3 && v->value.v.s != nullptr;
    if (v->value.type == DT_pointer || v->value.type == DT_deferred) word = 0;
    for (int i = 0; i < 4; ++i) image[kValueAt + i] = static_cast<uint8_t>(word >> (8 * i));
}

int YBileVariableWrite(void* object, PK_ID id, int pass) {
    if (!YVariableClassRec.parent->writefunc(object, id, pass)) return 0;
    YVariablePart* v = bilevarVarPart(object);
    if (pass == 1) return YBileWriteIdList(v->rules, YIdModuleObject(id));
    if (!YBileWriteIds(YTag('@', 'V'), v->rules)) return 0;
    if (YBileKind() == 3 && v->value.type == DT_string)
        return YBileWriteString(YTag('.', 'v'), v->value.v.s);
    return 1;
}

PK_ID YBileVariableRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YVariableClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    YVariablePart* v = bilevarVarPart(YObjectPeek(id));
    const uint32_t word = YLoad32(YBileCurrentImage() + kValueAt);
    const PK_Type type = v->value.type;
    v->value = YTypedSlot{};
    if (!YBileReadListOf(cls, YTag('@', 'V'), &v->rules, "rules.count")) return 0;
    YBileNoteId(&v->held);
    if (type == DT_string) {
        char* text = nullptr;
        if (!YBileReadString(YTag('.', 'v'), &text)) return 0;
        if (word && !text) return YBileCorrupt(__LINE__);
        if (text) {
            v->value.type = DT_string;
            v->value.v.s = text;
        }
        return id;
    }
    if (type == DT_pointer || type == DT_deferred || type == DT_pending) return id;
    v->value.type = type;
    v->value.v.u = type == DT_attribute ? YBileRebase(word) : word;
    YBileNoteValue(&v->value.type, &v->value.v);
    return id;
}
