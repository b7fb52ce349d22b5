/*
 * Reads dialogs from in-memory script text and cleans them up afterwards. Parse records every
 * object it gets back in made_: the dialog, or the module when the mode asks for one, and whatever
 * a failed read left. TearDown deletes those objects newest first and then expects no module to
 * remain. StartedDialogTest adds the event loop and its queues, starting each dialog it reads. Its
 * TearDown stops those dialogs and runs the loop before the base class deletes them.
 */
#include "parsed_dialog.h"

#include "file/stream.h"
#include "format/script/scan.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/evservices.h"
#include "object/core/idvec.h"
#include "object/core/label.h"
#include "object/core/module.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "rule/event/event.h"
#include "rule/event/evqueue.h"
#include "wsiheadless/headless.h"

void ParsedDialogTest::SetUp() {
    EngineTest::SetUp();
    YClassInit();
    YiHeadlessReset();
    YEventServices = YEventServicesDefault;
}

void ParsedDialogTest::TearDown() {
    // Walks made_ backwards so the newest object goes first; the liveness check skips ids that are
    // no longer live by the time their turn comes.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it)
        if (YObjectIsLive(*it)) YObjectDelete(*it, 1, 1, 0, 1);
    YScanSetCurrent(nullptr);
    EXPECT_EQ(YModuleCount(), 0u) << "objects left alive";
    EngineTest::TearDown();
}

PK_ID ParsedDialogTest::Parse(const std::string& text, uint32_t mode) {
    YStream* stream = YStreamOpenMemory(text.data(), text.size(), YSM_TEXT);
    PK_ID id = YParseStream(stream, "t.dlg", 0, 0, 0, mode);
    YStreamClose(stream);
    if (id) made_.push_back(id);
    // Asked after every parse, not only failed ones, so anything a read left behind is also
    // deleted at TearDown.
    if (PK_ID left = YParseFailedResult()) made_.push_back(left);
    return id;
}

PK_ID ParsedDialogTest::ModelOf(PK_ID id) {
    return static_cast<PK_ID>(YObjectQuery(id, YA_model, 0));
}

std::vector<PK_ID> ParsedDialogTest::Instances(PK_ID id) {
    auto* list = reinterpret_cast<const YIdVector*>(YObjectQuery(id, YA_InstVec, 0));
    return list ? std::vector<PK_ID>(list->data, list->data + list->count) : std::vector<PK_ID>{};
}

PK_ID ParsedDialogTest::Find(PK_ID dialog, const std::string& path) {
    PK_ID at = dialog;
    // One label per dotted segment: for "W.B", "W" is found below the dialog, then "B" below W.
    // Labels are looked up in the dialog's module; an unknown label or a missing child sets at to
    // 0, which ends the walk.
    for (size_t start = 0; at && start <= path.size();) {
        size_t dot = path.find('.', start);
        // For the last segment dot is npos, so substr takes the rest of the path.
        std::string name = path.substr(start, dot == std::string::npos ? dot : dot - start);
        PK_ID label = YLabelLookup(YIdModuleObject(dialog), name.c_str());
        at = label ? YObjectFindChild(at, label, 0, 0, 0, nullptr, 0, 0) : 0;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return at;
}

void StartedDialogTest::SetUp() {
    ParsedDialogTest::SetUp();
    YEventLoopReset();
    ASSERT_TRUE(YEvQueueInit());
}

void StartedDialogTest::TearDown() {
    // Every dialog read is stopped, then the loop runs until it ends, so no dialog is still
    // running when the base TearDown deletes it.
    for (PK_ID id : made_)
        if (YObjectIsLive(id)) YEventStopDialog(id, 0);
    YEventLoop(0);
    YEventLoopReset();
    YEvQueueFree(); // the next test starts without queues, as a fresh engine does
    YiHeadlessReset();
    ParsedDialogTest::TearDown();
}

PK_ID StartedDialogTest::Started(const std::string& text) {
    const PK_ID d = Parse(text);
    EXPECT_NE(d, 0u) << ErrWin();
    if (d) {
        EXPECT_EQ(YEventStartDialog(d), 1) << Log();
    }
    return d;
}

std::string StartedDialogTest::Content(PK_ID id) {
    YValue got;
    if (YObjectGetValue(id, YA_content, nullptr, nullptr, &got, 0) != 1) return "(failed)";
    return got.v.s ? got.v.s : "";
}

void StartedDialogTest::SetContent(PK_ID id, const char* text) {
    YValue value = YValueStr(text);
    ASSERT_EQ(YObjectSetValue(id, YA_content, nullptr, nullptr, &value, 0, 0, 0), 1);
}

std::vector<std::pair<uint32_t, PK_ID>> StartedDialogTest::Queued() {
    std::vector<std::pair<uint32_t, PK_ID>> out;
    YEventRecord r;
    // Peeking first keeps Get from being called on an empty queue; each record is released once
    // its bits and id are copied.
    while (YEvQueuePeek(YQUEUE_DIALOG) && YEvQueueGet(YQUEUE_DIALOG, &r)) {
        out.emplace_back(r.bits, r.id);
        YEventRelease(&r);
    }
    return out;
}
