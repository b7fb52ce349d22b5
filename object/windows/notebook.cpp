// The class `notebook`: the tab and binding attributes through the kit's table, and the
// queries that make it the group box of its pages and take only note pages as children.
#include "object/windows/notebook.h"

#include <iterator>

#include "object/core/class.h"
#include "object/core/thing.h"
#include "object/visual/partkit.h"
#include "wsi/iwindata.h"

// Horizontal tabs at the near end, rounded, with the back pages at the bottom right; tab
// sizes measured from the titles; every value following the model.
const YNotebookPart YNotebookDefaults = {
    .flags = YNB_INHERITED,
    .direction = 1,
    .alignment = 1,
    .tabAlignment = 1,
    .backpage = YEN_bp_bottomright,
    .binding = YEN_bind_solid,
    .tabshape = YEN_shape_rounded,
    .majorTabWidth = 0,
    .majorTabHeight = 0,
    .minorTabWidth = 0,
    .minorTabHeight = 0,
    .picWidth = 0,
    .picHeight = 0,
};

namespace {
constexpr const YKitPart& kNotebookPart = YNotebookKit;

// The attributes as the control services' attribute access sees them.
constexpr YTypedAttr kNotebookAttrs[] = {
    {YA_direction, DT_integer, YTA_ACCESS},     {YA_alignment, DT_integer, YTA_ACCESS},
    {YA_tabalignment, DT_integer, YTA_ACCESS},  {YA_backpage, DT_enum, YTA_ACCESS},
    {YA_binding, DT_enum, YTA_ACCESS},          {YA_tabshape, DT_enum, YTA_ACCESS},
    {YA_majortabwidth, DT_integer, YTA_ACCESS}, {YA_majortabheight, DT_integer, YTA_ACCESS},
    {YA_minortabwidth, DT_integer, YTA_ACCESS}, {YA_minortabheight, DT_integer, YTA_ACCESS},
    {YA_picwidth, DT_integer, YTA_ACCESS},      {YA_picheight, DT_integer, YTA_ACCESS},
    {YA_multiline, DT_boolean, YTA_ACCESS},
};

int notebookPassOn(YMessage* msg) {
    return YNotebookClassRec.parent->classfunc(msg);
}
} // namespace

// The notebook is the group box its pages and their contents see. It takes only note pages:
// a link arrives here as the class it stands for, so a link is held to the same test and a
// link to any other visible object is left to `plain`, which refuses it.
intptr_t YNotebookQuery(void* object, PK_Attribute query, intptr_t arg) {
    switch (query) {
    case YA_groupbox: return YHeader(object)->id;
    case YA_AcceptAsChild: {
        const auto* child = reinterpret_cast<const YClassRecord*>(arg);
        return child && (child->flags & YCF_NOTEPAGE);
    }
    default: return YNotebookClassRec.parent->queryfunc(object, query, arg);
    }
}

int YNotebookClassFunc(YMessage* msg) {
    if (msg->number == YM_DESTROY || msg->number == YM_REMAP) {
        notebookPassOn(msg);
        return 0;
    }
    return YKitClassFunc(kNotebookPart, notebookPassOn, msg);
}

bool YNotebookImageSound(const void* record) {
    const YNotebookPart& p = static_cast<const YNotebookRecord*>(record)->notebook;
    const auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    return !(p.flags & ~uint32_t{YNB_INHERITED | YNB_MULTILINE_VALUE}) &&
           within(p.direction, 1, 2) && within(p.alignment, -1, 1) &&
           within(p.tabAlignment, -1, 1) &&
           within(p.backpage, YEN_bp_bottomright, YEN_bp_topleft) &&
           within(p.binding, YEN_bind_solid, YEN_bind_organizer) &&
           within(p.tabshape, YEN_shape_square, YEN_shape_chamfered) && p.picWidth <= 32767 &&
           p.picHeight <= 32767;
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YNotebookClassRec = {
    .parent = &YAggregClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YNotebookRecord),
    .wsiSize = sizeof(YiNotebookData),
    .code = YCode('N', 'B'),
    .name = "notebook",
    .keyword = "NOTEBOOK",
    .eventMask = YEB_KEY | YEB_FOCUS,
    .attrs = kNotebookAttrs,
    .attrCount = std::size(kNotebookAttrs),
    .flags = YCF_OPERABLE | YCF_TEXTRES1,
    .fields = YNotebookFields.data(),
    .fieldCount = YNotebookFields.size(),
    .classfunc = YNotebookClassFunc,
    .queryfunc = YNotebookQuery,
    .classdefaults = &YNotebookDefaults,
};
