// Public programming interface of the Panel Kernel engine: the PK_ calls, their types and
// option bits. Applications (the dialog server) reach the engine through this header only.
#pragma once

#include <cstddef>
#include <cstdint>

using PK_ID = uint32_t;        // module number in bits 16-27, object number in bits 0-15
using PK_Attribute = uint32_t; // predefined 1..663, or the label ID of a user attribute
using PK_Type = uint8_t;       // datatype code
using PK_Boolean = int;
using PK_ErrorCode = uint32_t; // system << 16 | index << 3 | severity

// Datatype codes.
enum : PK_Type {
    DT_void = 1,
    DT_anyvalue = 2,
    DT_scope = 3,
    DT_boolean = 4,
    DT_string = 5,
    DT_integer = 6,
    DT_pointer = 7,
    DT_ident = 8,
    DT_class = 9,
    DT_event = 10,
    DT_attribute = 11,
    DT_type = 12,
    DT_enum = 13,
    DT_index = 14,
    DT_method = 15,
    DT_instance = 32, // first object-reference type
    DT_text = 40,
    DT_lastobject = 61,
};

// Engine run states (the run-state word).
enum PK_RunState : uint16_t {
    PK_RS_NotBooted = 0,
    PK_RS_Booted = 1,
    PK_RS_Initialized = 2,
    PK_RS_MainLoop = 3,
    PK_RS_SysMessageLoop = 4,
    PK_RS_FormatFunction = 5,
    PK_RS_InputHandler = 6,
    PK_RS_ExternalEvent = 7,
    PK_RS_ShutDown = 8,
};

// Options of PK_TraceMessage.
enum : unsigned {
    PKF_InhibitTag = 0x1, // no "[UM] *** " in front of the line
    PKF_Printf = 0x2,     // the text is a format with C conversions and $ directives
    PKF_LogFile = 0x4,    // write to the log stream instead of the trace stream
};

// Frame handed to an exception handler when the engine meets an internal error.
struct PK_ExceptionFrame {
    const char* module; // module tag of the failing source, such as "file/alloc"
    unsigned line;
    const char* text;    // may be null
    const char* message; // out: text to show instead of the standard one
    int show;            // out: 0 suppresses the message on the error window
};
using PK_ExceptionFunc = void (*)(PK_ExceptionFrame* frame);
using PK_ExitFunc = void (*)(int* status, uint32_t userData);

// Start and end.
int PK_BootStrap(int* argc, char*** argv); // 0 on success, 1 on failure
// Calls PK_BootStrap the first time; every later call answers 0 at once.
int YBootStrapOnce(int* argc, char*** argv);
void PK_ShutDown();
void PK_FatalAppError(const char* message, int exitCode, unsigned options);
PK_Boolean PK_ExitHandler(PK_ExitFunc handler, uint32_t userData, int action, unsigned options);

// Dialogs.
PK_ID PK_LoadDialog(const char* fileName, unsigned options); // dialog script or dialog file

// Errors.
int PK_QueryError(PK_ErrorCode* codes, int size, unsigned options);
const char* PK_ErrMsgText_1(PK_ErrorCode code, unsigned parts);
PK_Boolean PK_ExceptionHandler(PK_ExceptionFunc handler, int action, unsigned options);

// Messages and memory.
void PK_TraceMessage(const char* text, unsigned options, ...);
void* PK_Malloc(size_t size);
void* PK_Realloc(void* block, size_t size);
void* PK_Calloc(size_t count, size_t size);
void PK_Free(void* block);
char* PK_Strdup(const char* text);

// Application functions. An entry is called with the words its declaration gives; the
// generic pointer type only carries it.
using PK_EntryFunc = void (*)();
struct PK_FuncMap {
    const char* name;
    PK_EntryFunc function;
};
enum : unsigned {
    PKF_Silent = 0x1000, // bind without listing missing or superfluous functions
};

#pragma pack(push, 2)
// Handed by address to a callback function.
struct PK_CallBackArgs {
    uint32_t evbits; // bit i-1 for each event i that caused the call
    PK_ID object;    // the object of the event
    PK_ID accel;     // the accelerator that triggered it, or 0
    int16_t index;   // the index of the event
    uint16_t skeyno; // the soft-key number
};
// Handed by address to a content function.
struct PK_ContentArgs {
    PK_ID object;      // the list-like object whose content is wanted
    uint16_t reason;   // why the content is asked for
    uint16_t visFirst; // visible range
    uint16_t visLast;
    uint16_t loadFirst; // range to be loaded
    uint16_t loadLast;
    uint16_t count;  // number of items
    uint16_t header; // header lines
};
#pragma pack(pop)
static_assert(sizeof(PK_CallBackArgs) == 16 && sizeof(PK_ContentArgs) == 18);

// Handed by address to a canvas function. The window, the device context and the message
// parameters are as wide as the system's own; the record never goes to a file.
struct PK_CanvasUserArgs {
    PK_ID object;     // the canvas
    uint32_t reason;  // 1 paint .. 7 another message (the window system's YiCanvasReason)
    uintptr_t window; // the canvas window
    uint32_t message; // the window message and its parameters
    uintptr_t wParam;
    intptr_t lParam;
    uintptr_t dc;          // device context (paint)
    int32_t x, y;          // the clip box origin (paint), the mouse position
    int32_t width, height; // of the clip box (paint)
    int32_t result;        // answered to the window system when the function handles it
    uintptr_t userData;    // the canvas's `.CanvasData`, kept between calls
};
#if !defined(_WIN64) && defined(_WIN32)
static_assert(offsetof(PK_CanvasUserArgs, window) == 8 &&
              offsetof(PK_CanvasUserArgs, message) == 12 && offsetof(PK_CanvasUserArgs, dc) == 24 &&
              offsetof(PK_CanvasUserArgs, x) == 28 && offsetof(PK_CanvasUserArgs, width) == 36 &&
              offsetof(PK_CanvasUserArgs, result) == 44 &&
              offsetof(PK_CanvasUserArgs, userData) == 48 && sizeof(PK_CanvasUserArgs) == 52);
#endif

PK_Boolean PK_BindFunctions(PK_FuncMap* map, int count, PK_ID dialog, PK_ID module,
                            unsigned options);
PK_Boolean PK_BindCallBacks(PK_FuncMap* map, int count, PK_ID dialog, unsigned options);

// Values as the calls pass them: the 32-bit build packs them as 9 bytes {flags, datatype,
// 4-byte payload}; on 64-bit builds the payload is pointer-wide, so strings and pointers
// fit. Index arguments are values too (void, integer, or an index pair of datatype 14).
#pragma pack(push, 1)
union PK_Payload {
    void* p;
    char* s;
    int32_t i;
    uint32_t u;
    PK_ID id;
    struct {
        int16_t first, second;
    } index;
};
struct PK_Value {
    uint32_t flags; // bit 0 inherited (on a get), bit 1 changed (on a set)
    PK_Type type;
    PK_Payload v;
};
// The vector of the vector calls: items of 9-byte values for type anyvalue, else of 4-byte
// values (pointer-wide on 64-bit builds).
struct PK_VectorValue {
    uint32_t type; // the items' datatype in the low byte
    uint32_t count;
    void* items;
};
// One entry of a content vector (the layout of a list item).
struct PK_ContentEntry {
    char* string;
    uint32_t flags; // bit 0 active, bit 1 sensitive
    PK_Type type;   // the userdata's datatype
    PK_Payload userdata;
};
// One item of the multi-value calls.
struct PK_MultiValue {
    PK_ID object; // 0: the base object
    PK_Attribute attribute;
    PK_Value index;
    PK_Value value;
    uint32_t options;
};
#pragma pack(pop)
static_assert(sizeof(PK_Value) == 5 + sizeof(void*));
static_assert(sizeof(PK_ContentEntry) == 5 + 2 * sizeof(void*));
static_assert(sizeof(PK_MultiValue) == 12 + 2 * sizeof(PK_Value));
#if !defined(_WIN64) && defined(_WIN32)
static_assert(sizeof(PK_Value) == 9 && sizeof(PK_ContentEntry) == 13 &&
              sizeof(PK_MultiValue) == 30);
#endif

// --- Format requests -----------------------------------------------------------------
// An edit field, a table cell or a pop-up text edits through its format with numbered
// requests; an application format function gets the same six records and may hand a request
// to PK_FmtDefaultProc. The offsets in the comments are those of the 32-bit layout.
enum : uint8_t {
    PKFMT_Parse = 1,
    PKFMT_FreeFormat = 2,
    PKFMT_CreateState = 11,
    PKFMT_FreeState = 12,
    PKFMT_SetContent = 21,
    PKFMT_SetSelection = 22,
    PKFMT_SetMaximum = 23,
    PKFMT_BuildDisplay = 31,
    PKFMT_FocusIn = 41,
    PKFMT_FocusOut = 42,
    PKFMT_Modify = 51,
    PKFMT_CursorKey = 52,
    PKFMT_Select = 53,
};
enum : uint32_t {
    PKFMT_Overwrite = 0x1, // PK_FmtDisplay.flags: the field types over its text
};
#pragma pack(push, 1)
struct PK_FmtRequest {
    uint8_t code;
    union {
        struct {
            uint8_t reserved;
            const char* text; // +2: format text (1), new content or null (21)
        } text;
        struct {
            int16_t first, second; // +1, +3: content (22) or display (53) positions
        } positions;
        struct {
            int16_t chars; // +1: 23, 0 = the format's own
        } maximum;
        struct {
            const char* text; // +1: typed or pasted, may be empty
            int16_t length;   // +5
            int16_t first;    // +7: display range replaced
            int16_t second;   // +9
        } modify;
        struct {
            int16_t refuse;      // +1
            int16_t step;        // +3: signed, in characters
            uint32_t moveCursor; // +5
            uint32_t moveAnchor; // +9
        } key;
        uint8_t span[12];
    } u;
    uint32_t caller; // +13: passed through unchanged
};
struct PK_FmtFormat {
    int16_t maxChars; // implied by the parsed format, 0 = none
    uint8_t fill;     // 0, or the character every display character is shown as
};
#pragma pack(pop)
struct PK_FmtContent {
    char* text; // allocated by the kind
    uint16_t capacity;
    uint16_t length;
    uint16_t cursor;   // content position of the selection end
    uint16_t anchor;   // content position of the selection start
    uint16_t maxChars; // 0 = unlimited
};
struct PK_FmtDisplay {
    uint32_t flags;   // PKFMT_Overwrite
    uint8_t codePage; // of the display text, 0 = internal
    uint16_t cursor;  // display positions
    uint16_t anchor;
    uint16_t length;
    uint16_t capacity;
    char* text; // grown by the kinds, freed by its owner
};
static_assert(sizeof(PK_FmtFormat) == 3);
#if !defined(_WIN64) && defined(_WIN32)
static_assert(offsetof(PK_FmtRequest, caller) == 13 && sizeof(PK_FmtRequest) == 17);
#endif

// --- Start-up, control and service calls ------------------------------------------------

enum : unsigned {
    PKF_NoWindowSystem = 0x1000, // PK_Initialize: do not start the window system
    PKF_Quiet = 0x800,           // input-handler and wait calls: no call and result lines
    PKF_RunStateWarn = 0x8,      // value calls: also run in states 4 and 6, after a warning
};

// Actions of PK_Control.
enum : int {
    PK_CTL_FlushUpdates = 1,
    PK_CTL_CodePage = 8,
    PK_CTL_FieldEnd = 11,
    PK_CTL_FieldFill = 12,
    PK_CTL_FieldTrim = 13,
    PK_CTL_FixedFieldBound = 14,
    PK_CTL_Switch15 = 15,
};

PK_Boolean PK_Initialize(int* argc, char** argv, unsigned options);
PK_Boolean PK_Control(PK_ID object, int action, uint32_t value);

// Input handlers on the engine's user window. A handler is called with the message it was
// installed for: the window, the message, its two parameters, the answer (0 on entry; an
// answering handler, kind 32, writes the window procedure's answer there) and the user
// argument. It answers nonzero to stay installed, 0 to be removed.
struct PK_InputCall {
    uintptr_t window;
    unsigned message;
    uintptr_t wParam;
    intptr_t lParam;
    int32_t result;
    uintptr_t userArg;
};
using PK_InputFunc = int (*)(PK_InputCall* call, unsigned message, unsigned kind);
struct PK_InputHandlerArgs {
    uintptr_t window; // the engine's user window
    unsigned message; // a free message number
};
uintptr_t PK_InputHandler(PK_InputFunc handler, void* userArg, uintptr_t handle, int kind,
                          int action, unsigned options);
int PK_WaitForInput(unsigned message, int seconds, unsigned options); // 0 message, 1 time, 2 event
PK_Boolean PK_ProposeInputHandlerArgs(PK_InputHandlerArgs* args, unsigned options);

// Ini files (reading only; writing and flushing always fail).
PK_Boolean PK_ReadInifile(const char* file, const char* section, const char* key, PK_Type wanted,
                          PK_Value* value, unsigned options);
PK_Boolean PK_WriteInifile(const char* file, const char* section, const char* key,
                           const PK_Value* value, unsigned options);
PK_Boolean PK_FlushInifile(const char* file, PK_Boolean drop, unsigned options);

PK_Boolean PK_Execute(const char* program, const char* arguments, PK_Boolean wait, int mode,
                      int show, PK_ID object, const PK_Value* event, const PK_Value* value,
                      unsigned options);

// The network binding's slot: one handler at a time.
using PK_NetFunc = void (*)();
PK_Boolean PK_NetHandler(PK_NetFunc handler, int action, unsigned options);

PK_Boolean PK_PrintFile(const char* file, const char* document, const char* font, int size,
                        unsigned options);

// Record buffers: copies between record objects and application structures. One entry
// describes one member of the structure; an array of them describes the structure.
#pragma pack(push, 2)
struct PK_RecordInfo {
    const char* name;        // ".member", or the label of a nested record
    uint32_t datatype;       // PK_Type of the member; DT_record (47) for a nested record
    uint16_t offset;         // of the member in the structure
    uint16_t length;         // of a fixed string field; the entries of a nested table
    uint16_t count;          // elements of an array member (0: a single value)
    PK_Attribute memberAttr; // 0 until resolved
    PK_RecordInfo* nested;   // the table of a nested record
};
#pragma pack(pop)
static_assert(sizeof(PK_RecordInfo) == 14 + 2 * sizeof(void*));
#if !defined(_WIN64) && defined(_WIN32)
static_assert(sizeof(PK_RecordInfo) == 22);
#endif
PK_Boolean PK_GetRecord(PK_ID record, void* structure, PK_RecordInfo* info, int count,
                        unsigned options);
PK_Boolean PK_SetRecord(PK_ID record, void* structure, PK_RecordInfo* info, int count,
                        unsigned options);

// The loading-progress window is built at initialisation only with this switch on.
void YProgressEnable(int on);

// --- Dialogs, objects, rules, functions, methods and external events ---------------------
// Strings handed out (results, output arguments) live until the next call that hands out
// strings without PKF_DontFreeLastStrings.
using PK_Method = uint32_t; // predefined method number, or the label ID of a named rule
using PK_NlsHandler = const char* (*)(long number, int* codePage);
enum : unsigned {
    PKF_TextLanguage0 = 0x1,       // text results become strings of language 0
    PKF_TextCurrentLanguage = 0x2, // text results become strings of the current language
    PKF_DontFreeLastStrings = 0x8, // keep the strings handed out before
};
enum : unsigned {
    PKF_ConvertStrings = 0x2, // event calls: strings converted to the engine's code page
    PKF_TraceEvent = 0x2000,  // event calls: trace the call
};
PK_Boolean PK_LoadProfile(PK_ID object, const char* fileName, unsigned options);
PK_Boolean PK_Destroy(PK_ID object, unsigned options); // 0x1 forces
int PK_QueryBox(PK_ID box, PK_ID parent, unsigned options);
// classOrModel: a two-letter class code ('PB'), or a model with option 0x2; option 0x1 makes
// a model, 0x4 sets creation flag 0.
PK_ID PK_CreateObject(PK_ID classOrModel, PK_ID parent, unsigned options);
void PK_InstallNlsHandler(PK_NlsHandler handler);
PK_Boolean PK_FmtDefaultProc(PK_FmtRequest* request, PK_FmtFormat* format, void** handle,
                             PK_FmtContent* content, void** state, PK_FmtDisplay* display);
PK_Boolean PK_StartDialog(PK_ID dialog, unsigned options);
PK_Boolean PK_StopDialog(PK_ID dialog, unsigned options); // 0x1 deletes it once stopped
// Option 0x1 one turn, 0x4 return after an event, 0x800 no trace; whether dialogs still run.
PK_Boolean PK_EventLoop(unsigned options);
// The number of dialog stops queued outside the event loop; its next pass carries them out.
int YEventPendingStops();
PK_Boolean PK_ExecRule(PK_ID rule, PK_ID object, unsigned options);
PK_Boolean PK_CallRule(PK_ID rule, PK_ID object, int count, PK_Value* args, PK_Value* result,
                       unsigned options);
PK_Boolean PK_CallFunction(PK_ID function, int count, PK_Value* args, PK_Value* result,
                           unsigned options);
PK_Boolean PK_CallMethod(PK_ID object, PK_Method method, int count, PK_Value* args,
                         PK_Value* result, unsigned options);
// Any thread; at most 8 arguments.
PK_Boolean PK_SendEvent(PK_ID object, const PK_Value* event, int count, const PK_Value* args,
                        unsigned options);
PK_Boolean PK_QueueExtEvent(PK_ID object, int32_t value, int count, const PK_Value* args,
                            unsigned options);

// Values, vectors, contents, paths and formats.
PK_Boolean PK_SetValue(PK_ID object, PK_Attribute attr, int index, PK_Value* value,
                       unsigned options);
PK_Boolean PK_GetValue(PK_ID object, PK_Attribute attr, int index, PK_Value* value,
                       unsigned options);
PK_Boolean PK_ResetValue(PK_ID object, PK_Attribute attr, int index, unsigned options);
PK_Boolean PK_SetValueIndex(PK_ID object, PK_Attribute attr, PK_Value* index, PK_Value* value,
                            unsigned options);
PK_Boolean PK_GetValueIndex(PK_ID object, PK_Attribute attr, PK_Value* index, PK_Value* value,
                            unsigned options);
PK_Boolean PK_ResetValueIndex(PK_ID object, PK_Attribute attr, PK_Value* index, unsigned options);
PK_Boolean PK_SetMultiValue(PK_MultiValue* items, int count, PK_ID base, const char* path,
                            unsigned options);
PK_Boolean PK_ResetMultiValue(PK_MultiValue* items, int count, PK_ID base, const char* path,
                              unsigned options);
PK_Boolean PK_GetMultiValue(PK_MultiValue* items, int count, PK_ID base, const char* path,
                            unsigned options);
PK_ID PK_PathToID(PK_ID module, const char* path);
PK_ID PK_DialogPathToID(PK_ID dialog, PK_ID module, const char* path);
const char* PK_ApplyFormat(PK_ID format, const char* string, const char* second, unsigned options);
PK_Boolean PK_SetVectorValue(PK_ID object, PK_Attribute attr, PK_Value* first, PK_Value* last,
                             PK_VectorValue* values, unsigned options);
PK_Boolean PK_GetVectorValue(PK_ID object, PK_Attribute attr, PK_Value* first, PK_Value* last,
                             PK_VectorValue** values, unsigned options);
void PK_FreeVectorValue(PK_VectorValue* values, unsigned options);
PK_Boolean PK_SetContent(PK_ID object, PK_Value* first, PK_Value* last, PK_ContentEntry* entries,
                         int count, unsigned options);
PK_Boolean PK_GetContent(PK_ID object, PK_Value* first, PK_Value* last, PK_ContentEntry** entries,
                         int* count, unsigned options);
void PK_FreeContent(PK_ContentEntry* entries, unsigned options);
// Window-system data of an object: its window handle (.WinHandle) or window-system data
// (.wsidata).
uintptr_t PK_GetToolkitData(PK_ID object, PK_Attribute attr);
PK_Boolean PK_SetToolkitData(PK_ID object, PK_Attribute attr, uintptr_t datum, unsigned options);
