// External events: the one structure shared between threads. Any thread, holding the
// programming interface's event mutex, puts an event into a fixed ring of 256 packed
// records and wakes the GUI thread; the GUI thread drains the ring into the internal
// queue. The write and read counts run freely (16 bits, a multiple of the ring size) and
// all 256 slots hold events. The writer publishes a slot with a release store of the write
// count after filling it, the drain reads slots up to an acquired write count and gives
// them back with a release store of the read count. Events that find the ring full are counted in
// an atomic counter that the drain reports and resets.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "file/error.h"
#include "object/core/class.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "rule/event/evqueue.h"

namespace {
constexpr unsigned kEvextSlots = 256;

struct Ring {
    uint8_t slots[kEvextSlots][YEV_EXTERNAL_LEN];
    std::atomic<uint16_t> write{0};
    std::atomic<uint16_t> read{0};
    std::atomic<uint16_t> lost{0};
};
Ring ring;
std::atomic<YExtWakeFunc> wakeFunc{nullptr};

static_assert(65536 % kEvextSlots == 0, "the counts wrap with the ring");

uint16_t after(uint16_t count) {
    return static_cast<uint16_t>(count + 1);
}
uint8_t* evextSlotOf(uint16_t count) {
    return ring.slots[count % kEvextSlots];
}
unsigned evextUsed(uint16_t write, uint16_t read) {
    return static_cast<uint16_t>(write - read);
}

// A copy of a value whose string lives on the process heap, free of the engine's
// allocator (the caller may be on another thread); false when memory runs out.
bool copyGlobal(YValue* to, const YValue& from) {
    *to = from;
    if (from.type != DT_string || !from.v.s) return true;
    size_t n = std::strlen(from.v.s) + 1;
    to->v.s = static_cast<char*>(std::malloc(n));
    if (to->v.s) std::memcpy(to->v.s, from.v.s, n);
    return to->v.s != nullptr;
}

// A type-3 record with copies of the value and arguments; false (nothing kept) when a
// copy fails or there are more arguments than a record holds.
bool evextBuild(YEventRecord* r, PK_ID id, const YValue* value, int count, const YValue* args) {
    if (count < 0 || count > YEXT_MAXARGS || (count && !args)) return false;
    r->type = YEV_EXTERNAL;
    r->id = id;
    r->argc = static_cast<uint8_t>(count);
    bool ok = copyGlobal(&r->event, value ? *value : YValue{});
    for (int k = 0; ok && k < count; ++k) ok = copyGlobal(&r->args[k], args[k]);
    if (!ok) YEventRelease(r);
    return ok;
}

// Whether the dialog of a live object runs; raises nothing.
bool dialogRuns(PK_ID id) {
    PK_ID dialog = YIdModuleObject(id);
    void* object = YObjectIsLive(dialog) ? YObjectTryLock(dialog) : nullptr;
    if (!object) return false;
    if (!(YHeader(object)->cls->flags & YCF_LABELS))
        YInternalError("rule/evqueue", __LINE__, "dialog");
    bool runs = YWsiFlags(object) & YWSI_RUNNING;
    YObjectUnlock(dialog, object);
    return runs;
}

void drainSlot(const uint8_t* slot) {
    YEventRecord r;
    YEventUnpack(slot, &r);
    bool queued = false;
    if (!YObjectIsLive(r.id)) {
        YReport('E', "Specified object-ID for PK_QueueExtEvent is not valid");
    } else if (!dialogRuns(r.id)) {
        YReport('W', "Dialog for PK_QueueExtEvent is not running");
    } else if (!(queued = YEvQueuePut(YQUEUE_INTERNAL, &r))) {
        YReport('W', "cannot queue external event");
    }
    if (!queued) YEventRelease(&r);
}
} // namespace

YExtWakeFunc YExtEventSetWake(YExtWakeFunc wake) {
    return wakeFunc.exchange(wake);
}

int YExtEventPut(PK_ID id, const YValue* value, int count, const YValue* args, int wake) {
    if (count < 0 || count > YEXT_MAXARGS) return 0; // a slot holds 8 arguments
    uint16_t w = ring.write.load(std::memory_order_relaxed);
    if (evextUsed(w, ring.read.load(std::memory_order_acquire)) >= kEvextSlots) {
        ring.lost.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }
    YEventRecord r;
    if (!evextBuild(&r, id, value, count, args)) return 0;
    YEventPack(&r, evextSlotOf(w));
    ring.write.store(after(w), std::memory_order_release);
    if (YExtWakeFunc f = wakeFunc.load()) f(wake);
    return 1;
}

void YExtEventDrain() {
    // What is in the ring now: a producer that keeps putting cannot keep the drain going.
    uint16_t end = ring.write.load(std::memory_order_acquire);
    uint16_t r = ring.read.load(std::memory_order_relaxed);
    while (r != end) {
        drainSlot(evextSlotOf(r));
        r = after(r);
        ring.read.store(r, std::memory_order_release);
    }
    if (unsigned n = ring.lost.exchange(0, std::memory_order_relaxed))
        YReport('W', "lost %d external event%s", static_cast<int>(n), n > 1 ? "s" : "");
}

unsigned YExtEventPending() {
    uint16_t w = ring.write.load(std::memory_order_acquire);
    uint16_t r = ring.read.load(std::memory_order_relaxed);
    return evextUsed(w, r);
}

void YExtEventReset() {
    uint16_t r = ring.read.load(std::memory_order_relaxed);
    while (r != ring.write.load(std::memory_order_acquire)) {
        YEventRecord rec;
        YEventUnpack(evextSlotOf(r), &rec);
        YEventRelease(&rec);
        r = after(r);
        ring.read.store(r, std::memory_order_release);
    }
    ring.lost.store(0, std::memory_order_relaxed);
}

int YEvQueueExternal(PK_ID id, const YValue* value, int count, const YValue* args) {
    YEventRecord r;
    if (!evextBuild(&r, id, value, count, args)) return 0;
    int ok = YEvQueueAddRecord(YQUEUE_INTERNAL, &r, 0, nullptr);
    if (!ok) YEventRelease(&r);
    return ok;
}
