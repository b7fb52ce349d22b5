// The replay rows of the classes: what is written to the event log with each user event of
// an object of the class, and what a replay of such an event checks and sets.
#include "wsi/core/ireplay.h"

#include <array>

#include "object/core/evservices.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "rule/event/replay.h"
#include "wsi/controls/ibutton.h"
#include "wsi/controls/imenu.h"
#include "wsi/controls/ipoptext.h"
#include "wsi/controls/iscroll.h"
#include "wsi/controls/ispinbox.h"
#include "wsi/core/ientries.h"
#include "wsi/items/ifinder.h"
#include "wsi/windows/inodebox.h"
#include "wsi/windows/istatic.h"
#include "wsi/windows/iwindow.h"

namespace {
constexpr uint16_t ireplayNone[] = {0};
constexpr uint16_t ireplayList[] = {YA_activeitem, YA_topitem, YA_firstchar, 0};
constexpr uint16_t ireplayPoptext[] = {YA_activeitem, 0};
constexpr uint16_t ireplayToggle[] = {YA_active, 0};
constexpr uint16_t ireplayScroll[] = {YA_curvalue, 0};
constexpr uint16_t ireplaySpin[] = {YA_curvalue, YA_activeitem, 0};
constexpr uint16_t ireplayWindow[] = {YA_iconic, 0};
constexpr uint16_t ireplayEditable[] = {YA_content, 0};
constexpr uint16_t ireplayOrigin[] = {YA_xorigin, YA_yorigin, 0};

// Nearer classes first: the first row whose class the object's class derives from is taken.
// The step is the class's own replay, which both window sides call (0: none).
const std::array<YiReplayRow, 18> ireplayRows = {{
    {&YTablefieldClassRec, YEVQ_PAIR, ireplayNone, nullptr},
    {&YListboxClassRec, YEVQ_INDEX, ireplayList, YiListReplay},
    {&YTreeviewClassRec, YEVQ_INDEX, ireplayNone, nullptr},
    {&YPoptextClassRec, YEVQ_INDEX, ireplayPoptext, YiPoptextReplay},
    {&YSpinboxClassRec, 0, ireplaySpin, YiSpinboxReplay},
    {&YCheckboxClassRec, 0, ireplayToggle, YiButtonReplay},
    {&YRadiobuttonClassRec, 0, ireplayToggle, YiButtonReplay},
    {&YButtonClassRec, 0, ireplayNone, YiButtonReplay},
    {&YMenuitemClassRec, 0, ireplayToggle, YiMenuitemReplay},
    {&YScrollbarClassRec, 0, ireplayScroll, YiScrollbarReplay},
    {&YWindowClassRec, 0, ireplayWindow, YiWindowReplay},
    {&YNotepageClassRec, 0, ireplayNone, nullptr},
    {&YGroupboxClassRec, 0, ireplayOrigin, YiGroupboxReplay},
    {&YStatictextClassRec, 0, ireplayNone, YiStatictextReplay},
    {&YRectangleClassRec, 0, ireplayNone, YiRectangleReplay},
    {&YEditableClassRec, 0, ireplayEditable, nullptr},
    {&YControlClassRec, YEVQ_POS, ireplayNone, nullptr},
    {&YThingClassRec, 0, ireplayNone, nullptr},
}};
} // namespace

// Walks the rows in their order and takes the first whose class `cls` derives from, so a class
// deriving from two listed classes gets the earlier row. A null `cls` matches no row and falls
// through to the last one, the YThingClassRec row, whose flags are 0 and whose attribute list is
// empty.
const YiReplayRow& YiReplayRowOf(const YClassRecord* cls) {
    for (const YiReplayRow& row : ireplayRows)
        if (cls && YClassDerives(cls, row.cls)) return row;
    return ireplayRows.back();
}

// The default `flags` of -1 takes the row's own flags; a caller passing 0 or another non-negative
// value, for an event queued without index or position, overrides them while the row's attribute
// list is still used.
void YiReplayApply(void* object, YParseEventRecord* event, int flags) {
    const YiReplayRow& row = YiReplayRowOf(YHeader(object)->cls);
    YReplayApply(event, flags < 0 ? row.flags : flags, row.attrs);
}

// The first setting of the attribute with an integer payload wins; string and void settings of the
// same attribute are passed over rather than ending the search.
int32_t YiReplayValue(const YParseEventRecord* event, uint16_t attribute, int32_t fallback) {
    for (unsigned k = 0; k < event->count; ++k) {
        const YParseEventSetting& a = event->attrs[k];
        if (a.attribute == attribute && a.value.type != DT_string && a.value.type != DT_void)
            return a.value.v.i;
    }
    return fallback;
}

int YiReplayIndex(const YParseEventRecord* event) {
    // The index is read only when the event carries YPEV_INDEX, so an event without one reads as
    // index 0.
    return (event->flags & YPEV_INDEX) ? event->index.v.i : 0;
}

bool YiReplayEditedClick(void* object, const YParseEventRecord* event) {
    // `events` must equal YEB_SELECT or YEB_DBSELECT exactly, so an event carrying further bits
    // besides the select does not count.
    return (event->events == YEB_SELECT || event->events == YEB_DBSELECT) && YiEditedPeer(object);
}
