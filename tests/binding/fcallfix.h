// The fixture of the function-call tests: dialogs read from script text, the function layer
// installed as at boot, a scratch arena for output strings, and test entries of pointer-wide
// words that record what they were given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "binding/fcall.h"
#include "file/alloc.h"
#include "file/ffao.h"
#include "file/stream.h"
#include "format/script/parser.h"
#include "format/script/scan.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/func.h"
#include "parsed_dialog.h"
#include "rule/event/event.h"
#include "rule/interp.h"
#include "wsiheadless/headless.h"

// What the last test entry got and what it answers.
struct EntryLog {
    std::vector<uintptr_t> words;
    int calls = 0;
    uintptr_t answer = 0;
};
inline EntryLog entryLog;

template <typename... Words>
uintptr_t RecordingEntry(Words... words) {
    entryLog.words = {words...};
    ++entryLog.calls;
    return entryLog.answer;
}
template <typename F>
PK_EntryFunc Entry(F* f) {
    return reinterpret_cast<PK_EntryFunc>(f);
}
// The recording entry of n words.
inline PK_EntryFunc RecordingOf(unsigned n) {
    using W = uintptr_t;
    switch (n) {
    case 0: return Entry(&RecordingEntry<>);
    case 1: return Entry(&RecordingEntry<W>);
    case 2: return Entry(&RecordingEntry<W, W>);
    case 3: return Entry(&RecordingEntry<W, W, W>);
    default: return Entry(&RecordingEntry<W, W, W, W, W, W, W, W>);
    }
}

class FcallTest : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        if (!YScratchArena) YScratchArena = ownArena_ = YArenaNew(1, 2048);
        YFcallInstall();
        entryLog = EntryLog{};
    }
    void TearDown() override {
        YPcodeServe = YPcodeServeDefault;
        YFunctionEntry = YFunctionEntryDefault;
        ParsedDialogTest::TearDown();
        if (ownArena_) YArenaFree(ownArena_), YScratchArena = ownArena_ = nullptr;
    }

    // A child of the dialog by its label.
    static PK_ID Child(PK_ID dialog, const char* name) {
        PK_ID label = YLabelLookup(YIdModuleObject(dialog), name);
        return label ? YObjectFindChild(dialog, label, 0, 0, 0, nullptr, 0, 0) : 0;
    }
    // A plain function F of a new dialog D with a declaration the test chooses.
    PK_ID Function(const YFuncDecl& decl) {
        PK_ID d = Parse("dialog D\nfunction F();\n");
        PK_ID f = d ? Child(d, "F") : 0;
        if (f) YFuncSetDecl(f, &decl);
        return f;
    }
    static void Bind(PK_ID function, PK_EntryFunc entry) {
        YObjectLockGuard fn(function);
        fn.as<YFuncObject>()->func.entry = entry;
    }
    // A one-parameter declaration.
    static YFuncDecl OneParam(PK_Type type, uint8_t direction, uint16_t size = 0,
                              uint8_t language = 1) {
        YFuncDecl decl;
        decl.language = language;
        decl.count = 1;
        decl.params[0].datatype = type;
        decl.params[0].direction = direction;
        decl.params[0].size = size;
        return decl;
    }
    static std::string ShowValue(const YValue& v) {
        YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
        YStreamPrintf(s, "$V", &v);
        std::string text = StreamText(s);
        YStreamClose(s);
        return text;
    }

  private:
    YArena* ownArena_ = nullptr;
};

template <typename T>
uintptr_t Address(T* p) {
    return reinterpret_cast<uintptr_t>(p);
}
