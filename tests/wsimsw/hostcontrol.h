// A control implementation that shows its host window, as a real implementation would first
// do: a "TPK_ControlServer" window inside the parent window of the create request (a pop-up
// without one) at the place the test gives. The child goes in by the test's hand, or by
// YiControlImplSyncChild at attach (when asked) for a child whose object lives under the
// control.
#pragma once

#include <windows.h>

#include <cstdint>

#include "object/controls/control.h"
#include "wsi/controls/icontrol.h"
#include "wsimsw/controls/icontrol.h"

struct HostPlace {
    int x = 10, y = 10, cx = 200, cy = 120;
    bool syncChild = false; // attach makes the window of the control's child
};
inline HostPlace& HostedControlPlace() {
    static HostPlace place;
    return place;
}

class HostingImpl : public YiControlImpl {
  public:
    using YiControlImpl::YiControlImpl;
    int create(YiTask* task) override {
        const HostPlace& p = HostedControlPlace();
        HWND parent = reinterpret_cast<HWND>(task->create.parent);
        const DWORD style = (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE | WS_CLIPCHILDREN;
        window_ = CreateWindowExA(0, YI_CONTROL_SERVER_CLASS, "", style, p.x, p.y, p.cx, p.cy,
                                  parent, nullptr, GetModuleHandleA(nullptr),
                                  reinterpret_cast<void*>(static_cast<uintptr_t>(object_)));
        return window_ ? 1 : 0;
    }
    int attach(YiTask*) override {
        return !HostedControlPlace().syncChild || YiControlImplSyncChild(this) ? 1 : 0;
    }
    int destroy(YiTask*) override {
        if (window_) DestroyWindow(window_);
        window_ = nullptr;
        return 1;
    }
    uintptr_t windowHandle(uint32_t, intptr_t) override {
        return reinterpret_cast<uintptr_t>(window_);
    }
    HWND window() const { return window_; }

  private:
    HWND window_ = nullptr;
};

// Registered for a mode while it lives; the mode's former factory comes back after.
class HostingFactory : public YiControlFactory {
  public:
    explicit HostingFactory(uint32_t mode) : HostingFactory(mode, YiControlFactoryTable[mode]) {}
    ~HostingFactory() override { YiControlFactoryTable[mode_] = before_; }
    YiControlImpl* create(PK_ID object) override { return new HostingImpl(object); }

  private:
    HostingFactory(uint32_t mode, YiControlFactory* before)
        : YiControlFactory(mode), mode_(mode), before_(before) {}
    uint32_t mode_;
    YiControlFactory* before_;
};
