// Helpers shared by the files of the module class: the part of a record, the table of its
// object lists and the orders in which the operations walk them.
#pragma once

#include <span>
#include <vector>

#include "object/core/module.h"
#include "object/core/types.h"

namespace ymodule {

constexpr const char* kModule = "object/module";

inline YModuleObject* record(void* object) {
    return static_cast<YModuleObject*>(object);
}
inline YModulePart* part(void* object) {
    return &record(object)->module;
}
inline YModuleWsi* wsi(void* object) {
    return static_cast<YModuleWsi*>(YWsiPart(object));
}
inline PK_ID ownId(void* object) {
    return YHeader(object)->id;
}
inline YIdVector* list(void* object, YModuleList which) {
    return &part(object)->lists[static_cast<unsigned>(which)];
}
// The parent class of `module`: everything the module does not handle goes there.
inline YClassRecord* parentClass() {
    return YModuleClassRec.parent;
}

// One object list: its attribute, the query that answers the list itself and the datatype
// of the entries that `getval` answers.
struct ListInfo {
    YModuleList which;
    PK_Attribute attribute;
    PK_Attribute vecQuery;
    PK_Type type;
};
using L = YModuleList;
inline constexpr ListInfo kLists[YMODULE_LISTS] = {
    {L::Defmod, YA_defmod, YA_DefmodVec, 53},
    {L::Import, YA_import, YA_ImportVec, 51},
    {L::Child, YA_child, YA_ChildVec, 33},
    {L::Default, YA_default, YA_DefaultVec, 33},
    {L::Model, YA_model, YA_ModelVec, 33},
    {L::Color, YA_color, YA_ColorVec, 34},
    {L::Cursor, YA_cursor, YA_CursorVec, 35},
    {L::Source, YA_source, YA_SourceVec, 56},
    {L::Target, YA_target, YA_TargetVec, 57},
    {L::Tile, YA_tile, YA_TileVec, 37},
    {L::Font, YA_font, YA_FontVec, 36},
    {L::Text, YA_text, YA_TextVec, 40},
    {L::Variable, YA_variable, YA_VarVec, 38},
    {L::Accelerator, YA_accelerator, YA_AccelVec, 42},
    {L::Timer, YA_timer, YA_TimerVec, 43},
    {L::Application, YA_application, YA_ApplVec, 46},
    {L::Database, YA_database, YA_DatabaseVec, 54},
    {L::Form, YA_form, YA_FormVec, 59},
    {L::Format, YA_format, YA_FormatVec, 48},
    {L::Message, YA_message, YA_MsgVec, 60},
};
// The list held under an attribute, or null.
const ListInfo* listOfAttribute(PK_Attribute attribute);

// Orders of the walks.
inline constexpr L kReleaseOrder[] = {
    L::Import, L::Child,  L::Timer,       L::Model,       L::Default,  L::Color,  L::Cursor,
    L::Source, L::Target, L::Accelerator, L::Application, L::Database, L::Form,   L::Tile,
    L::Font,   L::Text,   L::Variable,    L::Format,      L::Message,  L::Defmod,
};
inline constexpr L kStartOrder[] = {L::Timer,   L::Application, L::Database,
                                    L::Default, L::Model,       L::Child};
inline constexpr L kStopOrder[] = {L::Child,       L::Model,    L::Default,
                                   L::Application, L::Database, L::Timer};
inline constexpr L kPartnerOrder[] = {
    L::Default, L::Model,       L::Child,    L::Defmod, L::Color,   L::Cursor,   L::Source,
    L::Target,  L::Tile,        L::Font,     L::Text,   L::Message, L::Variable, L::Accelerator,
    L::Timer,   L::Application, L::Database, L::Form,   L::Format,
};
inline constexpr L kResourceOrder[] = {L::Default, L::Model,       L::Child,    L::Defmod,
                                       L::Timer,   L::Application, L::Database, L::Format};
inline constexpr L kSearchOrder[] = {
    L::Model,   L::Child,  L::Text,  L::Variable,    L::Application, L::Color, L::Cursor,
    L::Source,  L::Target, L::Font,  L::Accelerator, L::Format,      L::Tile,  L::Message,
    L::Default, L::Import, L::Timer, L::Database,    L::Form,
};
// `.ChildObjIdx` walks these and then `.defmod`; `.ChildIndex` only these.
inline constexpr L kPlaceOrder[] = {
    L::Application, L::Database, L::Import,      L::Color,  L::Cursor, L::Source,  L::Target,
    L::Tile,        L::Font,     L::Accelerator, L::Format, L::Text,   L::Message, L::Variable,
    L::Default,     L::Model,    L::Timer,       L::Form,   L::Child,
};

// A copy of a list's entries (a YIdVector or the string table), so that a walk survives
// changes of the list.
template <typename List>
std::vector<PK_ID> snapshot(const List* vec) {
    return vec->count ? std::vector<PK_ID>(vec->data, vec->data + vec->count)
                      : std::vector<PK_ID>();
}

// The attribute handlers of `classfunc`.
int setAttribute(YMessage* msg);
int getAttribute(YMessage* msg);

} // namespace ymodule
