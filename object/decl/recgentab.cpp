// The datatype table of the record code writers: one row per datatype a record member can
// hold.
#include <iterator>

#include "object/decl/recgen.h"

namespace {
// clang-format off
constexpr YRecGenType kRecgentabTypes[] = {
    {DT_anyvalue, "PK_Value", "{ 0, }", nullptr, "DT_anyvalue", nullptr, nullptr, nullptr,
     nullptr, 5},
    {DT_scope, "PK_Scope", "0", ".value.scope", "DT_scope", "ushort %s;\n", "pic 9(4) binary",
     "DT-SCOPE", "PK-VALUE-SCOPE", 20},
    {DT_boolean, "PK_Boolean", "FALSE", ".value.boolean", "DT_boolean", "PK_Boolean %s;\n",
     "pic 9(4) binary", "DT-BOOLEAN", "PK-VALUE-BOOLEAN", 10},
    {DT_string, "PK_String", "(PK_String) 0", ".value.string", "DT_string", "char %s[%d];\n",
     "pic X(%d)", "DT-STRING", nullptr, 5},
    {DT_integer, "PK_Integer", "0", ".value.integer", "DT_integer", "PK_Integer %s;\n",
     "pic S9(9) binary", "DT-INTEGER", "PK-VALUE-INTEGER", 20},
    {DT_pointer, "PK_Pointer", "0", ".value.pointer", "DT_pointer", nullptr, nullptr, nullptr,
     nullptr, 20},
    {DT_class, "PK_Class", "0", ".value.classid", "DT_class", "ushort %s;\n", "pic 9(4) binary",
     "DT-CLASS", "PK-VALUE-CLASSID", 20},
    // The event datatype shares the datatype's COBOL words.
    {DT_event, "PK_Event", "0", ".value.event", "DT_event", "ushort %s;\n", "pic 9(4) binary",
     "DT-TYPE", "PK-VALUE-CARDINAL", 20},
    {DT_attribute, "PK_Attribute", "AT_undefined", ".value.attribute", "DT_attribute",
     "PK_Attribute %s;\n", "pic 9(9) binary", "DT-ATTRIBUTE", "PK-VALUE-ATTRIBUTE", 5},
    {DT_type, "PK_Type", "0", ".value.type", "DT_type", "ushort %s;\n", "pic 9(4) binary",
     "DT-TYPE", "PK-VALUE-CARDINAL", 20},
    {DT_enum, "PK_Enum", "0", ".value.enumval", "DT_enum", "ushort %s;\n", "pic 9(4) binary",
     "DT-ENUM", "PK-VALUE-CARDINAL", 20},
    // Indexes take two copy-book fields and two value fields (PK-VALUE-FIRST, -SECOND).
    {DT_index, "PK_Index     ", "{ 0, 0 }", ".value.index", "DT_index", "PK_Index %s;\n",
     "pic 9(4) binary", "DT-INDEX", nullptr, 5},
    {DT_method, "PK_Method", "MT_undefined", ".value.method", "DT_method", "PK_Method %s;\n",
     "pic 9(9) binary", "DT-METHOD", "PK-VALUE-METHOD", 5},
    {DT_instance, "PK_ID", "0", ".value.id", "DT_instance", "PK_ID %s;\n", "pic 9(9) binary",
     "DT-INSTANCE", "PK-VALUE-OBJECT", 20},
};
// clang-format on
} // namespace

// Finds the row describing a datatype in the constant table above. The pointer returned refers to
// static storage, so it stays valid for the program's whole run and must not be freed. Columns a
// datatype has no form for are nullptr in its row, as with DT_anyvalue's declaration columns or
// DT_pointer's COBOL columns, so callers check each column they read.
const YRecGenType* YRecordGenType(PK_Type type) {
    // A linear scan in table order that stops at the first match. Each datatype has one row, so
    // the order of the rows does not change the result.
    for (const YRecGenType& row : kRecgentabTypes)
        if (row.type == type) return &row;
    // A datatype with no row, such as DT_record, gives nullptr, and callers must test for it
    // before reading any column.
    return nullptr;
}
