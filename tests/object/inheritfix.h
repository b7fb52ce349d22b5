// A fixture for models and instances: a real module (with its label table and its default
// objects) holding pushbuttons and "testbox" containers as default objects, models and
// instances. A testbox keeps its children in order (with counted references) and answers
// the child queries that hierarchical models need.
#pragma once

#include <string>
#include <vector>

#include "modfix.h"
#include "object/core/inherit.h"
#include "object/visual/objbase.h"

struct BoxObject {
    YObjectRecord base;
    YIdVector children;
};
// The testbox class. The fixture gives it the class number of `groupbox` (which no test
// here uses), so that the module makes its default object like that of a registered class.
extern YClassRecord TestBoxClass;

// The entries of an identifier list.
inline std::vector<PK_ID> IdList(const YIdVector* vec) {
    return vec && vec->count ? std::vector<PK_ID>(vec->data, vec->data + vec->count)
                             : std::vector<PK_ID>();
}

class InheritTest : public ModuleTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // An object of a class (or, with a model, of the model's class) under a parent (the
    // module when none) in a scope; 0 on failure.
    PK_ID Make(YClassRecord* cls, int scope, PK_ID model = 0, const char* name = nullptr,
               PK_ID parent = 0);
    PK_ID Button(int scope, PK_ID model = 0, const char* name = nullptr, PK_ID parent = 0) {
        return Make(&YPushbuttonClassRec, scope, model, name, parent);
    }
    PK_ID Box(int scope, PK_ID model = 0, const char* name = nullptr, PK_ID parent = 0) {
        return Make(&TestBoxClass, scope, model, name, parent);
    }
    // The module's default object of a class.
    PK_ID Default(YClassRecord* cls, PK_ID module = 0) const;

    static PK_ID ModelOf(PK_ID id) { return static_cast<PK_ID>(YObjectQuery(id, YA_model, 0)); }
    static PK_ID ParentOf(PK_ID id) { return static_cast<PK_ID>(YObjectQuery(id, YA_parent, 0)); }
    static PK_ID LabelOf(PK_ID id, intptr_t* fromModel = nullptr) {
        return static_cast<PK_ID>(
            YObjectQuery(id, YA_label, reinterpret_cast<intptr_t>(fromModel)));
    }
    static std::string LabelText(PK_ID id) { return YLabelName(LabelOf(id)); }
    static uint32_t Flags(PK_ID id) { return YInheritFlags(id); }
    static std::vector<PK_ID> Instances(PK_ID id) {
        if (!id) return {};
        return IdList(reinterpret_cast<const YIdVector*>(YObjectQuery(id, YA_InstVec, 0)));
    }
    static std::vector<PK_ID> Children(PK_ID id) {
        return IdList(reinterpret_cast<const YIdVector*>(YObjectQuery(id, YA_ChildVec, 0)));
    }
    // The identification of an object written with print flags.
    static std::string Print(PK_ID id, unsigned flags);

    // A member of an integer datatype with element 0 only, defined on an object; its
    // attribute identifier.
    PK_Attribute Member(PK_ID id, const char* name);
    int SetMember(PK_ID id, PK_Attribute attr, int32_t value) { return Set(id, attr, Int(value)); }
    // The value of a member; `inherited` tells whether it came from a model.
    int32_t GetMember(PK_ID id, PK_Attribute attr, bool* inherited = nullptr);

    PK_ID mod_ = 0;
};
