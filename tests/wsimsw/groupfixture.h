// A dialog parsed from script text whose window `W` holds a group box `G`, shown in a plain
// top-level window of the test's own (the window object itself gets no peer): the fixture of
// the tests of controls inside a container.
#pragma once

#include <windows.h>

#include <cstring>
#include <vector>

#include "engine_test.h"
#include "file/stream.h"
#include "format/script/parser.h"
#include "format/script/scan.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/visual/objbase.h"
#include "rule/event/evqueue.h"
#include "wsi/core/ientries.h"
#include "wsi/iwindata.h"
#include "wsi/wsi.h"
#include "wsimsw/windows/inodebox.h"

class GroupInWindowTest : public EngineTest {
  protected:
    // Parses `text`, finds W.G and makes the top-level window (`width` x `height`, shown).
    void Open(const char* text, const char* title, int width, int height, DWORD style = 0) {
        YClassInit();
        YEventServices = YEventServicesDefault;
        ASSERT_TRUE(YEvQueueInit());
        ASSERT_EQ(YiNodeboxRegister(), 1);
        YStream* stream = YStreamOpenMemory(text, strlen(text), YSM_TEXT);
        dialog_ = YParseStream(stream, "t.dlg", 0, 0, 0, YPARSE_DIALOG);
        YStreamClose(stream);
        ASSERT_NE(dialog_, 0u) << ErrWin();
        g_ = Find(Find(dialog_, "W"), "G");
        ASSERT_NE(g_, 0u);
        parent_ =
            CreateWindowExA(0, "STATIC", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE | style, 40, 40,
                            width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(parent_, nullptr);
    }
    // The window stands for a shown one: its children take input.
    void SensitiveWindow() {
        YObjectLockGuard window(Find(dialog_, "W"));
        YiObjectPart(window.object())->flags |= YOB_REAL_SENSITIVE;
    }
    // Makes the group box's peers.
    int Create() {
        YObjectLockGuard lock(g_);
        return YiCreateNative(lock.object(), reinterpret_cast<uintptr_t>(parent_), 0);
    }
    void TearDown() override {
        if (g_ && YObjectIsLive(g_)) YiDestroyById(g_);
        if (dialog_ && YObjectIsLive(dialog_)) YObjectDelete(dialog_, 1, 1, 0, 1);
        YScanSetCurrent(nullptr);
        if (parent_) DestroyWindow(parent_);
        YEvQueueReset();
        EngineTest::TearDown();
    }
    PK_ID Find(PK_ID in, const char* name) const {
        return YObjectFindChild(in, YLabelLookup(YIdModuleObject(dialog_), name), 0, 0, 0, nullptr,
                                0, 0);
    }
    PK_ID Kid(const char* name) const { return Find(g_, name); }
    static HWND Peer(PK_ID id) {
        YObjectLockGuard lock(id);
        return reinterpret_cast<HWND>(YiWindowDataOf(lock.object())->window);
    }
    static void Pump(DWORD ms) {
        const DWORD end = GetTickCount() + ms;
        do {
            MSG m;
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
            Sleep(20);
        } while (GetTickCount() < end);
    }
    // The events queued for the dialog, taken off the queue.
    static std::vector<YEventRecord> TakeQueue() {
        std::vector<YEventRecord> all;
        YEventRecord r;
        while (YEvQueueGet(YQUEUE_DIALOG, &r)) all.push_back(r);
        return all;
    }
    PK_ID dialog_ = 0, g_ = 0;
    HWND parent_ = nullptr;
};
