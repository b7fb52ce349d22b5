// The class records of the engine: every class's code, number, name, keyword, parent,
// datatype of references and own flags. The classes' own Parts fill their slots here; an
// empty slot is taken from the parent by YClassInit. Instance and window-system part sizes of
// 0 are the parent's until a class adds a part of its own.
#include "file/bile/bileclass.h"
#include "file/bile/bileobj.h"
#include "object/visual/aggreg.h"
#include "object/controls/button.h"
#include "object/core/class.h"
#include "object/core/clipboard.h"
#include "object/core/dialog.h"
#include "object/controls/editable.h"
#include "object/resources/format.h"
#include "object/decl/func.h"
#include "object/windows/groupbox.h"
#include "object/core/inherit.h"
#include "object/items/list.h"
#include "object/controls/menu.h"
#include "object/core/module.h"
#include "object/visual/objbase.h"
#include "object/visual/operable.h"
#include "object/print/oprint.h"
#include "object/visual/plain.h"
#include "object/decl/record.h"
#include "object/print/resprint.h"
#include "object/resources/resvar.h"
#include "object/core/root.h"
#include "object/decl/rule.h"
#include "object/core/rulecode.h"
#include "object/core/setup.h"
#include "object/windows/statictext.h"
#include "object/windows/statusbar.h"
#include "object/core/text.h"
#include "object/core/thing.h"
#include "object/core/thisev.h"
#include "object/core/types.h"
#include "object/core/userdata.h"
#include "object/decl/var.h"
#include "object/windows/window.h"
#include "wsi/iwindata.h"

namespace {
constexpr uint16_t kUnnumbered = 0xFFFF;

// Vector attributes under which objects keep their children.
constexpr uint32_t kModuleChildren[] = {
    YA_default, YA_model,       YA_child,    YA_rule,    YA_import,   YA_color,
    YA_cursor,  YA_tile,        YA_font,     YA_text,    YA_variable, YA_accelerator,
    YA_timer,   YA_application, YA_database, YA_record,  YA_form,     YA_format,
    YA_defmod,  YA_source,      YA_target,   YA_message,
};
constexpr uint32_t kControlChildren[] = {YA_child};
constexpr uint32_t kWindowChildren[] = {YA_menu, YA_statusbar};
constexpr uint32_t kLinkChildren[] = {YA_link, YA_rule};
constexpr uint32_t kClipboardChildren[] = {YA_rule};

// The events of the text-entry controls: activate, deactivate, select, deselect, key,
// deselect_enter, charinput, modified.
constexpr uint32_t kEditEvents = 0x312C06;

template <size_t N>
constexpr uint16_t count(const uint32_t (&)[N]) {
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
YClassRecord YInheritClassRec = {
    .parent = &YUserdataClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YInheritObject),
    .code = YCode('i', 'h'),
    .name = "inherit",
    .flags = YCF_INSTANCES,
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
YClassRecord YObjectClassRec = {
    .parent = &YInheritClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YObjectRecord),
    .wsiSize = sizeof(YiWindowData),
    .code = YCode('o', 'b'),
    .name = "object",
    .attrs = YObjectAttrs,
    .attrCount = YOBJECT_ATTRS,
    .datatype = DT_object,
    .flags = YCF_OPERABLE,
    .fields = YObjectFields.data(),
    .fieldCount = YObjectFields.size(),
    .classfunc = YObjectBaseClassFunc,
    .queryfunc = YObjectBaseQuery,
    .parentfunc = YObjectParent,
    .classdefaults = &YObjectDefaults,
    .printfunc = YPrintObject,
};
YClassRecord YOperableClassRec = {
    .parent = &YObjectClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YOperableRecord),
    .wsiSize = sizeof(YOperableWsi),
    .code = YCode('o', 'p'),
    .name = "operable",
    .eventMask = 0x60000, // help, focus
    .attrs = YOperableAttrs,
    .attrCount = YOPERABLE_ATTRS,
    .flags = YCF_OPERABLE,
    .fields = YOperableFields.data(),
    .fieldCount = YOperableFields.size(),
    .classfunc = YOperableClassFunc,
    .queryfunc = YOperableQuery,
    .classdefaults = &YOperableDefaults,
    .printfunc = YPrintOperable,
};
YClassRecord YPlainClassRec = {
    .parent = &YOperableClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YPlainRecord),
    .wsiSize = sizeof(YiPlainData),
    .code = YCode('p', 'l'),
    .name = "plain",
    .eventMask = 0x6062000, // key, help, focus, cut, paste
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YPlainFields.data(),
    .fieldCount = YPlainFields.size(),
    .classfunc = YPlainClassFunc,
    .queryfunc = YPlainQuery,
    .acceptfunc = YPlainAccept,
    .readfunc = YBilePlainRead,
    .writefunc = YBilePlainWrite,
    .exchangefunc = YPlainExchange,
    .classdefaults = &YPlainDefaults,
    .printfunc = YPrintPlain,
};
YClassRecord YButtonClassRec = {
    .parent = &YPlainClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YButtonRecord),
    .wsiSize = sizeof(YiPlainData),
    .code = YCode('b', 't'),
    .name = "button",
    .eventMask = 0x2400,
    .flags = YCF_INSTANCES | YCF_TEXTRES1,
    .fields = YButtonFields.data(),
    .fieldCount = YButtonFields.size(),
    .classfunc = YButtonClassFunc,
    .exchangefunc = YButtonExchange,
    .classdefaults = &YButtonDefaults,
    .printfunc = YPrintButton,
};
YClassRecord YEditableClassRec = {
    .parent = &YPlainClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YEditableRecord),
    .wsiSize = sizeof(YiEditableData),
    .code = YCode('e', 't'),
    .name = "editable",
    .eventMask = kEditEvents,
    .attrs = YEditableAttrs,
    .attrCount = YEDITABLE_ATTRS,
    .flags = YCF_OPERABLE | YCF_TEXTRES1 | YCF_STARTSTOP,
    .fields = YEditableFields.data(),
    .fieldCount = YEditableFields.size(),
    .classfunc = YEditableClassFunc,
    .queryfunc = YEditableQuery,
    .readfunc = YBileEditableRead,
    .writefunc = YBileEditableWrite,
    .exchangefunc = YEditableExchange,
    .classdefaults = &YEditableDefaults,
    .printfunc = YPrintEditable,
};
YClassRecord YListClassRec = {
    .parent = &YPlainClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YListRecord),
    .wsiSize = sizeof(YiPlainData),
    .code = YCode('l', 'i'),
    .name = "list",
    .eventMask = 0x1406, // activate, deactivate, select, dbselect
    .attrs = YListAttrs,
    .attrCount = YLIST_ATTRS,
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YListFields.data(),
    .fieldCount = YListFields.size(),
    .classfunc = YListClassFunc,
    .queryfunc = YListQuery,
    .readfunc = YBileListRead,
    .writefunc = YBileListWrite,
    .exchangefunc = YListExchange,
    .classdefaults = &YListDefaults,
    .printfunc = YPrintItemList,
};
YClassRecord YAggregClassRec = {
    .parent = &YPlainClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YAggregObject),
    .wsiSize = sizeof(YiAggregData),
    .code = YCode('a', 'g'),
    .name = "aggreg",
    .childAttrCount = count(kControlChildren),
    .childAttrs = kControlChildren,
    .eventMask = 0x2400, // select, key
    .flags = YCF_STARTSTOP,
    .fields = YAggregFields.data(),
    .fieldCount = YAggregFields.size(),
    .classfunc = YAggregClassFunc,
    .queryfunc = YAggregQuery,
    .acceptfunc = YAggregAccept,
    .readfunc = YBileAggregRead,
    .writefunc = YBileAggregWrite,
    .classdefaults = &YAggregDefaults,
    .printfunc = YPrintAggreg,
};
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
    .flags = YCF_INSTANCES | YCF_TEXTRES1,
};
YClassRecord YCheckboxClassRec = {
    .parent = &YButtonClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YCheckboxRecord),
    .wsiSize = sizeof(YiPlainData),
    .code = YCode('C', 'B'),
    .name = "checkbox",
    .keyword = "CHECKBOX",
    .eventMask = 0x6, // activate, deactivate
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YCheckboxFields.data(),
    .fieldCount = YCheckboxFields.size(),
    .classfunc = YCheckboxClassFunc,
    .readfunc = YBileCheckboxRead,
    .printfunc = YPrintCheckbox,
};
YClassRecord YControlClassRec = {
    .parent = &YInheritClassRec,
    .number = kUnnumbered,
    .code = YCode('C', 'T'),
    .name = "control",
    .keyword = "CONTROL",
    .childAttrCount = count(kControlChildren),
    .childAttrs = kControlChildren,
    .datatype = DT_object,
    .flags = YCF_TOPLEVEL,
    .wsiFilter = YiNoFilter,
};
YClassRecord YEdittextClassRec = {
    .parent = &YEditableClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YEdittextRecord),
    .wsiSize = sizeof(YiEditableData),
    .code = YCode('E', 'T'),
    .name = "edittext",
    .keyword = "EDITTEXT",
    .eventMask = kEditEvents,
    .attrs = YEdittextAttrs,
    .attrCount = YEDITTEXT_ATTRS,
    .flags = YCF_OPERABLE | YCF_TEXTRES1 | YCF_STARTSTOP,
    .fields = YEdittextFields.data(),
    .fieldCount = YEdittextFields.size(),
    .classfunc = YEdittextClassFunc,
    .queryfunc = YEdittextQuery,
    .readfunc = YBileEdittextRead,
    .classdefaults = &YEdittextDefaults,
    .printfunc = YPrintEdittext,
};
YClassRecord YListboxClassRec = {
    .parent = &YListClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YListboxRecord),
    .wsiSize = sizeof(YiListboxData),
    .code = YCode('L', 'B'),
    .name = "listbox",
    .keyword = "LISTBOX",
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YListboxFields,
    .fieldCount = YLISTBOX_FIELDS,
    .classfunc = YListboxClassFunc,
    .classdefaults = &YListboxDefaults,
};
YClassRecord YFormClassRec = {
    .parent = &YRecordClassRec,
    .number = kUnnumbered,
    .code = YCode('F', 'D'),
    .name = "form",
    .keyword = "FORM",
    .datatype = DT_form,
    .flags = YCF_TOPLEVEL,
};
YClassRecord YImageClassRec = {
    .parent = &YPlainClassRec,
    .number = kUnnumbered,
    .code = YCode('I', 'M'),
    .name = "image",
    .keyword = "IMAGE",
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
};
YClassRecord YMenuboxClassRec = {
    .parent = &YObjectClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YMenuboxRecord),
    .code = YCode('M', 'B'),
    .name = "menubox",
    .keyword = "MENUBOX",
    .childAttrCount = count(kControlChildren),
    .childAttrs = kControlChildren,
    .eventMask = 0x62000, // key, help, focus
    .flags = YCF_OPERABLE | YCF_MENU | YCF_MENUENTRY,
    .fields = YMenuboxFields.data(),
    .fieldCount = YMenuboxFields.size(),
    .classfunc = YMenuboxClassFunc,
    .queryfunc = YMenuboxQuery,
    .acceptfunc = YMenuboxAccept,
    .readfunc = YBileMenuboxRead,
    .writefunc = YBileMenuboxWrite,
    .classdefaults = &YMenuboxDefaults,
    .printfunc = YPrintMenubox,
};
YClassRecord YMenuitemClassRec = {
    .parent = &YOperableClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YMenuitemRecord),
    .code = YCode('M', 'I'),
    .name = "menuitem",
    .keyword = "MENUITEM",
    .eventMask = 0x2406, // activate, deactivate, select, key
    .flags = YCF_OPERABLE | YCF_MENU | YCF_MENUENTRY,
    .fields = YMenuitemFields.data(),
    .fieldCount = YMenuitemFields.size(),
    .classfunc = YMenuitemClassFunc,
    .readfunc = YBileMenuitemRead,
    .classdefaults = &YMenuitemDefaults,
    .printfunc = YPrintMenuitem,
};
YClassRecord YMenusepClassRec = {
    .parent = &YObjectClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YMenusepRecord),
    .code = YCode('M', 'S'),
    .name = "menusep",
    .keyword = "MENUSEP",
    .flags = YCF_OPERABLE | YCF_MENUENTRY,
    .fields = YMenusepFields.data(),
    .fieldCount = YMenusepFields.size(),
    .classfunc = YMenusepClassFunc,
    .readfunc = YBileMenusepRead,
    .classdefaults = &YMenusepDefaults,
    .printfunc = YPrintMenusep,
};
YClassRecord YMessageboxClassRec = {
    .parent = &YObjectClassRec,
    .number = kUnnumbered,
    .code = YCode('M', 'G'),
    .name = "messagebox",
    .keyword = "MESSAGEBOX",
    .flags = YCF_OPERABLE | YCF_TOPLEVEL | YCF_QUERYBOX,
};
YClassRecord YPoptextClassRec = {
    .parent = &YEditableClassRec,
    .number = kUnnumbered,
    .code = YCode('P', 'T'),
    .name = "poptext",
    .keyword = "POPTEXT",
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
};
YClassRecord YGroupboxClassRec = {
    .parent = &YAggregClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YGroupboxRecord),
    .wsiSize = sizeof(YiNodeboxData),
    .code = YCode('G', 'B'),
    .name = "groupbox",
    .keyword = "GROUPBOX",
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YGroupboxFields.data(),
    .fieldCount = YGroupboxFields.size(),
    .classfunc = YGroupboxClassFunc,
    .queryfunc = YGroupboxQuery,
    .classdefaults = &YGroupboxDefaults,
    .printfunc = YPrintGroupbox,
};
YClassRecord YNotebookClassRec = {
    .parent = &YAggregClassRec,
    .number = kUnnumbered,
    .code = YCode('N', 'B'),
    .name = "notebook",
    .keyword = "NOTEBOOK",
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
};
YClassRecord YNotepageClassRec = {
    .parent = &YGroupboxClassRec,
    .number = kUnnumbered,
    .code = YCode('N', 'P'),
    .name = "notepage",
    .keyword = "NOTEPAGE",
    .flags = YCF_OPERABLE | YCF_WSI20,
};
YClassRecord YPushbuttonClassRec = {
    .parent = &YButtonClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YPushbuttonRecord),
    .wsiSize = sizeof(YiPlainData),
    .code = YCode('P', 'B'),
    .name = "pushbutton",
    .keyword = "PUSHBUTTON",
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YPushbuttonFields.data(),
    .fieldCount = YPushbuttonFields.size(),
    .classfunc = YPushbuttonClassFunc,
    .classdefaults = &YPushbuttonDefaults,
    .printfunc = YPrintPushbutton,
};
YClassRecord YRadiobuttonClassRec = {
    .parent = &YButtonClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YRadiobuttonRecord),
    .wsiSize = sizeof(YiPlainData),
    .code = YCode('R', 'B'),
    .name = "radiobutton",
    .keyword = "RADIOBUTTON",
    .eventMask = 0x6, // activate, deactivate
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .classfunc = YRadiobuttonClassFunc,
    .queryfunc = YRadiobuttonQuery,
};
YClassRecord YRecordClassRec = {
    .parent = &YInheritClassRec,
    .number = kUnnumbered,
    .code = YCode('R', 'E'),
    .name = "record",
    .keyword = "RECORD",
    .datatype = DT_record,
    .flags = YCF_TOPLEVEL,
    .createfunc = YRecordCreate,
};
YClassRecord YRectangleClassRec = {
    .parent = &YPlainClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YRectangleRecord),
    .code = YCode('R', 'C'),
    .name = "rectangle",
    .keyword = "RECTANGLE",
    .eventMask = 0x1400, // select, dbselect: a click and a double click
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YRectangleFields.data(),
    .fieldCount = YRectangleFields.size(),
    .classfunc = YRectangleClassFunc,
    .readfunc = YBileRectangleRead,
    .classdefaults = &YRectangleDefaults,
    .printfunc = YPrintRectangle,
};
YClassRecord YScrollbarClassRec = {
    .parent = &YPlainClassRec,
    .number = kUnnumbered,
    .code = YCode('S', 'B'),
    .name = "scrollbar",
    .keyword = "SCROLLBAR",
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
};
YClassRecord YSpinboxClassRec = {
    .parent = &YAggregClassRec,
    .number = kUnnumbered,
    .code = YCode('S', 'P'),
    .name = "spinbox",
    .keyword = "SPINBOX",
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
};
YClassRecord YStatictextClassRec = {
    .parent = &YPlainClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YStatictextRecord),
    .code = YCode('S', 'T'),
    .name = "statictext",
    .keyword = "STATICTEXT",
    .eventMask = 0x400, // select: a click
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YStatictextFields.data(),
    .fieldCount = YStatictextFields.size(),
    .classfunc = YStatictextClassFunc,
    .queryfunc = YStatictextQuery,
    .readfunc = YBileStatictextRead,
    .classdefaults = &YStatictextDefaults,
    .printfunc = YPrintStatictext,
};
YClassRecord YStatusbarClassRec = {
    .parent = &YAggregClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YStatusbarRecord),
    .code = YCode('S', 'A'),
    .name = "statusbar",
    .keyword = "STATUSBAR",
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YStatusbarFields.data(),
    .fieldCount = YStatusbarFields.size(),
    .classfunc = YStatusbarClassFunc,
    .queryfunc = YStatusbarQuery,
    .readfunc = YBileStatusbarRead,
    .classdefaults = &YStatusbarDefaults,
    .printfunc = YPrintStatusbar,
};
YClassRecord YTablefieldClassRec = {
    .parent = &YPlainClassRec,
    .number = kUnnumbered,
    .code = YCode('T', 'F'),
    .name = "tablefield",
    .keyword = "TABLEFIELD",
    .flags = YCF_OPERABLE | YCF_TEXTRES1 | YCF_STARTSTOP,
};
YClassRecord YTimerClassRec = {
    .parent = &YInheritClassRec,
    .number = kUnnumbered,
    .code = YCode('T', 'I'),
    .name = "timer",
    .keyword = "TIMER",
    .eventMask = 0x400,
    .datatype = DT_timer,
    .flags = YCF_TOPLEVEL | YCF_STARTSTOP,
};
YClassRecord YTreeviewClassRec = {
    .parent = &YListClassRec,
    .number = kUnnumbered,
    .code = YCode('T', 'V'),
    .name = "treeview",
    .keyword = "TREEVIEW",
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
};
YClassRecord YWindowClassRec = {
    .parent = &YGroupboxClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YWindowRecord),
    .wsiSize = sizeof(YiFrameWindowData),
    .code = YCode('W', 'N'),
    .name = "window",
    .keyword = "WINDOW",
    .childAttrCount = count(kWindowChildren),
    .childAttrs = kWindowChildren,
    .eventMask = 0x8007E, // activate, deactivate, move, resize, close, iconify, deiconify
    .flags = YCF_OPERABLE | YCF_TOPLEVEL | YCF_TEXTRES1,
    .fields = YWindowFields.data(),
    .fieldCount = YWindowFields.size(),
    .classfunc = YWindowClassFunc,
    .queryfunc = YWindowQuery,
    .acceptfunc = YWindowAccept,
    .readfunc = YBileWindowRead,
    .writefunc = YBileWindowWrite,
    .classdefaults = &YWindowDefaults,
    .printfunc = YPrintWindow,
};
YClassRecord YSoftkeysClassRec = {
    .parent = &YObjectClassRec,
    .number = kUnnumbered,
    .code = YCode('w', 'S'),
    .name = "qx_softkeys",
    .keyword = "QXSKEYS",
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
};
YClassRecord YDbcursorClassRec = {
    .parent = &YResrcClassRec,
    .number = kUnnumbered,
    .code = YCode('D', 'C'),
    .name = "dbcursor",
    .datatype = DT_dbcursor,
    .flags = YCF_TOPLEVEL,
};
YClassRecord YDatabaseClassRec = {
    .parent = &YDbcursorClassRec,
    .number = kUnnumbered,
    .code = YCode('D', 'B'),
    .name = "database",
    .datatype = DT_database,
    .flags = YCF_TOPLEVEL | YCF_STARTSTOP,
};

// --- table 2: resources and engine classes ----------------------------------------

YClassRecord YClipboardClassRec = {
    .parent = &YThingClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YClipboardRecord),
    .code = YCode('C', 'L'),
    .name = "clipboard",
    .childAttrCount = count(kClipboardChildren),
    .childAttrs = kClipboardChildren,
    .eventMask = 0x406,
    .datatype = DT_object,
    .createfunc = YThingCreateHeld,
    .classfunc = YClipboardClassFunc,
    .queryfunc = YClipboardQuery,
    .acceptfunc = YClipboardAccept,
    .valuefunc = YClipboardValueRef,
    .wsiHandler = YiNoHandler,
    .wsiFilter = YiNoFilter,
    .wsiInqval = YiNoInqval,

};
YClassRecord YColorClassRec = {
    .parent = &YVaresrcClassRec,
    .number = kUnnumbered,
    .code = YCode('C', 'O'),
    .name = "color",
    .datatype = DT_color,
    .classfunc = YColorClassFunc,
    .queryfunc = YColorQuery,
    .varprintfunc = YPrintColorValue,
};
YClassRecord YCursorClassRec = {
    .parent = &YVaresrcClassRec,
    .number = kUnnumbered,
    .code = YCode('C', 'U'),
    .name = "cursor",
    .datatype = DT_cursor,
    .classfunc = YCursorClassFunc,
    .queryfunc = YCursorQuery,
    .varprintfunc = YPrintPicture,
};
YClassRecord YTextClassRec = {
    .parent = &YResrcClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YTextObject),
    .code = YCode('T', 'X'),
    .name = "text",
    .datatype = DT_text,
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
YClassRecord YFunctionClassRec = {
    .parent = &YResrcClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YFuncObject),
    .code = YCode('F', 'U'),
    .name = "function",
    .datatype = DT_function,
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
YClassRecord YFormatClassRec = {
    .parent = &YVaresrcClassRec,
    .number = kUnnumbered,
    .wsiSize = sizeof(YFormatWsi),
    .code = YCode('F', 'M'),
    .name = "format",
    .datatype = DT_format,
    .classfunc = YFormatClassFunc,
    .printidfunc = YFormatPrintId,
    .queryfunc = YFormatQuery,
    .varprintfunc = YPrintFormatValue,
};
YClassRecord YVariableClassRec = {
    .parent = &YResrcClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YVariableObject),
    .code = YCode('V', 'A'),
    .name = "variable",
    .datatype = DT_variable,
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
YClassRecord YFontClassRec = {
    .parent = &YVaresrcClassRec,
    .number = kUnnumbered,
    .code = YCode('F', 'O'),
    .name = "font",
    .datatype = DT_font,
    .classfunc = YFontClassFunc,
    .queryfunc = YFontQuery,
    .varprintfunc = YPrintFontValue,
};
YClassRecord YTileClassRec = {
    .parent = &YVaresrcClassRec,
    .number = kUnnumbered,
    .code = YCode('T', 'L'),
    .name = "tile",
    .datatype = DT_tile,
    .classfunc = YTileClassFunc,
    .queryfunc = YTileQuery,
    .varprintfunc = YPrintTileValue,
};
YClassRecord YRuleClassRec = {
    .parent = &YResrcClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YRuleObject),
    .code = YCode('R', 'U'),
    .name = "rule",
    .datatype = DT_rule,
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
YClassRecord YAcceleratorClassRec = {
    .parent = &YVaresrcClassRec,
    .number = kUnnumbered,
    .code = YCode('A', 'C'),
    .name = "accelerator",
    .datatype = DT_accelerator,
    .classfunc = YAccelClassFunc,
    .queryfunc = YAccelQuery,
    .varprintfunc = YPrintAccelValue,
};
YClassRecord YApplicationClassRec = {
    .parent = &YUserdataClassRec,
    .number = kUnnumbered,
    .code = YCode('A', 'P'),
    .name = "application",
    .datatype = DT_application,
    .flags = YCF_TOPLEVEL | YCF_STARTSTOP,
};
YClassRecord YDialogClassRec = {
    .parent = &YModuleClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YDialogObject),
    .wsiSize = sizeof(YiDialogData),
    .code = YCode('D', 'I'),
    .name = "dialog",
    .eventMask = 0xC000, // start, finish
    .datatype = DT_object,
    .flags = YCF_STARTSTOP,
    .fields = YDialogFields,
    .fieldCount = YDIALOG_FIELDS,
    .classfunc = YDialogClassFunc,
    .queryfunc = YDialogQuery,
    .readfunc = YBileDialogRead,
    .writefunc = YBileDialogWrite,
    .classdefaults = &YDialogDefaults,
    .printfunc = YPrintDialog,
};
YClassRecord YImportClassRec = {
    .parent = &YUserdataClassRec,
    .number = kUnnumbered,
    .code = YCode('I', 'P'),
    .name = "import",
    .keyword = "IMPORT",
    .datatype = DT_import,
    .flags = YCF_STARTSTOP,
};
YClassRecord YLinkClassRec = {
    .parent = &YThingClassRec,
    .number = kUnnumbered,
    .code = YCode('L', 'N'),
    .name = "link",
    .childAttrCount = count(kLinkChildren),
    .childAttrs = kLinkChildren,
    .datatype = DT_link,
    .flags = YCF_TOPLEVEL | YCF_STARTSTOP,
};
YClassRecord YMessageClassRec = {
    .parent = &YVaresrcClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YMessageObject),
    .code = YCode('M', 'E'),
    .name = "message",
    .datatype = DT_message,
    .fields = YMessageFields,
    .fieldCount = YMESSAGE_FIELDS,
    .classfunc = YMessageClassFunc,
    .queryfunc = YMessageQuery,
    .readfunc = YBileMessageRead,
    .printfunc = YPrintMessage,
};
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
    .datatype = DT_object,
    .flags = YCF_LABELS | YCF_STARTSTOP,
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
YClassRecord YDefmoduleClassRec = {
    .parent = &YThingClassRec,
    .number = kUnnumbered,
    .code = 0x444D,
    .name = "defmodule",
    .datatype = DT_defmodule,
    .flags = YCF_STARTSTOP,
};
YClassRecord YThisevClassRec = {
    .parent = &YThingClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YThisevRecord),
    .code = YCode('T', 'E'),
    .name = "thisevclass",
    .datatype = DT_instance,
    .createfunc = YThingCreateHeld,
    .classfunc = YThisevClassFunc,
};
YClassRecord YSetupClassRec = {
    .parent = &YThingClassRec,
    .number = kUnnumbered,
    .instanceSize = sizeof(YSetupRecord),
    .wsiSize = 8,
    .code = YCode('S', 'E'),
    .name = "setupclass",
    .datatype = DT_object,
    .createfunc = YThingCreateHeld,
    .classfunc = YSetupClassFunc,
    .queryfunc = YSetupQuery,
};
YClassRecord YSourceClassRec = {
    .parent = &YDataexchClassRec,
    .number = kUnnumbered,
    .code = YCode('S', 'O'),
    .name = "source",
    .datatype = DT_source,
};
YClassRecord YTargetClassRec = {
    .parent = &YDataexchClassRec,
    .number = kUnnumbered,
    .code = YCode('T', 'G'),
    .name = "target",
    .datatype = DT_target,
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
YClassRecord* const YClassTable2[YCLASS_RESOURCES] = {
    &YClipboardClassRec, &YColorClassRec,     &YCursorClassRec,      &YTextClassRec,
    &YFunctionClassRec,  &YFormatClassRec,    &YVariableClassRec,    &YFontClassRec,
    &YTileClassRec,      &YRuleClassRec,      &YAcceleratorClassRec, &YApplicationClassRec,
    &YDialogClassRec,    &YImportClassRec,    &YLinkClassRec,        &YMessageClassRec,
    &YModuleClassRec,    &YDefmoduleClassRec, &YThisevClassRec,      &YSetupClassRec,
    &YSourceClassRec,    &YTargetClassRec,
};
