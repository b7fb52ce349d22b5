// A dialog read from script text and started under the real window system, its windows shown
// as top-level frames: the fixture of the tests of windows and what lives in them.
#pragma once

#include <windows.h>

#include <cstring>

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
#include "rule/event/event.h"
#include "rule/event/evqueue.h"
#include "wsi/iwindata.h"
#include "wsi/wsi.h"
#include "wsimsw/windows/inodebox.h"
#include "wsimsw/windows/iwindow.h"

// SetUp runs in this order: class init, default event services, a loop reset, queue init, then the
// node-box and window registrations and window init, each of which must answer 1. TearDown undoes
// them.
class StartedWindowTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        YClassInit();
        YEventServices = YEventServicesDefault;
        YEventLoopReset();
        ASSERT_TRUE(YEvQueueInit());
        ASSERT_EQ(YiNodeboxRegister(), 1);
        ASSERT_EQ(YiWindowRegister(), 1);
        ASSERT_EQ(YiWindowInit(), 1);
    }
    void TearDown() override {
        // A dialog still live is stopped, the loop is run so that the stop takes effect, and then
        // the dialog is deleted, all before the queue is reset and YiWindowExit runs.
        if (dialog_ && YObjectIsLive(dialog_)) {
            YEventStopDialog(dialog_, 0);
            YEventLoop(0);
            YObjectDelete(dialog_, 1, 1, 0, 1);
        }
        YEventLoopReset();
        // This drops the scanner that YParseStream left current.
        YScanSetCurrent(nullptr);
        YEvQueueReset();
        YiWindowExit();
        EngineTest::TearDown();
    }
    // Reads and starts a dialog.
    void Start(const char* text) {
        YStream* stream = YStreamOpenMemory(text, strlen(text), YSM_TEXT);
        dialog_ = YParseStream(stream, "t.dlg", 0, 0, 0, YPARSE_DIALOG);
        YStreamClose(stream);
        ASSERT_NE(dialog_, 0u) << ErrWin();
        ASSERT_EQ(YEventStartDialog(dialog_), 1) << Log() << ErrWin();
    }
    PK_ID Find(PK_ID in, const char* name) const {
        // The name is looked up as a label of the dialog's module and then searched among the
        // children of in. An unknown name yields no match.
        return YObjectFindChild(in, YLabelLookup(YIdModuleObject(dialog_), name), 0, 0, 0, nullptr,
                                0, 0);
    }
    static HWND Peer(PK_ID id) {
        YObjectLockGuard lock(id);
        // The native window handle is read from the object's window data while the object is
        // locked.
        return reinterpret_cast<HWND>(YiWindowDataOf(lock.object())->window);
    }
    PK_ID dialog_ = 0;
};
