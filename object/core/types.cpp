// The datatype name table and the attribute name table: constant data, read by the
// formatter, the name/value conversions and the scanner.
#include "object/core/types.h"

#include <array>
#include <cstring>

#include "file/ffao.h"
#include "object/core/class.h"
#include "object/core/enums.h"
#include "object/core/evnames.h"
#include "object/core/label.h"
#include "object/core/names.h"
#include "object/core/slot.h"
#include "object/core/text.h"

namespace {
struct NameRow {
    uint32_t code;
    const char* name;
};

// The named datatypes; 16..31 and 62 have no name. 32 and 33 are both "object": the generic
// reference and the reference to an object whose class gives datatype 33.
constexpr NameRow kDatatypeRows[] = {
    {1, "void"},       {2, "anyvalue"},     {3, "scope"},      {4, "boolean"},
    {5, "string"},     {6, "integer"},      {7, "pointer"},    {8, "ident"},
    {9, "class"},      {10, "event"},       {11, "attribute"}, {12, "datatype"},
    {13, "enum"},      {14, "index"},       {15, "method"},    {32, "object"},
    {33, "object"},    {34, "color"},       {35, "cursor"},    {36, "font"},
    {37, "tile"},      {38, "variable"},    {39, "function"},  {40, "text"},
    {41, "rule"},      {42, "accelerator"}, {43, "timer"},     {44, "thisevent"},
    {45, "setup"},     {46, "application"}, {47, "record"},    {48, "format"},
    {49, "external"},  {50, "link"},        {51, "import"},    {52, "module"},
    {53, "defmodule"}, {54, "database"},    {55, "dbcursor"},  {56, "source"},
    {57, "target"},    {58, "clipboard"},   {59, "form"},      {60, "message"},
    {61, "control"}};

// Rows in strictly ascending order of code, each code in first..last: no code is named
// twice.
template <size_t N>
constexpr bool typesRowsOrdered(const NameRow (&rows)[N], uint32_t first, uint32_t last) {
    for (size_t i = 0; i < N; ++i) {
        if (rows[i].code < first || rows[i].code > last) return false;
        if (i > 0 && rows[i].code <= rows[i - 1].code) return false;
    }
    return true;
}
static_assert(std::size(kDatatypeRows) == 45);
static_assert(typesRowsOrdered(kDatatypeRows, 1, YDATATYPE_ROWS - 1));

// Row k-1 names datatype k.
constexpr std::array<const char*, YDATATYPE_ROWS> datatypeTable() {
    std::array<const char*, YDATATYPE_ROWS> t{};
    for (const NameRow& row : kDatatypeRows) t[row.code - 1] = row.name;
    return t;
}
constexpr std::array<const char*, YDATATYPE_ROWS> kDatatypeNames = datatypeTable();

constexpr bool typesSameText(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// Each DT_<name> of types.h is the datatype that the table names <name>.
constexpr NameRow referenceRow(uint32_t code, const char* name) {
    return {code, name};
}
#define YDT(name) referenceRow(DT_##name, #name)
constexpr NameRow kReferenceNames[] = {
    YDT(object),    YDT(color),     YDT(cursor),   YDT(font),        YDT(tile),
    YDT(variable),  YDT(function),  YDT(text),     YDT(rule),        YDT(accelerator),
    YDT(timer),     YDT(thisevent), YDT(setup),    YDT(application), YDT(record),
    YDT(format),    YDT(external),  YDT(link),     YDT(import),      YDT(module),
    YDT(defmodule), YDT(database),  YDT(dbcursor), YDT(source),      YDT(target),
    YDT(clipboard), YDT(form),      YDT(message),  YDT(control)};
#undef YDT
constexpr bool referenceNamesMatch() {
    for (const NameRow& row : kReferenceNames)
        if (!kDatatypeNames[row.code - 1] || !typesSameText(kDatatypeNames[row.code - 1], row.name))
            return false;
    return std::size(kReferenceNames) == DT_lastobject - DT_instance;
}
static_assert(referenceNamesMatch());

constexpr NameRow kAttributeRows[] = {
#define YATTR(id, ident, name) {id, name},
#include "object/core/attrtab.inc"
#undef YATTR
};
static_assert(std::size(kAttributeRows) == 502);
static_assert(typesRowsOrdered(kAttributeRows, 1, YATTRIBUTE_ROWS - 1));

// Row a names attribute a; row 0 and the rows left out of attrtab.inc have no name.
constexpr std::array<const char*, YATTRIBUTE_ROWS> attributeTable() {
    std::array<const char*, YATTRIBUTE_ROWS> t{};
    for (const NameRow& row : kAttributeRows) t[row.code] = row.name;
    return t;
}
constexpr std::array<const char*, YATTRIBUTE_ROWS> kAttributeNames = attributeTable();
} // namespace

const char* YDatatypeName(unsigned type) {
    return type >= 1 && type <= YDATATYPE_ROWS ? kDatatypeNames[type - 1] : nullptr;
}

const char* YAttributeName(uint32_t attr) {
    return attr < YATTRIBUTE_ROWS ? kAttributeNames[attr] : nullptr;
}

namespace {
bool typesSame(const char* a, const char* b) {
    return a && b && std::strcmp(a, b) == 0;
}

// The code of the class so named, searched in the object classes, then in the resource and
// engine classes; 0 when none.
uint16_t classCodeByName(const char* name) {
    for (const YClassRecord* r : YClassTable1)
        if (r && typesSame(r->name, name)) return r->code;
    for (const YClassRecord* r : YClassTable2)
        if (r && typesSame(r->name, name)) return r->code;
    return 0;
}

// The number first..last that `nameOf` names `name`, or 0.
template <typename F>
uint32_t numberByName(const char* name, uint32_t first, uint32_t last, F nameOf) {
    for (uint32_t k = first; k <= last; ++k)
        if (typesSame(nameOf(k), name)) return k;
    return 0;
}

// An attribute name (".visible"), then a class name (the class code), then a datatype name,
// an enumeration name, a method name (":insert") and an event name; the first exact match
// wins.
int valueOfName(const char* name, YValue* out) {
    if (uint32_t attr = numberByName(name, 1, YATTRIBUTE_ROWS - 1, YAttributeName))
        return YValueSetWord(out, DT_attribute, attr);
    if (uint16_t code = classCodeByName(name)) return YValueSetWord(out, DT_class, code);
    if (uint32_t type = numberByName(name, 1, YDATATYPE_ROWS, YDatatypeName))
        return YValueSetWord(out, DT_type, type);
    unsigned value = 0;
    if (YEnumByName(name, &value)) return YValueSetWord(out, DT_enum, value);
    if (uint32_t method = numberByName(name, 1, YMETHOD_ROWS - 1, YMethodName))
        return YValueSetWord(out, DT_method, method);
    if (uint32_t event = numberByName(name, 1, YREV_EVENT_MAX, YEventName))
        return YValueSetWord(out, DT_event, event);
    return 0;
}

// A text's string in the current language, else the object's label name.
const char* objectText(PK_ID id, unsigned type) {
    if (!YObjectIsLive(id)) return nullptr;
    if (type == DT_text && YClassDerives(YObjectClass(id), &YTextClassRec))
        return YTextGetString(id);
    auto label = static_cast<PK_ID>(YObjectQuery(id, YA_label, 0));
    return label ? YLabelName(label) : "";
}
} // namespace

void YTypesRegisterNames() {
    YFormatNames names{};
    names.attribute = YAttributeName;
    names.datatype = YDatatypeName;
    names.enumValue = YEnumName;
    names.label = YLabelName;
    names.method = YMethodName;
    names.event = YEventName;
    names.valueOfName = valueOfName;
    names.objectText = objectText;
    YFormatSetNames(names);
}
