// Dialogs read from script text on a fresh class table and headless window system: each
// read dialog (and what a failed read left) is deleted when the test ends, and no module
// may be left.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine_test.h"
#include "format/script/parser.h"
#include "pk.h"

class ParsedDialogTest : public EngineTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The dialog (or, with YPARSE_MODULE, the module) read from the text, or 0.
    PK_ID Parse(const std::string& text, uint32_t mode = YPARSE_DIALOG);
    // The object of a dotted path of labels below a dialog ("W.B"); 0 when there is none.
    static PK_ID Find(PK_ID dialog, const std::string& path);
    // An object's model (0 when none) and a model's instances.
    static PK_ID ModelOf(PK_ID id);
    static std::vector<PK_ID> Instances(PK_ID id);
    std::vector<PK_ID> made_;
};

// Dialogs read and started: the event loop and its queues fresh at the start; every dialog
// read is stopped, and the loop run until it ends, before the dialogs are deleted.
class StartedDialogTest : public ParsedDialogTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The dialog read from the text and started (0 when it could not be read).
    PK_ID Started(const std::string& text);
    // An object's `.content` as text ("(failed)" when it cannot be read), and a new one.
    static std::string Content(PK_ID id);
    static void SetContent(PK_ID id, const char* text);
    // Takes the dialog-queue events waiting, as (bits, object).
    static std::vector<std::pair<uint32_t, PK_ID>> Queued();
};
