// The dialog script printer: objects written back as dialog script text. Every class has a
// `printfunc` (and resources a `varprintfunc` for one variant value); this header holds
// what all of them share: the print flags, the passes, the list printers, the path prefix
// of attribute lines, the object block of classes with models, and the attribute line test.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "object/core/idvec.h"
#include "object/core/printflags.h"
#include "pk.h"

struct YStream;
struct YVaresrcEntry;
struct YClassRecord;
struct YKitPart;
struct YKitOption;
struct YPoptextList;
struct YPoptextOps;

// The flags for a further pass of the printer's own object.
constexpr unsigned YPrintPass(unsigned flags, unsigned pass) {
    return (flags & ~static_cast<unsigned>(YPF_PASSES)) | pass;
}

// Every identifier of the list, in order, through YObjectPrintScript.
void YPrintList(const YIdVector& list, YStream* s, PK_ID context, unsigned flags, PK_ID module);
// Every object of the list through its class's printfunc, as its own print context, with
// YPF_CHILDREN added.
void YPrintChildList(const YIdVector& list, YStream* s, PK_ID module, unsigned flags);
// The path prefix of an attribute line of `object` printed inside the block of `context`.
void YPrintPath(YStream* s, PK_ID context, PK_ID object, unsigned flags);
// Starts an attribute line: the path prefix, then the attribute line's format follows.
// `context` is the print context the printer was given (0: the object itself).
void YPrintAttrStart(YStream* s, PK_ID context, PK_ID object, unsigned flags);
// Whether an attribute line is written: forced, or the attribute is not inherited.
constexpr bool YPrintWanted(unsigned flags, bool inherited) {
    return (flags & YPF_FORCE) || !inherited;
}
// The attribute lines of one object in its print context: each is written when forced or
// when its inherited bit is clear.
struct YPrintLines {
    YStream* s;
    PK_ID context, object;
    unsigned flags;
    // Starts the line when it is wanted.
    bool Want(bool inherited) const;
    // Starts the line when it is forced or `set` (a value that differs from the default).
    bool When(bool set) const { return Want(!set); }
    void Bool(PK_Attribute attribute, bool inherited, bool value) const;
    void Ref(PK_Attribute attribute, bool inherited, PK_ID value) const;
    void Int(PK_Attribute attribute, bool inherited, int value) const;
    void UInt(PK_Attribute attribute, bool inherited, unsigned value) const;
    // An enumeration value by its name.
    void Enum(PK_Attribute attribute, bool inherited, int value) const;
    // One entry of `.options`, by its enumeration value.
    void Option(unsigned option, bool inherited, bool value) const;
};
// The lines of the kit rows of a class's parts (one part, or several for a class that keeps
// one per flags word), row by row in the places the rows give them.
void YPrintKit(std::initializer_list<const YKitPart*> parts, void* object, const YPrintLines& l);
// The `.options` lines of the options a part keeps in its flags word, in the table's order.
void YPrintKitOptions(std::span<const YKitOption> options, uint32_t flags, const YPrintLines& l);
// The lines of the rows at places first..last only, for a class that prints lines of its own
// between those of its rows.
void YPrintKitLines(std::initializer_list<const YKitPart*> parts, void* object,
                    const YPrintLines& l, unsigned first, unsigned last);
// The lines of an object.
YPrintLines YPrintLinesOf(void* object, YStream* s, PK_ID context, unsigned flags);
// Prints the lines of the classes above `cls` first; whether the object's own lines of `cls`
// are printed here (attributes asked for, and its label is not another module's).
bool YPrintParentFirst(const YClassRecord& cls, void* object, YStream* s, PK_ID context,
                       unsigned flags, PK_ID module);
// Whether the object's label belongs to another module's table (it prints nothing).
bool YPrintForeign(void* object);
// The item lines of a list of text items (pop-up texts, spin boxes): the texts, then (after
// what a class prints between them) the userdata, the count and the active item.
void YPrintItemTexts(const YPoptextList& list, const YPrintLines& l);
void YPrintItemValues(const YPoptextList& list, const YPoptextOps& ops, const YPrintLines& l);
// Comment lines of the object unless YPF_NOCOMMENT.
void YPrintComment(YStream* s, PK_ID id, unsigned flags);
// "export " when the object is exported and neither YPF_NOEXPORT nor YPF_INTERFACE is set.
void YPrintExport(YStream* s, void* object, unsigned flags);

// Class slots.
int YPrintInherit(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YPrintThing(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YPrintThingVar(void* object, const YVaresrcEntry* entry, YStream* s, unsigned flags);
// The listing of the module's models and the instances that refer to them.
void YPrintReferences(void* module, YStream* s);

// The user-object layer: rule lists, functions, `.repos_id`, `.userdata`, members, records.
int YPrintUserdata(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
// One member: the object's `index`-th in listing order (the model's first).
void YPrintUserAttr(void* object, YStream* s, PK_ID context, int index, unsigned flags);
int YPrintModule(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YPrintDialog(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YPrintFunction(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YPrintVariable(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YPrintImport(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YPrintApplication(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YPrintLink(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YPrintDefmod(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YPrintDbcursor(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YPrintDatabase(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
// The visible classes, each after its parent class: `object`, `operable`, `plain` (with its
// popup menu), `aggreg` (with its children) and `groupbox`.
int YPrintObject(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YPrintOperable(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YPrintPlain(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YPrintAggreg(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YPrintGroupbox(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YPrintButton(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YPrintPushbutton(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YPrintCheckbox(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
int YPrintItemList(void* object, YStream* s, PK_ID context, unsigned flags, PK_ID module);
// The list's own lines of a list or a class built on it; `sensitivity` false leaves out the
// insensitive items (a class whose items have none).
void YPrintListLines(void* object, YStream* s, PK_ID context, unsigned flags, bool sensitivity);
