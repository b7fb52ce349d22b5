/*
 * Sets up and tears down the mapping-layer test fixture and gives tests helpers to load dialogs,
 * read the log and reach the engine. SetUp sends the server's debug log into one process-wide
 * string, installs the function layer, resets the layer and starts the defaults dialog in slot 0;
 * TearDown undoes these steps. LoadText writes script text into the temporary directory, then
 * loads, binds and starts it the way SetUp starts the defaults dialog. TakeLog hands over the
 * captured text and empties it, and the Engine helpers read and write attributes straight through
 * the engine.
 */
#include "map_fixture.h"

#include "binding/fcall.h"
#include "file/alloc.h"
#include "file/runenv.h"
#include "map/m_util.h"
#include "map/map.h"
#include "rule/event/event.h"
#include "rule/interp.h"
#include "server/driver/callbacks.h"
#include "server/driver/drvlog.h"

namespace {
// Shared by every test: captureLine appends to it, SetUp clears it twice and TakeLog empties it by
// swapping.
std::string g_serverLog;

// Debug output callback. The text is appended as given, so any line breaks come from the caller's
// text.
void captureLine(const char* text) {
    g_serverLog += text;
}
} // namespace

void MapTest::SetUp() {
    StartedDialogTest::SetUp();
    CaptureTrace();
    YApiSetRunState(PK_RS_Initialized);
    g_serverLog.clear();
    drv_log_output out;
    out.debug_output = captureLine;
    drv_log_set_output(out);
    // Level 3 puts every trace line in the log; tests lower the level themselves to check what
    // each level writes.
    drv_set_trace_level(3);
    // Rules call the server's functions through the function layer, as after a boot.
    if (!YScratchArena) YScratchArena = ownArena_ = YArenaNew(1, 2048);
    YFcallInstall();
    map_reset();
    // winsys_ refers to the shared fake, so this assignment resets that shared object for each
    // test.
    winsys_ = map_winsys_fake{};

    defaults_ = PK_LoadDialog("defaults.qv", 0);
    ASSERT_NE(defaults_, 0u) << ErrWin() << Log();
    made_.push_back(defaults_);
    bind_callbacks(defaults_);
    ASSERT_TRUE(dialog_start(defaults_)) << Log();
    ASSERT_EQ(g_map.dialog_slots[0], defaults_);
    // Drops what loading and starting the defaults dialog logged, so a test's first TakeLog holds
    // only that test's own lines.
    g_serverLog.clear();
}

void MapTest::TearDown() {
    map_reset();
    drv_log_set_output({});
    drv_set_trace_level(0);
    StartedDialogTest::TearDown();
    YPcodeServe = YPcodeServeDefault;
    YFunctionEntry = YFunctionEntryDefault;
    // Frees the arena only when SetUp created it, leaving an arena that already existed to whoever
    // made it.
    if (ownArena_) YArenaFree(ownArena_), YScratchArena = ownArena_ = nullptr;
}

PK_ID MapTest::LoadText(const std::string& text, const std::string& file) {
    dir_.write(file, text);
    const PK_ID d = PK_LoadDialog(dir_.file(file).c_str(), 0);
    EXPECT_NE(d, 0u) << ErrWin() << Log();
    // On a failed load the EXPECT records the failure, and 0 comes back without binding or
    // starting anything.
    if (!d) return 0;
    made_.push_back(d);
    bind_callbacks(d);
    EXPECT_TRUE(dialog_start(d)) << Log();
    return d;
}

PK_ID MapTest::Id(const char* path) {
    PK_ID id = 0;
    // path_lookup's result is ignored: a failed lookup leaves id at 0.
    path_lookup(path, &id);
    return id;
}

std::string MapTest::TakeLog() {
    std::string text;
    text.swap(g_serverLog);
    return text;
}

PK_Value MapTest::EngineGet(PK_ID object, PK_Attribute attr, int index) {
    PK_Value v{};
    // A failed read yields a void value instead of the zeroed record.
    if (!PK_GetValue(object, attr, index, &v, 0)) v = pk_void();
    return v;
}

bool MapTest::EngineSet(PK_ID object, PK_Attribute attr, PK_Value value, int index) {
    return PK_SetValue(object, attr, index, &value, 0) != 0;
}

std::string MapTest::EngineString(PK_ID object, PK_Attribute attr, int index) {
    const PK_Value v = EngineGet(object, attr, index);
    // Returns the marker "(none)" for a failed read, for any type other than string, and for a
    // null string pointer.
    return v.type == DT_string && v.v.s ? v.v.s : "(none)";
}

// On Windows each \n becomes \r\n, so "a\nb" gives "a\r\nb"; on other systems the text comes back
// unchanged.
std::string MapTest::TextMode(const std::string& text) {
#ifdef _WIN32
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
#else
    return text;
#endif
}
