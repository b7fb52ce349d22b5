// The attribute lines of a class's kit rows, in the places the rows give them: a boolean as
// true or false, an enumeration value by its name, an integer signed or not by its kind, a
// reference by its name; all of them, or those of some places for a class that prints lines
// of its own between them; and the `.options` entries a part keeps in its flags word.
#include <initializer_list>

#include "format/print/oprint.h"
#include "object/visual/partkit.h"

namespace {

void kitprintPrintRow(const YKitPart& part, const YKitRow& row, void* object,
                      const YPrintLines& l) {
    const bool inherited = YKitInherited(part, row, object);
    const int32_t value = YKitValue(part, row, object);
    if (row.datatype == DT_enum && row.kind != YKitKind::Ref)
        return l.Enum(row.attribute, inherited, value);
    switch (row.kind) {
    case YKitKind::Bool: l.Bool(row.attribute, inherited, value != 0); break;
    case YKitKind::UInt8:
    case YKitKind::UInt16: l.UInt(row.attribute, inherited, static_cast<unsigned>(value)); break;
    case YKitKind::Ref: l.Ref(row.attribute, inherited, static_cast<PK_ID>(value)); break;
    case YKitKind::Field: break;
    default: l.Int(row.attribute, inherited, value); break;
    }
}

// The row printed at `line`, and its part; null when none is.
const YKitRow* rowAt(std::initializer_list<const YKitPart*> parts, unsigned line,
                     const YKitPart** in) {
    for (const YKitPart* part : parts)
        for (uint16_t k = 0; k < part->count; ++k)
            if (part->rows[k].line == line) {
                *in = part;
                return &part->rows[k];
            }
    return nullptr;
}

} // namespace

void YPrintKit(std::initializer_list<const YKitPart*> parts, void* object, const YPrintLines& l) {
    const YKitPart* part = nullptr;
    for (unsigned line = 1; const YKitRow* row = rowAt(parts, line, &part); ++line) {
        const auto* bytes = static_cast<const uint8_t*>(object) + part->offset;
        if (!row->printIf || row->printIf(bytes, l.flags)) kitprintPrintRow(*part, *row, object, l);
    }
}

namespace {
// A row's line, when its print test lets it.
void printAt(const YKitPart& part, const YKitRow& row, void* object, const YPrintLines& l) {
    const auto* bytes = static_cast<const uint8_t*>(object) + part.offset;
    if (!row.printIf || row.printIf(bytes, l.flags)) kitprintPrintRow(part, row, object, l);
}
} // namespace

void YPrintKitLines(std::initializer_list<const YKitPart*> parts, void* object,
                    const YPrintLines& l, unsigned first, unsigned last) {
    const YKitPart* part = nullptr;
    for (unsigned line = first; line <= last; ++line)
        if (const YKitRow* row = rowAt(parts, line, &part)) printAt(*part, *row, object, l);
}

void YPrintKitOptions(std::span<const YKitOption> options, uint32_t flags, const YPrintLines& l) {
    for (const YKitOption& o : options) l.Option(o.option, flags & o.inherit, flags & o.value);
}
