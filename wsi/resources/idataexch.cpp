// Data exchange, the part both sides share: the format, type and effect tables, file lists
// in dropped-files blocks both ways, values read from blocks other programs filled (every
// read bounded by the block), and the exchange steps a visible object goes through when it
// gives values to the clipboard or a drag and when it receives them.
#include "wsi/resources/idataexch.h"

#include <algorithm>
#include <cstring>

#include "file/alloc.h"
#include "object/core/class.h"
#include "object/core/codepage.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/resources/dataexch.h"
#include "object/visual/plain.h"
#include "wsi/core/ientries.h"
#include "wsi/core/iqueue.h"
#include "wsi/iwindata.h"
#include "wsi/resources/iresource.h"
#include "wsi/visual/iobject.h"

namespace {
// Unaligned reads and writes go through memcpy, because offsets inside a block another program
// filled need not be aligned.
uint32_t idataexchLoad32(const uint8_t* at) {
    uint32_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

void idataexchStore32(uint8_t* at, uint32_t v) {
    std::memcpy(at, &v, sizeof v);
}

// A null list counts as empty, as does a list whose first element is the end mark.
bool idataexchEmpty(const YValueList* list) {
    return !list || list->type == YVL_END;
}

// The engine's character set, as the exchange functions take it.
int idataexchCharset() {
    // When no code page is active, 2 is passed instead.
    return YCodePageActive() ? YCodePageActive() : 2;
}

// Each exchanged event restarts the idle time of the object's dialog.
void idataexchStopTimer(void* object) {
    // Asks the object's class for its dialog. An object that answers 0 leaves every timer alone.
    if (auto dialog = static_cast<PK_ID>(YHeader(object)->cls->queryfunc(object, YA_dialog, 0)))
        YiStopDialogIdleTimer(dialog);
}

// Every exchange call passes the position and whether the exchange came from the keyboard.
int idataexchCall(void* object, int action, YValueList** list, int32_t x, int32_t y,
                  bool keyboard) {
    return YObjectExchange(object, action, list, x, y, idataexchCharset(), 0, keyboard ? 1 : 0);
}

// A text of `length` bytes without a zero, copied and terminated.
char* idataexchTerminated(const uint8_t* bytes, size_t length) {
    // Allocates one byte more than the text so the copy can be terminated; an allocation failure
    // gives null.
    auto* text = static_cast<char*>(YMemAlloc(length + 1));
    if (!text) return nullptr;
    std::memcpy(text, bytes, length);
    text[length] = '\0';
    return text;
}

// The names of an ANSI list: up to the double zero or the end of the block.
char* idataexchAnsiNames(const uint8_t* names, size_t room, size_t* length) {
    // Stops at a zero followed by another zero or by the block's end, so the single zeros between
    // names stay in the text; e.g. a, zero, b, zero, zero gives length 3.
    size_t n = 0;
    while (n < room && !(names[n] == 0 && (n + 1 >= room || names[n + 1] == 0))) ++n;
    *length = n;
    return idataexchTerminated(names, n);
}

// The names of a wide list, converted by the side's converter.
char* idataexchWideNames(const uint8_t* names, size_t room, YiWideToAnsi convert, size_t* length) {
    // An odd trailing byte is dropped, and one spare unit is allocated beyond the block's units.
    const size_t units = room / 2;
    auto* wide = static_cast<uint16_t*>(YMemAlloc((units + 1) * sizeof(uint16_t)));
    if (!wide) return nullptr;
    size_t n = 0;
    for (; n < units; ++n) {
        std::memcpy(&wide[n], names + 2 * n, sizeof(uint16_t));
        if (wide[n] == 0 && n > 0 && wide[n - 1] == 0) break;
    }
    // Steps back from the second zero to the first, so both readers agree: a, zero, zero gives 1.
    // When the block ends without a double zero, n stays at the unit count.
    if (n > 0 && n < units && wide[n - 1] == 0) --n; // the first of the two zeros
    // An empty list becomes an empty terminated text without calling the converter. Otherwise the
    // converter sets the length.
    char* text = n ? convert(wide, n, length) : idataexchTerminated(names, 0);
    if (!n) *length = 0;
    YMemFree(wide);
    return text;
}
} // namespace

// A type without a format gives 0, which callers treat as a type that is not exchanged.
uint32_t YiFormatOfType(int32_t type, const YiExchFormats& formats) {
    switch (type) {
    case YEN_type_text: return YI_CF_TEXT;
    case YEN_type_object: return formats.object;
    case YEN_type_user: return formats.user;
    case YEN_type_file: return YI_CF_HDROP;
    default: return 0;
    }
}

// Format 0 is answered first, so a registered format left at 0 in formats never matches it.
int32_t YiTypeOfFormat(uint32_t format, const YiExchFormats& formats) {
    if (!format) return 0;
    if (format == YI_CF_TEXT) return YEN_type_text;
    if (format == YI_CF_HDROP) return YEN_type_file;
    if (format == formats.object) return YEN_type_object;
    if (format == formats.user) return YEN_type_user;
    return 0;
}

// Paste allows either copy or move. Every other action gives no effect.
uint32_t YiEffectOfAction(uint32_t action) {
    switch (action) {
    case YEN_action_paste: return YI_DROP_COPY | YI_DROP_MOVE;
    case YEN_action_cut: return YI_DROP_MOVE;
    case YEN_action_copy: return YI_DROP_COPY;
    default: return 0;
    }
}

// The target's effects in its order: a key may decide at once; otherwise the last effect
// that matched is taken.
uint32_t YiChooseEffect(uint32_t allowed, uint32_t keyState, const uint32_t* targetEffects) {
    // Only Shift and Control count; every other key bit is masked off.
    const uint32_t keys = keyState & (YI_MK_SHIFT | YI_MK_CONTROL);
    uint32_t chosen = 0;
    // The list ends at a zero effect, and a null list gives 0.
    for (const uint32_t* e = targetEffects; e && *e; ++e) {
        switch (*e & allowed) {
        // An effect allowing both copy and move answers copy at once under Control alone.
        // Otherwise it falls through and behaves like a move-only effect. Without a deciding key,
        // each later match overrides the choice of an earlier one.
        case YI_DROP_COPY | YI_DROP_MOVE:
            if (keys == YI_MK_CONTROL) return YI_DROP_COPY;
            [[fallthrough]];
        case YI_DROP_MOVE:
            if (keys == YI_MK_SHIFT) return YI_DROP_MOVE;
            chosen = YI_DROP_MOVE;
            break;
        case YI_DROP_COPY:
            if (keys == YI_MK_CONTROL) return YI_DROP_COPY;
            chosen = YI_DROP_COPY;
            break;
        // Link is taken at once only when both Shift and Control are held.
        case YI_DROP_LINK:
            if (keys == (YI_MK_CONTROL | YI_MK_SHIFT)) return YI_DROP_LINK;
            chosen = YI_DROP_LINK;
            break;
        default: break;
        }
    }
    return chosen;
}

size_t YiValueBlockSize(const YValueList& value) {
    // An object travels as its 32-bit id.
    if (value.type == YVL_ID) return 4;
    const size_t size = value.size > 0 ? static_cast<size_t>(value.size) : 0;
    // A negative size counts as 0. A file list needs the header, its names and a final zero; e.g.
    // 9 bytes of names give YI_HDROP_HEADER + 10.
    return value.type == YVL_FILES ? YI_HDROP_HEADER + size + 1 : size;
}

// A file list: the header (list at offset 20, point 0,0, client area, ANSI), each name ended
// by a zero with '/' turned into '\', then the final zero.
bool YiValueToBlock(const YValueList& value, uint8_t* block, size_t capacity) {
    const size_t need = YiValueBlockSize(value);
    // A null block, or one smaller than YiValueBlockSize, is refused before anything is written.
    if (!block || capacity < need) return false;
    if (value.type == YVL_ID) {
        // The id is held in the data pointer itself, not behind it.
        idataexchStore32(block, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value.data)));
        return true;
    }
    const auto* from = static_cast<const uint8_t*>(value.data);
    if (value.type != YVL_FILES) {
        if (need) std::memcpy(block, from, need);
        return true;
    }
    // Zero-filling the whole block leaves the header's other fields 0. It also ends the last name
    // and the list without explicit writes.
    std::memset(block, 0, need);
    // The first word is the offset of the names, which start right after the header.
    idataexchStore32(block, YI_HDROP_HEADER);
    uint8_t* names = block + YI_HDROP_HEADER;
    // Copies at most the value's size of bytes and stops early at a zero. ';' separators become
    // the zeros between names, so 'a;b' gives a, zero, b, followed by the filled zeros.
    for (size_t k = 0; from && k < need - YI_HDROP_HEADER - 1 && from[k]; ++k)
        names[k] = from[k] == ';' ? 0 : from[k] == '/' ? '\\' : from[k];
    return true;
}

// Converter for wide names: units below 0x80 are kept, and every other unit becomes '?', one byte
// each.
char* YiWideToAnsiAscii(const uint16_t* wide, size_t count, size_t* length) {
    auto* text = static_cast<char*>(YMemAlloc(count + 1));
    if (!text) return nullptr;
    for (size_t k = 0; k < count; ++k) text[k] = wide[k] < 0x80 ? static_cast<char>(wide[k]) : '?';
    text[count] = '\0';
    *length = count;
    return text;
}

char* YiHdropParse(const uint8_t* block, size_t size, YiWideToAnsi convert, int32_t* outSize) {
    if (!block || size < YI_HDROP_HEADER) return nullptr;
    // The first word is the offset of the names and the word at 16 is the wide flag. Both come
    // from another program, so the offset is checked against the size.
    const uint32_t offset = idataexchLoad32(block);
    const bool wide = idataexchLoad32(block + 16) != 0;
    // Wide names with no converter are refused.
    if (offset >= size || (wide && !convert)) return nullptr;
    size_t length = 0;
    char* text = wide ? idataexchWideNames(block + offset, size - offset, convert, &length)
                      : idataexchAnsiNames(block + offset, size - offset, &length);
    if (!text) return nullptr;
    // An empty list, or one too long for an int32_t size, frees the text and gives null.
    if (length == 0 || length >= INT32_MAX) { // no name at all
        YMemFree(text);
        return nullptr;
    }
    // The zeros between names become ';', the form YiValueToBlock reads back.
    for (size_t k = 0; k < length; ++k)
        if (text[k] == '\0') text[k] = ';';
    *outSize = static_cast<int32_t>(length + 1);
    return text;
}

YiMedium YiValueFromBlock(uint32_t format, const YiExchFormats& formats, const uint8_t* block,
                          size_t size, YiWideToAnsi convert, YValueList* value) {
    *value = YValueList{0, 0, nullptr};
    const int32_t type = YiTypeOfFormat(format, formats);
    // A format of no exchange type is refused, as is a null block or one too large for the int32_t
    // size.
    if (!type || !block || size >= INT32_MAX) return YiMedium::Refused;
    switch (type) {
    case YEN_type_object: {
        if (size < 4) return YiMedium::Refused;
        const PK_ID id = idataexchLoad32(block);
        // The id came from the clipboard, so an id of 0, or of an object no longer live, is
        // refused.
        if (!id || !YObjectIsLive(id)) return YiMedium::Refused;
        *value = YValueList{4, YVL_ID, reinterpret_cast<void*>(static_cast<uintptr_t>(id))};
        return YiMedium::Converted;
    }
    case YEN_type_text: {
        // Text ends at the first zero or, without one, at the block's end; either way it is copied
        // terminated.
        const auto* end = static_cast<const uint8_t*>(std::memchr(block, 0, size));
        const size_t length = end ? static_cast<size_t>(end - block) : size;
        char* text = idataexchTerminated(block, length);
        if (!text) return YiMedium::NoMemory;
        *value = YValueList{static_cast<int32_t>(length + 1), YVL_TEXT, text};
        return YiMedium::Converted;
    }
    case YEN_type_user: {
        if (!size) return YiMedium::Refused;
        void* bytes = YMemAlloc(size);
        if (!bytes) return YiMedium::NoMemory;
        std::memcpy(bytes, block, size);
        *value = YValueList{static_cast<int32_t>(size), YVL_USERDATA, bytes};
        return YiMedium::Converted;
    }
    // Only the file type reaches this case.
    default: {
        int32_t textSize = 0;
        char* names = YiHdropParse(block, size, convert, &textSize);
        if (!names) return YiMedium::Refused;
        *value = YValueList{textSize, YVL_FILES, names};
        return YiMedium::Converted;
    }
    }
}

void YiValueFree(YValueList* value) {
    // An id lives in the pointer itself; only the other value types own memory to free.
    if (value->type != YVL_ID) YMemFree(value->data);
    *value = YValueList{0, 0, nullptr};
}

// Compacts in place: values that have a format move forward, the others are freed, and the end
// mark is written after the last kept value. Returns how many stay.
int YiValueListKeepExchanged(YValueList* list, const YiExchFormats& formats) {
    if (!list) return 0;
    int kept = 0;
    YValueList* e = list;
    for (; e->type != YVL_END; ++e) {
        if (YiFormatOfType(e->type, formats))
            list[kept++] = *e;
        else
            YiValueFree(e);
    }
    list[kept] = YValueList{0, YVL_END, nullptr};
    return kept;
}

size_t YiTargetEffects(const YDataexchEntry* entry, uint32_t* out) {
    size_t n = 0;
    // Walks the actions from last to first. With a null out it only counts, so a caller can first
    // size an array of count + 1 including the ending zero.
    for (unsigned k = entry ? entry->actionCount : 0; k-- > 0;)
        if (const uint32_t effect = YiEffectOfAction(entry->actions[k])) {
            if (out) out[n] = effect;
            ++n;
        }
    if (out) out[n] = 0;
    return n;
}

size_t YiTargetFormats(const YDataexchEntry* entry, const YiExchFormats& formats, uint32_t* out) {
    size_t n = 0;
    // Only enum-typed slots are read as types; other slots, and types without a format, are
    // skipped. Counting works as in YiTargetEffects.
    for (unsigned k = 0; entry && k < entry->typeCount; ++k) {
        const YTypedSlot& t = entry->types[k];
        const uint32_t format =
            t.type == DT_enum ? YiFormatOfType(static_cast<int32_t>(t.v.u), formats) : 0;
        if (!format) continue;
        if (out) out[n] = format;
        ++n;
    }
    if (out) out[n] = 0;
    return n;
}

// --- the exchange steps ----------------------------------------------------------------------

YValueList* YiSourceValues(void* object, const YiExchFormats& formats) {
    // Only visible objects carry the drag start point used below.
    const YiPlainData* data = YiPlainDataOf(object);
    if (!data) return nullptr;
    int32_t point[2] = {data->dragX, data->dragY};
    bool keyboard = false;
    if (!YiExchangePoint(object, point, &keyboard)) return nullptr;
    YValueList* list = nullptr;
    // Step 1 fills the list. A failed call or an empty list ends with nothing offered.
    if (!idataexchCall(object, 1, &list, point[0], point[1], keyboard) || idataexchEmpty(list)) {
        YValueListFree(list);
        return nullptr;
    }
    // When no value has a clipboard format, the list is freed and the object gets step 6, the same
    // step YiClipboardPut sends after a failed offer.
    if (YiValueListKeepExchanged(list, formats) == 0) {
        YValueListFree(list);
        idataexchCall(object, 6, nullptr, point[0], point[1], keyboard);
        return nullptr;
    }
    return list;
}

// A point of -1, -1 marks an exchange from the keyboard, as YiClipboardPut sets it.
bool YiExchangePoint(void* object, int32_t point[2], bool* keyboard) {
    *keyboard = point[0] == -1 && point[1] == -1;
    // The point is passed by address to the object's index query. A zero answer ends the exchange.
    return YiInqvalOf(object, YA_index, reinterpret_cast<intptr_t>(point)) != 0;
}

bool YiExchangeAccepts(void* object, YValueList** list, const int32_t point[2], bool keyboard) {
    return idataexchCall(object, 2, list, point[0], point[1], keyboard) != 0;
}

bool YiExchangeReceive(void* object, YValueList** list, const int32_t point[2], bool keyboard) {
    // Step 2 must accept the values before step 5 delivers them. Only a completed delivery
    // restarts the dialog's idle time.
    if (!YiExchangeAccepts(object, list, point, keyboard) ||
        !idataexchCall(object, 5, list, point[0], point[1], keyboard))
        return false;
    idataexchStopTimer(object);
    return true;
}

YiMedium YiDropValues(void* object, const uint32_t* formats, YiFetchValue fetch, void* context,
                      const int32_t point[2], bool keyboard) {
    // Formats are tried in the target's order up to the zero. The first one the fetch converts
    // decides the outcome, even when the object then declines it.
    for (const uint32_t* f = formats; f && *f; ++f) {
        YValueList value{};
        const YiMedium got = fetch(context, *f, &value);
        if (got == YiMedium::Refused) continue;
        if (got == YiMedium::NoMemory) return got;
        // A one-value list with its end mark.
        auto* list = static_cast<YValueList*>(YMemAlloc(2 * sizeof(YValueList)));
        if (!list) {
            YiValueFree(&value);
            return YiMedium::NoMemory;
        }
        list[0] = value;
        list[1] = YValueList{0, YVL_END, nullptr};
        if (YiExchangeReceive(object, &list, point, keyboard)) return YiMedium::Converted;
        YValueListFree(list);
        return YiMedium::Refused;
    }
    return YiMedium::Refused;
}

void YiExchangeEnded(void* object, int action, int32_t x, int32_t y) {
    // -1, -1 is reported as from the keyboard. Every step except 6 restarts the dialog's idle
    // time.
    idataexchCall(object, action, nullptr, x, y, x == -1 && y == -1);
    if (action != 6) idataexchStopTimer(object);
}

// The start point is -1, -1 (from the keyboard) while the values are taken.
bool YiClipboardPut(void* object, unsigned mask) {
    YiPlainData* data = YiPlainDataOf(object);
    const PK_ID source = static_cast<YPlainRecord*>(object)->plain.source;
    if (!data || !source) return false;
    data->dragX = data->dragY = -1;
    // Keeps only the effects the source's actions allow; e.g. a copy-and-move mask against a
    // source with only copy leaves copy.
    mask &= static_cast<unsigned>(YiInqval(source, YA_action, 0));
    bool done = false;
    if (mask) {
        done = YiClipboardOffer(object);
        // A failed offer ends with step 6. A success ends with step 4 when the mask holds move,
        // else with step 3.
        YiExchangeEnded(object, !done ? 6 : (mask & YI_DROP_MOVE) ? 4 : 3, -1, -1);
    }
    // The start point goes back to 0, 0 whether or not the offer succeeded.
    data->dragX = data->dragY = 0;
    return done;
}

// --- class slots -----------------------------------------------------------------------------

int YiDataexchHandler(YiTask* task) {
    switch (task->code) {
    case YIT_CREATE:
    case YIT_DESTROY:
        // With flags 1, create and destroy are answered here without reaching the resource
        // handler; attach is always answered here.
        if (task->flags == 1) return 1;
        break;
    case YIT_ATTACH: return 1;
    default: break;
    }
    return YiResrcHandler(task);
}

// `.wsidata` is asked with the visible object whose values travel.
intptr_t YiDataexchInqval(void* object, uint32_t attribute, intptr_t arg) {
    if (attribute == YA_wsidata)
        return arg ? static_cast<intptr_t>(YiDataObjectOf(reinterpret_cast<void*>(arg))) : 0;
    return YiObjectInqval(object, attribute, arg);
}

// `.action`: the drop effects of the source's actions together.
intptr_t YiSourceInqval(void* object, uint32_t attribute, intptr_t arg) {
    if (attribute == YA_action) {
        // The effects of all of the current entry's actions are ORed together; e.g. cut plus copy
        // gives move and copy.
        const YDataexchEntry* e = YDataexchCurrentEntry(YHeader(object)->id);
        uint32_t effects = 0;
        for (unsigned k = 0; e && k < e->actionCount; ++k)
            effects |= YiEffectOfAction(e->actions[k]);
        return effects;
    }
    if (attribute == YA_wsidata) // the caller cancels the exchange when none is made
        return arg ? static_cast<intptr_t>(YiDropSourceOf(reinterpret_cast<void*>(arg))) : 0;
    return YiDataexchInqval(object, attribute, arg);
}

int YiTargetHandler(YiTask* task) {
    switch (task->code) {
    // A change of the target's resource goes to its dialog instead of the general handler.
    case YIT_RESCHANGED: YiResourceTellDialog(task->object); return 1;
    default: return YiDataexchHandler(task);
    }
}

intptr_t YiTargetInqval(void* object, uint32_t attribute, intptr_t arg) {
    if (attribute == YA_wsidata)
        return arg ? static_cast<intptr_t>(YiDropTargetOf(reinterpret_cast<void*>(arg))) : 0;
    return YiDataexchInqval(object, attribute, arg);
}
