// A fixture for containers: a real module holding windows, group boxes, status bars, push
// buttons and static texts made through the generic create, with rules, functions and
// (kid) records inside them, and a "kid control" class that containers take and that logs
// the start, stop and resource messages it receives.
#pragma once

#include <span>
#include <vector>

#include "modfix.h"
#include "object/core/inherit.h"
#include "object/core/userdata.h"
#include "object/visual/aggreg.h"

class ContTest : public ModuleTest {
  protected:
    void SetUp() override {
        ModuleTest::SetUp();
        kidControl_ = KidObjectClass;
        kidControl_.flags |= 0x10; // a control that group boxes take
        mod_ = NewModule("Mod");
        ASSERT_NE(mod_, 0u);
    }

    // An object of a class under a parent (the module when none), with a label when named,
    // in a scope (0: the parent decides); 0 on failure.
    PK_ID Make(YClassRecord* cls, PK_ID parent = 0, const char* name = nullptr, int scope = 0) {
        YCreateArgs args;
        args.cls = cls;
        args.module = mod_;
        args.parent = parent ? parent : mod_;
        args.name = name;
        args.scope = scope;
        return YObjectCreate(&args);
    }
    PK_ID Window(const char* name = nullptr, PK_ID parent = 0) {
        return Make(&YWindowClassRec, parent, name);
    }
    PK_ID Box(PK_ID parent, const char* name = nullptr) {
        return Make(&YGroupboxClassRec, parent, name);
    }
    PK_ID Button(PK_ID parent, const char* name = nullptr) {
        return Make(&YPushbuttonClassRec, parent, name);
    }
    PK_ID Rule(PK_ID parent, const char* name = nullptr) {
        return Make(&YRuleClassRec, parent, name);
    }
    PK_ID Label(const char* name) const { return YLabelLookup(mod_, name); }

    // The entries of the list an object answers to a query (`.ChildVec`, `.RuleVec` ...).
    static std::vector<PK_ID> List(PK_ID id, PK_Attribute query) {
        auto* vec = reinterpret_cast<const YIdVector*>(YObjectQuery(id, query, 0));
        return vec && vec->count ? std::vector<PK_ID>(vec->data, vec->data + vec->count)
                                 : std::vector<PK_ID>();
    }
    static std::vector<PK_ID> Children(PK_ID id) { return List(id, YA_ChildVec); }
    static PK_ID ParentOf(PK_ID id) { return static_cast<PK_ID>(YObjectQuery(id, YA_parent, 0)); }
    PK_ID Find(PK_ID parent, const char* name) const {
        return YObjectFindChild(parent, Label(name), 0, 0, 1, nullptr, 0, 0);
    }
    // An object attribute read without index, or with one; 0 when the get fails.
    PK_ID GetId(PK_ID id, PK_Attribute attr, const YValue* index = nullptr) {
        YValue v;
        return Get(id, attr, &v, index) ? v.v.id : 0;
    }
    int GetInt(PK_ID id, PK_Attribute attr, const YValue* index = nullptr) {
        YValue v;
        return Get(id, attr, &v, index) ? v.v.i : -1;
    }

    // A get that is refused, and the error it leaves on top of the stack.
    struct RefusedGet {
        const char* what;
        PK_ID id;
        PK_Attribute attr;
        YValue index;
        YErrorIndex error;
    };
    void ExpectGetsRefused(std::span<const RefusedGet> cases) {
        for (const RefusedGet& c : cases) {
            SCOPED_TRACE(c.what);
            YValue v;
            EXPECT_FALSE(Get(c.id, c.attr, &v, &c.index));
            EXPECT_EQ(TopError(), Err(c.error));
        }
    }

    YClassRecord kidControl_{};
    PK_ID mod_ = 0;
};
