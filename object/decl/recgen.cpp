// Record code for C: type names, the structure, the info table with its count and EMPTY_
// macros, the order in which a record and what it depends on are written, and the loop
// that clears the cached member attributes.
#include <cstdio>
#include <cstring>
#include <string>

#include "file/error.h"
#include "file/ffao.h"
#include "object/core/class.h"
#include "object/core/label.h"
#include "object/core/link.h"
#include "object/core/slot.h"
#include "object/core/userdata.h"
#include "object/decl/recgen_int.h"
#include "object/decl/record.h"

using namespace yrecgen;

namespace {
// The size of every name buffer; longer names are cut by snprintf.
constexpr size_t kNameRoom = 160;
// The type names rotate through this many buffers.
constexpr int kNameBuffers = 4; // type names used together in one format
// Either flag means a record is written as the structure of its model.
constexpr uint32_t kRecgenByModel = YIF_LABELMODEL | YIF_HIERCHILD;

YRecordObject* recordAt(const YObjectLockGuard& lock) {
    return static_cast<YRecordObject*>(lock.object());
}

// The nearest enclosing parameter record above a record, 0 when there is none.
PK_ID parameterAbove(PK_ID record) {
    // Walks the parent chain for at most 256 levels. The record itself is never tested, only its
    // ancestors. The walk stops with 0 at the first parent that is not a live record.
    PK_ID id = record;
    for (int depth = 0; depth < 256; ++depth) {
        YObjectLockGuard lock = YObjectLockGuard::ifLive(id);
        if (!lock) return 0;
        const PK_ID parent = recordAt(lock)->record.parent;
        if (!recordOf(parent)) return 0;
        YObjectLockGuard up = YObjectLockGuard::ifLive(parent);
        if (recordAt(up)->record.flags & YRF_PARAMETER) return parent;
        id = parent;
    }
    return 0;
}

// The member's row: kind 1 single or array, kind 2 single, kind 3 refused.
bool memberItem(const YUserAttrEntry* e, bool warn, Item* item) {
    // A keyed member is refused with a warning. A kind of 0 is refused silently.
    const uint32_t kind = e->shape & YUA_SHAPEMASK;
    if (kind == YUA_KEYED) {
        if (warn) YReport('W', "Write Trampolin: sparse members are not supported");
        return false;
    }
    if (kind == 0) return false;
    item->attr = e->attribute;
    item->type = YRecordGenType(e->datatype);
    if (!item->type) YInternalError(kModule, __LINE__, "record member of an unknown datatype");
    // An indexed member with a count of 2 or more becomes an array of count minus 1 elements, so a
    // count of 5 gives 4. Every other member is a single value.
    item->elements = kind == YUA_INDEXED && e->count >= 2 ? uint16_t(e->count - 1) : 0;
    item->length = e->extras ? e->extras->size : 0;
    // Only single values get COBOL move statements; arrays are skipped there.
    item->writable = item->elements == 0;
    return true;
}

bool byModel(PK_ID record) {
    YObjectLockGuard lock = YObjectLockGuard::ifLive(record);
    return lock && (recordAt(lock)->inherit.flags & kRecgenByModel);
}

PK_ID modelOfRecord(PK_ID record) {
    YObjectLockGuard lock = YObjectLockGuard::ifLive(record);
    return lock ? recordOf(recordAt(lock)->inherit.model) : 0;
}

// A child's field in the structure and the info table: the record whose label names the
// field and whose type it has (the child, or the model it is named by, then with "R_").
struct ChildName {
    PK_ID structure;
    const char* prefix;
};
ChildName childName(PK_ID child) {
    bool model = false;
    PK_ID structure = structOf(child, &model);
    // A child named by its model takes the model's structure and gets the field prefix "R_".
    // Otherwise the child is its own structure with no prefix.
    return {structure, model ? "R_" : ""};
}
} // namespace

namespace yrecgen {

// Follows a link to its target first. The result is 0 unless the target is live and its class
// derives from the record class.
PK_ID recordOf(PK_ID id) {
    id = YLinkTarget(id);
    if (!id || !YObjectIsLive(id)) return 0;
    return YClassDerives(YObjectClassRaw(id), &YRecordClassRec) ? id : 0;
}

const char* labelOf(PK_ID record) {
    YObjectLockGuard lock = YObjectLockGuard::ifLive(record);
    const char* name = lock ? YLabelName(recordAt(lock)->inherit.label) : nullptr;
    // Returns "" when the record is not live or has no label.
    return name ? name : "";
}

std::vector<PK_ID> childrenOf(PK_ID record) {
    YObjectLockGuard lock = YObjectLockGuard::ifLive(record);
    if (!lock) return {};
    const YIdVector& v = recordAt(lock)->userdata.records;
    // The ids are copied while the lock is held, so the caller gets a vector it can use after the
    // lock is released.
    return std::vector<PK_ID>(v.data, v.data + v.count);
}

PK_ID structOf(PK_ID child, bool* model) {
    *model = byModel(child);
    PK_ID m = *model ? modelOfRecord(child) : 0;
    // Falls back to the child itself when it is named by a model but has no model record.
    return m ? m : child;
}

std::vector<Item> itemsOf(PK_ID record, bool warn) {
    std::vector<Item> items;
    YObjectLockGuard lock = YObjectLockGuard::ifLive(record);
    if (!lock) return items;
    YRecordObject* r = recordAt(lock);
    const int members = YUserAttrCount(r);
    // In the order string, each 'A' takes the next member and each 'R' takes the next child
    // record. Without an order string, all members come first and then all children, so 2 members
    // and 1 child give "AAR".
    std::string order = r->userdata.itemOrder ? r->userdata.itemOrder : "";
    if (order.empty())
        order = std::string(size_t(members), 'A') + std::string(r->userdata.records.count, 'R');
    int nextMember = 0;
    uint16_t nextRecord = 0;
    for (char c : order) {
        Item item;
        // Letters beyond the counts and any other characters are skipped. A refused member or a
        // child that is not a record uses up its position but adds no row.
        if (c == 'A' && nextMember < members) {
            int position = nextMember++;
            const YUserAttrEntry* e = YUserAttrAt(r, &position, nullptr);
            if (e && memberItem(e, warn, &item)) items.push_back(item);
        } else if (c == 'R' && nextRecord < r->userdata.records.count) {
            item.child = r->userdata.records.data[nextRecord++];
            if (recordOf(item.child)) items.push_back(item);
        }
    }
    return items;
}

} // namespace yrecgen

const char* YRecordCobolName(const char* label) {
    // Uses a single static buffer, so each call overwrites the result of the previous one.
    static char buffer[kNameRoom];
    std::snprintf(buffer, sizeof buffer, "%s", label ? label : "");
    // Labels of 32 characters or more are returned unchanged. Shorter ones turn underscores into
    // hyphens, so "cust_name" becomes "cust-name".
    if (std::strlen(buffer) >= 32) return buffer; // kept as the script wrote it
    for (char* p = buffer; *p; ++p)
        if (*p == '_') *p = '-';
    return buffer;
}

const char* YRecordTypeName(PK_ID record, int cobol, const char* word) {
    // Four buffers are used in turn, so up to four results can appear in one format call; a fifth
    // call overwrites the first. Callers that keep a name copy it into a std::string.
    static char buffers[kNameBuffers][kNameRoom];
    static int next = 0;
    char* buffer = buffers[next];
    next = (next + 1) % kNameBuffers;
    record = recordOf(record);
    const char* w = word ? word : "";
    if (!cobol) {
        // The word goes between the prefix and the label: the word "Info" with the label "Order"
        // gives "RecInfoOrder".
        std::snprintf(buffer, kNameRoom, "Rec%s%s", w, labelOf(record));
        return buffer;
    }
    // A record below a parameter record is named after that parameter record, with the record's
    // own id appended to tell nested records apart.
    if (PK_ID top = parameterAbove(record)) {
        std::snprintf(buffer, kNameRoom, "RecCob%s%s_%lu", w, labelOf(top),
                      static_cast<unsigned long>(record));
    } else {
        std::snprintf(buffer, kNameRoom, "RecCob%s%s", w, labelOf(record));
    }
    return buffer;
}

void YRecordResetGen(PK_ID record) {
    YObjectLockGuard lock = YObjectLockGuard::ifLive(recordOf(record));
    if (!lock) return;
    YRecordPart& part = recordAt(lock)->record;
    part.flags &= ~uint32_t{YRF_GENERATED};
    part.structCount = part.occurrence = part.genPass = 0;
}

int YRecordGenStructBody(PK_ID record, YStream* out, int compact) {
    record = recordOf(record);
    int written = 0;
    YStreamPrintf(out, "typedef struct {$>\n");
    // The number of rows written here is the count that YRecordGenInfo later checks against its
    // own row list, so both must build their rows through itemsOf.
    for (const Item& item : itemsOf(record, true)) {
        ++written;
        if (item.child) {
            ChildName c = childName(item.child);
            // A child field takes its structure's type name; its field name is formed from the
            // prefix and the structure.
            YStreamPrintf(out, "%s %s$#0I;\n", YRecordTypeName(c.structure, 0, ""), c.prefix,
                          c.structure);
            continue;
        }
        const char* name = YLabelName(item.attr);
        if (item.elements)
            YStreamPrintf(out, "%s %s[%d];\n", item.type->cType, name, int(item.elements));
        else if (compact && item.type->compact)
            YStreamPrintf(out, item.type->compact, name, int(item.length) + 1);
        else
            YStreamPrintf(out, "%s %s;\n", item.type->cType, name);
    }
    YStreamPrintf(out, "$<} %s;\n\n", YRecordTypeName(record, 0, ""));
    return written;
}

namespace {
void infoRows(PK_ID record, YStream* out, int compact, const std::vector<Item>& items) {
    const std::string structure = YRecordTypeName(record, 0, "");
    for (const Item& item : items) {
        if (item.child) {
            ChildName c = childName(item.child);
            // A child row points at the child structure's own Info table and Count macro, so the
            // child's table must be written before this one.
            YStreamPrintf(out, "    { \"$#0I\", DT_record, offsetof(%s,%s$#0I),", c.structure,
                          structure.c_str(), c.prefix, c.structure);
            const std::string info = YRecordTypeName(c.structure, 0, "Info");
            YStreamPrintf(out, " %sCount, 0, 0,", info.c_str());
            YStreamPrintf(out, " %s },\n", info.c_str());
            continue;
        }
        // In the compact layout, string lengths count one extra byte, matching the length plus 1
        // used in the structure.
        const int length = compact && item.type->type == DT_string ? item.length + 1 : item.length;
        const char* name = YLabelName(item.attr);
        if (item.elements)
            YStreamPrintf(out, "    { \"$lA\", %s, offsetof(%s,%s), %d, %d, 0, 0 },\n", item.attr,
                          item.type->dtConst, structure.c_str(), name, length, int(item.elements));
        else
            YStreamPrintf(out, "    { \"$lA\", %s, offsetof(%s,%s), %d, 0, 0, 0 },\n", item.attr,
                          item.type->dtConst, structure.c_str(), name, length);
    }
}

void emptyArray(YStream* out, const Item& item) {
    const char* name = YLabelName(item.attr);
    YStreamPrintf(out, "\\\n { /* initialize array of .%s */$2>\\\n", name);
    // The continuation goes after every perLine values except the last. With 10 elements and 4 per
    // line, lines break after values 4 and 8.
    for (int k = 1; k <= item.elements; ++k) {
        YStreamPrintf(out, " %s,", item.type->empty);
        if (k % item.type->perLine == 0 && k < item.elements) YStreamPrintf(out, "\\\n");
    }
    YStreamPrintf(out, "\\\n$2< }, /* array of .%s */\\\n", name);
}

void emptyMacro(PK_ID record, YStream* out, const std::vector<Item>& items) {
    YStreamPrintf(out, "#define EMPTY_%s {", YRecordTypeName(record, 0, ""));
    for (const Item& item : items) {
        if (item.child) {
            ChildName c = childName(item.child);
            // A child's initialiser is its structure's own EMPTY_ macro, nested inside this one.
            YStreamPrintf(out, " EMPTY_%s,", YRecordTypeName(c.structure, 0, ""));
        } else if (item.elements) {
            emptyArray(out, item);
        } else {
            YStreamPrintf(out, " %s,", item.type->empty);
        }
    }
    YStreamPrintf(out, " }\n\n");
}
} // namespace

void YRecordGenInfo(PK_ID record, YStream* out, int compact, int count) {
    record = recordOf(record);
    const std::vector<Item> items = itemsOf(record, false);
    // `count` comes from YRecordGenStructBody, so the table must have exactly one row for each
    // field of the structure.
    Y_ASSERT(int(items.size()) == count, kModule);
    const std::string info = YRecordTypeName(record, 0, "Info");
    YStreamPrintf(out, "static PK_RecordInfo %s[%d] =\n{\n", info.c_str(), count);
    infoRows(record, out, compact, items);
    YStreamPrintf(out, "};\n\n");
    YStreamPrintf(out, "#define %sCount (sizeof(%s)/sizeof(PK_RecordInfo))\n\n", info.c_str(),
                  info.c_str());
    emptyMacro(record, out, items);
}

void YRecordGenInitLoop(PK_ID record, YStream* out) {
    record = recordOf(record);
    YObjectLockGuard lock = YObjectLockGuard::ifLive(record);
    if (!lock) return;
    const YRecordPart& part = recordAt(lock)->record;
    // Writes nothing for a record that was neither generated nor counted as a structure. The loop
    // it writes uses a variable i that the surrounding generated code must declare.
    if (!(part.flags & YRF_GENERATED) && !part.structCount) return;
    const std::string info = YRecordTypeName(record, 0, "Info");
    YStreamPrintf(out, "    for(i=0;i<%sCount;i++)\n", info.c_str());
    YStreamPrintf(out, "        %s[i].memberAttr = 0;\n\n", info.c_str());
}
