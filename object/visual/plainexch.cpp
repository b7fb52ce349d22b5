// Clipboard and drag-and-drop for every visible object: the exchange requests that collect
// data from the object's `.source` and test and pick data for its `.target`, and the methods
// `:cut`, `:copy` and `:paste` built on them and on the engine's clipboard.
#include "object/core/clipboard.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/names.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/resources/dataexch.h"
#include "object/visual/plain.h"

namespace {
YPlainPart* plainexchPart(void* object) {
    return &static_cast<YPlainRecord*>(object)->plain;
}

bool empty(const YValueList* list) {
    return !list || list->type == YVL_END;
}

// The exchange flags of a source or target: bit (t - 300) for each data type t it lists.
uint32_t exchangeFlags(PK_ID resource) {
    return static_cast<uint32_t>(YObjectQuery(resource, YA_DataExchange, 0));
}

// Request 1: the source's flags; a source that offers objects gets this object's ID.
int plainexchCollect(YExchange* ex) {
    PK_ID source = plainexchPart(ex->object)->source;
    if (!source) return 0;
    ex->flags = exchangeFlags(source);
    if (!(ex->flags & (1u << (YVL_ID - YVL_TEXT)))) return 1;
    int16_t count = 0;
    for (const YValueList* e = ex->list; e; ++e) {
        ++count;
        if (e->type == YVL_END) break;
    }
    YValueList* added = YValueListGrow(&ex->list, &count);
    if (!added) return 0;
    *added = YValueList{4, YVL_ID, reinterpret_cast<void*>(static_cast<uintptr_t>(ex->id))};
    return 1;
}

// Request 2: some record of the list has a type the target takes. Only the five data types
// have a flag bit; records of other types (clipboard formats) are not taken.
int plainexchAccepts(YExchange* ex) {
    PK_ID target = plainexchPart(ex->object)->target;
    ex->flags = target ? exchangeFlags(target) : 0;
    constexpr int32_t first = YEN_type_text, last = YEN_type_tile;
    for (const YValueList* e = ex->list; e && e->type != YVL_END; ++e)
        if (e->type >= first && e->type <= last && (ex->flags & (1u << (e->type - first))))
            return 1;
    return 0;
}

int sourceStep(YExchange* ex) {
    PK_ID source = plainexchPart(ex->object)->source;
    if (!source) return 0;
    ex->flags = exchangeFlags(source);
    return 1;
}

const YValueList* firstOfType(const YValueList* list, int32_t type) {
    for (const YValueList* e = list; e->type != YVL_END; ++e)
        if (e->type == type) return e;
    return nullptr;
}

// The object's `.source` (`.target`) when its `.action` lists the action.
bool offers(PK_ID resource, uint32_t action) {
    return resource && YObjectQuery(resource, YA_action, static_cast<intptr_t>(action));
}

// `:cut` and `:copy`: the collected data goes to the clipboard; a cut then removes it.
bool cutOrCopy(void* object, bool cut) {
    if (!offers(plainexchPart(object)->source, cut ? YEN_action_cut : YEN_action_copy))
        return false;
    YValueList* list = nullptr;
    if (!YObjectExchange(object, 1, &list, 0, 0, 0, 0, 0) || empty(list)) {
        YValueListFree(list);
        return false;
    }
    YClipboardSet(list);
    return !cut || YObjectExchange(object, 4, nullptr, 0, 0, 0, 0, 0);
}

// `:paste`: the clipboard's data, when the target takes it, is picked and handed over.
// The handed-over list travels with the paste event.
bool plainexchPaste(void* object) {
    if (!offers(plainexchPart(object)->target, YEN_action_paste)) return false;
    YValueList* list = nullptr;
    YClipboardGet(&list);
    if (empty(list) || !YObjectExchange(object, 2, &list, 0, 0, 0, 0, 0) ||
        !YObjectExchange(object, 5, &list, 0, 0, 0, 0, 0)) {
        YValueListFree(list);
        return false;
    }
    return true;
}
} // namespace

int YPlainExchangePick(YExchange* ex) {
    PK_ID target = plainexchPart(ex->object)->target;
    if (!target || empty(ex->list)) return 1;
    const YDataexchEntry* entry = YDataexchCurrentEntry(target);
    if (!entry) return 1;
    const YValueList* found = nullptr;
    for (uint16_t k = 0; k < entry->typeCount && !found; ++k)
        if (entry->types[k].type == DT_enum)
            found = firstOfType(ex->list, static_cast<int32_t>(entry->types[k].v.u));
    if (!found) return 0;
    const YValueList one[2] = {*found, {0, YVL_END, nullptr}};
    YValueList* picked = YValueListCopy(one);
    if (!picked) return 0;
    YValueListFree(ex->list);
    ex->list = picked;
    return 1;
}

int YPlainExchange(YExchange* ex) {
    switch (ex->action) {
    case 1: return plainexchCollect(ex);
    case 2: return plainexchAccepts(ex);
    case 3:
    case 4: return sourceStep(ex);
    case 5: return YPlainExchangePick(ex);
    default: return YPlainClassRec.parent->exchangefunc(ex);
    }
}

// Only a realized object cuts, copies or pastes; otherwise the call fails quietly.
int YPlainCallMethod(YMessage* msg) {
    uint32_t method = msg->attribute;
    if (method != YMETH_cut && method != YMETH_copy && method != YMETH_paste) return -1;
    if (!(YWsiFlags(msg->object) & YWSI_REALIZED)) return 0;
    bool done = method == YMETH_paste ? plainexchPaste(msg->object)
                                      : cutOrCopy(msg->object, method == YMETH_cut);
    if (msg->result) *msg->result = YValueInt(done ? 1 : 0, DT_boolean);
    return 1;
}
