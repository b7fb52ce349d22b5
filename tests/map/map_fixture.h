// The mapping layer on the engine with the headless window system: the defaults dialog read
// from "defaults.qv" where the test program runs, bound and started in slot 0; the server's
// log captured at its most detailed level and the engine's trace captured; every dialog and
// the layer's state gone when the test ends.
#pragma once

#include <string>

#include "file/alloc.h"
#include "map/m_convrt.h"
#include "map/m_winsys_fake.h"
#include "parsed_dialog.h"
#include "pk.h"
#include "server/wire/wire.h"

class MapTest : public StartedDialogTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A dialog from script text, read from a file as LOAD reads it and started through the
    // dialog slots (it becomes current); 0 when it could not be read.
    PK_ID LoadText(const std::string& text, const std::string& file = "t.dlg");
    // The object of a path resolved by the layer (name_lookup after path_parse), or 0.
    static PK_ID Id(const char* path);
    // The server's log lines since the test began, or since the last call.
    std::string TakeLog();
    // An attribute read or written straight through the engine, by the engine's name.
    static PK_Value EngineGet(PK_ID object, PK_Attribute attr, int index = 0);
    static bool EngineSet(PK_ID object, PK_Attribute attr, PK_Value value, int index = 0);
    static std::string EngineString(PK_ID object, PK_Attribute attr, int index = 0);
    // What a file written in text mode holds for text: its newlines as the system ends lines.
    static std::string TextMode(const std::string& text);

    PK_ID defaults_ = 0;
    YArena* ownArena_ = nullptr;
    TempDir dir_;
    map_winsys_fake& winsys_ = map_fake_winsys();
};
