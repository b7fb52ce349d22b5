// A fixture for module objects: real modules and dialogs made through the generic create,
// and "kid" test classes of the datatypes a module sorts its children by. A kid joins its
// parent when it is created and leaves it when it releases its data, carries a label,
// answers its scope, and logs the start, stop and resource messages it receives.
#pragma once

#include <string>
#include <vector>

#include "file/error.h"
#include "object/core/label.h"
#include "object/core/module.h"
#include "object/core/root.h"
#include "objtest.h"

struct KidObject {
    YObjectHeader header;
    PK_ID parent;
    PK_ID label;
    int32_t scope;
    intptr_t labelFromModel; // the out word of `.label`
    PK_ID master;            // answered to `.MasterImport`
    YIdVector children;      // what it accepted (a default module holds its module)
};

// Kid classes by datatype: object 33, timer 43, record 47, form 59, color 34, text 40,
// import 51, defmodule 53, message 60, font 36.
extern YClassRecord KidObjectClass, KidTimerClass, KidRecordClass, KidFormClass, KidColorClass,
    KidTextClass, KidImportClass, KidDefmodClass, KidMessageClass, KidFontClass;
std::vector<std::string>& KidLog();

class ModuleTest : public ObjectTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A module (or dialog) made by the generic create, with a label when a name is given.
    PK_ID NewModule(const char* name = nullptr, YClassRecord* cls = &YModuleClassRec,
                    PK_ID parent = 0);
    // A kid of a class under a parent, in a scope (0: the parent decides), with a label.
    PK_ID Kid(PK_ID parent, YClassRecord* cls, int scope = 0, const char* name = nullptr);
    KidObject* KidOf(PK_ID id);
    YModulePart* PartOf(PK_ID module);
    const YIdVector* Vec(PK_ID module, PK_Attribute query);

    int Set(PK_ID id, PK_Attribute attr, YValue value, const YValue* index = nullptr,
            YValue* out = nullptr);
    int Get(PK_ID id, PK_Attribute attr, YValue* out, const YValue* index = nullptr);
    PK_ErrorCode TopError() const;
    // Deletes a module the way a user does; 1 on success.
    int Delete(PK_ID id) { return YObjectDelete(id, 1, 1, 0, 1); }
};

inline YValue Bool(bool on) {
    return YValueInt(on ? 1 : 0, DT_boolean);
}
inline YValue Int(int32_t i) {
    return YValueInt(i);
}
inline YValue Attr(PK_Attribute a) {
    return YValueInt(static_cast<int32_t>(a), DT_attribute);
}
// The address of a value for the length of a call.
inline const YValue* ptr(const YValue& v) {
    return &v;
}
constexpr PK_ErrorCode Err(YErrorIndex index) {
    return YErrorCode(index, YSEV_E);
}
