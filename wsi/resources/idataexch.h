// Data exchange between objects and with other programs, the part both sides share: which
// clipboard format carries which value type, which drop effect each action allows, the
// choice of an effect from the keys, file lists in the window system's dropped-files block,
// values read from a block another program filled, and the exchange steps of clipboard cut,
// copy and paste and of a drop. The OLE objects are the Win32 side's (wsimsw/resources/).
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/core/clipboard.h"
#include "pk.h"
#include "wsi/itask.h"

struct YDataexchEntry;

// Clipboard formats of the window system.
enum : uint32_t { YI_CF_TEXT = 1, YI_CF_HDROP = 15 };
// The two formats registered at start: the object format and the user format (0 while
// not registered).
struct YiExchFormats {
    uint32_t object = 0, user = 0;
};
// Drop effects, and the key-state bits that choose among them.
enum : uint32_t { YI_DROP_COPY = 1, YI_DROP_MOVE = 2, YI_DROP_LINK = 4 };
enum : uint32_t { YI_MK_SHIFT = 0x4, YI_MK_CONTROL = 0x8 };
// The size of the dropped-files header: list offset, point, non-client flag, wide flag.
constexpr size_t YI_HDROP_HEADER = 20;

// The format of a value type (0: the type is not exchanged), and the value type of a format
// (0: none).
uint32_t YiFormatOfType(int32_t type, const YiExchFormats& formats);
int32_t YiTypeOfFormat(uint32_t format, const YiExchFormats& formats);
// The drop effects an action allows (0 for anything but an action).
uint32_t YiEffectOfAction(uint32_t action);
// The effect of a drop: the effects the source allows, the key state, the target's effects
// (0-terminated, in its order). 0 when none fits.
uint32_t YiChooseEffect(uint32_t allowed, uint32_t keyState, const uint32_t* targetEffects);

// The bytes a value takes in a block (a file list: header, names, final zero).
size_t YiValueBlockSize(const YValueList& value);
// Writes a value into a block of `capacity` bytes; false when it does not fit.
bool YiValueToBlock(const YValueList& value, uint8_t* block, size_t capacity);
// Converts `count` wide characters (zeros among them) to a new text in the ANSI code page
// (engine memory, zero-terminated; its length in `*length`); null when it does not convert.
using YiWideToAnsi = char* (*)(const uint16_t* wide, size_t count, size_t* length);
// The headless converter: characters outside 7-bit ASCII become '?'.
char* YiWideToAnsiAscii(const uint16_t* wide, size_t count, size_t* length);
// The file names of a dropped-files block as one text separated by ';' (engine memory); its
// size (length + 1) in `*size`. Null when the block is no sound list or memory runs out.
char* YiHdropParse(const uint8_t* block, size_t size, YiWideToAnsi convert, int32_t* outSize);

// What reading a value from a block gave.
enum class YiMedium { Converted, Refused, NoMemory };
// The value a block of a format holds, read within its `size` bytes. An object must be a
// live one. On anything but Converted the value is empty.
YiMedium YiValueFromBlock(uint32_t format, const YiExchFormats& formats, const uint8_t* block,
                          size_t size, YiWideToAnsi convert, YValueList* value);
// Frees what one value owns and empties it.
void YiValueFree(YValueList* value);
// Removes (and frees) the values whose type no format carries; the count left.
int YiValueListKeepExchanged(YValueList* list, const YiExchFormats& formats);

// A drop target's lists from its target's entry, each ended by 0: the effects of its actions
// (nonzero ones, last action first) and the formats of its value types (those that have
// one). `out` null counts; the count excludes the 0.
size_t YiTargetEffects(const YDataexchEntry* entry, uint32_t* out);
size_t YiTargetFormats(const YDataexchEntry* entry, const YiExchFormats& formats, uint32_t* out);

// --- the exchange steps ----------------------------------------------------------------------

// The values a visible object's source gives for its drag start point (-1, -1: from the
// keyboard), those without a format removed; null when there are none (an empty offer is
// cancelled).
YValueList* YiSourceValues(void* object, const YiExchFormats& formats);
// A screen point (-1, -1: from the keyboard) as the object's position for the exchange (its
// `.index` inquiry), and whether it came from the keyboard; false when the object refuses.
bool YiExchangePoint(void* object, int32_t point[2], bool* keyboard);
// Asks a target object whether it takes the values at a position.
bool YiExchangeAccepts(void* object, YValueList** list, const int32_t point[2], bool keyboard);
// Hands values to a target object: it checks them, then receives them (its `paste` event
// owns them from there); the dialog's idle timer stops. False when refused (the list is
// still the caller's).
bool YiExchangeReceive(void* object, YValueList** list, const int32_t point[2], bool keyboard);
// Tells an object how the exchange it gave values for ended: 3 copied, 4 moved, 6 cancelled
// (at its drag start point).
void YiExchangeEnded(void* object, int action, int32_t x, int32_t y);
// A drop into a target object: for each format the target accepts, in its order, `fetch`
// reads the value the data source holds in that format; the first value that converts is
// handed over (YiExchangeReceive). Converted when it was taken; Refused when no value
// converted or the target refused the first; NoMemory when memory ran out.
using YiFetchValue = YiMedium (*)(void* context, uint32_t format, YValueList* value);
YiMedium YiDropValues(void* object, const uint32_t* formats, YiFetchValue fetch, void* context,
                      const int32_t point[2], bool keyboard);
// Cut (mask 2) or copy (mask 1) of a visible object with a source to the clipboard.
bool YiClipboardPut(void* object, unsigned mask);

// Class slots of `dataexch`, `source` and `target`.
int YiDataexchHandler(YiTask* task);
intptr_t YiDataexchInqval(void* object, uint32_t attribute, intptr_t arg);
intptr_t YiSourceInqval(void* object, uint32_t attribute, intptr_t arg);
int YiTargetHandler(YiTask* task);
intptr_t YiTargetInqval(void* object, uint32_t attribute, intptr_t arg);

// --- each side's --------------------------------------------------------------------------

// `.wsidata` of a dataexch object asked for a visible object: a new data object over its
// values; of a source: the same with a drop source; of a target: a new drop target for the
// object. 0 when none was made.
uintptr_t YiDataObjectOf(void* object);
uintptr_t YiDropSourceOf(void* object);
uintptr_t YiDropTargetOf(void* object);
// Puts the values of a visible object's source on the clipboard; false when it failed.
bool YiClipboardOffer(void* object);
// Pastes the clipboard into a visible object through its drop target; false when refused.
bool YiClipboardPaste(void* object);
// Registers (on) or revokes the drop target of a visible object's `.target`.
void YiDropTargetAttach(void* object, bool on);
// The registered formats.
const YiExchFormats& YiExchangeFormats();
