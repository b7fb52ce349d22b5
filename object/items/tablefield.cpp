// The class `tablefield`: its record, defaults and typed attributes, creation and
// destruction, and the class function that routes each message to the concern that keeps it
// (the routing contract is in object/items/tablefield.h).
#include "object/items/tablefield.h"

#include <cstring>

#include "file/error.h"
#include "object/core/class.h"
#include "object/core/types.h"
#include "object/items/tablecell.h"
#include "object/items/tablefield_int.h"
#include "object/items/tablemeth.h"

using namespace ytablefield;

// Every default bit set; sensitive, editable, cells focusable and shadowed; `.selection`
// with the header and single modes on; one row of rows and columns each way: the heads
// visible, the first visible line 1.
const YTablefieldPart YTablefieldDefaults = [] {
    YTablefieldPart p{};
    p.flags = YTF_DEFAULTS;
    for (uint32_t& d : p.selDefault) d = 1;
    // sel_header and sel_single (enum values 53, 54)
    p.selection[3] = 1;
    p.selection[4] = 1;
    p.borderwidth = 1;
    p.contentstore = YEN_store_never;
    p.edittype = YEN_edit_online;
    p.selstyle = YEN_single;
    p.store.direction = 1;
    for (YTableAxis& a : p.store.axis) {
        a.flags = YTAF_HEADVISIBLE;
        a.defaults = YTAD_ALL;
        a.first = 1;
    }
    return p;
}();

namespace {
// Typed-attribute flags: stored attributes, by line number, by cell.
// The five inherited marks of a line (visibility, sizeability, alignment, width, size).
constexpr uint32_t kLineMarks = 0x1F;
constexpr uint32_t kPlain = YTA_ACCESS, kLine = YTA_ACCESS | YTA_INDEX_INTEGER,
                   kCell = YTA_ACCESS | YTA_INDEX_PAIR;
} // namespace

const YTypedAttr YTablefieldAttrs[YTABLEFIELD_ATTRS] = {
    {YA_direction, DT_integer, kPlain},
    {YA_focusable, DT_boolean, kPlain},
    {YA_editable, DT_boolean, kPlain},
    {YA_fieldfocusable, DT_boolean, kPlain},
    {YA_fieldshadow, DT_boolean, kPlain},
    {YA_hsb_optional, DT_boolean, kPlain},
    {YA_vsb_optional, DT_boolean, kPlain},
    {YA_editpos, DT_boolean, kPlain},
    {YA_borderwidth, DT_integer, kPlain},
    {YA_contentstore, DT_enum, kPlain},
    {YA_edittype, DT_enum, kPlain},
    {YA_xraster, DT_integer, kPlain},
    {YA_yraster, DT_integer, kPlain},
    {YA_reffont, DT_font, kPlain},
    {YA_formatfunc, DT_function, kPlain},
    {YA_contentfunc, DT_function, kPlain},
    {YA_rowheadshadow, DT_boolean, kPlain},
    {YA_rowheadvisible, DT_boolean, kPlain},
    {YA_rowheadfont, DT_font, kPlain},
    {YA_rowheadfgc, DT_color, kPlain},
    {YA_rowlookahead, DT_integer, kPlain},
    {YA_rowheader, DT_integer, kPlain},
    {YA_rowfirst, DT_integer, kPlain},
    {YA_colheadshadow, DT_boolean, kPlain},
    {YA_colheadvisible, DT_boolean, kPlain},
    {YA_colheadfont, DT_font, kPlain},
    {YA_colheadfgc, DT_color, kPlain},
    {YA_collookahead, DT_integer, kPlain},
    {YA_colheader, DT_integer, kPlain},
    {YA_colfirst, DT_integer, kPlain},
    {YA_selection, DT_boolean, kLine},
    {YA_rowcount, DT_integer, kPlain},
    {YA_colcount, DT_integer, kPlain},
    {YA_rowheight, DT_integer, kLine},
    {YA_rowlinewidth, DT_integer, kLine},
    {YA_rowalignment, DT_integer, kLine},
    {YA_rowvisible, DT_boolean, kLine},
    {YA_rowsizeable, DT_boolean, kLine},
    {YA_colwidth, DT_integer, kLine},
    {YA_collinewidth, DT_integer, kLine},
    {YA_colalignment, DT_integer, kLine},
    {YA_colvisible, DT_boolean, kLine},
    {YA_colsizeable, DT_boolean, kLine},
    {YA_sensitive, DT_boolean, kCell},
    {YA_userdata, DT_anyvalue, kCell},
    {YA_active, DT_boolean, kCell},
    {YA_fieldactive, DT_boolean, kCell},
    {YA_content, DT_string, kCell},
    {YA_format, DT_string, kCell},
    {YA_fgc, DT_color, kCell},
    {YA_bgc, DT_color, kCell},
    {YA_font, DT_font, kCell},
    {YA_maxchars, DT_integer, kCell},
    {YA_field, DT_string, kCell},
    {YA_edittext, DT_object, kPlain},
    {YA_activeitem, DT_index, kPlain},
    {YA_selstyle, DT_enum, kPlain},
};

namespace {
// The global default cell of a new table: sensitive, nothing else, all of it inherited; the
// axis default lines visible, not sizeable, aligned 1, one pixel of line.
void freshStore(YTablefieldPart* p) {
    YTableAxis axes[2] = {p->store.axis[YTA_ROWS], p->store.axis[YTA_COLS]};
    YTableInitStore(&p->store);
    p->store.global.flags = YTC_SENSITIVE | YTC_ALL_MARKS;
    p->store.global.xflags = YTX_ALL_MARKS;
    for (int k = 0; k < 2; ++k) {
        YTableAxis& a = p->store.axis[k];
        a = axes[k];
        a.capacity = a.lineCount = 0;
        a.lines = nullptr;
        a.def = YTableLine{};
        a.def.flags = kLineMarks | YTL_VISIBLE;
        a.def.lineWidth = 1;
    }
}

void create(YMessage* msg) {
    YTablefieldPart* p = partOf(msg->object);
    if (msg->createFlag & YCREATE_BINARY) {
        // The image came with the file; its pointers are presence marks the reader replaces.
        p->store.defaults.rowDef = &p->store.global;
        return;
    }
    std::memcpy(p, &YTablefieldDefaults, sizeof *p);
    freshStore(p);
}

void destroy(YMessage* msg) {
    YTablefieldPart* p = partOf(msg->object);
    YTableFreeAxis(msg->id, &p->store.axis[YTA_ROWS], true);
    YTableFreeAxis(msg->id, &p->store.axis[YTA_COLS], true);
    YTableFreeCells(&p->store, msg->id, true, false);
}

// Set, reset and get: the indexed cell and line attributes first, then the table's own.
int attribute(YMessage* msg) {
    int result = 0;
    if (YTableCellMessage(msg, &result)) return result;
    if (msg->attribute == YA_options) {
        const int done = YKitOptions(YTablefieldKit, YTablefieldOptions, msg, true);
        return done >= 0 ? done : passOn(msg);
    }
    for (auto concern : {wideAttribute, axisAttribute, focusAttribute, edittextAttribute}) {
        const int done = concern(msg);
        if (done >= 0) return done;
    }
    if (msg->number == YM_SETVAL) {
        if (const int done = YKitSet(YTablefieldKit, msg); done >= 0) return done;
    } else if (msg->number == YM_SETVOID) {
        if (const int done = YKitSetVoid(YTablefieldKit, msg); done >= 0) return done;
    } else if (const int done = YKitGet(YTablefieldKit, msg); done >= 0) {
        return done;
    }
    return passOn(msg);
}
} // namespace

int ytablefield::passOn(YMessage* msg) {
    return YTablefieldClassRec.parent->classfunc(msg);
}

YTablefieldPart* YTablefieldPartOf(void* object) {
    return partOf(object);
}

int YTablefieldClassFunc(YMessage* msg) {
    switch (msg->number) {
    case YM_CREATE: create(msg); return passOn(msg);
    case YM_DESTROY:
        destroy(msg);
        passOn(msg);
        return 0;
    case YM_SETVAL:
    case YM_SETVOID:
    case YM_GETVAL: return attribute(msg);
    case YM_COPY: return 0;
    case YM_PROPAGATE: propagate(msg); return passOn(msg);
    case YM_REMAP: remap(msg); return passOn(msg);
    case YM_RELEASEREFS: {
        const int result = passOn(msg);
        releaseRefs(msg);
        return result;
    }
    case YM_START: return start(msg);
    case YM_FINISH: return finish(msg);
    case YM_REBASE:
    case YM_REBIND:
    case YM_MARKIMPORTS:
    case YM_DROPFOREIGN: walkRefs(msg); return passOn(msg);
    case YM_RESOURCE: resource(msg); return passOn(msg);
    case YM_SETVECTOR:
    case YM_GETVECTOR:
    case YM_SETCONTENT:
    case YM_GETCONTENT: {
        const int done = YTableVectorMessage(msg);
        return done >= 0 ? done : passOn(msg);
    }
    case YM_CALLMETHOD: {
        const int done = YTableMethodMessage(msg);
        return done >= 0 ? done : passOn(msg);
    }
    default: return passOn(msg);
    }
}

intptr_t YTablefieldQuery(void* object, PK_Attribute query, intptr_t arg) {
    switch (query) {
    case YA_VectorLen:
        if (const intptr_t n = YTableVectorLen(object, arg); n >= 0) return n;
        break;
    case YA_SetupEvent: // the content function here, the callback function in `operable`
        setupContent(object, reinterpret_cast<YSetupEventRequest*>(arg));
        break;
    default: break;
    }
    return YTablefieldClassRec.parent->queryfunc(object, query, arg);
}

int YTablefieldExchange(YExchange* exchange) {
    return YTableExport(exchange, YTablefieldClassRec.parent->exchangefunc(exchange));
}

// The class record; the format side puts its read, write and print slots at start.
YClassRecord YTablefieldClassRec = {
    .parent = &YPlainClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YTablefieldRecord),
    .wsiSize = YTABLEFIELD_WSI_SIZE,
    .code = YCode('T', 'F'),
    .name = "tablefield",
    .keyword = "TABLEFIELD",
    // activate, deactivate, resize, select, dbselect (the table window) and modified (its
    // cell editor); focus comes from `plain`.
    .eventMask =
        YEB_ACTIVATE | YEB_DEACTIVATE | YEB_RESIZE | YEB_SELECT | YEB_DBSELECT | YEB_MODIFIED,
    .attrs = YTablefieldAttrs,
    .attrCount = YTABLEFIELD_ATTRS,
    .flags = YCF_OPERABLE | YCF_TEXTRES1 | YCF_STARTSTOP,
    .fields = YTablefieldFields.data(),
    .fieldCount = YTablefieldFields.size(),
    .classfunc = YTablefieldClassFunc,
    .queryfunc = YTablefieldQuery,
    .exchangefunc = YTablefieldExchange,
    .classdefaults = &YTablefieldDefaults,
};
