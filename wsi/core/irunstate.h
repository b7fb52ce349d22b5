// The run state around the window system's own work: the entries and the pump run in the
// state of the system message loop (unless a format function runs, whose state stays), input
// handlers in their own. The state before comes back unless a callee changed it meanwhile.
#pragma once

#include "file/runenv.h"
#include "pk.h"

class YiRunStateScope {
  public:
    explicit YiRunStateScope(unsigned state, bool formatStays = true)
        : old_(YApiRunState()),
          during_(formatStays && old_ == PK_RS_FormatFunction ? old_ : state) {
        YApiSetRunState(during_);
    }
    ~YiRunStateScope() {
        if (YApiRunState() == during_) YApiSetRunState(old_);
    }
    YiRunStateScope(const YiRunStateScope&) = delete;
    YiRunStateScope& operator=(const YiRunStateScope&) = delete;

  private:
    unsigned old_, during_;
};

// The state of the outer entries and the pump.
class YiEntryState : public YiRunStateScope {
  public:
    YiEntryState() : YiRunStateScope(PK_RS_SysMessageLoop) {}
};
