// Fixture of the resource tests: a real module object (labels, children lists) beside the
// test module, resources of any class that the test holds one reference to, attribute
// get/set through the generic calls, and the current variant keys and the headless window
// system put back after each test.
#pragma once

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "file/alloc.h"
#include "file/error.h"
#include "held.h"
#include "object/core/enums.h"
#include "object/core/label.h"
#include "object/core/module.h"
#include "object/core/text.h"
#include "object/resources/resvar.h"
#include "objtest.h"
#include "wsiheadless/headless.h"

class ResTest : public ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        YiHeadlessReset();
        real_ = NewRealModule();
        ASSERT_NE(real_, 0u);
    }

    void TearDown() override {
        YMemFaultConfig(-1, false);
        for (unsigned k = 0; k < YVK_COUNT; ++k) YVariantSetKey(static_cast<YVariantKind>(k), 0);
        ReleaseHeld(held_);
        DeleteRealModule(real_);
        YiHeadlessReset();
        ObjectTest::TearDown();
    }

    // A resource of a class in the real module: unnamed without parent, else named under it.
    PK_ID res(YClassRecord* cls, const char* name = nullptr, PK_ID parent = 0) {
        return HoldInstance(held_, cls, real_, parent, name);
    }

    static int set(PK_ID id, PK_Attribute attr, YValue value, YValue index = YValue{}) {
        YErrorStackClear();
        return YObjectSetValue(id, attr, nullptr, &index, &value, 0, 0, 0);
    }
    static YValue get(PK_ID id, PK_Attribute attr, YValue index = YValue{}, int* ok = nullptr) {
        YErrorStackClear();
        YValue out;
        int done = YObjectGetValue(id, attr, nullptr, &index, &out, 0);
        if (ok) *ok = done;
        return out;
    }
    // The newest error's index in the engine's error table, 0 when the stack is empty.
    static unsigned topIndex() { return TopErrorCode() >> 3 & 0xFFF; }
    // A setting that is refused, and the error it leaves on top of the stack.
    struct Refused {
        const char* what;
        PK_Attribute attr;
        YValue index;
        YValue value;
        YErrorIndex error;
    };
    // Each setting of a table is refused on the object, with its error on top.
    static void ExpectRefused(PK_ID id, std::span<const Refused> cases) {
        for (const Refused& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(set(id, c.attr, c.value, c.index), 0);
            EXPECT_EQ(topIndex(), unsigned{c.error});
        }
    }

    // Entries of a resource as (key, size) pairs, in storage order.
    static std::vector<std::pair<unsigned, unsigned>> keys(PK_ID id) {
        std::vector<std::pair<unsigned, unsigned>> out;
        void* object = YObjectLock(id);
        for (YVaresrcEntry* e = YVaresrcFirstEntry(object); e; e = YVaresrcNextEntry(object, e))
            out.emplace_back(YEntryKey(e), YEntrySize(e));
        YObjectUnlock(id, object);
        return out;
    }
    static YVaresrcPart part(PK_ID id) {
        void* object = YObjectLock(id);
        YVaresrcPart p = static_cast<YVaresrcObject*>(object)->varesrc;
        YObjectUnlock(id, object);
        return p;
    }
    // Holders of a label of the real module.
    unsigned labelUses(PK_ID label) const {
        void* object = YObjectLock(real_);
        YLabelTable* table = static_cast<YModuleObject*>(object)->module.labels;
        YObjectUnlock(real_, object);
        return YLabelEntries(table)[YIdObject(label) - 1].useCount; // label numbers count from 1
    }
    // Window-system notices that a resource changed.
    static int rebuilds(PK_ID id) {
        int n = 0;
        for (const YiHeadlessCall& call : YiHeadlessCalls())
            if (call.what == std::string("reschanged") && call.id == id) ++n;
        return n;
    }
    static int refs(PK_ID id) { return YObjectRefCount(id) - 1; } // besides the test's own

    static YValue Enum(unsigned value) { return YValueInt(static_cast<int32_t>(value), DT_enum); }
    static YValue Int(int32_t value) { return YValueInt(value); }
    static YValue Str(const char* text) { return YValueStr(text); }

    PK_ID real_ = 0;
    std::vector<PK_ID> held_;
};
