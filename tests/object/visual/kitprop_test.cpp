// Propagation of a kit part from its source image: the comparison of the whole part, which
// lets an object already equal to its source skip the rows, must leave every object as the
// row-by-row walk leaves it and queue the same updates.
#include <cstring>
#include <string>
#include <vector>

#include "../visfix.h"
#include "object/controls/button.h"
#include "object/visual/operable.h"
#include "object/visual/partkit.h"
#include "object/visual/plain.h"
#include "object/windows/window.h"

namespace {

const char* const kKitDialog = "dialog D\n"
                               "window W\n{\n"
                               "  pushbutton A { }\n"
                               "  pushbutton B { }\n"
                               "  checkbox CA { }\n"
                               "  checkbox CB { }\n"
                               "}\n"
                               "window W2 { }\n";

// A value row's field changed in an image (a boolean flipped, an integer's low byte moved);
// false for the rows that hold references or whole fields, which are left alone.
bool Nudge(const YKitRow& row, uint8_t* image) {
    uint8_t* at = image + row.offset;
    switch (row.kind) {
    case YKitKind::Bool: {
        uint32_t word;
        std::memcpy(&word, at, sizeof word);
        word ^= row.value;
        std::memcpy(at, &word, sizeof word);
        return true;
    }
    case YKitKind::Int8:
    case YKitKind::UInt8:
    case YKitKind::Int16:
    case YKitKind::UInt16:
    case YKitKind::Int32: ++*at; return true;
    case YKitKind::Ref:
    case YKitKind::Field: break;
    }
    return false;
}

void SetInherit(uint8_t* image, uint32_t bits, bool on) {
    uint32_t flags;
    std::memcpy(&flags, image, sizeof flags);
    flags = on ? flags | bits : flags & ~bits;
    std::memcpy(image, &flags, sizeof flags);
}

class KitPropagateTest : public VisibleTest {
  protected:
    void SetUp() override {
        VisibleTest::SetUp();
        d_ = Parse(kKitDialog);
        ASSERT_NE(d_, 0u) << ErrWin();
    }

    // The part of an object after one propagation from `source`, its image set to `before`
    // first, and the updates it queued; the object's own part is put back afterwards.
    struct After {
        std::vector<uint8_t> part;
        std::vector<std::string> updates;
    };
    After Propagate(const YKitPart& kit, PK_ID id, const std::vector<uint8_t>& before,
                    const std::vector<uint8_t>& source, bool rowByRow) {
        auto* object = static_cast<uint8_t*>(YObjectPeek(id));
        uint8_t* part = object + kit.offset;
        const std::vector<uint8_t> own(part, part + kit.size);
        std::memcpy(part, before.data(), kit.size);
        Updates();
        YMessage msg;
        msg.object = object;
        msg.id = id;
        msg.state = 2;
        if (rowByRow)
            YKitPropagateRows(kit, &msg, source.data());
        else
            YKitPropagateFrom(kit, &msg, source.data());
        After after{std::vector<uint8_t>(part, part + kit.size), Updates()};
        std::memcpy(part, own.data(), kit.size);
        return after;
    }

    PK_ID d_ = 0;
};

// Every value row of each part, differing from the source or not, inherited or not, on
// realized objects: the objects end alike and hand the window system the same updates.
TEST_F(KitPropagateTest, TheWholePartComparisonAgreesWithTheRows) {
    const struct {
        const char* name;
        const YKitPart& kit;
        const char *fast, *full; // two objects of a class that has the part
    } parts[] = {
        {"object", YObjectKit, "W.A", "W.B"},       {"plain", YPlainKit, "W.A", "W.B"},
        {"operable", YOperableKit, "W.A", "W.B"},   {"pushbutton", YPushbuttonKit, "W.A", "W.B"},
        {"checkbox", YCheckboxKit, "W.CA", "W.CB"}, {"window", YWindowKit, "W", "W2"},
    };
    for (const auto& p : parts) {
        SCOPED_TRACE(p.name);
        const PK_ID fast = Find(d_, p.fast), full = Find(d_, p.full);
        ASSERT_TRUE(fast && full);
        Realize(fast);
        Realize(full);
        const auto* defaults = static_cast<const uint8_t*>(p.kit.defaults);
        const std::vector<uint8_t> source(defaults, defaults + p.kit.size);
        // The object as its source, then one row off, inherited and not.
        std::vector<std::vector<uint8_t>> befores{source};
        for (uint16_t k = 0; k < p.kit.count; ++k) {
            const YKitRow& row = p.kit.rows[k];
            std::vector<uint8_t> image = source;
            if (!Nudge(row, image.data())) continue;
            for (bool inherit : {true, false}) {
                SetInherit(image.data(), row.inherit, inherit);
                befores.push_back(image);
            }
        }
        int changed = 0;
        for (size_t c = 0; c < befores.size(); ++c) {
            SCOPED_TRACE(c);
            const After a = Propagate(p.kit, fast, befores[c], source, false);
            const After b = Propagate(p.kit, full, befores[c], source, true);
            EXPECT_EQ(a.part, b.part);
            EXPECT_EQ(a.updates, b.updates);
            changed += a.part != befores[c];
        }
        EXPECT_GT(changed, 0) << "an inherited row off its source is taken over";
    }
}

} // namespace
