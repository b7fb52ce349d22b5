// The setup object's attributes: the display description, resource variant keys, the
// tracing switch and layout, the error stack's codes and the environments. Each group of
// attributes is one table; YM_GETVAL and YM_SETVAL look the attribute up there.
#include "object/core/setup.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "file/error.h"
#include "file/ffao.h"
#include "file/file.h"
#include "file/runenv.h"
#include "file/stream.h"
#include "file/trace.h"
#include "object/core/clipboard.h"
#include "object/core/modsvc.h"
#include "object/core/root.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/thisev.h"
#include "object/core/types.h"
#include "object/core/variantkey.h"
#include "object/core/wsiupd.h"

namespace {
constexpr const char* kModule = "object/setup";
// Fixed texts that displayText answers for the version, terminal and operating-system attributes,
// whatever the display description holds.
constexpr const char* kVersionText = "TPK 5.0";
constexpr const char* kTerminalText = "pc";
constexpr const char* kOpsysText = "PC X86 DOS 4.0.0";
constexpr const char* kDefaultName = "unknown";
// The two enum index values that optionBit maps to the 3D and sizing bits of `.options`; any other
// enum index selects no bit.
constexpr int kEnumOpt3d = 157;
constexpr int kEnumOptSizing = 165;
// The most error codes read from the stack at once. getErrorCode and the `.count` of `.errorcode`
// both cut a deeper stack to this many, so their ranges agree.
constexpr int kMaxErrorCodes = 32;

// Filled in by YObjectCreateStandard through its address and cleared by YSetupReset. While it is
// 0, traceIndentHook falls back to an indent of 5.
PK_ID setupStandard = 0;
// switchAll moves the stream here when tracing goes off and back when it goes on. YSetupReset also
// moves it back, so tracing left off at the end still gets its stream again.
YStream* parked = nullptr; // the trace stream while tracing is off

// The message's object is the setup record itself, with its header first.
YSetupRecord* setupPart(YMessage* msg) {
    return static_cast<YSetupRecord*>(msg->object);
}
// --- the display description (read-only) ---------------------------------------------------

struct DisplayRow {
    uint32_t attribute;
    PK_Type type;
    int YiDisplay::*field; // null: a text
};
// Integer and enum attributes read from the display description. YSetupDisplayValue reads the
// member named by a row and tags it with that row's type. Texts are answered by displayText before
// this table is searched.
constexpr DisplayRow kDisplay[] = {
    {YA_winsys, DT_enum, &YiDisplay::winsysKind},
    {YA_winsys_version, DT_integer, &YiDisplay::winsysVersion},
    {YA_toolkit, DT_enum, &YiDisplay::toolkitKind},
    {YA_toolkit_version, DT_integer, &YiDisplay::toolkitVersion},
    {YA_screen_width, DT_integer, &YiDisplay::screenWidth},
    {YA_screen_height, DT_integer, &YiDisplay::screenHeight},
    {YA_pointer_width, DT_integer, &YiDisplay::pointerWidth},
    {YA_pointer_height, DT_integer, &YiDisplay::pointerHeight},
    {YA_mouse_buttons, DT_integer, &YiDisplay::mouseButtons},
    {YA_xdpi, DT_integer, &YiDisplay::xdpi},
    {YA_ydpi, DT_integer, &YiDisplay::ydpi},
    {YA_color_type, DT_enum, &YiDisplay::colorKind},
    {YA_colorcount, DT_integer, &YiDisplay::colorCount},
    {YA_opsys_type, DT_enum, &YiDisplay::opsysKind},
};

// A null or empty name answers "unknown", so a name attribute never answers an empty string.
const char* orDefault(const char* text) {
    return text && *text ? text : kDefaultName;
}
// A fixed or described text; null when the attribute is none of them.
const char* displayText(const YSetupRecord* s, uint32_t attribute) {
    switch (attribute) {
    case YA_winsys_string: return orDefault(s->display.winsysName);
    case YA_toolkit_string: return orDefault(s->display.toolkitName);
    case YA_version_string: return kVersionText;
    // Both terminal attributes answer the same text.
    case YA_terminal:
    case YA_terminaltype: return kTerminalText;
    case YA_opsys_string: return kOpsysText;
    default: return nullptr;
    }
}

// 1 answered, 0 failed, -1 not a display attribute.
int getDisplay(YMessage* msg) {
    YValue value{};
    // -1 lets setupGetValue go on to its other tables. A display attribute asked with an index
    // raises IndexType instead.
    if (!YSetupDisplayValue(setupPart(msg), msg->attribute, &value)) return -1;
    return YNoIndex(msg) ? YAnswer(msg, value) : Y_RAISE(YE_IndexType, 0);
}

// --- resource variant keys -------------------------------------------------------------------

// Sources and targets re-apply nothing: a dialog hands a re-apply on to its children, and
// for anything but a module those two attributes are not resources that can be re-applied.
struct SetupKeyRow {
    uint32_t attribute;
    YVariantKind kind;
    uint32_t reapply; // the attribute dialogs and modules re-apply; 0 for none
};
// For example, setting `.color` stores the YVK_COLOR key and has every top-level dialog and module
// re-apply `.color`. Setting `.keyboard` stores the accelerator key and notifies nobody.
constexpr SetupKeyRow kSetupKeys[] = {
    {YA_language, YVK_TEXT, YA_text}, {YA_keyboard, YVK_ACCEL, 0},
    {YA_color, YVK_COLOR, YA_color},  {YA_cursor, YVK_CURSOR, YA_cursor},
    {YA_tile, YVK_TILE, YA_tile},     {YA_font, YVK_FONT, YA_font},
    {YA_source, YVK_SOURCE, 0},       {YA_target, YVK_TARGET, 0},
    {YA_format, YVK_FORMAT, 0},
};
// A linear search. Null means the attribute is not a variant key, and callers go on to their next
// table.
const SetupKeyRow* keyRow(uint32_t attribute) {
    for (const SetupKeyRow& row : kSetupKeys)
        if (row.attribute == attribute) return &row;
    return nullptr;
}

// Every top-level dialog and module re-applies the resource attribute.
void notifyAll(PK_Attribute attribute) {
    // Dialogs come first, then modules. A null list is skipped by the `vec &&` test.
    for (const YIdVector* vec : {YRootTopObjects(), YRootModules()})
        for (uint16_t k = 0; vec && k < vec->count; ++k)
            YObjectResourceNotify(vec->data[k], attribute);
}

int setKey(YMessage* msg, const SetupKeyRow& row) {
    // Only an unindexed integer value is accepted.
    if (!YNoIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
    // The value is cut to its low 16 bits before the compare, so 0x10005 stores key 5.
    auto key = static_cast<unsigned>(static_cast<uint16_t>(msg->value.v.i));
    // An unchanged key answers 1 without flagging the value changed and without notifying anyone.
    if (key == YVariantKey(row.kind)) return 1;
    YVariantSetKey(row.kind, key);
    msg->value.flags |= YV_CHANGED;
    if (row.reapply) notifyAll(row.reapply);
    return 1;
}

// --- tracing ---------------------------------------------------------------------------------

void switchAll(YSetupRecord* s, bool on) {
    // Returns at once when the tracing bit already matches. A repeated switch therefore writes no
    // banner and does not park the stream twice.
    if (on == ((s->options & YSETUP_TRACING) != 0)) return;
    if (on) {
        // A stream parked by an earlier switch-off becomes the trace stream again before the
        // banner is written.
        if (parked) YTraceStream = parked;
        parked = nullptr;
        if (YTraceStream) YStreamPuts(YTraceStream, "[TE] ****** TRACING ENABLED ******\n");
        s->options |= YSETUP_TRACING;
        return;
    }
    // The banner is written and flushed while the stream is still current. Once it is parked,
    // YTraceStream stays null and nothing is traced until tracing is switched back on.
    if (YTraceStream) {
        YStreamPuts(YTraceStream, "[TD] ****** TRACING DISABLED ******\n");
        YStreamFlush(YTraceStream, 0);
    }
    parked = YTraceStream;
    YTraceStream = nullptr;
    s->options &= ~YSETUP_TRACING;
}

void switchKind(unsigned kind, bool on) {
    if (YTraceEnabled(kind) == on) return;
    YTraceSetEnabled(kind, on);
    const char* tag = YTraceTag(kind);
    // The change is traced under YT_TM with the kind's tag, which must have at least two
    // characters.
    YTrace(YT_TM, "%s [%c%c]", on ? "enabled" : "disabled", tag[0], tag[1]);
}

// The text of a string or text index; null with IndexType raised for any other index.
const char* setupIndexName(const YMessage* msg) {
    // A non-null string index answers its own text. A text or instance index answers only when its
    // object is of the text class.
    if (msg->index.type == DT_string && msg->index.v.s) return msg->index.v.s;
    if ((msg->index.type == DT_text || msg->index.type == DT_instance) && msg->index.v.id &&
        YObjectClass(msg->index.v.id) == &YTextClassRec)
        return YTextGetString(msg->index.v.id);
    Y_RAISE(YE_IndexType, 0);
    return nullptr;
}

int setTracing(YMessage* msg) {
    bool on = msg->value.v.i != 0;
    if (msg->value.type != DT_boolean && msg->value.type != DT_integer)
        return Y_RAISE(YE_TypeClash, 0);
    // Unindexed, the whole trace stream is switched. Indexed by a tag, a single switchable kind is
    // switched.
    if (YNoIndex(msg)) {
        switchAll(setupPart(msg), on);
        return 1;
    }
    const char* tag = setupIndexName(msg);
    if (!tag) return 0;
    unsigned kind = YTraceKindByTag(tag);
    if (!kind || !YTraceSwitchable(kind)) return Y_RAISE(YE_IndexType, 0);
    unsigned leader = YTraceGroup(kind);
    // A member whose group leader is off is left alone and still answers 1.
    if (leader != kind && !YTraceEnabled(leader)) return 1;
    if (YTraceEnabled(kind) == on) return 1;
    switchKind(kind, on);
    // Switching a leader also switches every kind whose group is that leader. With leader L over
    // kinds A and B, turning L off turns off L, A and B, while setting A while L is off changes
    // nothing.
    if (leader != kind) return 1;
    for (unsigned k = 1; k < YT_LAST; ++k)
        if (k != kind && YTraceGroup(k) == kind) switchKind(k, on);
    return 1;
}

int getTracing(YMessage* msg) {
    if (YNoIndex(msg))
        return YAnswer(msg,
                       YValueInt((setupPart(msg)->options & YSETUP_TRACING) ? 1 : 0, DT_boolean));
    // Reading by tag accepts any known kind, even one that cannot be switched.
    const char* tag = setupIndexName(msg);
    if (!tag) return 0;
    unsigned kind = YTraceKindByTag(tag);
    if (!kind) return Y_RAISE(YE_IndexType, 0);
    return YAnswer(msg, YValueInt(YTraceEnabled(kind) ? 1 : 0, DT_boolean));
}

// --- numeric settings of the trace layout --------------------------------------------------

int& traceTimeMode(YSetupRecord*) {
    // The time mode lives in a trace global rather than in the record. Returning it as an int&
    // lets currentNumber and storeNumber treat all three settings alike.
    return YTraceTimeMode;
}
struct NumberRow {
    uint32_t attribute;
    int low, high;
    const char* line; // traced when the value changed
};
// Bounds are inclusive. A trace indent of 10 or a wrap indent of 0 raises RangeErr.
constexpr NumberRow kNumbers[] = {
    {YA_traceindent, 0, 9, "tracing indent set to %d"},
    {YA_tracewrapindent, 1, 255, "tracing wrapping indent set to %d"},
    {YA_tracetime, 0, 3, "tracetime mode set to %d"},
};
// Any attribute other than the two indents is read as the time mode, so callers pass only
// attributes found in kNumbers.
int currentNumber(YSetupRecord* s, uint32_t attribute) {
    if (attribute == YA_traceindent) return s->traceIndent;
    if (attribute == YA_tracewrapindent) return s->traceWrapIndent;
    return traceTimeMode(s);
}
void storeNumber(YSetupRecord* s, uint32_t attribute, int value) {
    // The ranges are checked before this is called, so the casts to 16 bits lose nothing.
    if (attribute == YA_traceindent)
        s->traceIndent = static_cast<uint16_t>(value);
    else if (attribute == YA_tracewrapindent)
        s->traceWrapIndent = static_cast<uint16_t>(value);
    else
        traceTimeMode(s) = value;
}
const NumberRow* numberRow(uint32_t attribute) {
    for (const NumberRow& row : kNumbers)
        if (row.attribute == attribute) return &row;
    return nullptr;
}
int setupSetNumber(YMessage* msg, const NumberRow& row) {
    if (!YNoIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    if (msg->value.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
    int v = msg->value.v.i;
    // Checks run in order: index, then type, then range. Only a value that passes all three can
    // change the setting.
    if (v < row.low || v > row.high) return Y_RAISE(YE_RangeErr, 0);
    YSetupRecord* s = setupPart(msg);
    // An unchanged value answers 1 with no changed flag and no trace line.
    if (currentNumber(s, row.attribute) == v) return 1;
    storeNumber(s, row.attribute, v);
    msg->value.flags |= YV_CHANGED;
    YTrace(YT_TM, row.line, v);
    return 1;
}

// --- environments ------------------------------------------------------------------------------

// The text a set of `.env` or `.envvar` carries: a string, or an object whose value is a
// text; null (and *ok false, TypeClash raised) for anything else. *ok with a null answer:
// the value carries no text.
const char* valueText(const YMessage* msg, bool* ok) {
    *ok = true;
    const YValue& v = msg->value;
    if (v.type == DT_string) return v.v.s;
    if (YTypeIsObject(v.type) && v.v.id && YObjectClass(v.v.id) == &YTextClassRec)
        return YTextGetString(v.v.id);
    // A void value carries no text. setEnv and setEnvVar take a null text to mean the variable is
    // removed or emptied.
    if (v.type == DT_void) return nullptr;
    *ok = false;
    Y_RAISE(YE_TypeClash, 0);
    return nullptr;
}

int setEnv(YMessage* msg) {
    const char* name = setupIndexName(msg);
    if (!name) return 0;
    bool ok = false;
    const char* text = valueText(msg, &ok);
    if (!ok) return 0;
    // The old definition is removed before anything is defined, so a void value leaves the name
    // undefined.
    YEnvRemove(name);
    if (!text) return 1;
    std::string definition = std::string(name) + "=" + text;
    if (!YEnvDefine(definition.c_str())) return Y_RAISE(YE_AllocFail, 0);
    return 1;
}

#ifndef _WIN32
// Process variables set here: POSIX putenv keeps the string it is given, so each name's
// "name=value" lives here until the next set of that name replaces it.
std::unordered_map<std::string, std::string>& processVars() {
    // A function-local static, built on first use.
    static std::unordered_map<std::string, std::string> vars;
    return vars;
}

#endif

int setProcessEnv(const char* name, const char* text) {
#ifdef _WIN32
    // The C runtime copies what _putenv is given.
    std::string definition = std::string(name) + "=" + (text ? text : "");
    if (_putenv(definition.c_str()) != 0) return Y_RAISE(YE_AllocFail, 0);
    return 1;
#else
    // operator[] makes an empty entry the first time a name is set. The entry's string is the
    // buffer handed to putenv.
    std::string& kept = processVars()[name];
    std::string old = std::move(kept);
    kept = std::string(name) + "=" + (text ? text : "");
    if (putenv(kept.data()) == 0) return 1;
    kept = std::move(old); // the environment still points at it
    return Y_RAISE(YE_AllocFail, 0);
#endif
}

int setEnvVar(YMessage* msg) {
    const char* name = setupIndexName(msg);
    if (!name) return 0;
    // An empty name raises IndexRange, and so does a name with '=' in it, since a definition's
    // name ends at its first '='.
    if (!*name || std::strchr(name, '=')) return Y_RAISE(YE_IndexRange, 0);
    bool ok = false;
    const char* text = valueText(msg, &ok);
    if (!ok) return 0;
    return setProcessEnv(name, text);
}

// Counts names from 1 until YEnvName answers an empty text. With three names, YEnvName(4) is empty
// and the count is 3.
int envCount() {
    int n = 0;
    while (*YEnvName(n + 1)) ++n;
    return n;
}

int getEnv(YMessage* msg) {
    // An integer index n (1 to the count) answers the n-th name. Any other index is taken as a
    // name and answers its value.
    if (msg->index.type == DT_integer) {
        int n = msg->index.v.i;
        if (n < 1 || n > envCount()) return Y_RAISE(YE_IndexRange, 0);
        return YAnswer(msg, YValueStr(const_cast<char*>(YEnvName(n))));
    }
    const char* name = setupIndexName(msg);
    if (!name) return 0;
    const char* value = YEnvGet(name);
    // An undefined name answers a void value rather than raising.
    if (!value) return YAnswer(msg, YValue{});
    return YAnswer(msg, YValueStr(const_cast<char*>(value)));
}

int getEnvVar(YMessage* msg) {
    const char* name = setupIndexName(msg);
    if (!name) return 0;
    // Reads the process environment, so it sees variables set through setEnvVar as well as those
    // the process started with.
    const char* value = std::getenv(name);
    if (!value) return YAnswer(msg, YValue{});
    return YAnswer(msg, YValueStr(const_cast<char*>(value)));
}

// --- the error stack -----------------------------------------------------------------------

int getErrorCode(YMessage* msg) {
    PK_ErrorCode codes[kMaxErrorCodes];
    // YErrorStackCodes may report more codes than fit in the buffer, so the count is clamped to
    // the buffer's size.
    int n = YErrorStackCodes(codes, kMaxErrorCodes);
    if (n > kMaxErrorCodes) n = kMaxErrorCodes;
    // Unindexed, this answers the last code read, codes[n-1], or 0 when the stack is empty. With
    // three codes the unindexed answer is codes[2], and indexes 1 to 3 are valid.
    if (YNoIndex(msg)) return YAnswer(msg, YValueInt(n ? static_cast<int32_t>(codes[n - 1]) : 0));
    if (msg->index.type != DT_integer) return Y_RAISE(YE_IndexType, 0);
    int k = msg->index.v.i;
    if (k < 1 || k > n) return Y_RAISE(YE_IndexRange, 0);
    return YAnswer(msg, YValueInt(static_cast<int32_t>(codes[k - 1])));
}

int setErrorCode(YMessage* msg) {
    // Only a void value or the integer 0 clears the stack; any other value raises BadValue.
    bool clear =
        msg->value.type == DT_void || (msg->value.type == DT_integer && msg->value.v.i == 0);
    if (!clear) return Y_RAISE(YE_BadValue, 0);
    YErrorStackClear();
    return 1;
}

int setupGetCount(YMessage* msg) {
    // -1 sends `.count` to the parent class for any index that is not `.errorcode` or `.env`.
    if (msg->index.type != DT_attribute) return -1;
    if (msg->index.v.u == YA_errorcode) {
        int n = YErrorStackCount();
        return YAnswer(msg, YValueInt(n > kMaxErrorCodes ? kMaxErrorCodes : n));
    }
    if (msg->index.v.u == YA_env) return YAnswer(msg, YValueInt(envCount()));
    return -1;
}

// --- options, tool help and the override cursor ----------------------------------------------

uint32_t optionBit(const YMessage* msg) {
    if (msg->index.type != DT_enum) return 0;
    if (msg->index.v.i == kEnumOpt3d) return YSETUP_OPT_3D;
    if (msg->index.v.i == kEnumOptSizing) return YSETUP_OPT_SIZING;
    return 0;
}

int setOverrideCursor(YMessage* msg) {
    YSetupRecord* s = setupPart(msg);
    PK_ID cursor = 0;
    // A non-null object value must be an instance or a cursor. A void value, or an object type
    // with a null id, clears the cursor.
    if (YTypeIsObject(msg->value.type) && msg->value.v.id) {
        cursor = msg->value.v.id;
        PK_Type type = YObjectDatatype(cursor);
        if (type != DT_instance && type != DT_cursor) return Y_RAISE(YE_BadValue, 0);
    } else if (msg->value.type != DT_void && !YTypeIsObject(msg->value.type)) {
        return Y_RAISE(YE_BadValue, 0);
    }
    // Setting the same cursor again answers 1 and queues no update.
    if (cursor == s->overrideCursor) return 1;
    // The new cursor is referenced before the old one is released, with the setup object as the
    // holder of both references.
    if (cursor) YObjectRef(cursor, s->header.id);
    if (s->overrideCursor) YObjectUnref(s->overrideCursor, s->header.id);
    s->overrideCursor = cursor;
    msg->value.flags |= YV_CHANGED;
    // The window-system part learns of the change through a queued update.
    YWsiQueueUpdate(msg->object, YA_overridecursor, 0, 0);
    return 1;
}

int setupGetValue(YMessage* msg) {
    // The lookup runs in order: display attributes, variant keys, trace numbers, then the switch.
    // Anything unmatched goes to the parent class.
    if (int r = getDisplay(msg); r >= 0) return r;
    YSetupRecord* s = setupPart(msg);
    if (const SetupKeyRow* row = keyRow(msg->attribute))
        return YNoIndex(msg) ? YAnswer(msg, YValueInt(static_cast<int32_t>(YVariantKey(row->kind))))
                             : Y_RAISE(YE_IndexType, 0);
    if (const NumberRow* row = numberRow(msg->attribute))
        return YNoIndex(msg) ? YAnswer(msg, YValueInt(currentNumber(s, row->attribute)))
                             : Y_RAISE(YE_IndexType, 0);
    switch (msg->attribute) {
    case YA_tracing: return getTracing(msg);
    case YA_options: {
        uint32_t bit = optionBit(msg);
        if (!bit) return Y_RAISE(YE_IndexType, 0);
        return YAnswer(msg, YValueInt((s->options & bit) ? 1 : 0));
    }
    case YA_toolhelp: return YAnswer(msg, YValueInt(s->toolhelp));
    case YA_overridecursor: return YAnswer(msg, YValueId(s->overrideCursor, DT_cursor));
    case YA_env: return getEnv(msg);
    case YA_envvar: return getEnvVar(msg);
    case YA_errorcode: return getErrorCode(msg);
    case YA_count:
        // A `.count` that setupGetCount does not answer falls through to the parent class.
        if (int r = setupGetCount(msg); r >= 0) return r;
        break;
    default: break;
    }
    return YSetupClassRec.parent->classfunc(msg);
}

// Display attributes are not looked up here, so setting one goes straight to the parent class.
int setupSetValue(YMessage* msg) {
    if (const SetupKeyRow* row = keyRow(msg->attribute)) return setKey(msg, *row);
    if (const NumberRow* row = numberRow(msg->attribute)) return setupSetNumber(msg, *row);
    YSetupRecord* s = setupPart(msg);
    switch (msg->attribute) {
    case YA_tracing: return setTracing(msg);
    case YA_options: {
        uint32_t bit = optionBit(msg);
        if (!bit) return Y_RAISE(YE_IndexType, 0);
        if (msg->value.type != DT_integer && msg->value.type != DT_boolean)
            return Y_RAISE(YE_TypeClash, 0);
        // Any non-zero value sets the bit.
        if (msg->value.v.i)
            s->options |= bit;
        else
            s->options &= ~bit;
        // The enum index, 157 or 165, is passed on with the update so the window-system part knows
        // which option changed.
        YWsiQueueUpdate(msg->object, YA_options, msg->index.v.i, 0);
        return 1;
    }
    case YA_toolhelp:
        if (msg->value.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
        // The value is cut to 16 bits without a range check.
        s->toolhelp = static_cast<int16_t>(msg->value.v.i);
        YWsiQueueUpdate(msg->object, YA_toolhelp, 0, 0);
        return 1;
    case YA_overridecursor: return setOverrideCursor(msg);
    case YA_env: return setEnv(msg);
    case YA_envvar: return setEnvVar(msg);
    case YA_errorcode: return setErrorCode(msg);
    default: return YSetupClassRec.parent->classfunc(msg);
    }
}

void initPart(YSetupRecord* s) {
    // A new setup object starts with tracing on and the 3D and sizing options off.
    s->options = YSETUP_TRACING;
    s->overrideCursor = 0;
    YiDisplayDescribe(&s->display);
    s->traceIndent = 5;
    s->traceWrapIndent = 1;
    s->toolhelp = 0;
}

int traceIndentHook() {
    // YObjectPeek reads the record by id. With no setup object the indent is 5, the same as
    // initPart's default.
    auto* s = setupStandard ? static_cast<YSetupRecord*>(YObjectPeek(setupStandard)) : nullptr;
    return s ? s->traceIndent : 5;
}

void dropCursor(YSetupRecord* s) {
    // Releases the counted reference before the field is cleared.
    if (s->overrideCursor) YObjectUnref(s->overrideCursor, s->header.id);
    s->overrideCursor = 0;
}
} // namespace

int YSetupDisplayValue(const YSetupRecord* setup, uint32_t attribute, YValue* value) {
    // Texts are tried before the table, and 0 is answered when the attribute is neither.
    if (const char* text = displayText(setup, attribute)) {
        *value = YValueStr(const_cast<char*>(text));
        return 1;
    }
    for (const DisplayRow& row : kDisplay)
        if (row.attribute == attribute) {
            *value = YValueInt(setup->display.*row.field, row.type);
            return 1;
        }
    return 0;
}

PK_ID YSetupObject() {
    return setupStandard;
}

int YSetupClassFunc(YMessage* msg) {
    YSetupRecord* s = setupPart(msg);
    switch (msg->number) {
    case YM_CREATE:
        // Only a record created without a source object is initialised here. With a source, the
        // record is left as it is before the parent class handles the message.
        if (!msg->source) initPart(s);
        return YSetupClassRec.parent->classfunc(msg);
    case YM_GETVAL: return setupGetValue(msg);
    case YM_SETVAL: return setupSetValue(msg);
    case YM_DESTROY:
    // Destroy and copy answer 0 without reaching the parent class.
    case YM_COPY: return 0;
    case YM_REMAP:
        // A cursor equal to oldId moves to newId. With oldId 0, a cursor that is dying is dropped
        // and nothing replaces it.
        if (s->overrideCursor && (s->overrideCursor == msg->oldId ||
                                  (msg->oldId == 0 && YObjectIsDying(s->overrideCursor)))) {
            PK_ID to = msg->oldId ? msg->newId : 0;
            // The replacement is referenced before dropCursor releases the old id, which matters
            // when the two are the same object.
            if (to) YObjectRef(to, s->header.id);
            dropCursor(s);
            s->overrideCursor = to;
            YWsiQueueUpdate(msg->object, YA_overridecursor, 0, 0);
        }
        return YSetupClassRec.parent->classfunc(msg);
    case YM_RESOURCE:
        // A change of the `.cursor` resource queues the override cursor again, but only while one
        // is set.
        if (msg->attribute == YA_cursor && s->overrideCursor)
            YWsiQueueUpdate(msg->object, YA_overridecursor, 0, 0);
        return YSetupClassRec.parent->classfunc(msg);
    // The parent class handles the message, but the answer is 0 whatever the parent returns.
    case YM_RELEASEDATA: YSetupClassRec.parent->classfunc(msg); return 0;
    case YM_RELEASEREFS:
        dropCursor(s);
        YSetupClassRec.parent->classfunc(msg);
        return 0;
    case YM_REBASE:
        // The cursor id is rebased with the message's module bits, like every other id the object
        // holds.
        if (s->overrideCursor) s->overrideCursor = YIdRebased(s->overrideCursor, msg->moduleBits);
        return YSetupClassRec.parent->classfunc(msg);
    case YM_DROPFOREIGN:
        // A cursor belonging to a module other than the setup object's is forgotten by clearing
        // the field.
        if (s->overrideCursor && YIdOtherModule(s->overrideCursor, s->header.id))
            s->overrideCursor = 0;
        return YSetupClassRec.parent->classfunc(msg);
    default: return YSetupClassRec.parent->classfunc(msg);
    }
}

intptr_t YSetupQuery(void* object, PK_Attribute query, intptr_t arg) {
    auto* s = static_cast<YSetupRecord*>(object);
    if (query == YA_traceindent) return s->traceIndent;
    if (query == YA_tracewrapindent) return s->traceWrapIndent;
    // The setup object always answers that it is realised.
    if (query == YA_Realized) return 1;
    return YSetupClassRec.parent->queryfunc(object, query, arg);
}

PK_ID YSetupCreate(PK_ID module) {
    PK_ID id = YObjectCreateStandard(&YSetupClassRec, module, &setupStandard);
    if (!id) return 0;
    // The indent hook is installed only once the object exists.
    YTraceSetIndentHook(traceIndentHook);
    return id;
}

void YSetupReset() {
    // Gives back a parked trace stream, removes the indent hook and forgets the id, but neither
    // releases nor deletes the object.
    if (parked) YTraceStream = parked;
    parked = nullptr;
    YTraceSetIndentHook(nullptr);
    setupStandard = 0;
}

namespace {
// Each standard object holds itself: dropping that reference and deleting it ends it.
void endObject(PK_ID id) {
    // A null id or an object that is no longer live is ignored.
    if (!id || !YObjectIsLive(id)) return;
    YObjectUnref(id, id);
    // An object still live after its own reference is dropped is deleted explicitly.
    if (YObjectIsLive(id)) YObjectDelete(id, 0, 1, 0, 1);
}
} // namespace

PK_ID YEngineObjectsCreate(PK_ID module) {
    PK_ID setup = YSetupCreate(module);
    // Creation stops at the first failure. Whatever was already made is then ended, and all three
    // ids are reset.
    if (setup && YClipboardCreate(module) && YThisevCreate(module)) return setup;
    YEngineObjectsEnd();
    return 0;
}

void YEngineObjectsEnd() {
    // Each object is ended through its accessor, so an object that was never made (id 0) is
    // skipped.
    for (PK_ID id : {YSetupObject(), YClipboardObject(), YThisevObject()}) endObject(id);
    YEngineObjectsReset();
}

void YEngineObjectsReset() {
    // Only forgets the objects and restores engine state; nothing here deletes an object.
    YSetupReset();
    YClipboardReset();
    YThisevReset();
}

// The class record.
YClassRecord YSetupClassRec = {
    .parent = &YThingClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YSetupRecord),
    .wsiSize = 8,
    .code = YCode('S', 'E'),
    .name = "setupclass",
    .datatype = DT_object,
    .createfunc = YThingCreateHeld,
    .classfunc = YSetupClassFunc,
    .queryfunc = YSetupQuery,
};
