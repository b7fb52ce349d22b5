// Fixture of the text tests: a real module object (with its string table) beside the test
// module of ObjectTest (which keeps none), texts that the test holds one reference to, and
// the engine-wide text settings put back after each test.
#pragma once

#include <string>
#include <vector>

#include "file/alloc.h"
#include "file/error.h"
#include "held.h"
#include "object/core/codepage.h"
#include "object/core/module.h"
#include "object/core/text.h"
#include "objtest.h"

class TextTest : public ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        realModule_ = NewRealModule();
        ASSERT_NE(realModule_, 0u);
    }

    void TearDown() override {
        YMemFaultConfig(-1, false);
        YTextSetNlsHandler(nullptr);
        YTextSetLanguage(0);
        YCodePageSetActive(0);
        ReleaseHeld(held_);
        DeleteRealModule(realModule_);
        ObjectTest::TearDown();
    }

    // A text made by the class's create (an anonymous one without parent); the test holds
    // one reference. 0 when the create failed.
    PK_ID text(PK_ID module, const char* string, PK_ID parent = 0, uint32_t flags = 0) {
        return HoldInstance(held_, &YTextClassRec, module, parent, string, flags);
    }
    PK_ID literal(const char* string) { return text(realModule_, string); }

    // A named text of the real module, made the way the reader makes one.
    PK_ID named(const char* label, const char* string) {
        YCreateArgs args;
        args.cls = &YTextClassRec;
        args.module = realModule_;
        args.parent = realModule_;
        args.name = label;
        PK_ID id = YObjectCreate(&args);
        if (id && string) YTextSetString(id, string, 0, YTEXT_KIND_SET, 0);
        return id;
    }

    YStringTable* table() const {
        void* object = YObjectLock(realModule_);
        YStringTable* t = YModuleStringTable(object);
        YObjectUnlock(realModule_, object);
        return t;
    }
    // The default strings of the string table, in table order.
    std::vector<std::string> tableStrings() const {
        std::vector<std::string> strings;
        const YStringTable* t = table();
        for (uint16_t k = 0; k < t->count; ++k) strings.push_back(YTextGetString(t->data[k], 0));
        return strings;
    }

    static int refs(PK_ID id) { return YObjectRefCount(id) - 1; } // besides the test's own
    static PK_ErrorCode topCode() { return TopErrorCode(); }

    PK_ID realModule_ = 0;
    std::vector<PK_ID> held_;
};

constexpr PK_ErrorCode kTextCantExtend = YErrorCode(YE_CantExtend, YSEV_E);
constexpr PK_ErrorCode kTextClassClash = YErrorCode(YE_ClassClash, YSEV_E);
constexpr PK_ErrorCode kTextIndexRange = YErrorCode(YE_IndexRange, YSEV_E);
constexpr PK_ErrorCode kTextIndexType = YErrorCode(YE_IndexType, YSEV_E);
constexpr PK_ErrorCode kTextTypeClash = YErrorCode(YE_TypeClash, YSEV_E);
constexpr PK_ErrorCode kTextNoParent = YErrorCode(YE_NoParent, YSEV_E);
constexpr PK_ErrorCode kTextPopContent = YErrorCode(YE_PopContent, YSEV_E);
constexpr PK_ErrorCode kTextUnsupCodePage = YErrorCode(YE_UnsupCodePage, YSEV_E);
