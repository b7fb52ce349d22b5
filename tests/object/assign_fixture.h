// Fixture of the typed-value tests: an owner object in the test module, plus objects of any
// class that the test holds one reference to, so that reference counts read as "references
// other than the test's own".
#pragma once

#include <vector>

#include "file/alloc.h"
#include "file/error.h"
#include "held.h"
#include "object/core/assign.h"
#include "objtest.h"

class ValueTest : public ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        owner_ = make(&YPushbuttonClassRec);
    }

    void TearDown() override {
        YMemFaultConfig(-1, false);
        YDeferredRefs = YDeferredRefsDefault;
        for (auto it = held_.rbegin(); it != held_.rend(); ++it) YObjectUnref(*it);
        held_.clear();
        ObjectTest::TearDown();
    }

    // A new object of the class in the test module, not a child of it; `name` is the create
    // arguments' text (the string of an unnamed text).
    PK_ID make(YClassRecord* cls, PK_ID parent = 0, const char* name = nullptr) {
        return HoldInstance(held_, cls, module_, parent, name);
    }

    // References other than the test's own.
    static int refs(PK_ID id) { return YObjectRefCount(id) - 1; }

    static PK_ErrorCode topCode() { return TopErrorCode(); }

    PK_ID owner_ = 0;
    std::vector<PK_ID> held_;
};

constexpr PK_ErrorCode kAllocFail = 235;
constexpr PK_ErrorCode kTypeClash = 26;
constexpr PK_ErrorCode kNotClassText = 50;
constexpr PK_ErrorCode kRefEvalError = 210;
constexpr PK_ErrorCode kIdentXlat = 218;
constexpr PK_ErrorCode kRefNotFound = 226;
constexpr PK_ErrorCode kIndexRange = 298;
constexpr PK_ErrorCode kBadType = 378;
constexpr PK_ErrorCode kCantCopyData = 402;
constexpr PK_ErrorCode kSetNotAllowed = 562;
constexpr PK_ErrorCode kInvObjID = 586;
