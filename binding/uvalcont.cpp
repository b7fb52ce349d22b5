// Contents of list-like objects: entries {string, active and sensitive bits, userdata}
// handed over unconverted, handed out as one block {string arena, entries} and freed by the
// caller. The object store exchanges a content range as an array of such entries.
#include <cstring>

#include "binding/frame.h"
#include "binding/uvalue.h"
#include "file/alloc.h"
#include "file/error.h"
#include "file/file.h"
#include "file/trace.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/core/userdata.h"

namespace {
constexpr const char* kModule = "binding/uvalcont";
// Run states in which PK_GetContent may run; the set and free calls go through YApiRunStateWarn
// with states 2 and 3 instead.
constexpr unsigned kUvalcontGetStates = YRS(2) | YRS(3) | YRS(4) | YRS(6);

// What PK_GetContent hands out: the caller gets the address of the first entry.
struct ContentBlock {
    // Arena that holds the copied strings of every entry; it is null until the first copy and is
    // freed with the block.
    YArena* arena;
    PK_ContentEntry entries[1]; // `count` entries
};
// Offset of the first entry within the block. PK_FreeContent subtracts it from the address it is
// given to find the block, so only addresses handed out by PK_GetContent may be passed there.
constexpr size_t kEntriesAt = offsetof(ContentBlock, entries);

YValue boundOf(const PK_Value* index) {
    return index ? YApiFromPK(*index) : YValue{};
}

// Traces each entry: bit 0x2 of the flags shows as sensitive, bit 0x1 as active, and the userdata
// is traced as a value of the entry's type. A null array traces nothing.
void traceEntries(int kind, const PK_ContentEntry* entries, int count) {
    for (int k = 0; entries && k < count; ++k) {
        const PK_ContentEntry& e = entries[k];
        YTrace(kind, "content[%04d](.string = %S, .sensitive = $B, .active = $B)", k, e.string,
               (e.flags & 0x2) ? 1 : 0, (e.flags & 0x1) ? 1 : 0);
        YValue data;
        data.type = e.type;
        data.v.p = e.userdata.p;
        YTrace(kind, "content[%04d].userdata = $V", k, &data);
    }
}

// Copies the entries' strings (and string userdata) into the block's own arena.
bool uvalcontOwnStrings(ContentBlock* block, int count, unsigned options) {
    for (int k = 0; k < count; ++k) {
        PK_ContentEntry& e = block->entries[k];
        // An entry string that cannot be copied fails the whole block; a null string stays null.
        if (e.string && !(e.string = YApiCopyTo(&block->arena, e.string))) return false;
        YValue data;
        data.type = e.type;
        data.v.p = e.userdata.p;
        // With option 0x1 or 0x2, a text userdata becomes its string. That string is then copied
        // like the entry string and written back together with its new type.
        YApiTextToString(&data, options);
        if (data.type == DT_string && data.v.s && !(data.v.s = YApiCopyTo(&block->arena, data.v.s)))
            return false;
        e.type = data.type;
        e.userdata.p = data.v.p;
    }
    // When no entry carried a string the arena is still null, so an empty copy creates it; a zero
    // count needs none. If creating it fails, the fetch fails.
    return !count || block->arena || YApiCopyTo(&block->arena, "");
}

void uvalcontFreeBlock(ContentBlock* block) {
    if (!block) return;
    YArenaFree(block->arena);
    YMemFree(block);
}

// The content of the range: 1 with the block (null for no entries), 0 after an error.
int uvalcontFetch(PK_ID object, YValue first, YValue last, unsigned options, ContentBlock** out,
                  int* count) {
    // The store answers the number of elements in the range and fills in the item type. args.first
    // and args.last then go on to YObjectGetContent.
    YVectorLenArgs args{YA_contentvec, first, last};
    auto n =
        static_cast<int64_t>(YObjectQuery(object, YA_VectorLen, reinterpret_cast<intptr_t>(&args)));
    // A void item type ends the fetch with 0 before anything is allocated.
    if (args.itemType == DT_void) return 0;
    // An empty range succeeds without a block, so the caller hands out a null pointer and a count
    // of 0.
    if (n == 0) return 1;
    size_t bytes = 0;
    // Example: 3 entries need 3 * sizeof(PK_ContentEntry) bytes after the arena pointer. Counts
    // above 65535, or sizes that would overflow together with the header, raise RangeErr.
    if (n > 0x7FFFFFFF || !YApiItemBytes(n, sizeof(PK_ContentEntry), &bytes) ||
        bytes > SIZE_MAX - kEntriesAt)
        return Y_RAISE(YE_RangeErr, 0);
    // Zeroed so the arena pointer starts null and uvalcontFreeBlock can free a block whose strings
    // were never copied.
    auto* block = static_cast<ContentBlock*>(YMemCalloc(kEntriesAt + bytes));
    if (!block) return 0;
    void* data = nullptr;
    bool ok = YObjectIsLive(object) ? true : Y_RAISE(YE_InvObjID, 1);
    ok = ok &&
         YObjectGetContent(object, &args.first, &args.last, &data, static_cast<intptr_t>(options),
                           0) &&
         data;
    // The store's array is copied whole. Its string pointers still point where the store left them
    // until uvalcontOwnStrings copies them into the block's arena.
    if (ok) std::memcpy(block->entries, data, bytes);
    // Any failure after the allocation frees the block, so nothing half filled is handed out.
    if (!ok || !uvalcontOwnStrings(block, static_cast<int>(n), options)) {
        uvalcontFreeBlock(block);
        return 0;
    }
    *out = block;
    *count = static_cast<int>(n);
    return 1;
}
} // namespace

PK_Boolean PK_SetContent(PK_ID object, PK_Value* first, PK_Value* last, PK_ContentEntry* entries,
                         int count, unsigned options) {
    YErrorStackClear();
    YValue from = boundOf(first), to = boundOf(last);
    YTrace(YT_IC, "PK_SetContent ($I, $V, $V, @%08lX, %d, %04X)", object, &from, &to,
           YApiPointer(entries), count, options);
    // The entries are traced only while a stream is open; they go to the store unconverted.
    if (YTraceStream) traceEntries(YT_IA, entries, count);
    PK_Boolean ok = 0;
    if (!YObjectIsLive(object)) {
        Y_RAISE(YE_InvObjID, 1);
    } else if (YApiRunStateWarn(YRS(2) | YRS(3), object, options, "PK_SetContent")) {
        size_t bytes = 0;
        // A count that the byte check rejects, or a nonzero count without entries, raises RangeErr
        // before the store is called.
        if (!YApiItemBytes(count, sizeof(PK_ContentEntry), &bytes) || (count && !entries))
            Y_RAISE(YE_RangeErr, 0);
        else
            ok = YObjectSetContent(object, &from, &to, entries, static_cast<intptr_t>(options), 0,
                                   count)
                     ? 1
                     : 0;
    }
    return YApiTraceBool("PK_SetContent", ok);
}

PK_Boolean PK_GetContent(PK_ID object, PK_Value* first, PK_Value* last, PK_ContentEntry** entries,
                         int* count, unsigned options) {
    YErrorStackClear();
    YValue from = boundOf(first), to = boundOf(last);
    YTrace(YT_IC, "PK_GetContent ($I, $V, $V, @%08lX, @%08lX, %04X)", object, &from, &to,
           YApiPointer(entries), YApiPointer(count), options);
    PK_Boolean ok = 0;
    if (YApiCheckState(kUvalcontGetStates)) {
        ContentBlock* block = nullptr;
        int n = 0;
        if (!entries || !count) {
            Y_RAISE(YE_BadValue, 0);
        } else if (uvalcontFetch(object, from, to, options, &block, &n)) {
            *entries = block ? block->entries : nullptr;
            *count = n;
            ok = 1;
            YTrace(YT_IV, "*contvec = @%08lX, *entrycount = %d", YApiPointer(*entries), n);
            traceEntries(YT_IV, *entries, n);
        }
    }
    return YApiTraceBool("PK_GetContent", ok);
}

void PK_FreeContent(PK_ContentEntry* entries, unsigned options) {
    YTrace(YT_IC, "PK_FreeContent (@%08lX, %04X)", YApiPointer(entries), options);
    // Frees the whole block behind the entries, that is the arena with every copied string and the
    // entries themselves. A null pointer does nothing.
    if (entries && YApiRunStateWarn(YRS(2) | YRS(3), 0, options, "PK_FreeContent"))
        uvalcontFreeBlock(
            reinterpret_cast<ContentBlock*>(reinterpret_cast<char*>(entries) - kEntriesAt));
    YErrorStackTrace();
    YTrace(YT_IR, "PK_FreeContent()");
}
