// Publishing a module's server-mode controls as automation objects: the ODL source of their
// type library and the registry file that registers it, the checks of what a control needs
// for that, and the member look-ups an automation server makes (dispatch numbers are the
// control's user-defined attributes, numbered from 1, then its named rules).
// Halves: object/controls/ole*.cpp, binding/uole.cpp (the automation entries).
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/value.h"
#include "pk.h"

// The generation options. A field counts only when `size` covers it and it is not null.
struct YOleOptions {
    uint32_t size;           // bytes of the record the caller fills (sizeof: all fields)
    const char* server;      // server command line
    const char* helpDir;     // help directory
    const char* typeLibrary; // type library file
    const char* icon;        // default icon
};

// Flags of the writers.
enum : unsigned {
    YOLE_DUAL = 0x1,      // dual interfaces (derived from IDispatch), else dispatch interfaces
    YOLE_NOREGEDIT = 0x2, // the registry file without its "REGEDIT" first line
};

// Answers of YOleCheckObject.
enum : int {
    YOLE_READY = 0,
    YOLE_NOTAPPLICABLE = 1,
    YOLE_NONAME = 2, // neither label nor `.name`
    YOLE_NOUUID = 3,
    YOLE_NOINTERFACE = 4,
};

// Writes base.reg, then base.odl; 1 when both were written.
int YOleGenerate(const char* base, const char* program, const char* arguments, PK_ID module,
                 const YOleOptions* options, unsigned flags);
int YOleWriteOdl(const char* file, PK_ID module, unsigned flags);
int YOleWriteReg(const char* file, PK_ID module, const YOleOptions* options, unsigned flags);

int YOleCheckObject(PK_ID object);
// The number of objects of the module's lists of defaults, models and children that are not
// ready.
int YOleCheckModule(PK_ID module);

// Dispatch numbers of names: the first an attribute (1-based) or a named rule (numbered on
// after the attributes), the others the rule's argument positions (0-based); -1 for a name
// not found. 0 all found, 2 one missing, 1 not applicable (or further names after an
// attribute).
int YOleGetIDsOfNames(PK_ID control, const char* const* names, int count, long* ids);
// The member of a dispatch number: an attribute (datatype 11) with its datatype, or a rule
// (datatype 41) with its result's. 0 found, 1 not.
int YOleMemberInfo(PK_ID control, long number, YValue* value, PK_Type* datatype);
// Each argument's position and an empty value of its datatype, up to `count`; 1 when the
// rule's result or an argument has a datatype an automation client cannot pass.
int YOleMethodArgs(PK_ID rule, int count, int* positions, YValue* values);
// The first 16-bit field of the rule's own part; 1 for a dead identifier.
int YOleRuleWord(PK_ID rule, uint16_t* word);
// The index kinds of a user-defined attribute (an index pair as two integers), as empty
// values, up to `room`; places not filled are void. 0 on success.
int YOleAttrIndexInfo(PK_ID object, const char* attribute, int room, YValue* indexes, int* count);
