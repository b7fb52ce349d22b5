// The rule compiler's frame: compiling a whole rule (its declarations, body and
// precondition), emitting words, the constant pool, and what the rule object needs of its
// compiled code (freeing it, its size, the reference walk over its constants). A compile
// that runs out of memory leaves no partial code behind: the rule stays uncompiled.
#include <cstring>

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/slot.h"
#include "rule/compile_int.h"

using namespace ycomp;

bool YRuleDebugLink = false;

namespace {

// Grows the word and source arrays together by YPCODE_GROWTH and clamps the size at 0xFFFF,
// because capacity is a uint16_t. Once capacity is already 0xFFFF it returns false, and YRuleEmit
// reads that as code too big. capacity changes only after both arrays were resized.
bool compileGrow(YRuleCompiled* code) {
    if (code->capacity == 0xFFFF) return false;
    const unsigned size =
        code->capacity + YPCODE_GROWTH > 0xFFFF ? 0xFFFF : code->capacity + YPCODE_GROWTH;
    if (!YMemResize(&code->words, size * sizeof(YPcodeWord))) return false;
    if (!YMemResize(&code->source, size * sizeof(uint16_t))) return false;
    code->capacity = static_cast<uint16_t>(size);
    return true;
}

// Tells whether a pooled constant can be shared. A void constant always matches another void. An
// anyvalue or ident constant never matches, so each one gets its own pool slot. Any other type
// matches when its payload bits are equal.
bool sameConstant(const YValue& held, PK_Type type, uint32_t payload) {
    if (held.type != type) return false;
    switch (type) {
    case DT_void: return true;
    case DT_anyvalue:
    case DT_ident: return false;
    default: return held.v.u == payload;
    }
}

// Frees compiled code and the references its constants hold.
void drop(PK_ID rule, YRuleCompiled* code) {
    for (uint16_t k = 0; k < code->constCount; ++k) {
        const YValue& v = code->constants[k];
        // YRuleConstant referenced only object constants with a nonzero ID, with the rule as
        // holder, so only those are unreferenced here.
        if (YTypeIsObject(v.type) && v.v.id) YObjectUnref(v.v.id, rule);
    }
    YMemFree(code->words);
    YMemFree(code->source);
    YMemFree(code->constants);
    YMemFree(code->steps);
    YMemFree(code);
}

// Returns n bytes, each set to 1. This is the flag of every argument and local until declarations
// overwrites the declared ones. The memset is skipped for n of zero.
uint8_t* flagBytes(unsigned n) {
    auto* bytes = static_cast<uint8_t*>(YMemAlloc(n));
    if (bytes && n) std::memset(bytes, 1, n);
    return bytes;
}

// The tree counts only when it is not marked treeless and has more than one byte. Without a tree,
// the code is just the closing NOTHING/RETURN, with BREAK first when debugging.
void compileTree(YRuleCompiler* c, const YRulePart* r) {
    const bool hasTree = !r->treeless && r->tree.bytes && r->tree.length > 1;
    c->code->entry = here(c);
    if (hasTree) {
        declarations(c, r->tree.decl);
        statements(c, r->tree.body);
    }
    // Falling off the end of the body returns nothing. In debug mode a BREAK comes first, so the
    // debugger can stop before the rule returns.
    if (c->debug) emit(c, YOP_BREAK, 0, 0);
    emit(c, YOP_NOTHING, 0, 0);
    emit(c, YOP_RETURN, 0, 0);
    // The precondition is a second entry point, recorded in constraint. Its RETURN carries the pre
    // node as source and returns the expression's value.
    if (hasTree && r->tree.pre) {
        c->code->constraint = here(c);
        expression(c, r->tree.pre, false);
        emit(c, YOP_RETURN, 0, r->tree.pre);
    }
}

// The compile proper; the code is installed only when it is whole.
int compile(PK_ID rule, YRuleObject* object) {
    YRulePart* r = &object->rule;
    // Calloc leaves count and capacity at zero, so the first emit grows the arrays. Each later
    // allocation is tried only if the one before it succeeded.
    auto* code = static_cast<YRuleCompiled*>(YMemCalloc(sizeof(YRuleCompiled)));
    uint8_t* args = code ? flagBytes(r->argCount) : nullptr;
    uint8_t* locals = args ? flagBytes(r->localCount) : nullptr;
    if (!locals) {
        YMemFree(args);
        YMemFree(code);
        return 0;
    }
    // The fields in order: the debug flag is taken from YRuleDebugLink at this moment; failed and
    // tooBig start false; depth starts at 0.
    YRuleCompiler c{rule, object, &r->tree, code, args, locals, YRuleDebugLink, false, false, 0};
    compileTree(&c, r);
    // Sound code that cannot be prepared for want of memory fails like the compile.
    if (!c.failed && !YPcodePrepare(code, r->argCount, r->localCount) && !code->checked)
        c.failed = true;
    // On failure the rule's existing code and flags are left untouched. tooBig selects
    // YE_CantExtend over the allocation error.
    if (c.failed) {
        drop(rule, code);
        YMemFree(args);
        YMemFree(locals);
        if (c.tooBig)
            Y_RAISE(YE_CantExtend, 1);
        else
            Y_RAISE_CODE(YERR_AllocFail, 1);
        return 0;
    }
    // The old code and flag arrays are freed only now, after the new ones are complete, and are
    // then replaced by them.
    YRuleCodeFree(object);
    r->code = code;
    YMemFree(r->argFlags);
    YMemFree(r->localFlags);
    r->argFlags = args;
    r->localFlags = locals;
    return 1;
}

} // namespace

int YRuleCompile(PK_ID rule) {
    void* object = YObjectLock(rule);
    YRuleObject* r = YRuleOf(object);
    if (!r) YInternalError(kModule, __LINE__, "not a rule");
    int ok = 1;
    // A rule that already has a non-empty code is left as it is and reported as success (1).
    if (!r->rule.code || r->rule.code->count == 0) ok = compile(rule, r);
    // The object must keep its ID while locked. A changed header ID is an internal error.
    if (YHeader(object)->id != rule) YInternalError(kModule, __LINE__, "rule moved");
    YObjectUnlock(rule, object);
    return ok;
}

// After a failure every emit does nothing and returns 0, so callers need not check each emit. Only
// the final failed flag matters.
int YRuleEmit(YRuleCompiler* c, YPcodeWord word, uint16_t source) {
    if (c->failed) return 0;
    YRuleCompiled* code = c->code;
    if (code->count == code->capacity && !compileGrow(code)) {
        c->failed = true;
        // tooBig tells a full 0xFFFF-word code apart from a resize that ran out of memory at a
        // smaller capacity.
        c->tooBig = code->capacity == 0xFFFF;
        return 0;
    }
    code->words[code->count] = word;
    code->source[code->count] = source;
    ++code->count;
    return 1;
}

uint16_t YRuleConstant(YRuleCompiler* c, PK_Type type, uint32_t payload) {
    YRuleCompiled* code = c->code;
    // The search is linear over the pool. A match returns the existing index, so equal constants
    // share one slot.
    for (uint16_t k = 0; k < code->constCount; ++k)
        if (sameConstant(code->constants[k], type, payload)) return k;
    if (code->constCount == code->constCapacity) {
        const unsigned size = code->constCapacity + YPCODE_CONST_GROWTH;
        // size is an unsigned, so a pool passing 0xFFFF entries is caught before the uint16_t
        // cast. The 0 returned on failure is meaningless; the compile is dropped anyway.
        if (size > 0xFFFF || !YMemResize(&code->constants, size * sizeof(YValue))) {
            c->failed = true;
            c->tooBig = size > 0xFFFF;
            return 0;
        }
        code->constCapacity = static_cast<uint16_t>(size);
    }
    YValue& v = code->constants[code->constCount];
    v = YValue{};
    v.type = type;
    v.v.u = payload;
    // An object constant takes a reference held by the rule. drop releases it.
    if (YTypeIsObject(type) && payload) YObjectRef(payload, c->rule);
    return code->constCount++;
}

// Frees the installed code's arrays and clears the code pointer. Does nothing when the object is
// not a rule or has no code.
void YRuleCodeFree(void* object) {
    YRuleObject* r = YRuleOf(object);
    if (!r || !r->rule.code) return;
    YRuleCompiled* code = r->rule.code;
    YMemFree(code->words);
    YMemFree(code->source);
    YMemFree(code->constants);
    YMemFree(code->steps);
    YMemFree(code);
    r->rule.code = nullptr;
}

// Counts emitted words and pooled constants, each constant at YPCODE_CONST_BYTES. Unused capacity,
// source and steps are not counted. Returns 0 for a non-rule or an uncompiled rule.
size_t YRuleCodeBytes(const void* object) {
    const YRuleObject* r = YRuleOf(const_cast<void*>(object));
    const YRuleCompiled* code = r ? r->rule.code : nullptr;
    if (!code) return 0;
    return size_t{code->count} * sizeof(YPcodeWord) + size_t{code->constCount} * YPCODE_CONST_BYTES;
}
