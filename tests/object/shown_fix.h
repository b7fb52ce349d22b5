// A fixture for objects that show: the container fixture with an object marked realized, so
// that its changes reach the headless window system, and what the window system was told.
#pragma once

#include <string>
#include <vector>

#include "cont_fix.h"
#include "file/error.h"
#include "object/core/wsiupd.h"
#include "wsiheadless/headless.h"

class ShownTest : public ContTest {
  protected:
    // Marks an object realized (or not); true when it answers realized as asked.
    static bool Realize(PK_ID id, bool on) {
        auto* flags = static_cast<uint32_t*>(YHeader(YObjectPeek(id))->wsi);
        *flags = on ? *flags | YWSI_REALIZED : *flags & ~uint32_t{YWSI_REALIZED};
        return !on || YObjectQuery(id, YA_Realized, 0);
    }
    // The attributes the window system was told about since the last flush.
    static std::vector<PK_Attribute> Flushed() {
        YiHeadlessCalls().clear();
        YWsiFlush();
        std::vector<PK_Attribute> seen;
        for (const auto& call : YiHeadlessCalls())
            if (call.what == "setval") seen.push_back(call.attribute);
        return seen;
    }
    // The module of the error on top of the stack.
    static std::string TopModule() {
        const YErrorRecord* first = nullptr;
        return YErrorStackCount(&first) ? first->module : "";
    }
};
