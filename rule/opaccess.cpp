// Reading and assigning the places that the access kinds name: pool constants, variable
// objects, attributes (through the object store's get and set), children and members,
// arguments and locals. A place's object (and index) lie on the value stack above the value.
#include <cstring>

#include "file/alloc.h"
#include "object/core/dispatch.h"
#include "object/core/link.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "rule/builtin.h"
#include "rule/interp_int.h"

using namespace yinterp;

namespace {

PK_Attribute userAttr(const YPcodeFrame* f, unsigned w) {
    // Puts the current rule's module bits on the word's attribute number, so the ATTR2 kinds name
    // attributes of the rule's own module.
    return static_cast<PK_Attribute>(YIdModuleBits(f->rule) | w);
}

// The pool constant of a word; null (reported) when the index is outside the pool.
const YValue* opaccessConstant(YPcodeFrame* f, unsigned index, int* err) {
    if (index >= code(f)->constCount) {
        *err = YPcodeError(f, 0, "internal eval error");
        return nullptr;
    }
    return &code(f)->constants[index];
}

// The slot of ARG_n, VAR_n or VAR_N (word) and its declared datatype; null (reported) when
// the number lies outside the frame's arguments or locals.
YValue* slot(YPcodeFrame* f, unsigned kind, unsigned w1, PK_Type* declared, int* err) {
    // Argument kinds cover ARG_0 to ARG_0+7. The number must lie below both the frame's argc and
    // the rule's declared argCount. The low six bits of the flag are the declared type. For
    // example, kind ARG_0+2 gives args[2] only when argc is at least 3.
    const YRulePart& r = f->locked->rule;
    if (kind >= YAK_ARG_0 && kind < YAK_ARG_0 + 8) {
        const unsigned n = kind - YAK_ARG_0;
        if (n < f->argc && r.argFlags && n < r.argCount) {
            *declared = static_cast<PK_Type>(r.argFlags[n] & 0x3F);
            return &f->args[n];
        }
    } else {
        // VAR_N takes its number from the word, and every other kind counts from VAR_0.
        const unsigned n = kind == YAK_VAR_N ? w1 : kind - YAK_VAR_0;
        if (n < f->localCount && r.localFlags) {
            *declared = static_cast<PK_Type>(r.localFlags[n] & 0x3F);
            return &f->locals[n];
        }
    }
    *err = YPcodeError(f, 0, "internal eval error");
    return nullptr;
}

// Needs an object type. A null reference passes through unchanged, and a non-variable object
// yields the reference itself. A variable object (after one link step) yields its YA_value.
int opaccessObjectValue(YPcodeFrame* f, YValue source, YValue* out) {
    if (!isObject(source.type)) return YPcodeError(f, 0, "source is not an object");
    if (source.v.id && !YObjectIsLive(source.v.id)) return YPcodeError(f, 0, "invalid object");
    if (const int err = followLink(f, &source)) return err;
    if (!source.v.id || YObjectDatatype(source.v.id) != YDT_VARIABLE) {
        *out = source;
        return 0;
    }
    if (!YObjectGetValue(source.v.id, YA_value, nullptr, nullptr, out, 0))
        return YPcodeError(f, 0, "cannot get value");
    return 0;
}

// The label gets the rule's module bits. A missing child gives a null reference, not an error, so
// each caller decides whether that is a failure.
int opaccessChild(YPcodeFrame* f, YValue source, unsigned label, int index, YValue* out) {
    if (!isObject(source.type) || !source.v.id) return YPcodeError(f, 0, "source is not an object");
    if (const int err = followLink(f, &source)) return err;
    const PK_ID found =
        YObjectFindChild(source.v.id, YIdModuleBits(f->rule) | label, 0, index, 0, nullptr, 0, 0);
    *out = found ? YValueId(found, YObjectDatatype(found)) : YValueId(0);
    return 0;
}

} // namespace

// Non-objects, null ids and dead ids pass unchanged without error. Only one link step is followed.
// A link whose target is null or dead is an error.
int yinterp::followLink(YPcodeFrame* f, YValue* v) {
    if (!isObject(v->type) || !v->v.id || !YObjectIsLive(v->v.id)) return 0;
    const PK_ID behind = YLinkTarget(v->v.id);
    if (behind == v->v.id) return 0; // no link
    if (!behind || !YObjectIsLive(behind))
        return YPcodeError(f, 0, "cannot access object via link");
    *v = YValueId(behind, YObjectDatatype(behind));
    return 0;
}

int YPcodeGetAttr(YPcodeFrame* f, const YValue* source, PK_Attribute attr, const YValue* index,
                  YValue* out) {
    if (!isObject(source->type) || !source->v.id)
        return YPcodeError(f, 0, "source is not an object");
    if (!YObjectIsLive(source->v.id)) return YPcodeError(f, 0, "invalid object");
    // Works on a copy, so the caller's value still names the link object.
    YValue object = *source;
    if (const int err = followLink(f, &object)) return err;
    YValue got;
    if (!YObjectGetValue(object.v.id, attr, nullptr, index, &got, 0))
        return YPcodeError(f, 0, "cannot get value");
    // Records in the frame whether the value came with the inherited flag.
    f->inherited = got.flags & YV_INHERITED;
    *out = got;
    // Copies a string result into the arena, so out no longer points into the object store.
    return YPcodeKeepString(f, out);
}

int YPcodeSetAttr(YPcodeFrame* f, const YValue* target, PK_Attribute attr, const YValue* index,
                  const YValue* value) {
    if (!isObject(target->type)) return YPcodeError(f, 0, "target is not an object");
    if (!target->v.id || !YObjectIsLive(target->v.id)) return YPcodeError(f, 0, "invalid object");
    YValue object = *target;
    if (const int err = followLink(f, &object)) return err;
    // The store gets a copy, so the caller's value cannot change through it. The trace shows the
    // value as given.
    YValue v = *value;
    const bool ok = YObjectSetValue(object.v.id, attr, nullptr, index, &v, 0, 0, 1) != 0;
    // The trace is written before the error, so failed assignments appear too.
    YPcodeTraceSet(object.v.id, attr, index, value, ok);
    return ok ? 0 : YPcodeError(f, 0, "cannot set value");
}

// Void is accepted only into an anyvalue slot. YPcodeAccept may convert the copy, for example text
// to string. A string is duplicated into heap memory before the slot's old string is freed, so
// assigning a slot its own string still reads valid text.
int YPcodeSetVar(YPcodeFrame* f, YValue* slot, PK_Type declared, const YValue* value, bool* owned) {
    const bool any = declared == DT_anyvalue;
    if (value->type == DT_void && !any) return YPcodeError(f, 0, "assigning void");
    YValue v = *value;
    if (!YPcodeAccept(&v, declared)) return YPcodeError(f, 0, "bad type combination");
    if (v.type == DT_string && v.v.s) {
        v.v.s = YMemStrdup(v.v.s);
        if (!v.v.s) return YPcodeError(f, 0, "string buffers exhausted");
    }
    // The old string is freed only when the slot owns it.
    if (*owned && slot->type == DT_string) YMemFree(slot->v.s);
    *slot = v;
    *owned = v.type == DT_string;
    return 0;
}

// Operand values a place takes off the stack (object, index).
unsigned YPcodePlaceOperands(unsigned kind) {
    // Attribute, member and child kinds take one object operand. Indexed attributes take an object
    // with the index below it. Constants, arguments and locals take none.
    switch (kind) {
    case YAK_ATTR:
    case YAK_MEMBER:
    case YAK_NCHILD:
    case YAK_NCHILD_I:
    case YAK_ATTR2: return 1;
    case YAK_IDXATTR:
    case YAK_IDXATTR2: return 2;
    default: return 0;
    }
}

int YPcodeGet(YPcodeFrame* f, unsigned kind) {
    int err = 0;
    YValue out;
    PK_Type declared;
    switch (kind) {
    case YAK_CONST:
    case YAK_OBJVAL: {
        // The first word after the opcode is the constant's pool index.
        const YValue* c = opaccessConstant(f, word(f, 1), &err);
        if (!c) return err;
        if (kind == YAK_CONST)
            out = *c;
        else if ((err = opaccessObjectValue(f, *c, &out)))
            return err;
        if ((err = YPcodeKeepString(f, &out))) return err;
        return push(f, out);
    }
    case YAK_ATTR:
    case YAK_ATTR2:
    case YAK_IDXATTR:
    case YAK_IDXATTR2: {
        const bool indexed = kind == YAK_IDXATTR || kind == YAK_IDXATTR2;
        // ATTR and IDXATTR carry a full attribute id; the ATTR2 kinds carry a number within the
        // rule's module.
        const PK_Attribute attr = kind == YAK_ATTR || kind == YAK_IDXATTR
                                      ? static_cast<PK_Attribute>(word(f, 1))
                                      : userAttr(f, word(f, 1));
        // The object is on top, with the index one below it.
        const YValue object = *top(f);
        const YValue* index = indexed ? top(f, 1) : nullptr;
        if ((err = YPcodeGetAttr(f, &object, attr, index, &out))) return err;
        // Operands are popped only after a successful get, so an error leaves the stack as it was.
        // The indexed kinds drop two values and push one.
        f->valueDepth = static_cast<uint16_t>(f->valueDepth - (indexed ? 2 : 1));
        return push(f, out);
    }
    case YAK_MEMBER:
    case YAK_NCHILD:
    case YAK_NCHILD_I: {
        // Only NCHILD_I carries an index word; MEMBER and NCHILD look up index 0.
        const int index = kind == YAK_NCHILD_I ? static_cast<int>(word(f, 2)) : 0;
        if ((err = opaccessChild(f, *top(f), word(f, 1), index, &out))) return err;
        *top(f) = out;
        return 0;
    }
    default: break;
    }
    if (kind >= YAK_ARG_0 && kind <= YAK_VAR_N) {
        const YValue* s = slot(f, kind, kind == YAK_VAR_N ? word(f, 1) : 0, &declared, &err);
        if (!s) return err;
        out = *s;
        if ((err = YPcodeKeepString(f, &out))) return err;
        return push(f, out);
    }
    return YPcodeError(f, 0, "internal eval error");
}

// Object and index come as parameters, not from the stack, so YPcodeFinCall can store into places
// saved when the call was prepared.
int YPcodeStore(YPcodeFrame* f, unsigned kind, unsigned w1, unsigned w2, const YValue* value,
                const YValue* object, const YValue* index) {
    int err = 0;
    PK_Type declared;
    switch (kind) {
    case YAK_OBJVAL: {
        const YValue* c = opaccessConstant(f, w1, &err);
        if (!c) return err;
        // The constant must name a live variable object, after one link step.
        if (!isObject(c->type)) return YPcodeError(f, 0, "target is not an object");
        if (!c->v.id || !YObjectIsLive(c->v.id)) return YPcodeError(f, 0, "invalid object");
        YValue variable = *c;
        if ((err = followLink(f, &variable))) return err;
        if (YObjectDatatype(variable.v.id) != YDT_VARIABLE)
            return YPcodeError(f, 0, "cannot set value");
        return YPcodeSetAttr(f, &variable, YA_value, nullptr, value);
    }
    case YAK_ATTR:
    // No check here, because YPcodeSetAttr rejects non-object and dead targets itself.
    case YAK_IDXATTR: return YPcodeSetAttr(f, object, static_cast<PK_Attribute>(w1), index, value);
    case YAK_ATTR2:
    case YAK_IDXATTR2:
        if (!isObject(object->type) || !object->v.id || !YObjectIsLive(object->v.id))
            return YPcodeError(f, 0, "target is null or invalid");
        return YPcodeSetAttr(f, object, userAttr(f, w1), index, value);
    case YAK_MEMBER:
    case YAK_NCHILD:
    case YAK_NCHILD_I: {
        YValue target;
        const int at = kind == YAK_NCHILD_I ? static_cast<int>(w2) : 0;
        if ((err = opaccessChild(f, *object, w1, at, &target))) return err;
        // A child that is not found surfaces here as an invalid object.
        if (!target.v.id) return YPcodeError(f, 0, "invalid object");
        if (YObjectDatatype(target.v.id) != YDT_VARIABLE)
            return YPcodeError(f, 0, "cannot set value");
        return YPcodeSetAttr(f, &target, YA_value, nullptr, value);
    }
    default: break;
    }
    if (kind >= YAK_ARG_0 && kind <= YAK_VAR_N) {
        YValue* s = slot(f, kind, w1, &declared, &err);
        if (!s) return err;
        // Argument kinds lie below VAR_0. Each argument's string ownership is one bit of argOwned;
        // for example, ARG_0+3 uses bit value 8.
        if (kind < YAK_VAR_0) {
            const unsigned bit = 1u << (kind - YAK_ARG_0);
            bool owned = f->argOwned & bit;
            err = YPcodeSetVar(f, s, declared, value, &owned);
            // Writes back whatever ownership YPcodeSetVar left, even after an error.
            f->argOwned = static_cast<uint8_t>(owned ? f->argOwned | bit : f->argOwned & ~bit);
            return err;
        }
        bool owned = true; // a local's string is always its own
        return YPcodeSetVar(f, s, declared, value, &owned);
    }
    return YPcodeError(f, 0, "internal eval error");
}

namespace {

// Assigns a value (null: the one below the operands and `below` further values) to the
// place at the program counter and pops the place's operands.
int setPlace(YPcodeFrame* f, unsigned kind, unsigned below, const YValue* value) {
    // The stack must hold the place's operands and, when the value comes from the stack, `below`
    // more values plus the value itself. For example, IDXATTR with below 0 needs a depth of 3, and
    // the value is top(f, 2).
    const unsigned n = YPcodePlaceOperands(kind);
    if (f->valueDepth < n + (value ? 0 : below + 1))
        return YPcodeError(f, 0, "internal eval error");
    const YValue* object = n ? top(f) : nullptr;
    const YValue* index = n == 2 ? top(f, 1) : nullptr;
    // The access-kind table says how many words follow the opcode.
    const unsigned w1 = YPcodeAccessKinds[kind].extra ? word(f, 1) : 0;
    const unsigned w2 = YPcodeAccessKinds[kind].extra > 1 ? word(f, 2) : 0;
    const int err = YPcodeStore(f, kind, w1, w2, value ? value : top(f, n + below), object, index);
    // The operands are popped even when the store fails; the assigned value below them stays.
    f->valueDepth = static_cast<uint16_t>(f->valueDepth - n);
    return err;
}

} // namespace

int YPcodeSet(YPcodeFrame* f, unsigned kind, unsigned below) {
    // Leaves the assigned value on the stack under the popped operands.
    return setPlace(f, kind, below, nullptr);
}

int YPcodeSetValue(YPcodeFrame* f, unsigned kind, const YValue* value) {
    // Takes the value from the caller, so only the place's operands must be on the stack.
    return setPlace(f, kind, 0, value);
}
