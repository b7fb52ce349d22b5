// The kit rows of each class that declares its part through them, against what the rows
// describe: the class's field table in binary images (every attribute has its field, of its
// width, the fields fill the part's image without gap or overlap) and the order of the
// class's lines in a forced print.
#include <algorithm>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../cont_fix.h"
#include "file/stream.h"
#include "format/bile/bileobj.h"
#include "format/print/oprint.h"
#include "object/controls/button.h"
#include "object/controls/editable.h"
#include "object/controls/image.h"
#include "object/controls/menu.h"
#include "object/core/types.h"
#include "object/items/list.h"
#include "object/windows/statictext.h"
#include "object/windows/statusbar.h"
#include "object/windows/window.h"

namespace {

struct ClassRows {
    YClassRecord* cls;
    std::initializer_list<const YKitPart*> parts;
    size_t image;                 // of the whole class chain
    YClassRecord* parent;         // of the object made to print it (0: the module)
    YClassRecord* made = nullptr; // the class of that object (0: `cls`; an abstract class
                                  // prints for an object of a class below it)
};

const ClassRows kRowClasses[] = {
    {&YButtonClassRec, {&YButtonKit}, YBUTTON_IMAGE, &YWindowClassRec, &YPushbuttonClassRec},
    {&YCheckboxClassRec, {&YCheckboxKit}, YCHECKBOX_IMAGE, &YWindowClassRec},
    {&YGroupboxClassRec, {&YGroupboxKit[0], &YGroupboxKit[1]}, YGROUPBOX_IMAGE, &YWindowClassRec},
    {&YMenuboxClassRec, {&YMenuboxKit}, YMENUBOX_IMAGE, &YWindowClassRec},
    {&YMenuitemClassRec, {&YMenuitemKit}, YMENUITEM_IMAGE, &YMenuboxClassRec},
    {&YMenusepClassRec, {&YMenusepKit}, YMENUSEP_IMAGE, &YMenuboxClassRec},
    {&YPushbuttonClassRec, {&YPushbuttonKit}, YPUSHBUTTON_IMAGE, &YWindowClassRec},
    {&YWindowClassRec, {&YWindowKit}, YWINDOW_IMAGE, nullptr},
    {&YListClassRec, {&YListKit}, YLIST_IMAGE, &YWindowClassRec, &YListboxClassRec},
    {&YEditableClassRec, {&YEditableKit}, YEDITABLE_IMAGE, &YWindowClassRec, &YEdittextClassRec},
    {&YEdittextClassRec, {&YEdittextKit}, YEDITTEXT_IMAGE, &YWindowClassRec},
    {&YStatictextClassRec, {&YStatictextKit}, YSTATICTEXT_IMAGE, &YWindowClassRec},
    {&YRectangleClassRec, {&YRectangleKit}, YRECTANGLE_IMAGE, &YWindowClassRec},
    {&YImageClassRec, {&YImageKit}, YIMAGE_IMAGE, &YWindowClassRec},
    {&YStatusbarClassRec, {&YStatusbarKit}, YSTATUSBAR_IMAGE, &YWindowClassRec},
    {&YObjectClassRec, {&YObjectKit}, YOBJECT_IMAGE, &YWindowClassRec, &YRectangleClassRec},
    {&YOperableClassRec, {&YOperableKit}, YOPERABLE_IMAGE, &YWindowClassRec, &YRectangleClassRec},
    {&YPlainClassRec, {&YPlainKit}, YPLAIN_IMAGE, &YWindowClassRec, &YRectangleClassRec},
    {&YAggregClassRec, {&YAggregKit}, YAGGREG_IMAGE, &YWindowClassRec, &YStatusbarClassRec},
};

unsigned rowWidth(YKitKind kind) {
    switch (kind) {
    case YKitKind::Int8:
    case YKitKind::UInt8: return 1;
    case YKitKind::Int16:
    case YKitKind::UInt16: return 2;
    default: return 4;
    }
}

// The field of the class's table at a record offset, or null.
const YFieldDesc* fieldAtOffset(const YClassRecord& cls, unsigned memOffset) {
    for (unsigned k = 0; k < cls.fieldCount; ++k)
        if (cls.fields[k].memOffset == memOffset && cls.fields[k].kind != YFieldKind::Pointer)
            return &cls.fields[k];
    return nullptr;
}

class PartRowsTest : public ContTest {
  protected:
    // The attribute names the printer of `cls` writes for an object, forced, in order: the
    // lines of `cls`'s parent classes first, then its own.
    static std::vector<std::string> NamesBy(const YClassRecord& cls, PK_ID id) {
        YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
        void* object = YObjectLock(id);
        cls.printfunc(object, s, 0, YPF_ATTRS | YPF_FORCE, 0);
        YObjectUnlock(id, object);
        std::istringstream text(YStreamStringText(s, nullptr));
        YStreamClose(s);
        std::vector<std::string> names;
        for (std::string line; std::getline(text, line);)
            if (size_t at = line.find('.'); at != std::string::npos)
                names.push_back(line.substr(at + 1, line.find_first_of(" [", at) - at - 1));
        return names;
    }
};

// Every attribute row has the field of its width at its place in the record, every boolean
// the 32-bit word it lives in; the fields fill the part's image.
TEST_F(PartRowsTest, RowsAgreeWithTheBinaryImage) {
    for (const ClassRows& c : kRowClasses) {
        SCOPED_TRACE(c.cls->name);
        unsigned fieldBytes = 0;
        for (const YKitPart* part : c.parts)
            for (uint16_t k = 0; k < part->count; ++k) {
                const YKitRow& row = part->rows[k];
                SCOPED_TRACE(row.field ? row.field : YAttributeName(row.attribute));
                const YFieldDesc* f = fieldAtOffset(*c.cls, part->offset + row.offset);
                if (row.kind != YKitKind::Field) {
                    ASSERT_NE(f, nullptr);
                    EXPECT_EQ(f->width, row.kind == YKitKind::Bool ? 4u : rowWidth(row.kind));
                    EXPECT_EQ(f->kind == YFieldKind::Id, row.kind == YKitKind::Ref);
                }
                if (row.field) fieldBytes += row.width;
            }
        EXPECT_EQ(fieldBytes, YFieldImageSize(c.cls->fields, c.cls->fieldCount));
        EXPECT_EQ(YBileImageSize(c.cls) - YBileImageSize(c.cls->parent), fieldBytes);
        EXPECT_EQ(YBileImageSize(c.cls), c.image);
    }
}

// The rows' places are 1, 2, ... without a gap, and a forced print writes the class's own
// lines (after its parent classes') in that order.
TEST_F(PartRowsTest, RowsAgreeWithThePrintedOrder) {
    for (const ClassRows& c : kRowClasses) {
        SCOPED_TRACE(c.cls->name);
        std::map<unsigned, std::string> byLine;
        for (const YKitPart* part : c.parts)
            for (uint16_t k = 0; k < part->count; ++k)
                if (const YKitRow& row = part->rows[k]; row.line) {
                    EXPECT_TRUE(byLine.emplace(row.line, YAttributeName(row.attribute) + 1).second)
                        << "line " << int{row.line} << " twice";
                }
        std::vector<std::string> expected;
        for (const auto& [line, name] : byLine) {
            EXPECT_EQ(line, expected.size() + 1) << name;
            expected.push_back(name);
        }
        PK_ID parent = c.parent ? Make(c.parent) : 0;
        PK_ID id = Make(c.made ? c.made : c.cls, parent);
        ASSERT_NE(id, 0u) << TopError();
        std::vector<std::string> printed = NamesBy(*c.cls, id);
        const std::vector<std::string> before = NamesBy(*c.cls->parent, id);
        ASSERT_LE(before.size(), printed.size());
        ASSERT_TRUE(std::equal(before.begin(), before.end(), printed.begin()));
        printed.erase(printed.begin(), printed.begin() + static_cast<ptrdiff_t>(before.size()));
        std::erase_if(printed, [&](const std::string& name) {
            return std::find(expected.begin(), expected.end(), name) == expected.end();
        });
        EXPECT_EQ(printed, expected);
    }
}

} // namespace
