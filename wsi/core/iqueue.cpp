// The event senders: one object event record per call, offered to the object's class, then
// put on the dialog queue.
#include "wsi/core/iqueue.h"

#include "object/core/class.h"
#include "object/core/evservices.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "wsi/core/imodule.h"
#include "wsi/core/ireplay.h"

namespace {

// The record every sender starts from: an object event without position or further words.
YEventRecord blankRecord(uint32_t bits, void* object) {
    YEventRecord r;
    r.type = YEV_OBJECT;
    r.bits = bits;
    r.id = YHeader(object)->id;
    r.x = r.y = r.extra[0] = r.extra[1] = -1;
    return r;
}

// The queue flag of each sender says what the event log records of the event: its index,
// its index pair or its position, so that a replayed log gives the same event.
enum class Sender { Plain, Index, Cell, Value, Object, Pos };
constexpr int queueFlag(Sender s) {
    switch (s) {
    case Sender::Index: return YEVQ_INDEX;
    case Sender::Cell: return YEVQ_PAIR;
    case Sender::Pos: return YEVQ_POS;
    default: return 0;
    }
}

// Asks the class whether it wants the event (it may edit the record), restarts the idle time
// of the object's dialog and queues the record.
int send(YEventRecord& r, void* object, Sender sender) {
    YClassRecord* cls = YHeader(object)->cls;
    const YiInqvalFunc inqval = cls->wsiInqval;
    if (!inqval || !inqval(object, YA_SetupEvent, reinterpret_cast<intptr_t>(&r))) return 0;
    if (auto dialog = static_cast<PK_ID>(cls->queryfunc(object, YA_dialog, 0)))
        YiStopDialogIdleTimer(dialog);
    // The log line carries the attributes the class's replay expects.
    const YiReplayRow& row = YiReplayRowOf(cls);
    return YEvQueueAdd(YQUEUE_DIALOG, &r, queueFlag(sender), row.attrs) ? 1 : 0;
}
} // namespace

YiDialogTimerStopFunc YiStopDialogIdleTimer = YiDialogStopIdle;

int YiQueueEvent(uint32_t bits, void* object) {
    if (!object) return 0;
    YEventRecord r = blankRecord(bits, object);
    return send(r, object, Sender::Plain);
}

int YiQueueEventIndex(uint32_t bits, void* object, uint16_t index) {
    if (!object) return 0;
    YEventRecord r = blankRecord(bits, object);
    r.i = static_cast<int16_t>(index);
    return send(r, object, Sender::Index);
}

int YiQueueEventCell(uint32_t bits, void* object, uint16_t i, uint16_t j) {
    if (!object) return 0;
    YEventRecord r = blankRecord(bits, object);
    r.i = static_cast<int16_t>(i);
    r.j = static_cast<int16_t>(j);
    return send(r, object, Sender::Cell);
}

int YiQueueEventValue(uint32_t bits, void* object, uint32_t value) {
    if (!object) return 0;
    YEventRecord r = blankRecord(bits, object);
    r.value = value;
    return send(r, object, Sender::Value);
}

int YiQueueEventObject(uint32_t bits, void* object, PK_ID second, unsigned modifiers) {
    if (!object) return 0;
    YEventRecord r = blankRecord(bits, object);
    r.accel = second;
    r.modifiers = static_cast<uint8_t>(modifiers & 0x7);
    return send(r, object, Sender::Object);
}

int YiQueueEventPos(uint32_t bits, void* object, int16_t x, int16_t y) {
    if (!object) return 0;
    YEventRecord r = blankRecord(bits, object);
    r.x = x;
    r.y = y;
    return send(r, object, Sender::Pos);
}
