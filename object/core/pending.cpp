// The store of pending label paths: each module's cells in blocks of 4096, handed out in
// order and given back only from the end, and each object's path records beside its slot.
// Misuse (a bad handle, appending to an older path) is an internal fault.
#include "object/core/pending.h"

#include "file/alloc.h"
#include "file/error.h"
#include "object/core/pending_int.h"
#include "object/core/slot.h"

namespace ypending {

// Looks up the object's slot entry; an object with no slot is an internal fault.
YSlotEntry* entryOf(PK_ID object) {
    YSlotEntry* entry = YSlotFind(object);
    Y_ASSERT(entry, kModule);
    return entry;
}

YModuleRecord* recordOf(PK_ID object) {
    YModuleRecord* rec = YModuleRecordOf(object);
    Y_ASSERT(rec, kModule);
    return rec;
}

// A handle is the object's module bits OR'd with the 1-based position of the record in the low 16
// bits, and its top four bits must be clear. For example, position 3 selects pending[2], and only
// positions 1 up to pendingCount pass.
YPendingPath& pathOf(YSlotEntry* entry, PK_ID object, uint32_t handle) {
    unsigned position = handle & 0xFFFF;
    Y_ASSERT((handle & 0xF0000000) == 0 && YIdModuleBits(handle) == YIdModuleBits(object) &&
                 position >= 1 && position <= entry->pendingCount,
             kModule);
    return entry->pending[position - 1];
}

// Cell numbers run across blocks. With blocks of 4096, cell 5000 lies in block 1 at offset 904.
// Only cells below nextFree have been written.
YLabelCell cellAt(const YModuleRecord* rec, int32_t cell) {
    const YLabelCellStore& store = rec->cells;
    Y_ASSERT(cell >= 0 && cell < store.nextFree, kModule);
    return store.blocks[cell / YLABEL_CELL_BLOCK][cell % YLABEL_CELL_BLOCK];
}

// The object stops counting toward pendingObjects only if it had records. The file names are freed
// before the array that holds them.
void freePaths(YModuleRecord* rec, YSlotEntry* entry) {
    if (entry->pendingCount > 0 && rec->pendingObjects > 0) --rec->pendingObjects;
    for (unsigned k = 0; k < entry->pendingCount; ++k) YMemFree(entry->pending[k].file);
    entry->pending = static_cast<YPendingPath*>(YMemFree(entry->pending));
    entry->pendingCap = 0;
    entry->pendingCount = 0;
}

// Walks object numbers 1 up to highest and frees the records of each live object. The cells are
// freed after that, because the records index into them.
void dropStore(PK_ID module) {
    YModuleRecord* rec = recordOf(module);
    // Every path of the module indexes into the store: none may outlive it.
    for (unsigned n = 1; n <= rec->highest; ++n) {
        PK_ID id = YIdMake(YIdModule(module), n);
        if (YObjectIsLive(id)) freePaths(rec, entryOf(id));
    }
    YLabelCellStore& store = rec->cells;
    for (int32_t k = 0; k < store.blocksUsed; ++k) YMemFree(store.blocks[k]);
    YMemFree(store.blocks);
    // With an empty store, the next cellRoom starts again from block 0.
    store = YLabelCellStore{nullptr, 0, 0, 0};
    rec->parseFlag = 0;
    rec->scanner = nullptr;
    rec->pendingObjects = 0;
}

} // namespace ypending

using namespace ypending;

namespace {
// Room for one more cell at the end of the store.
bool cellRoom(YLabelCellStore& store) {
    // A block already exists when nextFree falls inside the blocks in use. Otherwise the table of
    // blocks grows 256 entries at a time, and a new block is taken.
    auto block = static_cast<int32_t>(store.nextFree / YLABEL_CELL_BLOCK);
    if (block < store.blocksUsed) return true;
    if (store.blocksUsed == store.capacity) {
        int32_t capacity = store.capacity + 256;
        if (!YMemResize(&store.blocks, static_cast<size_t>(capacity) * sizeof(YLabelCell*)))
            return false;
        store.capacity = capacity;
    }
    auto* cells = static_cast<YLabelCell*>(YMemAlloc(YLABEL_CELL_BLOCK * sizeof(YLabelCell)));
    if (!cells) return false;
    store.blocks[store.blocksUsed++] = cells;
    return true;
}

// Room for one more path record of an object.
bool recordRoom(YSlotEntry* entry) {
    if (entry->pendingCount < entry->pendingCap) return true;
    // Capacity doubles plus 2 but grows by at most 4096. For example, 0 becomes 2 and 5000 becomes
    // 9096. At 0xFFFF nothing is left to grow, so it raises.
    unsigned cap = entry->pendingCap, grown = cap * 2 + 2;
    if (grown > cap + 4096) grown = cap + 4096;
    if (grown > 0xFFFF) grown = 0xFFFF; // handles carry the position in 16 bits
    if (grown == cap) {
        Y_RAISE(YE_XXXX, 0);
        return false;
    }
    if (!YMemResize(&entry->pending, grown * sizeof(YPendingPath))) return false;
    entry->pendingCap = static_cast<uint16_t>(grown);
    return true;
}
} // namespace

// Only the first call after dropStore resets pendingObjects. An ID without a module is refused
// with 0.
int YModuleSetParseContext(PK_ID module, YScanInfo* scanner) {
    if (!YIdModule(module)) return 0;
    YModuleRecord* rec = recordOf(module);
    if (!rec->parseFlag) rec->pendingObjects = 0;
    rec->parseFlag = 1;
    rec->scanner = scanner;
    return 1;
}

void YModuleDropLabelStore(PK_ID module) {
    Y_ASSERT(recordOf(module)->parseFlag, kModule); // no context attached
    dropStore(module);
}

// A new record starts at nextFree with no cells. Unless it is quiet, it takes the scanner's line
// and include file. Returns the handle (module bits OR'd with the new count), or 0 when an
// allocation fails.
uint32_t YPendingNew(PK_ID object, int quiet) {
    YSlotEntry* entry = entryOf(object);
    YModuleRecord* rec = recordOf(object);
    YPendingPath path{quiet ? YPP_QUIET : 0u, 0, rec->cells.nextFree, 0, 0, nullptr};
    const auto* scan = static_cast<const YScanInfo*>(rec->scanner);
    if (!quiet && rec->parseFlag && scan) {
        path.line = scan->line;
        if (scan->includeFile) {
            path.fileLine = scan->includeLine;
            if (!(path.file = YMemStrdup(scan->includeFile))) return 0;
        }
    }
    if (!recordRoom(entry)) {
        YMemFree(path.file);
        return 0;
    }
    entry->pending[entry->pendingCount++] = path;
    // Only the object's first record counts it in pendingObjects.
    if (entry->pendingCount == 1) ++rec->pendingObjects;
    return YIdModuleBits(object) | entry->pendingCount;
}

// Cells of a path lie one after another, so only the path that ends at nextFree may grow. Both the
// per-path count and the store index are bounded.
int YPendingAppend(PK_ID object, uint32_t handle, PK_ID label, int index) {
    YSlotEntry* entry = entryOf(object);
    YModuleRecord* rec = recordOf(object);
    YLabelCellStore& store = rec->cells;
    YPendingPath& path = pathOf(entry, object, handle);
    Y_ASSERT(path.first + path.count == store.nextFree, kModule); // not the newest path
    if (path.count == INT16_MAX || store.nextFree == INT32_MAX) {
        Y_RAISE(YE_XXXX, 0);
        return 0;
    }
    if (!cellRoom(store)) return 0;
    int32_t cell = store.nextFree++;
    store.blocks[cell / YLABEL_CELL_BLOCK][cell % YLABEL_CELL_BLOCK] =
        YLabelCell{static_cast<int16_t>(index), label};
    ++path.count;
    return 1;
}

// The cells go back only when the path ends the store. An older record is emptied but kept, so
// that handles to later records stay valid; only the last record is removed.
void YPendingDrop(PK_ID object, uint32_t handle) {
    YSlotEntry* entry = entryOf(object);
    YModuleRecord* rec = recordOf(object);
    // A set that resolves a name at once drops its path even when the set then fails, and
    // the caller that made the path drops it again: the newest path is gone by then.
    if ((handle & 0xFFFF) > entry->pendingCount) return;
    YPendingPath& path = pathOf(entry, object, handle);
    if (path.count > 0 && path.first + path.count == rec->cells.nextFree)
        rec->cells.nextFree = path.first;
    path.count = 0;
    path.first = 0;
    if ((handle & 0xFFFF) != entry->pendingCount) return;
    path.file = static_cast<char*>(YMemFree(path.file));
    if (--entry->pendingCount == 0 && rec->pendingObjects > 0) --rec->pendingObjects;
}

// Reads the path's last cell without consuming it; the path must not be empty.
PK_ID YPendingLast(PK_ID object, uint32_t handle, int* index) {
    YSlotEntry* entry = entryOf(object);
    const YPendingPath& path = pathOf(entry, object, handle);
    Y_ASSERT(path.count > 0, kModule);
    YLabelCell cell = cellAt(recordOf(object), path.first + path.count - 1);
    if (index) *index = cell.index;
    return cell.label;
}

// Consumes the first cell of the path. The cell itself stays in the store until the path is
// dropped, and 0 means the path is exhausted.
PK_ID YPendingPop(PK_ID object, uint32_t handle, int* index) {
    YSlotEntry* entry = entryOf(object);
    YPendingPath& path = pathOf(entry, object, handle);
    if (path.count == 0) return 0;
    YLabelCell cell = cellAt(recordOf(object), path.first);
    ++path.first;
    --path.count;
    if (index) *index = cell.index;
    return cell.label;
}

uint32_t YPendingCopy(PK_ID target, PK_ID source, uint32_t handle) {
    if (!handle) return 0;
    // The record is taken by value because YPendingNew may resize the pending array when target
    // and source are the same object.
    const YPendingPath from = pathOf(entryOf(source), source, handle);
    // The copy is quiet, so it takes no line or file from the scanner.
    uint32_t copy = YPendingNew(target, 1);
    if (!copy) return 0;
    for (int16_t k = 0; k < from.count; ++k) {
        YLabelCell cell = cellAt(recordOf(source), from.first + k);
        if (!YPendingAppend(target, copy, cell.label, cell.index)) {
            // On a failed append, the partial copy is given back so no half-filled record is left.
            YPendingDrop(target, copy);
            return 0;
        }
    }
    return copy;
}
