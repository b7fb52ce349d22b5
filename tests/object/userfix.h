// A fixture for user-defined attributes: a real module (it keeps the labels that name the
// members) holding pushbuttons as models and instances, objects the test holds a reference
// to, and short ways to define members and to read, write and reset their values.
#pragma once

#include <string>
#include <vector>

#include "file/alloc.h"
#include "file/error.h"
#include "held.h"
#include "object/core/label.h"
#include "object/core/module.h"
#include "object/core/root.h"
#include "object/core/text.h"
#include "object/core/userdata.h"
#include "objtest.h"

class UserTest : public ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        YCreateArgs args;
        args.cls = &YModuleClassRec;
        mod_ = YObjectCreate(&args);
        ASSERT_NE(mod_, 0u);
    }
    void TearDown() override {
        YMemFaultConfig(-1, false);
        ReleaseHeld(held_);
        for (const YIdVector* vec : {YRootTopObjects(), YRootModules()})
            while (vec->count) YObjectDelete(vec->data[vec->count - 1], 0, 1, 0, 1);
        ObjectTest::TearDown();
    }

    // A pushbutton model or instance of the module under a model (0: the default object).
    PK_ID Model(PK_ID model = 0) { return Button(2, model); }
    PK_ID Instance(PK_ID model = 0) { return Button(3, model); }
    PK_ID Button(int scope, PK_ID model) {
        YCreateArgs args;
        args.cls = model ? nullptr : &YPushbuttonClassRec;
        args.model = model;
        args.module = mod_;
        args.parent = mod_;
        args.scope = scope;
        return YObjectCreate(&args);
    }
    // An object that the test holds one reference to, so that Refs() counts the others.
    PK_ID Held(PK_ID id) {
        if (id) {
            YObjectRef(id);
            held_.push_back(id);
        }
        return id;
    }
    PK_ID Text(const char* string) { return HoldInstance(held_, &YTextClassRec, mod_, 0, string); }
    static int Refs(PK_ID id) { return YObjectRefCount(id) - 1; }

    // The member attribute of a name (0 when the module has no such label), and the number
    // of holders of that label.
    PK_Attribute Attr(const char* name) const { return YLabelLookup(mod_, name); }
    int LabelUses(const char* name) const {
        PK_Attribute label = Attr(name);
        if (!label) return 0;
        void* object = YObjectLock(mod_);
        YLabelTable* table = static_cast<YModuleObject*>(object)->module.labels;
        int uses = YLabelEntries(table)[YIdObject(label) - 1].useCount;
        YObjectUnlock(mod_, object);
        return uses;
    }

    int Set(PK_ID id, PK_Attribute attr, YValue value, const YValue* index = nullptr,
            YValue* out = nullptr) {
        int ok = YObjectSetValue(id, attr, nullptr, index, &value, 0, 0, 0);
        if (out) *out = value;
        return ok;
    }
    int Get(PK_ID id, PK_Attribute attr, YValue* out, const YValue* index = nullptr,
            uint32_t mode = 0) {
        return YObjectGetValue(id, attr, nullptr, index, out, mode);
    }
    int Reset(PK_ID id, PK_Attribute attr, const YValue* index = nullptr, int* changed = nullptr) {
        return YObjectResetValue(id, attr, nullptr, index, changed, 0, 0);
    }
    // Element i of an indexed member.
    int SetAt(PK_ID id, PK_Attribute attr, int i, YValue value) {
        YValue index = YValueInt(i);
        return Set(id, attr, value, &index);
    }
    int GetAt(PK_ID id, PK_Attribute attr, int i, YValue* out, uint32_t mode = 0) {
        YValue index = YValueInt(i);
        return Get(id, attr, out, &index, mode);
    }
    // Meta attributes indexed by a member name.
    int SetMeta(PK_ID id, PK_Attribute meta, const char* name, YValue value) {
        YValue index = YValueStr(name);
        return Set(id, meta, value, &index);
    }
    int GetMeta(PK_ID id, PK_Attribute meta, const char* name, YValue* out) {
        YValue index = YValueStr(name);
        return Get(id, meta, out, &index);
    }
    // Defines a member: its datatype, then its `.count` (an integer, or a key datatype).
    int Define(PK_ID id, const char* name, PK_Type type, YValue count = YValueInt(0)) {
        return SetMeta(id, YA_type, name, Type(type)) && SetMeta(id, YA_count, name, count);
    }
    std::string ItemOrder(PK_ID id) {
        YValue v;
        return Get(id, YA_itemorder, &v) ? v.v.s : "<failed>";
    }
    // Members held in the object's own array (local copies included).
    int OwnMembers(PK_ID id) {
        void* object = YObjectLock(id);
        int count = static_cast<YUserdataObject*>(object)->userdata.memberCount;
        YObjectUnlock(id, object);
        return count;
    }

    static YValue Int(int32_t i) { return YValueInt(i); }
    static YValue Type(PK_Type t) { return YValueInt(t, DT_type); }
    static YValue Attrib(PK_Attribute a) {
        return YValueInt(static_cast<int32_t>(a), DT_attribute);
    }
    static constexpr PK_ErrorCode Err(YErrorIndex index) { return YErrorCode(index, YSEV_E); }
    static PK_ErrorCode TopError() {
        PK_ErrorCode code = 0;
        YErrorStackCodes(&code, 1);
        return code;
    }
    // The first error raised since the stack was last emptied.
    static PK_ErrorCode FirstError() {
        PK_ErrorCode codes[YERROR_STACKSIZE] = {};
        int count = YErrorStackCodes(codes, YERROR_STACKSIZE);
        return count ? codes[count - 1] : 0;
    }
    static int ErrorCount() { return YErrorStackCount(); }

    PK_ID mod_ = 0;
    std::vector<PK_ID> held_;
};
