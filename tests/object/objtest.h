// Test classes and a fixture for the object store: a module-like class whose object keeps
// its children (with counted references), and a three-level class chain that records
// which class saw which message.
#pragma once

#include <string>
#include <vector>

#include "engine_test.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"

// The module-like test class: its object 1 holds every child created under it and makes
// the default object of a class when asked for it.
struct TestModuleObject {
    YObjectHeader header;
    YIdVector children;
    PK_ID defaults[YCLASS_OBJECTS]; // default objects of the dialog classes, made on demand
};
extern YClassRecord TestModuleClass;

// A three-level chain: TestBaseClass (parent thing) <- TestMidClass <- TestLeafClass.
// Each level records "<level>:<message>" and handles one attribute of its own:
// base .x (19), mid .y (20), leaf .width (23); every level stores an integer.
struct TestChainObject {
    YObjectHeader header;
    int32_t x, y, width;
    PK_ID parent;
    PK_ID label;             // answered to the `.label` query
    intptr_t labelFromModel; // its out word
};
extern YClassRecord TestBaseClass, TestMidClass, TestLeafClass;
std::vector<std::string>& TestChainLog();
void TestClassesInit(); // resolves the test classes (once)

class ObjectTest : public EngineTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A child of the test module of the given class; 0 on failure.
    PK_ID Make(YClassRecord* cls, int scope = 0);
    // A link object of the test module, created locked: its record (null on failure) and id.
    void* MakeLink(PK_ID* id);
    int RefCount(PK_ID id) const { return YObjectRefCount(id); }

    PK_ID module_ = 0; // the test module's object 1
    void* moduleObject_ = nullptr;
};
