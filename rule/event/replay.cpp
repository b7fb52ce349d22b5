// Replay of a recorded event log: the replay file and its scanner, the installed event
// source, the pause after each event, the trace of each replayed event and the check of a
// replayed event against what its kind of object records.
#include "rule/event/replay.h"

#include "file/error.h"
#include "file/ffao.h"
#include "file/file.h"
#include "format/script/scan.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/evnames.h"
#include "object/core/slot.h"
#include "rule/event/event.h"
#include "rule/event/evqueue.h"

// With no perform hook, every replayed event is reported as failed by YReplayNext.
YReplayHooks YReplayHook = {nullptr, nullptr};

namespace {
constexpr const char* kModule = "rule/replay";

using ReplaySource = int (*)(YReplayEvent*);

// Holds one replay at a time. The stream and scanner are opened and closed together, and a
// non-null source means the event loop is replaying; wait is the pause in seconds after each
// event.
struct ReplayState {
    YStream* stream = nullptr;
    YScanner* scanner = nullptr;
    ReplaySource source = nullptr;
    uint16_t wait = 0;
};
ReplayState replay;

int replayInstalled() {
    return replay.source != nullptr;
}

// Drops YReplayNext's result so that the function fits the loop's replayNext entry.
void replayOneTurn() {
    YReplayNext();
}

// Puts the loop's two entries back to their defaults, then closes the scanner before the stream it
// reads from. It runs at end of file and from YReplayClose.
void replayRemoveSource() {
    replay.source = nullptr;
    YLoopEntry.replaying = YLoopEntryDefault.replaying;
    YLoopEntry.replayNext = YLoopEntryDefault.replayNext;
    YScanClose(replay.scanner);
    YStreamClose(replay.stream);
    replay.scanner = nullptr;
    replay.stream = nullptr;
}

// After a statement that could not be read: the rest of its line is dropped. False at the
// end of the file.
bool replaySkipLine(YScanner* s) {
    // When the parser already stopped at the line's newline, nothing is left to skip.
    if (s->stoppedAtNewline) return true;
    for (;;) {
        const int c = YScanNextChar(s);
        if (c == 0) return false;
        if (c == '\n') return true;
    }
}

// The list ends at a zero entry; a null list counts as empty.
bool replayListed(const uint16_t* list, PK_Attribute attribute) {
    for (const uint16_t* a = list; a && *a; ++a)
        if (*a == attribute) return true;
    return false;
}

bool replayCarries(const YReplayEvent* event, uint16_t attribute) {
    for (unsigned k = 0; k < event->count; ++k)
        if (event->attrs[k].attribute == attribute) return true;
    return false;
}
} // namespace

int YReplayOpen(const char* name) {
    // Only one replay can be open at a time; a second open or a null name raises an error without
    // touching the open one.
    if (replay.stream || !name) return Y_RAISE(YE_XXXX, 0);
    int kind = 0;
    replay.stream = YFileOpenIn(name, static_cast<uint16_t>(YSM_TEXT), &kind, nullptr);
    if (!replay.stream) return Y_RAISE(YE_XXXX, 0);
    replay.scanner = YScanOpen(replay.stream, name, 0);
    // If the scanner cannot be created, the stream is closed again, so a failed open leaves no
    // state behind.
    if (!replay.scanner) {
        YStreamClose(replay.stream);
        replay.stream = nullptr;
        return Y_RAISE(YE_XXXX, 0);
    }
    // Line mode makes each statement end at its newline, which replaySkipLine depends on.
    YScanSetLineMode(replay.scanner);
    // From here on, the event loop sees a replay through replayInstalled and runs one event per
    // turn through replayOneTurn.
    replay.source = YReplayRead;
    YLoopEntry.replaying = replayInstalled;
    YLoopEntry.replayNext = replayOneTurn;
    return 1;
}

int YReplayIsOpen() {
    return replay.source != nullptr;
}

void YReplaySetWait(int seconds) {
    // 0 means no pause, since YReplayNext only waits when wait is non-zero.
    replay.wait = static_cast<uint16_t>(seconds);
}

void YReplayClose() {
    if (replay.stream) replayRemoveSource();
}

int YReplayRead(YReplayEvent* event) {
    YScanner* s = replay.scanner;
    if (!s) return 0;
    for (;;) {
        // Cleared before each attempt so that replaySkipLine sees whether this attempt stopped at
        // a newline.
        s->stoppedAtNewline = 0;
        if (const int read = YParseReplayEvent(s, event)) return read;
        // A statement that names no object of a loaded dialog, or is not one, was reported
        // by the parser: the replay goes on with the next line.
        if (!replaySkipLine(s)) break;
    }
    // At end of file the source removes itself, so the replay ends on its own and YReplayIsOpen
    // turns false.
    replayRemoveSource();
    return 0;
}

int YReplayNext() {
    // Returns 0 at end of file, and 1 after each event even when that event failed, which is only
    // reported.
    if (!replay.source) return Y_RAISE(YE_XXXX, 0);
    YReplayEvent event;
    if (!replay.source(&event)) return 0;
    {
        YObjectLockGuard lock = YObjectLockGuard::ifLive(event.target);
        if (lock) {
            // On a table field a single row index becomes a pair whose second part is 1; for
            // example, index 7 becomes [7,1].
            if ((event.flags & YPEV_INDEX) &&
                YClassDerives(YObjectClass(event.target), &YTablefieldClassRec)) {
                const int32_t row = event.index.v.i;
                event.flags = (event.flags & ~uint32_t{YPEV_INDEX}) | YPEV_PAIR;
                event.index = YValue{};
                event.index.type = DT_index;
                event.index.v.idx = {static_cast<int16_t>(row), 1};
            }
            YReplayTrace(&event);
            if (!YReplayHook.perform || !YReplayHook.perform(lock.object(), &event))
                YReport('E', "Event replay failed");
        } else {
            YReport('E', "Event replay failed");
        }
    }
    // The lock is released by this point, so the object is not held during the clean-up or the
    // timed wait.
    YParseEventClear(&event);
    if (replay.wait && YReplayHook.waitTimed) YReplayHook.waitTimed(replay.wait);
    return 1;
}

void YReplayTrace(const YReplayEvent* event) {
    YStream* s = YLogStream;
    if (!s) return;
    YEventNamesRegister();
    YStreamPrintf(s, "REPLAY-EVENT: $I", event->target);
    // Event bit e-1 is printed as event e, so events 0x5 prints events 1 and 3.
    for (unsigned e = 1; e <= 28; ++e)
        if (event->events & (1u << (e - 1))) YStreamPrintf(s, " $E", e);
    if ((event->events & YEB_KEY) && YTypeIsObject(event->argument.type) && event->argument.v.id)
        YStreamPrintf(s, " $I", event->argument.v.id);
    YStreamPrintf(s, "\n\tflags=%d, ", static_cast<int>(event->flags));
    YStreamPrintf(s, "nattrs=%d\n", static_cast<int>(event->count));
    // The pair form is checked first, matching the conversion that YReplayNext makes for table
    // fields.
    if (event->flags & YPEV_PAIR)
        YStreamPrintf(s, "\tindex=[%d,%d]\n", event->index.v.idx.first, event->index.v.idx.second);
    else if (event->flags & YPEV_INDEX)
        YStreamPrintf(s, "\tindex=%d\n", event->index.v.i);
    if (event->flags & YPEV_POS) YStreamPrintf(s, "\tpos=(%d,%d)\n", event->x, event->y);
    for (unsigned k = 0; k < event->count; ++k) {
        const YParseEventSetting& a = event->attrs[k];
        YStreamPrintf(s, "\t$A", static_cast<int>(a.attribute));
        if (a.index.type == DT_index)
            YStreamPrintf(s, "[%d,%d]", a.index.v.idx.first, a.index.v.idx.second);
        else if (a.index.type != DT_void)
            YStreamPrintf(s, "[$V]", &a.index);
        YStreamPrintf(s, " := $V (%d)\n", &a.value, static_cast<int>(a.keep));
    }
}

void YReplayApply(YReplayEvent* event, int expectedFlags, const uint16_t* expected) {
    // XOR marks each flag on which the two sides disagree; for example, an event with INDEX
    // checked against PAIR sets both bits and reports an index inconsistency.
    const uint32_t differ = event->flags ^ static_cast<uint32_t>(expectedFlags);
    if (differ & (YPEV_INDEX | YPEV_PAIR)) YReport('E', "Replay event index inconsistency!");
    if (differ & YPEV_POS) YReport('E', "Replay event position inconsistency!");
    // Each problem is reported, and checking goes on.
    for (const uint16_t* a = expected; a && *a; ++a)
        if (!replayCarries(event, *a)) YReport('E', "Missing attribute $A on replay file", *a);
    for (unsigned k = 0; k < event->count; ++k) {
        YParseEventSetting& a = event->attrs[k];
        if (!replayListed(expected, a.attribute)) {
            YReport('E', "Superfluous attribute $A on replay file", static_cast<int>(a.attribute));
            continue;
        }
        // An attribute with keep set is checked but not assigned.
        if (a.keep) continue;
        // The value is copied because the setter takes a non-const value; a void index is passed
        // as null.
        YValue value = a.value;
        const YValue* index = a.index.type == DT_void ? nullptr : &a.index;
        YObjectSetValue(event->target, a.attribute, nullptr, index, &value, 0, 0, 1);
    }
}
