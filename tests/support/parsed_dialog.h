// Dialogs read from script text on a fresh class table and headless window system: each
// read dialog (and what a failed read left) is deleted when the test ends, and no module
// may be left.
#pragma once

#include <string>
#include <vector>

#include "engine_test.h"
#include "file/parser.h"
#include "pk.h"

class ParsedDialogTest : public EngineTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The dialog (or, with YPARSE_MODULE, the module) read from the text, or 0.
    PK_ID Parse(const std::string& text, uint32_t mode = YPARSE_DIALOG);
    // The object of a dotted path of labels below a dialog ("W.B"); 0 when there is none.
    static PK_ID Find(PK_ID dialog, const std::string& path);
    std::vector<PK_ID> made_;
};
