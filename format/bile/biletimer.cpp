// Timers in binary dialog files: the image carries the counts and the three times
// read from their texts; the start and increment texts follow as string records (',s', ',i') when
// the image marks them. A mark without its record, or a time out of range, is a
// corrupt record.
#include "format/bile/bile.h"
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "object/core/slot.h"
#include "object/decl/timerobj.h"

namespace {
constexpr uint16_t kStartTag = YTag(',', 's');
constexpr uint16_t kIncrTag = YTag(',', 'i');
constexpr uint32_t kBiletimerKnownFlags = YTF_VOID_ALL | YTF_ACTIVE;
constexpr uint32_t kKnownSpecFlags = 0x7F;
constexpr int kLargestAmount = 9999; // four digits

bool within(int32_t v, int32_t low, int32_t high) {
    return v >= low && v <= high;
}

// A time as the scanner and the calendar arithmetic leave one: none (not valid),
// amounts of at most four digits, or a point in time whose fields are in range.
bool sound(const YTimeSpec& t) {
    if (t.flags & ~kKnownSpecFlags) return false;
    if (!(t.flags & YTS_VALID)) return true;
    if (!within(t.thousandths, 0, 999)) return false;
    if (t.flags & YTS_RELATIVE) {
        for (int32_t v : {t.hour, t.minute, t.second, t.month, t.day, t.year, t.weekday})
            if (!within(v, 0, kLargestAmount)) return false;
        return true;
    }
    return within(t.second, 0, 59) && within(t.minute, 0, 59) && within(t.hour, 0, 23) &&
           within(t.day, 1, 31) && within(t.month, 1, 12) && within(t.year, 1901, 2099) &&
           within(t.weekday, 0, 7);
}

// A text the image marks: its record must follow.
bool readText(const YClassRecord* cls, const char* mark, uint16_t tag, char** slot) {
    if (!YBileImageValue(cls, YBileCurrentImage(), mark)) return true;
    return YBileReadString(tag, slot) && *slot;
}
} // namespace

int YBileTimerWrite(void* object, PK_ID id, int pass) {
    if (!YTimerClassRec.parent->writefunc(object, id, pass)) return 0;
    if (pass != 0) return 1;
    const YTimerPart* p = YTimerPartOf(object);
    return YBileWriteString(kStartTag, p->startText) && YBileWriteString(kIncrTag, p->incrText);
}

PK_ID YBileTimerRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YTimerClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    YTimerPart* p = YTimerPartOf(YObjectPeek(id));
    if ((p->flags & ~kBiletimerKnownFlags) || !sound(p->start) || !sound(p->incr) || !sound(p->due))
        return YBileCorrupt(__LINE__);
    if (!readText(cls, "starttime", kStartTag, &p->startText) ||
        !readText(cls, "incrtime", kIncrTag, &p->incrText))
        return YBileCorrupt(__LINE__);
    return id;
}
