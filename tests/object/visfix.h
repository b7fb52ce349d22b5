// A fixture for the visible base classes: dialogs read from script text, sets, setvoids and
// gets through the dispatcher with their changed and inherited bits and errors, objects
// marked realized, and the window-system calls the headless side recorded.
#pragma once

#include <string>
#include <vector>

#include "file/error.h"
#include "file/value.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/visual/objbase.h"
#include "parsed_dialog.h"
#include "wsiheadless/headless.h"

class VisibleTest : public ParsedDialogTest {
  protected:
    // What a set, setvoid or get gave: the result, the changed or inherited bit, the error.
    struct Outcome {
        int result = 0;
        bool changed = false;
        PK_ErrorCode error = 0;
        std::string module; // tag of the error
    };

    Outcome Set(PK_ID id, PK_Attribute attr, YValue value, YValue index = YValue{},
                uint32_t mode = 0) {
        YErrorStackClear();
        Outcome o;
        o.result =
            YObjectSetValue(id, attr, nullptr, index.type ? &index : nullptr, &value, mode, 0, 0);
        o.changed = value.flags & YV_CHANGED;
        return Finish(o);
    }
    Outcome Reset(PK_ID id, PK_Attribute attr, YValue index = YValue{}) {
        YErrorStackClear();
        Outcome o;
        int changed = 0;
        o.result =
            YObjectResetValue(id, attr, nullptr, index.type ? &index : nullptr, &changed, 0, 0);
        o.changed = changed != 0;
        return Finish(o);
    }
    // The value (void after a failure); `inherited` takes the inherited bit.
    YValue Get(PK_ID id, PK_Attribute attr, bool* inherited = nullptr, YValue index = YValue{}) {
        YErrorStackClear();
        YValue v;
        if (!YObjectGetValue(id, attr, nullptr, index.type ? &index : nullptr, &v, 0)) v = YValue{};
        if (inherited) *inherited = v.flags & YV_INHERITED;
        return v;
    }
    static bool IsOn(const YValue& v) { return v.type == DT_boolean && v.v.i != 0; }

    // Marks an object as having its peer (what the window-system layer keeps).
    static void Realize(PK_ID id, uint32_t objectBits = 0) {
        void* object = YObjectPeek(id);
        *static_cast<uint32_t*>(YHeader(object)->wsi) |= YWSI_REALIZED;
        *reinterpret_cast<uint32_t*>(static_cast<char*>(object) + kObjectFlags) |= objectBits;
    }
    // The recorded calls of one kind as "id:attribute:count" words.
    static std::vector<std::string> Calls(const std::string& what) {
        std::vector<std::string> out;
        for (const YiHeadlessCall& c : YiHeadlessCalls())
            if (c.what == what)
                out.push_back(std::to_string(c.id) + ":" + std::to_string(c.attribute) + ":" +
                              std::to_string(c.count));
        return out;
    }
    static std::string Call(PK_ID id, uint32_t attribute, int count) {
        return std::to_string(id) + ":" + std::to_string(attribute) + ":" + std::to_string(count);
    }

    static constexpr PK_ErrorCode Code(YErrorIndex index) { return YErrorCode(index, YSEV_E); }

    // The updates queued for the window system since the last look, as "attribute[i]".
    static std::vector<std::string> Updates() {
        YWsiFlush();
        std::vector<std::string> text;
        for (const YiHeadlessSetval& s : YiHeadlessSetvals())
            text.push_back(std::string(YAttributeName(s.attribute)) + "[" + std::to_string(s.i) +
                           "]");
        YiHeadlessSetvals().clear();
        return text;
    }

    // One row of a table of sets: what the set answers, the value read back after it and the
    // first update the window system is handed ("" for none).
    struct SetCase {
        const char* object;
        PK_Attribute attr;
        YValue index, value;
        int result;
        YErrorIndex error; // 0: none
        const char* module;
        bool changed;
        int32_t after; // the value read back
        const char* update;
    };
    // Sets a row's value on a realized object and checks what came of it; the value is read
    // back by `readIndex`. A value set here no longer counts as inherited, unless
    // `mayInherit`.
    void CheckSet(const SetCase& c, PK_ID id, YValue readIndex, bool mayInherit = false) {
        SCOPED_TRACE(std::string(c.object) + " " + YAttributeName(c.attr) + " " +
                     std::to_string(c.value.v.i));
        ASSERT_NE(id, 0u);
        Realize(id);
        Updates();
        const Outcome o = Set(id, c.attr, c.value, c.index);
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.changed, c.changed);
        EXPECT_EQ(o.error, c.error ? Code(c.error) : 0);
        EXPECT_EQ(o.module, c.module);
        const std::vector<std::string> updates = Updates();
        EXPECT_EQ(updates.empty() ? std::string() : updates.front(), c.update);
        bool inherited = true;
        EXPECT_EQ(Get(id, c.attr, &inherited, readIndex).v.i, c.after);
        if (c.result && !mayInherit) {
            EXPECT_FALSE(inherited) << "set here";
        }
    }

  private:
    static constexpr size_t kObjectFlags = offsetof(YObjectRecord, base.flags);

    static Outcome Finish(Outcome o) {
        const YErrorRecord* records = nullptr;
        if (int n = YErrorStackCount(&records)) {
            o.error = records[n - 1].code;
            o.module = records[n - 1].module;
        }
        return o;
    }
};
