// Message dispatch: every generic operation on an object turns its PK_ID into a locked
// record, calls one slot of the object's class record and unlocks. A class handles what it
// knows and passes the rest to its parent class's classfunc; the root class `thing` answers
// what nobody handled. This layer adds the rules that cut across classes: creation under
// models and parents, replication of model children, refusal during a pending cut, change
// events, propagation to instances and the orderly delete.
#pragma once

#include <cstdint>

#include "file/value.h"
#include "pk.h"

struct YClassRecord;
struct YStream;
struct YIdVector;
struct YValueList;

// Message numbers.
enum YMessageNo : int16_t {
    YM_CREATE = 1,  // initialise a new object (defaults, or a copy of a source)
    YM_DESTROY = 2, // free what the object owns, just before its record is freed
    YM_SETVAL = 3,
    YM_SETVOID = 4, // reset an attribute to its default
    YM_GETVAL = 5,
    YM_COPY = 6,         // copy this class's part from a source of the same class
    YM_PROPAGATE = 7,    // pass a change of a model on to its instances
    YM_REMAP = 8,        // replace stored references to one ID by another
    YM_RELEASEDATA = 9,  // release owned data (second stage of a delete)
    YM_RELEASEREFS = 10, // drop references to other objects (first stage of a delete)
    YM_START = 11,
    YM_STOP = 12,
    YM_FINISH = 13, // resolve symbolic references after loading
    YM_REBASE = 14, // rebase stored object IDs to the object's module
    YM_SETVECTOR = 15,
    YM_GETVECTOR = 16,
    YM_SETCONTENT = 17,
    YM_GETCONTENT = 18,
    YM_CALLMETHOD = 19,
    YM_REBIND = 20,       // rebind references between a link and the object behind it
    YM_CHECKPARTNER = 21, // check the object against its export/interface partner
    YM_MARKIMPORTS = 22,
    YM_DROPFOREIGN = 23, // forget stored IDs that point into other modules
    YM_ACTIVATE = 24,
    YM_RESOURCE = 25, // re-apply a resource attribute
};

// Options of the range messages (YM_SETVECTOR .. YM_GETCONTENT, in `contentArg`). The three
// "no" bits leave a part of each content entry out; YRANGE_USERDATA makes a content set store
// the entries' userdata and a content get leave it out (void).
enum : uint32_t {
    YRANGE_NOEVENTS = 0x1,        // a set queues no attribute-changed event
    YRANGE_CURRENTLANGUAGE = 0x2, // texts are read in the current language, not language 0
    YRANGE_NOTEXT = 0x40,
    YRANGE_NOSELECTED = 0x80, // the selected (active) mark
    YRANGE_NOSENSITIVE = 0x100,
    YRANGE_USERDATA = 0x200,
};

// The qualifier passed through from the caller: flags bits 0-2 say which parts are given.
struct YQualifier {
    uint32_t flags = 0;
    uint32_t word = 0;
    uint16_t half = 0;
};

// Mode bits of get and set.
enum : uint32_t {
    YMODE_QUIET = 0x1,    // probe only: an unknown attribute fails without warning or error
    YMODE_NOUPDATE = 0x2, // the set comes from loading: the window system is not told
};

// What classfunc receives; built by the sender, valid for the call only.
struct YMessage {
    int16_t number = 0;
    PK_ID id = 0;
    void* object = nullptr;
    YValue value;           // new value (set), result (get); flags bit 1: changed
    YValue index;           // void: none; integer; index pair; first index of a range
    YValue index2;          // second index of a range
    uint32_t attribute = 0; // attribute or method identifier
    YQualifier qualifier;
    uint32_t mode = 0; // caller's mode flag (YMODE_QUIET ...)
    uint32_t word = 0; // caller's second word
    uint32_t notify = 0;
    YValueList* vector = nullptr; // vector and content messages
    void* content = nullptr;
    intptr_t contentArg = 0;
    int argc = 0; // method arguments; range sets: the number of values
    YValue* args = nullptr;
    YValue* result = nullptr;
    uint32_t replicated = 0; // created as a replicated child
    // YM_CREATE
    PK_ID parent = 0;
    PK_ID model = 0;
    int scope = 0;
    uint32_t createFlag = 0;
    PK_ID source = 0; // copy this object instead of taking the class defaults
    // YM_SETVOID, YM_PROPAGATE: the locked model, when there is one
    void* modelObject = nullptr;
    PK_ID modelId = 0;
    uint32_t state = 0;
    // YM_FINISH
    uint16_t newSize = 0;
    // YM_REBASE
    PK_ID moduleBits = 0;
    // YM_REMAP
    PK_ID oldId = 0;
    PK_ID newId = 0;
    int32_t remaining = 0;
    // YM_REBIND, YM_CHECKPARTNER, YM_ACTIVATE: passed through
    intptr_t arg1 = 0, arg2 = 0, arg3 = 0;
    uint32_t resultWord = 0;
};
// Whether a message comes without an index.
inline bool YNoIndex(const YMessage* msg) {
    return msg->index.type == DT_void;
}
// Answers a get message with a value: 1.
inline int YAnswer(YMessage* msg, YValue value) {
    msg->value = value;
    return 1;
}

// Creation request of YObjectCreate.
struct YCreateArgs {
    YClassRecord* cls = nullptr; // null: take the model's class
    PK_ID model = 0;
    PK_ID module = 0; // module object, or the bare module bits of a new module
    PK_ID parent = 0;
    const char* name = nullptr; // label text of the new object
    int32_t scope = 0;          // 1 default, 2 model, 3 instance, 0 decide
    uint32_t flags = 0;         // bit 0 to YM_CREATE; bit 1: the model need not be top-level
    int* line = nullptr;        // source position for messages
};

enum : uint32_t {
    YCREATE_FLAG0 = 0x1,
    YCREATE_REPLICA = 0x2, // replicated child: the model need not be a top-level object
    YCREATE_BINARY = 0x4,  // to YM_CREATE: the object is read from a binary dialog file
};

enum : int { YPOS_FRONT = 0, YPOS_APPEND = 0x7FFF, YPOS_REMOVE = -1 };

// Creation and destruction.
PK_ID YObjectCreate(YCreateArgs* args);
// Creates the one object of a class that stands for its kind in the engine (the clipboard,
// the setup, the current event) and keeps its id in `*standard`; 0 (and `*standard` as it
// was) on failure.
PK_ID YObjectCreateStandard(YClassRecord* cls, PK_ID module, PK_ID* standard);
int YObjectDelete(PK_ID id, int ask, int force, int checkExport, int unlink);
int YObjectDeleteList(const YIdVector* vector);
int YObjectReleaseRefsList(const YIdVector* vector);
int YObjectReleaseDataList(const YIdVector* vector, PK_ID parent);
uint32_t YObjectReleaseRefs(PK_ID id, int flag);
uint32_t YObjectReleaseData(PK_ID id);
int YObjectQueryBox(PK_ID id, PK_ID window);

// Values.
int YObjectSetValue(PK_ID id, PK_Attribute attr, const YQualifier* qualifier, const YValue* index,
                    YValue* value, uint32_t mode, uint32_t word, int notify);
int YObjectGetValue(PK_ID id, PK_Attribute attr, const YQualifier* qualifier, const YValue* index,
                    YValue* value, uint32_t mode);
int YObjectResetValue(PK_ID id, PK_Attribute attr, const YQualifier* qualifier, const YValue* index,
                      int* changed, uint32_t mode, int notify);
// The range sets carry the number of values (in the message's `argc`) and the caller's
// options (in `contentArg`).
int YObjectSetVector(PK_ID id, PK_Attribute attr, const YValue* first, const YValue* second,
                     YValueList* list, uint32_t mode, int count = 0, uint32_t options = 0);
int YObjectGetVector(PK_ID id, PK_Attribute attr, const YValue* first, const YValue* second,
                     YValueList** list, uint32_t mode);
int YObjectSetContent(PK_ID id, const YValue* first, const YValue* second, void* data, intptr_t arg,
                      uint32_t mode, int count = 0);
int YObjectGetContent(PK_ID id, const YValue* first, const YValue* second, void** data,
                      intptr_t arg, uint32_t mode);
int YObjectCopyPart(PK_ID target, PK_ID source);
int YObjectPropagate(PK_ID id, uint32_t state);
int YObjectReplaceRef(PK_ID id, PK_ID oldId, PK_ID newId, int32_t* remaining, intptr_t arg,
                      int all);
int YObjectReplaceRefTree(PK_ID id, PK_ID oldId, PK_ID newId, int32_t* remaining, intptr_t arg,
                          int all);
int YObjectRefChanged(PK_ID id, PK_ID changed);
int YObjectResourceNotify(PK_ID id, PK_Attribute attr);

// Methods, rules and state.
int YObjectCallMethod(PK_ID id, uint32_t method, int argc, YValue* args, YValue* result,
                      uint32_t mode);
int YObjectNamedRules(PK_ID id, PK_ID** rules);
PK_ID YObjectFindNamedRule(PK_ID id, PK_ID label);
int YObjectStart(PK_ID id);
int YObjectStop(PK_ID id);
int YObjectActivate(PK_ID id, intptr_t state, intptr_t arg);
int YObjectDropForeignRefs(PK_ID id);
int YObjectMarkImports(PK_ID id);
int YObjectRebindLinks(PK_ID id, intptr_t a, intptr_t b, intptr_t c);
int YObjectCheckPartner(PK_ID id);
PK_ID YSetCurrentRule(PK_ID rule);
PK_ID YCurrentRule();

// Slot calls (lock, call, unlock).
intptr_t YObjectQuery(PK_ID id, PK_Attribute query, intptr_t arg);
void YObjectPrintId(PK_ID id, unsigned flags, YStream* s);
using YPrintIdHook = void (*)(PK_ID id, unsigned flags, YStream* s, int after);
YPrintIdHook YObjectSetPrintHook(YPrintIdHook hook);
int YObjectPrintScript(PK_ID id, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YObjectAcceptChild(PK_ID parent, PK_ID child, int* position, intptr_t arg);
// A child leaves the parent it keeps in `*parent`: the word is cleared and a live parent
// (with `skipDying`, one whose destruction is not under way) lets the child go.
void YObjectLeaveParent(PK_ID child, PK_ID* parent, bool skipDying = false);
int YObjectSetParent(PK_ID id, PK_ID parent, int* position, intptr_t arg);
void* YObjectValueRef(PK_ID id);
int YModuleBinWrite(PK_ID id, PK_ID module);

// The search record of the child search (`.NamedChild`).
struct YChildSearch {
    PK_ID label = 0;
    PK_ID scope = 0;  // scope object, or 0: the child itself
    PK_ID module = 0; // module object
    uint16_t occurrence = 0;
    uint16_t matches = 0;
    PK_ID found = 0;
    uint32_t flags = 0; // bit 1 compare by text, bit 2 done (more than one match clears it),
                        // bit 3 the label is new (set by the search itself)
    intptr_t arg = 0;
};
enum : uint32_t { YCS_BYTEXT = 0x2, YCS_DONE = 0x4, YCS_NEWLABEL = 0x8 };
PK_ID YObjectFindChild(PK_ID parent, PK_ID label, PK_ID module, int index, int exact,
                       YChildSearch* result, intptr_t arg, uint32_t flags);
// While a label that YLabelDefine has just made is checked against a parent's children, no
// object carries it yet: searches for it skip the label queries that cannot match. The
// caller names the label (0 to end) and puts the previous one back afterwards.
PK_ID YChildSearchNewLabel(PK_ID label);
// Whether a search for the label named by YChildSearchNewLabel can match no child at all, so
// that the walk may be left out: no other module has a label of the same text (the text
// comparison with a child of another module), and no module holds a link (which forwards
// the label query and may raise) or objects placed from a binary file.
bool YChildSearchMissesAll(PK_ID label);
// The argument of the `.ChildIndex` and `.ChildObjIdx` queries: the child asked about, the
// attribute under which the parent holds it (answered), and the caller's argument.
struct YChildPlace {
    PK_ID child;
    uint32_t attribute;
    intptr_t arg;
};
int YObjectChildIndex(PK_ID parent, PK_ID child, intptr_t arg);
int YObjectChildNumber(PK_ID parent, PK_ID child, int* second);

// Clipboard and drag-and-drop actions.
struct YExchange {
    uint32_t flags;
    int action;
    intptr_t a;
    int i, j;
    PK_ID id;
    void* object;
    YValueList* list;
};
int YObjectExchange(void* object, int action, YValueList** list, int i, int j, intptr_t a, int b,
                    int c);

// Extension hooks of the delete (they do nothing in this system).
struct YDispatchHooks {
    void (*beforeRelease)(PK_ID id);
    void (*afterRelease)(PK_ID id, int flag);
    void (*releaseRefs)(PK_ID id, int flag);
};
extern YDispatchHooks YDispatchExtension;
