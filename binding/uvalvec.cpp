// Ranges of one attribute as vectors: handed over from the application unconverted, handed
// out as one block {string arena, vector} with a separate item array, freed by the caller.
// The object store exchanges a range as an array of whole values, one per element.
#include <cstring>
#include <new>

#include "binding/frame.h"
#include "binding/uvalue.h"
#include "file/alloc.h"
#include "file/count.h"
#include "file/error.h"
#include "file/file.h"
#include "file/trace.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/core/userdata.h"

namespace {
constexpr const char* kModule = "binding/uvalvec";
// Highest predefined attribute number: YApiAttrKnown admits 1 up to this value, plus user
// attributes.
constexpr PK_Attribute kLastPredefined = 663;
constexpr unsigned kUvalvecGetStates = YRS(2) | YRS(3) | YRS(4) | YRS(6);

// What PK_GetVectorValue hands out: the caller gets the address of `vector`.
struct VectorBlock {
    // Arena for the converted strings of the items; it stays null when no string was copied.
    YArena* arena;
    // The vector handed out; PK_FreeVectorValue finds the block again from its address.
    PK_VectorValue vector;
};

// The names of item pointers in traces, by item type; null: items are not traced.
const char* itemName(unsigned type) {
    // Indexed by item type. A null entry, or a type past the table that is not an object type of
    // at most 61, leaves the items untraced.
    static constexpr const char* kNames[] = {
        nullptr,      "voidPtr",    "valuePtr", "scopePtr",   "booleanPtr", "stringPtr",
        "integerPtr", "pointerPtr", nullptr,    "classidPtr", "eventPtr",   "attributePtr",
        "typePtr",    "enumPtr",    "indexPtr", "methodPtr"};
    if (type < YCount(kNames)) return kNames[type];
    return YTypeIsObject(type) && type <= 61 ? "idPtr" : nullptr;
}

bool isWholeValue(unsigned type) {
    // Only the low byte of the type names the item type; the higher bits are ignored here.
    return (type & 0xFF) == DT_anyvalue;
}

// One item as a value: whole values for anyvalue vectors, else a payload of the type.
YValue itemAt(const PK_VectorValue& vec, uint32_t k) {
    unsigned type = vec.type & 0xFF;
    // For whole values each item is a PK_Value. Otherwise each item is one pointer-sized payload,
    // read under the vector's item type.
    if (isWholeValue(type)) return YApiFromPK(static_cast<const PK_Value*>(vec.items)[k]);
    YValue v;
    v.type = static_cast<PK_Type>(type);
    v.v.p = static_cast<void* const*>(vec.items)[k];
    return v;
}

void putItem(PK_VectorValue& vec, uint32_t k, const YValue& v) {
    // Writes back in the layout itemAt reads: either a whole value or just the payload.
    if (isWholeValue(vec.type)) {
        YApiToPK(v, &static_cast<PK_Value*>(vec.items)[k]);
        return;
    }
    static_cast<void**>(vec.items)[k] = v.v.p;
}

void traceItems(int kind, const char* prefix, const PK_VectorValue& vec) {
    if (!YTraceStream) return;
    const char* name = itemName(vec.type & 0xFF);
    // Item types without a trace name, and vectors without items, trace only the header line.
    if (!name || !vec.items) return;
    for (uint32_t k = 0; k < vec.count; ++k) {
        YValue v = itemAt(vec, k);
        YTrace(kind, "%s%s[%04d] = $V", prefix, name, static_cast<int>(k), &v);
    }
}

// Item size of a handed-out vector, 0 for item types the call does not support.
size_t itemSize(unsigned type) {
    // Example: a whole-value vector takes sizeof(PK_Value) per item and the listed types take one
    // pointer each. Any other type yields 0, which uvalvecFill turns into TypeClash.
    if (type == DT_anyvalue) return sizeof(PK_Value);
    if ((type >= 3 && type <= 7) || (type >= 9 && type <= 15) || type == 32 || type == 34 ||
        type == 36 || type == 37)
        return sizeof(void*);
    return 0;
}

YValue uvalvecBound(const PK_Value* index) {
    return index ? YApiFromPK(*index) : YValue{};
}

// Copies the strings of a handed-out vector into its own arena, converted to the interface
// code page; texts become strings with option 0x1 or 0x2.
bool uvalvecOwnStrings(VectorBlock* block, unsigned options) {
    PK_VectorValue& vec = block->vector;
    for (uint32_t k = 0; k < vec.count; ++k) {
        YValue v = itemAt(vec, k);
        YApiTextToString(&v, options);
        // Items that are not strings, and null strings, keep their payload.
        if (v.type != DT_string || !v.v.s) continue;
        // One failed copy fails the whole vector; strings already copied are freed with the arena.
        if (!(v.v.s = YApiCopyTo(&block->arena, v.v.s))) return false;
        putItem(vec, k, v);
    }
    return true;
}

void uvalvecFreeBlock(VectorBlock* block) {
    if (!block) return;
    YArenaFree(block->arena);
    // Items are freed only for a nonzero count, because an empty vector never got an item array.
    if (block->vector.count) YMemFree(block->vector.items);
    YMemFree(block);
}

// Fills the vector of the block from the object store; false after an error.
bool uvalvecFill(VectorBlock* block, PK_ID object, PK_Attribute attr, const YValue& first,
                 const YValue& last, unsigned options) {
    // An unknown attribute raises UnkAttr before the store is asked.
    if (!YApiAttrKnown(attr)) return Y_RAISE(YE_UnkAttr, 0);
    YVectorLenArgs args{attr, first, last};
    auto count =
        static_cast<int64_t>(YObjectQuery(object, YA_VectorLen, reinterpret_cast<intptr_t>(&args)));
    // A void item type fails here without raising.
    if (args.itemType == DT_void) return false;
    unsigned type = args.itemType;
    size_t size = itemSize(type);
    if (!size || count < 0) return Y_RAISE(YE_TypeClash, 0);
    // With option 0x1 or 0x2, an instance vector is handed out with the string item type.
    if (type == DT_instance && (options & (YAPI_TEXTLANG0 | YAPI_TEXTCUR))) type = DT_string;
    PK_VectorValue& vec = block->vector;
    vec.type = type;
    // An empty range succeeds with a null item array and a count of 0.
    if (count == 0) return true;
    size_t bytes = 0;
    if (!YApiItemBytes(count, size, &bytes)) return Y_RAISE(YE_RangeErr, 0);
    if (!(vec.items = YMemCalloc(bytes))) return false;
    // The count is set before the liveness check, so a failure from here on frees the item array
    // in uvalvecFreeBlock.
    vec.count = static_cast<uint32_t>(count);
    if (!YObjectIsLive(object)) return Y_RAISE(YE_InvObjID, 1);
    YValueList* list = nullptr;
    // The store answers with one whole value per element, which is read below as an array of count
    // values.
    if (!YObjectGetVector(object, attr, &args.first, &args.last, &list, 0) || !list) return false;
    const auto* values = reinterpret_cast<const YValue*>(list);
    for (uint32_t k = 0; k < vec.count; ++k) putItem(vec, k, values[k]);
    // Only whole-value and string vectors can hold strings, so only they have their strings copied
    // into the block's arena.
    return (type != DT_anyvalue && type != DT_string) || uvalvecOwnStrings(block, options);
}
} // namespace

bool YApiAttrKnown(PK_Attribute attr) {
    // Example: 663 is known, while 664 is known only if YAttrIsUser accepts it.
    return YAttrIsUser(attr) || (attr >= 1 && attr <= kLastPredefined);
}

bool YApiItemBytes(int64_t count, size_t itemSize, size_t* bytes) {
    // Indexes are 16-bit: no range holds more than 65535 elements.
    if (count < 0 || itemSize == 0 || count > 0xFFFF ||
        static_cast<uint64_t>(count) > SIZE_MAX / itemSize)
        return false;
    *bytes = static_cast<size_t>(count) * itemSize;
    // Example: a count of 3 with 8-byte items yields 24 bytes; 70000 items fail before any
    // multiplication.
    return true;
}

PK_Boolean PK_SetVectorValue(PK_ID object, PK_Attribute attr, PK_Value* first, PK_Value* last,
                             PK_VectorValue* values, unsigned options) {
    YErrorStackClear();
    YValue from = uvalvecBound(first), to = uvalvecBound(last);
    YTrace(YT_IC, "PK_SetVectorValue ($I, $lA, $V, $V,  @%08lX, %04X)", object, attr, &from, &to,
           YApiPointer(values), options);
    if (values && YTraceStream) {
        YTrace(YT_IA, "values->count = %d, values->type = $D", static_cast<int>(values->count),
               static_cast<int>(values->type & 0xFF));
        traceItems(YT_IA, "values->", *values);
    }
    PK_Boolean ok = 0;
    // Liveness is checked before the run-state rule, so a dead object raises InvObjID in any
    // state.
    if (!YObjectIsLive(object)) {
        Y_RAISE(YE_InvObjID, 1);
    } else if (YApiRunStateWarn(YRS(2) | YRS(3), object, options, "PK_SetVectorValue")) {
        // The attribute is checked first. Then a null vector, a nonzero count without items, or a
        // count the byte check rejects raises RangeErr. The size uses sizeof(YValue) because each
        // item is widened.
        size_t bytes = 0;
        if (!YApiAttrKnown(attr)) {
            Y_RAISE(YE_UnkAttr, 0);
        } else if (!values || (values->count && !values->items) ||
                   !YApiItemBytes(values->count, sizeof(YValue), &bytes)) {
            Y_RAISE(YE_RangeErr, 0);
        } else {
            // Every item is widened into a whole value in a temporary list, the form in which the
            // store takes a range.
            auto* list = static_cast<YValue*>(YMemAlloc(bytes));
            // For a count of 0 the set still runs, with an empty list.
            if (list || !bytes) {
                for (uint32_t k = 0; k < values->count; ++k) list[k] = itemAt(*values, k);
                ok = YObjectSetVector(object, attr, &from, &to, reinterpret_cast<YValueList*>(list),
                                      0, static_cast<int>(values->count), options)
                         ? 1
                         : 0;
            }
            // The temporary list is freed whatever the store answered.
            if (bytes) YMemFree(list);
        }
    }
    return YApiTraceBool("PK_SetVectorValue", ok);
}

PK_Boolean PK_GetVectorValue(PK_ID object, PK_Attribute attr, PK_Value* first, PK_Value* last,
                             PK_VectorValue** values, unsigned options) {
    YErrorStackClear();
    YValue from = uvalvecBound(first), to = uvalvecBound(last);
    YTrace(YT_IC, "PK_GetVectorValue ($I, $lA, $V, $V,  @%08lX, %04X)", object, attr, &from, &to,
           YApiPointer(values), options);
    PK_Boolean ok = 0;
    if (YApiCheckState(kUvalvecGetStates)) {
        if (!values) {
            Y_RAISE(YE_BadValue, 0);
        } else if (auto* block = static_cast<VectorBlock*>(YMemCalloc(sizeof(VectorBlock)))) {
            if (uvalvecFill(block, object, attr, from, to, options)) {
                *values = &block->vector;
                ok = 1;
                YTrace(YT_IV, "*values = @%08lX, (*values)->count = %d, (*values)->type = $D",
                       YApiPointer(*values), static_cast<int>(block->vector.count),
                       static_cast<int>(block->vector.type & 0xFF));
                traceItems(YT_IV, "(*values)->", block->vector);
            } else {
                // A failed fill frees the block and leaves *values untouched.
                uvalvecFreeBlock(block);
            }
        }
    }
    return YApiTraceBool("PK_GetVectorValue", ok);
}

void PK_FreeVectorValue(PK_VectorValue* values, unsigned options) {
    YTrace(YT_IC, "PK_FreeVectorValue (@%08lX, %04X)", YApiPointer(values), options);
    // The block is found by subtracting the offset of vector from the address given, so only
    // pointers from PK_GetVectorValue may be passed here. A null pointer frees nothing.
    if (values && YApiRunStateWarn(YRS(2) | YRS(3), 0, options, "PK_FreeVectorValue")) {
        auto* block = reinterpret_cast<VectorBlock*>(reinterpret_cast<char*>(values) -
                                                     offsetof(VectorBlock, vector));
        uvalvecFreeBlock(block);
    }
    YErrorStackTrace();
    YTrace(YT_IR, "PK_FreeVectorValue()");
}
