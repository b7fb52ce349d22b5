// The class records of the engine: every class's code, number, name, keyword, parent,
// datatype of references and own flags. The classes' own Parts fill their slots here; an
// empty slot is taken from the parent by YClassInit. Instance and window-system part sizes of
// 0 are the parent's until a class adds a part of its own.
#include "file/bileclass.h"
#include "file/bileobj.h"
#include "object/aggreg.h"
#include "object/class.h"
#include "object/func.h"
#include "object/inherit.h"
#include "object/module.h"
#include "object/objbase.h"
#include "object/oprint.h"
#include "object/record.h"
#include "object/resprint.h"
#include "object/resvar.h"
#include "object/root.h"
#include "object/rule.h"
#include "object/text.h"
#include "object/thing.h"
#include "object/types.h"
#include "object/userdata.h"
#include "object/var.h"
#include "rule/rule.h"

namespace {
// Every record in this file, the abstract bases included, starts with this value in .number: none
// gets a class number from its own initializer.
constexpr uint16_t kUnnumbered = 0xFFFF;

// Vector attributes under which objects keep their children.
constexpr uint32_t kModuleChildren[] = {
    YA_default, YA_model,       YA_child,    YA_rule,    YA_import,   YA_color,
    YA_cursor,  YA_tile,        YA_font,     YA_text,    YA_variable, YA_accelerator,
    YA_timer,   YA_application, YA_database, YA_record,  YA_form,     YA_format,
    YA_defmod,  YA_source,      YA_target,   YA_message,
};
// The one child attribute of control and aggreg. The aggreg part keeps these children in its
// children vector, which getChild answers for YA_child with indexes from 1 to the count.
constexpr uint32_t kControlChildren[] = {YA_child};
// Used only by the link record: link objects keep children under both the link and the rule
// attribute.
constexpr uint32_t kLinkChildren[] = {YA_link, YA_rule};
// Used only by the clipboard record, whose children are rules alone.
constexpr uint32_t kClipboardChildren[] = {YA_rule};

// The events of the text-entry controls: activate, deactivate, select, deselect, key,
// deselect_enter, charinput, modified.
constexpr uint32_t kEditEvents = 0x312C06;

// Takes the element count from the array's type, so each childAttrCount always matches its
// childAttrs array: 22 for kModuleChildren, 2 for kLinkChildren, 1 for kControlChildren and
// kClipboardChildren.
template <size_t N>
constexpr uint16_t count(const uint32_t (&)[N]) {
    // Narrows to the 16-bit childAttrCount field; the arrays here hold at most 22 entries.
    return static_cast<uint16_t>(N);
}
} // namespace

// --- abstract bases (not registered) ---------------------------------------------

YClassRecord YThingClassRec = {
    .number = kUnnumbered,
    .instanceSize = sizeof(YObjectHeader),
    .wsiSize = sizeof(uint32_t),

    .code = YCode('t', 'h'),
    .name = "thing",
    .fields = YThingFields,
    .fieldCount = YTHING_FIELDS,
    .createfunc = YThingCreate,
    .classfunc = YThingClassFunc,
    .printidfunc = YThingPrintId,
    .queryfunc = YThingQuery,
    .acceptfunc = YThingAccept,
    .parentfunc = YThingParentSlot,
    .valuefunc = YThingValueRef,
    .readfunc = YBileThingRead,
    .writefunc = YBileThingWrite,
    .exchangefunc = YThingExchange,
    .printfunc = YPrintThing,
    .varprintfunc = YPrintThingVar,
    .wsiHandler = YiThingHandler,
    .wsiFilter = YiThingFilter,
    .wsiInqval = YiThingInqval,
    .controlfunc = YThingControl,

};
// Sets no create, print-id, parent, exchange or window-system function of its own, so with empty
// slots taken from the parent these come from thing.
YClassRecord YUserdataClassRec = {
    .parent = &YThingClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YUserdataObject),
    .code = YCode('u', 'd'),
    .name = "userdata",
    .fields = YUserdataFields,
    .fieldCount = YUSERDATA_FIELDS,
    .classfunc = YUserdataClassFunc,
    .queryfunc = YUserdataQuery,
    .acceptfunc = YUserdataAccept,
    .valuefunc = YUserdataValueRef,
    .readfunc = YBileUserdataRead,
    .writefunc = YBileUserdataWrite,
    .printfunc = YPrintUserdata,
};
// The third level of the chain thing, userdata, inherit, object, operable, plain that the dialog
// objects below build on; control, record and timer derive from it directly.
YClassRecord YInheritClassRec = {
    .parent = &YUserdataClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YInheritObject),
    .code = YCode('i', 'h'),
    .name = "inherit",
    .flags = 0x1,
    .fields = YInheritFields,
    .fieldCount = YINHERIT_FIELDS,
    .createfunc = YInheritCreate,
    .classfunc = YInheritClassFunc,
    .printidfunc = YInheritPrintId,
    .queryfunc = YInheritQuery,
    .parentfunc = YInheritSetParent,
    .readfunc = YBileInheritRead,
    .writefunc = YBileInheritWrite,
    .printfunc = YPrintInherit,
};
// Datatype 33 is the same number aggreg's answerChild stores with each child ID it answers.
// Classes below that leave datatype unset but derive from here are distinct from those that set
// their own.
YClassRecord YObjectClassRec = {
    .parent = &YInheritClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YObjectRecord),
    .code = YCode('o', 'b'),
    .name = "object",
    .datatype = 33,
    .flags = 0x2,
    .fields = YObjectFields,
    .fieldCount = YOBJECT_FIELDS,
    .classfunc = YObjectBaseClassFunc,
    .queryfunc = YObjectBaseQuery,
    .parentfunc = YObjectParent,
    .classdefaults = &YObjectDefaults,
};
// Adds no instance size or function, so an operable object is laid out as an object record and
// handled by object's functions.
YClassRecord YOperableClassRec = {
    .parent = &YObjectClassRec,
    .number = kUnnumbered,
    .code = YCode('o', 'p'),
    .name = "operable",
    .flags = 0x2,
};
// Has no classfunc of its own. Aggreg's passOn calls YAggregClassRec.parent->classfunc, which is
// this record's slot. With slots filled from the parents, that is YObjectBaseClassFunc from
// object.
YClassRecord YPlainClassRec = {
    .parent = &YOperableClassRec,
    .number = kUnnumbered,
    .code = YCode('p', 'l'),
    .name = "plain",
    .eventMask = 0x6062000, // key, help, focus, cut, paste
    .flags = 0x12,
};
// The same mask value as aggreg below, which its comment names select and key.
YClassRecord YButtonClassRec = {
    .parent = &YPlainClassRec,
    .number = kUnnumbered,
    .code = YCode('b', 't'),
    .name = "button",
    .eventMask = 0x2400,
    .flags = 0x11,
};
// Shares kEditEvents with edittext, so the two masks cannot drift apart.
YClassRecord YEditableClassRec = {
    .parent = &YPlainClassRec,
    .number = kUnnumbered,
    .code = YCode('e', 't'),
    .name = "editable",
    .eventMask = kEditEvents,
    .flags = 0x212,
};
// The parent of listbox and treeview, neither of which sets an event mask in its own record.
YClassRecord YListClassRec = {
    .parent = &YPlainClassRec,
    .number = kUnnumbered,
    .code = YCode('l', 'i'),
    .name = "list",
    .eventMask = 0x1406, // activate, deactivate, select, dbselect
    .flags = 0x12,
};
// The only record among plain's descendants here with its own instance size and classfunc.
// Groupbox, notebook, spinbox and statusbar derive from it, and window through groupbox, so all of
// them keep their children in the aggreg part and get its walks. YAggregClassFunc copies
// classdefaults into a new part only when it is created without a source.
YClassRecord YAggregClassRec = {
    .parent = &YPlainClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YAggregObject),
    .code = YCode('a', 'g'),
    .name = "aggreg",
    .childAttrCount = count(kControlChildren),
    .childAttrs = kControlChildren,
    .eventMask = 0x2400, // select, key
    .flags = 0x200,
    .fields = YAggregFields,
    .fieldCount = YAGGREG_FIELDS,
    .classfunc = YAggregClassFunc,
    .queryfunc = YAggregQuery,
    .acceptfunc = YAggregAccept,
    .readfunc = YBileAggregRead,
    .writefunc = YBileAggregWrite,
    .classdefaults = &YAggregDefaults,
    .printfunc = YPrintAggreg,
};
// Derives from thing directly, not through userdata or inherit. It is the base of varesrc, text,
// function, variable, rule and dbcursor.
YClassRecord YResrcClassRec = {
    .parent = &YThingClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YResrcObject),
    .code = YCode('r', 'c'),
    .name = "resrc",
    .fields = YResrcFields,
    .fieldCount = YRESRC_FIELDS,
    .createfunc = YResrcCreate,
    .classfunc = YResrcClassFunc,
    .printidfunc = YResrcPrintId,
    .queryfunc = YResrcQuery,
    .parentfunc = YResrcSetParent,
};
// The base of color, cursor, format, font, tile, accelerator, message and dataexch. Each of those
// except message adds only functions, keeping this instance size.
YClassRecord YVaresrcClassRec = {
    .parent = &YResrcClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YVaresrcObject),
    .code = YCode('v', 'r'),
    .name = "varesrc",
    .fields = YVaresrcFields,
    .fieldCount = YVARESRC_FIELDS,
    .classfunc = YVaresrcClassFunc,
    .readfunc = YBileVaresrcRead,
    .writefunc = YBileVaresrcWrite,
    .printfunc = YPrintVaresrc,
};
// Sets no instance size, so source and target, which derive from it, are laid out as varesrc
// objects.
YClassRecord YDataexchClassRec = {
    .parent = &YVaresrcClassRec,
    .number = kUnnumbered,
    .code = YCode('d', 'x'),
    .name = "dataexch",
    .classfunc = YDataexchClassFunc,
    .queryfunc = YDataexchQuery,
    .readfunc = YBileDataexchRead,
    .writefunc = YBileDataexchWrite,
    .varprintfunc = YPrintDataexchValue,
};
// Listed in neither table below, like the other records in this section.
YClassRecord YRootClassRec = {
    .parent = &YThingClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YRootObject),
    .code = YCode('R', 'T'),
    .name = "root",
    .fields = YRootFields,
    .fieldCount = YROOT_FIELDS,
    .classfunc = YRootClassFunc,
    .printidfunc = YRootPrintId,
    .queryfunc = YRootQuery,
};

// --- table 1: dialog objects ------------------------------------------------------

YClassRecord YCanvasClassRec = {
    .parent = &YPlainClassRec,
    .number = kUnnumbered,
    .code = YCode('C', 'V'),
    .name = "canvas",
    .keyword = "CANVAS",
    .flags = 0x11,
};
// Sets its own mask, 0x6 (activate, deactivate), in place of button's 0x2400; radiobutton does the
// same.
YClassRecord YCheckboxClassRec = {
    .parent = &YButtonClassRec,
    .number = kUnnumbered,
    .code = YCode('C', 'B'),
    .name = "checkbox",
    .keyword = "CHECKBOX",
    .eventMask = 0x6, // activate, deactivate
    .flags = 0x12,
};
// Names YA_child as its child attribute like aggreg, but derives from inherit, not aggreg, so it
// has no aggreg part and none of aggreg's walks. Its wsiFilter replaces thing's YiThingFilter.
YClassRecord YControlClassRec = {
    .parent = &YInheritClassRec,
    .number = kUnnumbered,
    .code = YCode('C', 'T'),
    .name = "control",
    .keyword = "CONTROL",
    .childAttrCount = count(kControlChildren),
    .childAttrs = kControlChildren,
    .datatype = 33,
    .flags = 0x4,
    .wsiFilter = YiNoFilter,
};
// Repeats editable's mask and flags value 0x212 rather than leaving them unset.
YClassRecord YEdittextClassRec = {
    .parent = &YEditableClassRec,
    .number = kUnnumbered,
    .code = YCode('E', 'T'),
    .name = "edittext",
    .keyword = "EDITTEXT",
    .eventMask = kEditEvents,
    .flags = 0x212,
};
// Sets no mask of its own, unlike checkbox and radiobutton, which replace their parent's.
YClassRecord YListboxClassRec = {
    .parent = &YListClassRec,
    .number = kUnnumbered,
    .code = YCode('L', 'B'),
    .name = "listbox",
    .keyword = "LISTBOX",
    .flags = 0x12,
};
// Derives from record and sets datatype 59 in place of record's 47. YRecordClassRec is referred to
// here before its definition further down.
YClassRecord YFormClassRec = {
    .parent = &YRecordClassRec,
    .number = kUnnumbered,
    .code = YCode('F', 'D'),
    .name = "form",
    .keyword = "FORM",
    .datatype = 59,
    .flags = 0x4,
};
// Adds only code, name, keyword and flags to plain.
YClassRecord YImageClassRec = {
    .parent = &YPlainClassRec,
    .number = kUnnumbered,
    .code = YCode('I', 'M'),
    .name = "image",
    .keyword = "IMAGE",
    .flags = 0x12,
};
// Derives from object, bypassing operable and plain, so plain's event mask is not among its
// ancestors'.
YClassRecord YMenuboxClassRec = {
    .parent = &YObjectClassRec,
    .number = kUnnumbered,
    .code = YCode('M', 'B'),
    .name = "menubox",
    .keyword = "MENUBOX",
    .flags = 0xc2,
};
// The one menu class under operable; menubox and menusep sit directly under object.
YClassRecord YMenuitemClassRec = {
    .parent = &YOperableClassRec,
    .number = kUnnumbered,
    .code = YCode('M', 'I'),
    .name = "menuitem",
    .keyword = "MENUITEM",
    .flags = 0xc2,
};
// The same parent as menubox, with flags 0x82 where menubox and menuitem have 0xc2.
YClassRecord YMenusepClassRec = {
    .parent = &YObjectClassRec,
    .number = kUnnumbered,
    .code = YCode('M', 'S'),
    .name = "menusep",
    .keyword = "MENUSEP",
    .flags = 0x82,
};
// Derives from object like the menu classes, with its own flags value.
YClassRecord YMessageboxClassRec = {
    .parent = &YObjectClassRec,
    .number = kUnnumbered,
    .code = YCode('M', 'G'),
    .name = "messagebox",
    .keyword = "MESSAGEBOX",
    .flags = 0x106,
};
// Derives from editable but sets no event mask, where edittext sets kEditEvents explicitly.
YClassRecord YPoptextClassRec = {
    .parent = &YEditableClassRec,
    .number = kUnnumbered,
    .code = YCode('P', 'T'),
    .name = "poptext",
    .keyword = "POPTEXT",
    .flags = 0x12,
};
// Replaces aggreg's query function. Notepage and window derive from it, so with empty slots filled
// from the parent they answer queries through YGroupboxQuery too.
YClassRecord YGroupboxClassRec = {
    .parent = &YAggregClassRec,
    .number = kUnnumbered,
    .code = YCode('G', 'B'),
    .name = "groupbox",
    .keyword = "GROUPBOX",
    .flags = 0x12,
    .queryfunc = YGroupboxQuery,
};
// An aggreg with no functions of its own.
YClassRecord YNotebookClassRec = {
    .parent = &YAggregClassRec,
    .number = kUnnumbered,
    .code = YCode('N', 'B'),
    .name = "notebook",
    .keyword = "NOTEBOOK",
    .flags = 0x12,
};
// Derives from groupbox, not notebook, with flags 0x22.
YClassRecord YNotepageClassRec = {
    .parent = &YGroupboxClassRec,
    .number = kUnnumbered,
    .code = YCode('N', 'P'),
    .name = "notepage",
    .keyword = "NOTEPAGE",
    .flags = 0x22,
};
// Sets no mask, so only button's record carries 0x2400 on this branch.
YClassRecord YPushbuttonClassRec = {
    .parent = &YButtonClassRec,
    .number = kUnnumbered,
    .code = YCode('P', 'B'),
    .name = "pushbutton",
    .keyword = "PUSHBUTTON",
    .flags = 0x12,
};
// Replaces button's mask like checkbox.
YClassRecord YRadiobuttonClassRec = {
    .parent = &YButtonClassRec,
    .number = kUnnumbered,
    .code = YCode('R', 'B'),
    .name = "radiobutton",
    .keyword = "RADIOBUTTON",
    .eventMask = 0x6, // activate, deactivate
    .flags = 0x12,
};
// The only dialog-object record here with its own createfunc. Form derives from it and changes
// only the datatype.
YClassRecord YRecordClassRec = {
    .parent = &YInheritClassRec,
    .number = kUnnumbered,
    .code = YCode('R', 'E'),
    .name = "record",
    .keyword = "RECORD",
    .datatype = 47,
    .flags = 0x4,
    .createfunc = YRecordCreate,
};
// Adds only code, name, keyword and flags to plain.
YClassRecord YRectangleClassRec = {
    .parent = &YPlainClassRec,
    .number = kUnnumbered,
    .code = YCode('R', 'C'),
    .name = "rectangle",
    .keyword = "RECTANGLE",
    .flags = 0x12,
};
// Adds only code, name, keyword and flags to plain.
YClassRecord YScrollbarClassRec = {
    .parent = &YPlainClassRec,
    .number = kUnnumbered,
    .code = YCode('S', 'B'),
    .name = "scrollbar",
    .keyword = "SCROLLBAR",
    .flags = 0x12,
};
// An aggreg with no functions of its own.
YClassRecord YSpinboxClassRec = {
    .parent = &YAggregClassRec,
    .number = kUnnumbered,
    .code = YCode('S', 'P'),
    .name = "spinbox",
    .keyword = "SPINBOX",
    .flags = 0x12,
};
// Adds only code, name, keyword and flags to plain.
YClassRecord YStatictextClassRec = {
    .parent = &YPlainClassRec,
    .number = kUnnumbered,
    .code = YCode('S', 'T'),
    .name = "statictext",
    .keyword = "STATICTEXT",
    .flags = 0x12,
};
// Replaces aggreg's query function with its own, as groupbox does.
YClassRecord YStatusbarClassRec = {
    .parent = &YAggregClassRec,
    .number = kUnnumbered,
    .code = YCode('S', 'A'),
    .name = "statusbar",
    .keyword = "STATUSBAR",
    .flags = 0x12,
    .queryfunc = YStatusbarQuery,
};
// Carries flags 0x212, the value of editable and edittext, though its parent is plain.
YClassRecord YTablefieldClassRec = {
    .parent = &YPlainClassRec,
    .number = kUnnumbered,
    .code = YCode('T', 'F'),
    .name = "tablefield",
    .keyword = "TABLEFIELD",
    .flags = 0x212,
};
// Derives from inherit like control and record, and sets datatype 43. Its 0x400 mask is not named
// by a comment here.
YClassRecord YTimerClassRec = {
    .parent = &YInheritClassRec,
    .number = kUnnumbered,
    .code = YCode('T', 'I'),
    .name = "timer",
    .keyword = "TIMER",
    .eventMask = 0x400,
    .datatype = 43,
    .flags = 0x204,
};
// A list like listbox, with no mask of its own.
YClassRecord YTreeviewClassRec = {
    .parent = &YListClassRec,
    .number = kUnnumbered,
    .code = YCode('T', 'V'),
    .name = "treeview",
    .keyword = "TREEVIEW",
    .flags = 0x12,
};
// YCode('W', 'N') is the code obj_get_class answers for a window. Through groupbox and aggreg a
// window keeps its children in the aggreg part.
YClassRecord YWindowClassRec = {
    .parent = &YGroupboxClassRec,
    .number = kUnnumbered,
    .code = YCode('W', 'N'),
    .name = "window",
    .keyword = "WINDOW",
    .eventMask = 0x8007E, // activate, deactivate, move, resize, close, iconify, deiconify
    .flags = 0x16,
};
// Its name and keyword differ, and its code's first letter is lower case, unlike the other dialog
// objects of this table.
YClassRecord YSoftkeysClassRec = {
    .parent = &YObjectClassRec,
    .number = kUnnumbered,
    .code = YCode('w', 'S'),
    .name = "qx_softkeys",
    .keyword = "QXSKEYS",
    .flags = 0x12,
};
// A resrc descendant placed in the dialog-object table; database derives from it.
YClassRecord YDbcursorClassRec = {
    .parent = &YResrcClassRec,
    .number = kUnnumbered,
    .code = YCode('D', 'C'),
    .name = "dbcursor",
    .datatype = 55,
    .flags = 0x4,
};
// Keeps dbcursor's functions and changes datatype and flags.
YClassRecord YDatabaseClassRec = {
    .parent = &YDbcursorClassRec,
    .number = kUnnumbered,
    .code = YCode('D', 'B'),
    .name = "database",
    .datatype = 54,
    .flags = 0x204,
};

// --- table 2: resources and engine classes ----------------------------------------

YClassRecord YClipboardClassRec = {
    .parent = &YThingClassRec,
    .number = kUnnumbered,
    .code = YCode('C', 'L'),
    .name = "clipboard",
    .childAttrCount = count(kClipboardChildren),
    .childAttrs = kClipboardChildren,
    .eventMask = 0x406,
    .datatype = 33,
    .wsiHandler = YiNoHandler,
    .wsiFilter = YiNoFilter,
    .wsiInqval = YiNoInqval,

};
// Replaces varesrc's classfunc, query and value printer while keeping its read, write and
// printfunc; cursor, format, font, tile and accelerator follow the same pattern.
YClassRecord YColorClassRec = {
    .parent = &YVaresrcClassRec,
    .number = kUnnumbered,
    .code = YCode('C', 'O'),
    .name = "color",
    .datatype = 34,
    .classfunc = YColorClassFunc,
    .queryfunc = YColorQuery,
    .varprintfunc = YPrintColorValue,
};
// Prints its value through YPrintPicture.
YClassRecord YCursorClassRec = {
    .parent = &YVaresrcClassRec,
    .number = kUnnumbered,
    .code = YCode('C', 'U'),
    .name = "cursor",
    .datatype = 35,
    .classfunc = YCursorClassFunc,
    .queryfunc = YCursorQuery,
    .varprintfunc = YPrintPicture,
};
// Derives from resrc with its own instance size and the full set of read, write and print
// functions.
YClassRecord YTextClassRec = {
    .parent = &YResrcClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YTextObject),
    .code = YCode('T', 'X'),
    .name = "text",
    .datatype = 40,
    .fields = YTextFields,
    .fieldCount = YTEXT_FIELDS,
    .createfunc = YTextCreate,
    .classfunc = YTextClassFunc,
    .printidfunc = YTextPrintId,
    .queryfunc = YTextQuery,
    .readfunc = YBileTextRead,
    .writefunc = YBileTextWrite,
    .printfunc = YTextPrint,
};
// Takes YResrcCreate as its createfunc, the function resrc itself uses; variable does the same.
YClassRecord YFunctionClassRec = {
    .parent = &YResrcClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YFuncObject),
    .code = YCode('F', 'U'),
    .name = "function",
    .datatype = 39,
    .fields = YFuncFields,
    .fieldCount = YFUNC_FIELDS,
    .createfunc = YResrcCreate,
    .classfunc = YFuncClassFunc,
    .queryfunc = YFuncQuery,
    .acceptfunc = YFuncAccept,
    .readfunc = YBileFunctionRead,
    .writefunc = YBileFunctionWrite,
    .printfunc = YPrintFunction,
};
// Follows the pattern of color with its own datatype 48.
YClassRecord YFormatClassRec = {
    .parent = &YVaresrcClassRec,
    .number = kUnnumbered,
    .code = YCode('F', 'M'),
    .name = "format",
    .datatype = 48,
    .classfunc = YFormatClassFunc,
    .queryfunc = YFormatQuery,
    .varprintfunc = YPrintFormatValue,
};
// Like function: its own part and fields, created through YResrcCreate.
YClassRecord YVariableClassRec = {
    .parent = &YResrcClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YVariableObject),
    .code = YCode('V', 'A'),
    .name = "variable",
    .datatype = 38,
    .fields = YVariableFields,
    .fieldCount = YVARIABLE_FIELDS,
    .createfunc = YResrcCreate,
    .classfunc = YVariableClassFunc,
    .queryfunc = YVariableQuery,
    .acceptfunc = YVariableAccept,
    .readfunc = YBileVariableRead,
    .writefunc = YBileVariableWrite,
    .printfunc = YPrintVariable,
};
// Follows the pattern of color with datatype 36.
YClassRecord YFontClassRec = {
    .parent = &YVaresrcClassRec,
    .number = kUnnumbered,
    .code = YCode('F', 'O'),
    .name = "font",
    .datatype = 36,
    .classfunc = YFontClassFunc,
    .queryfunc = YFontQuery,
    .varprintfunc = YPrintFontValue,
};
// Follows the pattern of color with datatype 37.
YClassRecord YTileClassRec = {
    .parent = &YVaresrcClassRec,
    .number = kUnnumbered,
    .code = YCode('T', 'L'),
    .name = "tile",
    .datatype = 37,
    .classfunc = YTileClassFunc,
    .queryfunc = YTileQuery,
    .varprintfunc = YPrintTileValue,
};
// Has its own create and print-id functions; its printfunc is YRulePrintScript.
YClassRecord YRuleClassRec = {
    .parent = &YResrcClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YRuleObject),
    .code = YCode('R', 'U'),
    .name = "rule",
    .datatype = 41,
    .fields = YRuleFields,
    .fieldCount = YRULE_FIELDS,
    .createfunc = YRuleCreate,
    .classfunc = YRuleClassFunc,
    .printidfunc = YRulePrintId,
    .queryfunc = YRuleQuery,
    .readfunc = YBileRuleRead,
    .writefunc = YBileRuleWrite,
    .printfunc = YRulePrintScript,
};
// Its classfunc and query are named YAccel rather than after the record.
YClassRecord YAcceleratorClassRec = {
    .parent = &YVaresrcClassRec,
    .number = kUnnumbered,
    .code = YCode('A', 'C'),
    .name = "accelerator",
    .datatype = 42,
    .classfunc = YAccelClassFunc,
    .queryfunc = YAccelQuery,
    .varprintfunc = YPrintAccelValue,
};
// Derives from userdata with no functions of its own.
YClassRecord YApplicationClassRec = {
    .parent = &YUserdataClassRec,
    .number = kUnnumbered,
    .code = YCode('A', 'P'),
    .name = "application",
    .datatype = 46,
    .flags = 0x204,
};
// Derives from module and sets only read, write and print functions, so with empty slots filled
// from module it is created and handled by module's functions. Its mask equals module's.
YClassRecord YDialogClassRec = {
    .parent = &YModuleClassRec,
    .number = kUnnumbered,
    .code = YCode('D', 'I'),
    .name = "dialog",
    .eventMask = 0xC000, // start, finish
    .datatype = 33,
    .flags = 0x200,
    .readfunc = YBileDialogRead,
    .writefunc = YBileDialogWrite,
    .printfunc = YPrintDialog,
};
// The only record in this table with a keyword besides module.
YClassRecord YImportClassRec = {
    .parent = &YUserdataClassRec,
    .number = kUnnumbered,
    .code = YCode('I', 'P'),
    .name = "import",
    .keyword = "IMPORT",
    .datatype = 51,
    .flags = 0x200,
};
// Children under kLinkChildren; no functions of its own, so it is handled as a thing.
YClassRecord YLinkClassRec = {
    .parent = &YThingClassRec,
    .number = kUnnumbered,
    .code = YCode('L', 'N'),
    .name = "link",
    .childAttrCount = count(kLinkChildren),
    .childAttrs = kLinkChildren,
    .datatype = 50,
    .flags = 0x204,
};
// Sets a readfunc but no writefunc of its own.
YClassRecord YMessageClassRec = {
    .parent = &YVaresrcClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YMessageObject),
    .code = YCode('M', 'E'),
    .name = "message",
    .datatype = 60,
    .fields = YMessageFields,
    .fieldCount = YMESSAGE_FIELDS,
    .classfunc = YMessageClassFunc,
    .queryfunc = YMessageQuery,
    .readfunc = YBileMessageRead,
    .printfunc = YPrintMessage,
};
// The only record here besides thing with a wsiSize, and the only one with attrs. Its 22 child
// attributes make it the widest child list in the file.
YClassRecord YModuleClassRec = {
    .parent = &YUserdataClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YModuleObject),
    .wsiSize = sizeof(YModuleWsi),
    .code = YCode('M', 'O'),
    .name = "module",
    .keyword = "MODULE",
    .childAttrCount = count(kModuleChildren),
    .childAttrs = kModuleChildren,
    .eventMask = 0xC000, // start, finish
    .attrs = YModuleAttrs,
    .attrCount = YMODULE_ATTRS,
    .datatype = 33,
    .flags = 0x208,
    .fields = YModuleFields,
    .fieldCount = YMODULE_FIELDS,
    .createfunc = YModuleCreate,
    .classfunc = YModuleClassFunc,
    .printidfunc = YModulePrintId,
    .queryfunc = YModuleQuery,
    .acceptfunc = YModuleAccept,
    .readfunc = YBileModuleRead,
    .writefunc = YBileModuleWrite,
    .classdefaults = &YModuleClassDefaults,
    .printfunc = YPrintModule,
};
// Its code is given as a number, not through YCode.
YClassRecord YDefmoduleClassRec = {
    .parent = &YThingClassRec,
    .number = kUnnumbered,
    .code = 0x444D,
    .name = "defmodule",
    .datatype = 53,
    .flags = 0x200,
};
// Adds only code, name and datatype to thing.
YClassRecord YThisevClassRec = {
    .parent = &YThingClassRec,
    .number = kUnnumbered,
    .code = YCode('T', 'E'),
    .name = "thisevclass",
    .datatype = 32,
};
// Adds only code, name and datatype to thing.
YClassRecord YSetupClassRec = {
    .parent = &YThingClassRec,
    .number = kUnnumbered,
    .code = YCode('S', 'E'),
    .name = "setupclass",
    .datatype = 33,
};
// Source and target differ from dataexch only in code, name and datatype.
YClassRecord YSourceClassRec = {
    .parent = &YDataexchClassRec,
    .number = kUnnumbered,
    .code = YCode('S', 'O'),
    .name = "source",
    .datatype = 56,
};
// Source and target differ from dataexch only in code, name and datatype.
YClassRecord YTargetClassRec = {
    .parent = &YDataexchClassRec,
    .number = kUnnumbered,
    .code = YCode('T', 'G'),
    .name = "target",
    .datatype = 57,
};

// ORDER CLASSES: numbers 0-29, then 30-51.
YClassRecord* const YClassTable1[YCLASS_OBJECTS] = {
    &YCanvasClassRec,      &YCheckboxClassRec,   &YControlClassRec,    &YEdittextClassRec,
    &YListboxClassRec,     &YFormClassRec,       &YImageClassRec,      &YMenuboxClassRec,
    &YMenuitemClassRec,    &YMenusepClassRec,    &YMessageboxClassRec, &YPoptextClassRec,
    &YGroupboxClassRec,    &YNotebookClassRec,   &YNotepageClassRec,   &YPushbuttonClassRec,
    &YRadiobuttonClassRec, &YRecordClassRec,     &YRectangleClassRec,  &YScrollbarClassRec,
    &YSpinboxClassRec,     &YStatictextClassRec, &YStatusbarClassRec,  &YTablefieldClassRec,
    &YTimerClassRec,       &YTreeviewClassRec,   &YWindowClassRec,     &YSoftkeysClassRec,
    &YDbcursorClassRec,    &YDatabaseClassRec,
};
// Twenty-two records, as many as the numbers 30 to 51: clipboard at index 0, target at index 21.
// None of the abstract bases and not root appear in either table.
YClassRecord* const YClassTable2[YCLASS_RESOURCES] = {
    &YClipboardClassRec, &YColorClassRec,     &YCursorClassRec,      &YTextClassRec,
    &YFunctionClassRec,  &YFormatClassRec,    &YVariableClassRec,    &YFontClassRec,
    &YTileClassRec,      &YRuleClassRec,      &YAcceleratorClassRec, &YApplicationClassRec,
    &YDialogClassRec,    &YImportClassRec,    &YLinkClassRec,        &YMessageClassRec,
    &YModuleClassRec,    &YDefmoduleClassRec, &YThisevClassRec,      &YSetupClassRec,
    &YSourceClassRec,    &YTargetClassRec,
};
