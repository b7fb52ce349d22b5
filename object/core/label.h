// Labels: the names of objects, kept per module in the label table of the module's object 1
// (a module or a dialog). A label ID has the form of a PK_ID: the module bits and a label
// number 1..65535. One label can be bound to several objects; the table counts them and
// decides which one a bare name means.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/core/class.h"
#include "pk.h"

struct YStream;

constexpr unsigned YLABEL_POOLS = 4;         // name pools and node pools
constexpr unsigned YLABEL_NAME_MAX = 31;     // characters of a label name
constexpr uint16_t YLABEL_FREE = 0xFFFF;     // use count of a free entry
constexpr uint16_t YLABEL_NODE_END = 0xFFFF; // end of a bound list or of a free-node list

// One name pool: names NUL-terminated, each padded to a multiple of 4 bytes.
struct YLabelPool {
    uint16_t tally;    // sum of the sizes the pool was grown to (statistics)
    uint16_t capacity; // bytes
    uint16_t used;     // bytes
    char* bytes;
};

// One node of a bound list.
struct YLabelNode {
    uint16_t object; // object number
    uint16_t next;   // next node, YLABEL_NODE_END at the end
};

// The entries allocated for a node pool or a sorted index of `capacity` entries. The
// capacity grows in small steps and is what the table reports and writes; the block under it
// doubles, so that a table of many labels or bound objects is not moved at every step.
inline size_t YLabelBlockEntries(unsigned capacity) {
    size_t entries = capacity ? 64 : 0;
    while (entries < capacity) entries *= 2;
    return entries;
}

// Node pool k serves the labels whose number has k in its low two bits.
struct YLabelNodePool {
    uint16_t capacity; // nodes
    uint16_t freeHead; // YLABEL_NODE_END: no free node
    YLabelNode* nodes;
};

// One label.
struct YLabelEntry {
    uint16_t bound;    // objects bound to the label
    uint16_t nonLink;  // bound objects that are not links
    uint16_t nameRef;  // byte offset in a name pool | pool number (bits 0-1)
    uint16_t useCount; // holders of the label ID; YLABEL_FREE for a free entry
    uint8_t unique;    // first bound by an object that wants to be its only holder
    uint16_t first;    // the bound object when bound == 1, else the head node of the list
};

// The table: this header and, in the same block, `capacity` entries behind it.
struct YLabelTable {
    uint32_t moduleBits; // ID & YID_MODULEMASK of the owning module
    YLabelPool pools[YLABEL_POOLS];
    uint16_t count;         // names in the sorted index
    uint16_t indexCapacity; // entries of the sorted index
    uint16_t* index;        // label numbers ordered by name
    YLabelNodePool nodePools[YLABEL_POOLS];
    uint16_t hint;      // where the next search for a free entry starts
    uint16_t capacity;  // entries
    uint16_t freeCount; // free entries
};

// The entries follow the header in the same block.
inline YLabelEntry* YLabelEntries(YLabelTable* table) {
    return reinterpret_cast<YLabelEntry*>(table + 1);
}
inline size_t YLabelTableBlockSize(unsigned capacity) {
    return sizeof(YLabelTable) + capacity * sizeof(YLabelEntry);
}

// The images of the table in binary dialog files (little-endian, packed). Records in order:
// the header with all entries, the sorted index (left out when empty), node pools 0..3 and
// name pools 0..3; a record's value is the capacity of what it carries.
enum : uint16_t {
    YLR_TABLE = 9033, // length: capacity x 11 + 90
    YLR_INDEX = 9046, // length: index capacity x 2
    YLR_NODES = 9027, // length: node capacity x 4
    YLR_NAMES = 9043, // length: pool capacity
};
constexpr unsigned YLABEL_HEADER_IMAGE = 90;
constexpr unsigned YLABEL_ENTRY_IMAGE = 11;
constexpr unsigned YLABEL_NODE_IMAGE = 4;
constexpr unsigned YLABEL_INDEX_IMAGE = 2;

constexpr uint16_t YLABEL_HEADER_FIELDS = 35;
inline constexpr YFieldDesc YLabelHeaderFields[YLABEL_HEADER_FIELDS] = {
    {"modulebits", offsetof(YLabelTable, moduleBits), 0, 4, YFieldKind::Int},
    {"pool0.tally", offsetof(YLabelTable, pools[0].tally), 4, 2, YFieldKind::Int},
    {"pool0.capacity", offsetof(YLabelTable, pools[0].capacity), 6, 2, YFieldKind::Int},
    {"pool0.used", offsetof(YLabelTable, pools[0].used), 8, 2, YFieldKind::Int},
    {"pool0.bytes", offsetof(YLabelTable, pools[0].bytes), 10, 4, YFieldKind::Pointer},
    {"pool1.tally", offsetof(YLabelTable, pools[1].tally), 14, 2, YFieldKind::Int},
    {"pool1.capacity", offsetof(YLabelTable, pools[1].capacity), 16, 2, YFieldKind::Int},
    {"pool1.used", offsetof(YLabelTable, pools[1].used), 18, 2, YFieldKind::Int},
    {"pool1.bytes", offsetof(YLabelTable, pools[1].bytes), 20, 4, YFieldKind::Pointer},
    {"pool2.tally", offsetof(YLabelTable, pools[2].tally), 24, 2, YFieldKind::Int},
    {"pool2.capacity", offsetof(YLabelTable, pools[2].capacity), 26, 2, YFieldKind::Int},
    {"pool2.used", offsetof(YLabelTable, pools[2].used), 28, 2, YFieldKind::Int},
    {"pool2.bytes", offsetof(YLabelTable, pools[2].bytes), 30, 4, YFieldKind::Pointer},
    {"pool3.tally", offsetof(YLabelTable, pools[3].tally), 34, 2, YFieldKind::Int},
    {"pool3.capacity", offsetof(YLabelTable, pools[3].capacity), 36, 2, YFieldKind::Int},
    {"pool3.used", offsetof(YLabelTable, pools[3].used), 38, 2, YFieldKind::Int},
    {"pool3.bytes", offsetof(YLabelTable, pools[3].bytes), 40, 4, YFieldKind::Pointer},
    {"count", offsetof(YLabelTable, count), 44, 2, YFieldKind::Int},
    {"indexcapacity", offsetof(YLabelTable, indexCapacity), 46, 2, YFieldKind::Int},
    {"index", offsetof(YLabelTable, index), 48, 4, YFieldKind::Pointer},
    {"nodes0.capacity", offsetof(YLabelTable, nodePools[0].capacity), 52, 2, YFieldKind::Int},
    {"nodes0.free", offsetof(YLabelTable, nodePools[0].freeHead), 54, 2, YFieldKind::Int},
    {"nodes0.nodes", offsetof(YLabelTable, nodePools[0].nodes), 56, 4, YFieldKind::Pointer},
    {"nodes1.capacity", offsetof(YLabelTable, nodePools[1].capacity), 60, 2, YFieldKind::Int},
    {"nodes1.free", offsetof(YLabelTable, nodePools[1].freeHead), 62, 2, YFieldKind::Int},
    {"nodes1.nodes", offsetof(YLabelTable, nodePools[1].nodes), 64, 4, YFieldKind::Pointer},
    {"nodes2.capacity", offsetof(YLabelTable, nodePools[2].capacity), 68, 2, YFieldKind::Int},
    {"nodes2.free", offsetof(YLabelTable, nodePools[2].freeHead), 70, 2, YFieldKind::Int},
    {"nodes2.nodes", offsetof(YLabelTable, nodePools[2].nodes), 72, 4, YFieldKind::Pointer},
    {"nodes3.capacity", offsetof(YLabelTable, nodePools[3].capacity), 76, 2, YFieldKind::Int},
    {"nodes3.free", offsetof(YLabelTable, nodePools[3].freeHead), 78, 2, YFieldKind::Int},
    {"nodes3.nodes", offsetof(YLabelTable, nodePools[3].nodes), 80, 4, YFieldKind::Pointer},
    {"hint", offsetof(YLabelTable, hint), 84, 2, YFieldKind::Int},
    {"capacity", offsetof(YLabelTable, capacity), 86, 2, YFieldKind::Int},
    {"free", offsetof(YLabelTable, freeCount), 88, 2, YFieldKind::Int},
};
static_assert(YFieldImageSize(YLabelHeaderFields, YLABEL_HEADER_FIELDS) == YLABEL_HEADER_IMAGE);
constexpr uint16_t YLABEL_ENTRY_FIELDS = 6;
inline constexpr YFieldDesc YLabelEntryFields[YLABEL_ENTRY_FIELDS] = {
    {"bound", offsetof(YLabelEntry, bound), 0, 2, YFieldKind::Int},
    {"nonlink", offsetof(YLabelEntry, nonLink), 2, 2, YFieldKind::Int},
    {"name", offsetof(YLabelEntry, nameRef), 4, 2, YFieldKind::Int},
    {"uses", offsetof(YLabelEntry, useCount), 6, 2, YFieldKind::Int},
    {"unique", offsetof(YLabelEntry, unique), 8, 1, YFieldKind::Int},
    {"first", offsetof(YLabelEntry, first), 9, 2, YFieldKind::Int},
};
static_assert(YFieldImageSize(YLabelEntryFields, YLABEL_ENTRY_FIELDS) == YLABEL_ENTRY_IMAGE);
constexpr uint16_t YLABEL_NODE_FIELDS = 2;
inline constexpr YFieldDesc YLabelNodeFields[YLABEL_NODE_FIELDS] = {
    {"object", offsetof(YLabelNode, object), 0, 2, YFieldKind::Int},
    {"next", offsetof(YLabelNode, next), 2, 2, YFieldKind::Int},
};
static_assert(YFieldImageSize(YLabelNodeFields, YLABEL_NODE_FIELDS) == YLABEL_NODE_IMAGE);

// Syntax: an ASCII capital or '_', then letters, digits and '_'; 1 to 31 characters.
int YLabelCheckName(const char* name);
// Finds or creates the label of a name in a module and binds an object (or none) to it.
// `made`, when given, tells whether the label is new: labels are never freed, so no object
// can carry a new label yet.
PK_ID YLabelDefine(PK_ID module, const char* name, PK_ID object, int unique, bool* made = nullptr);
// The module's anonymous label "<dummy>".
PK_ID YLabelCreateDummy(PK_ID module);
// The label ID of a name in a module (0 when the module has no such label).
PK_ID YLabelLookup(PK_ID module, const char* name);
int YLabelBind(PK_ID label, PK_ID object, int unique);
int YLabelUnbind(PK_ID label, PK_ID object);
int YLabelBoundCount(PK_ID label);
// The object a label means: index 0 the one meant by the bare name, 1.. each bound object
// from the most recently bound; 0 when there is none.
PK_ID YLabelResolve(PK_ID label, int index);
// The text of a label: "-?-" for 0 or a label of a module that is gone.
const char* YLabelName(PK_ID label);
// The label of the same text in another module (0 when it has none).
PK_ID YLabelTranslate(PK_ID from, PK_ID label, PK_ID to);
int YLabelCompare(PK_ID a, PK_ID b);
// Two labels of one module are equal when their IDs are; of two modules, when their texts are.
int YLabelEqual(PK_ID a, PK_ID b);
// Writes the module bits of the module's current number into its table.
void YLabelTableRebase(PK_ID module);

// The record framing of binary dialog files, which the binary file's writer and reader
// supply: `write` writes one record (1, or 0 after a write error; with force 0 a record
// with length and value 0 is skipped); `read` delivers the next record of the expected type
// (an empty one when the writer skipped it) as a block of engine memory that the caller
// frees, null on failure. They are the binary file's own YBileWriteRecord and YBileRead
// unless a test puts others in; without them a table can be neither written nor read.
struct YLabelRecordIO {
    int (*write)(uint16_t type, uint32_t value, const void* payload, uint32_t length, int force);
    void* (*read)(uint16_t* type, uint32_t* value, uint32_t* length, uint16_t expected);
};
extern YLabelRecordIO YLabelRecords;
// Writes a module's label table as its records (nothing for a module without labels): 1, or
// 0 after a write error.
int YLabelTableWrite(PK_ID module);
// Reads a label table written by YLabelTableWrite and makes it the module's table (the
// module, just read from a file, holds none yet). Records that are missing, do not fit
// together or do not make a sound table are refused: 0 with the error, and the module keeps
// no table. The table keeps the module bits it was written with until YLabelTableRebase.
int YLabelTableRead(PK_ID module);
void YLabelTableFree(YLabelTable* table);
// Statistics of a module's label table: the bytes its name pools grew to, and its names.
long YLabelTableBytes(PK_ID module);
long YLabelTableCount(PK_ID module);
// Every name, one a line, in sorted order.
void YLabelTablePrint(YStream* s, PK_ID module);
