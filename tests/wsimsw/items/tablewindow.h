// What the tests of table windows share: the table class registered and its cursors made
// around each test, the table's window and its scroll bars.
#pragma once

#include <windows.h>

#include "../groupfixture.h"
#include "wsimsw/items/itable.h"

// The vertical (axis 0) or horizontal (axis 1) scroll bar of a table window.
inline HWND TableBar(HWND table, int axis) {
    return static_cast<HWND>(LongToHandle(GetWindowLongA(table, axis * 4)));
}

// A dialog whose group box holds the table `T`, made in a sensitive window and painted.
class TableInGroupTest : public GroupInWindowTest {
  protected:
    void OpenTable(const char* dialog, const char* title) {
        EngineTest::SetUp();
        Open(dialog, title, 460, 340);
        ASSERT_EQ(YiTableRegister(), 1);
        ASSERT_EQ(YiTableInit(), 1);
        SensitiveWindow();
        ASSERT_EQ(Create(), 1) << Log();
        ASSERT_NE(Table(), nullptr);
    }
    void Paint() {
        UpdateWindow(parent_);
        Pump(50);
    }
    void TearDown() override {
        GroupInWindowTest::TearDown();
        YiTableExit();
    }
    HWND Table() const { return Peer(Kid("T")); }
    HWND Bar(int axis) const { return TableBar(Table(), axis); }
};
