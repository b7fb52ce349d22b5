// The part every resource has: creation under a parent with a label, `.parent`, `.label`
// and `.self`, the label rule, the identification, and what a release lets go of.
#include <string>

#include "../res_fixture.h"
#include "object/core/idvec.h"

namespace {
class ResrcTest : public ResTest {
  protected:
    // Reads the module's colour vector through the query; the query's result is reinterpreted as
    // the vector pointer and may be null, so callers check it before reading.
    const YIdVector* colors() const {
        return reinterpret_cast<const YIdVector*>(YObjectQuery(real_, YA_ColorVec, 0));
    }
    bool listed(PK_ID id) const {
        const YIdVector* v = colors();
        // A null vector ends the loop at once, so `listed` answers false when the module has no
        // colour vector.
        for (uint16_t k = 0; v && k < v->count; ++k)
            if (v->data[k] == id) return true;
        return false;
    }
    static std::string printed(PK_ID id, unsigned flags) {
        // Prints into a text string stream and copies its text out before the stream is closed.
        YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
        YObjectPrintId(id, flags, s);
        std::string text = StreamText(s);
        YStreamClose(s);
        return text;
    }
};

TEST_F(ResrcTest, NamedResourcesHangUnderTheirParent) {
    PK_ID c = res(&YColorClassRec, "Sky", real_);
    ASSERT_NE(c, 0u);
    EXPECT_TRUE(listed(c));
    // Creating under a parent leaves exactly one reference besides any the test keeps, and the
    // message names it as the parent's.
    EXPECT_EQ(refs(c), 1) << "the parent's reference";
    PK_ID label = YLabelLookup(real_, "Sky");
    EXPECT_EQ(YObjectQuery(c, YA_label, 0), label);
    EXPECT_EQ(YLabelBoundCount(label), 1);
    EXPECT_EQ(YObjectQuery(c, YA_parent, 0), real_);
    YValue parent = get(c, YA_parent);
    EXPECT_EQ(parent.v.id, real_);
    EXPECT_EQ(parent.type, 33) << "typed by the parent's datatype";
    EXPECT_STREQ(get(c, YA_label).v.s, "Sky");
    YValue self = get(c, YA_self);
    EXPECT_EQ(self.v.id, c);
    EXPECT_EQ(self.type, 34);

    // Flag 0x4 puts the class name before the label, 0 gives the bare label, and 0x1 puts the
    // parent's printed form first, joined by a dot.
    EXPECT_EQ(printed(c, 0x4), "color Sky");
    EXPECT_EQ(printed(c, 0), "Sky");
    EXPECT_EQ(printed(c, 0x1), printed(real_, 0) + ".Sky") << "the parent first";

    // The anonymous label when asked for one without a name.
    YCreateArgs args;
    args.cls = &YFontClassRec;
    args.module = real_;
    // This flag without a name still gives the object a label, and its name reads as "<dummy>".
    args.flags = YCREATE_FLAG0;
    PK_ID dummy = HoldNew(held_, args);
    ASSERT_NE(dummy, 0u);
    EXPECT_STREQ(YLabelName(static_cast<PK_ID>(YObjectQuery(dummy, YA_label, 0))), "<dummy>");

    PK_ID plain = res(&YColorClassRec);
    int ok = 1;
    get(plain, YA_label, YValue{}, &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(topIndex(), unsigned{YE_AttrNotSet});
    EXPECT_EQ(get(plain, YA_parent).v.id, 0u);
}

TEST_F(ResrcTest, LabelRule) {
    PK_ID c = res(&YColorClassRec, "First", real_);
    res(&YColorClassRec, "Taken", real_);
    PK_ID text = res(&YTextClassRec, "Renamed");
    // A text object given as the label supplies its string as the new name, and the old label's
    // binding count drops to 0.
    ASSERT_EQ(set(c, YA_label, YValueId(text, DT_text)), 1) << topIndex();
    EXPECT_STREQ(get(c, YA_label).v.s, "Renamed");
    EXPECT_EQ(YLabelBoundCount(YLabelLookup(real_, "First")), 0) << "the old label let go";

    YValue value = Str("Renamed"), index;
    // Setting the name the object already carries succeeds without raising the changed flag, and
    // the label stays bound once rather than twice.
    ASSERT_EQ(YObjectSetValue(c, YA_label, nullptr, &index, &value, 0, 0, 0), 1);
    EXPECT_FALSE(value.flags & YV_CHANGED) << "the same label";
    EXPECT_EQ(YLabelBoundCount(YLabelLookup(real_, "Renamed")), 1);

    // A sibling already uses this label, so the set fails with a warning in the log. The tentative
    // binding is undone, which leaves "Taken" bound once.
    EXPECT_EQ(set(c, YA_label, Str("Taken")), 0);
    EXPECT_NE(Log().find("has another child or attribute with label Taken, ignored label"),
              std::string::npos)
        << Log();
    EXPECT_STREQ(get(c, YA_label).v.s, "Renamed");
    EXPECT_EQ(YLabelBoundCount(YLabelLookup(real_, "Taken")), 1) << "the binding was undone";

    // Each row gives a name, the attribute, the index, the value and the error the set must raise;
    // the label must survive all four rows unchanged.
    const Refused refused[] = {
        {"integer", YA_label, YValue{}, Int(3), YE_TypeClash},
        {"no text", YA_label, YValue{}, YValueId(c, DT_text), YE_NotClassText},
        {"indexed", YA_label, Int(1), Str("Other"), YE_IndexType},
        {"bad name", YA_label, YValue{}, Str("lower case"), YE_XLabelCreateFailed},
    };
    ExpectRefused(c, refused);
    EXPECT_STREQ(get(c, YA_label).v.s, "Renamed");
}

TEST_F(ResrcTest, ParentChecks) {
    PK_ID c = res(&YColorClassRec, "Moved", real_);
    const Refused refused[] = {
        {"integer", YA_parent, YValue{}, Int(3), YE_TypeClash},
        {"none", YA_parent, YValue{}, YValueId(0), YE_BadValue},
        {"indexed", YA_parent, Int(1), YValueId(real_), YE_IndexType},
    };
    ExpectRefused(c, refused);
    int ok = 1;
    get(c, YA_parent, Int(1), &ok);
    EXPECT_EQ(topIndex(), unsigned{YE_IndexType});
    PK_ID other = res(&YColorClassRec, "Other", real_);
    // Setting the current parent again succeeds and moves the object to the end of the parent's
    // colour vector, while its siblings stay listed.
    ASSERT_EQ(set(c, YA_parent, YValueId(real_)), 1) << "moved to the end";
    EXPECT_EQ(colors()->data[colors()->count - 1], c);
    EXPECT_TRUE(listed(other));
}

TEST_F(ResrcTest, ReleaseLetsGoOfParentAndLabel) {
    PK_ID c = res(&YColorClassRec, "Going", real_);
    PK_ID label = YLabelLookup(real_, "Going");
    // Drops the test's own reference and removes it from `held_`, so teardown does not release it
    // a second time. The delete then unlinks the object from its parent and unbinds its label.
    YObjectUnref(c);
    held_.pop_back();
    ASSERT_EQ(YObjectDelete(c, 0, 1, 0, 1), 1);
    EXPECT_FALSE(YObjectIsLive(c));
    EXPECT_FALSE(listed(c));
    EXPECT_EQ(YLabelBoundCount(label), 0);

    // Holders in the module drop their references to it.
    PK_ID format = res(&YFormatClassRec, "Holder", real_);
    PK_ID held = res(&YColorClassRec, "Held", real_);
    YValue ref = YValueId(held, 34);
    // The format entry stores a reference to `held`, which raises its count to two.
    ASSERT_EQ(YFormatSetVariant(format, nullptr, 0, "S", &ref), 1);
    EXPECT_EQ(refs(held), 2) << "the parent's and the format's";
    YObjectUnref(held);
    held_.pop_back();
    // Deleting the referenced object clears the procedure in the format entry that held it,
    // leaving id 0.
    ASSERT_EQ(YObjectDelete(held, 0, 1, 0, 0), 1);
    EXPECT_FALSE(YObjectIsLive(held));
    EXPECT_EQ(YFormatFindEntry(format, 0, 0)->procedure.v.id, 0u);

    // A copy takes the label, bound to it as well, and keeps its own place in the tree.
    PK_ID named = res(&YColorClassRec, "Original", real_), copy = res(&YColorClassRec);
    // A copied part shares the label and adds a second binding, but the parent is not copied.
    ASSERT_EQ(YObjectCopyPart(copy, named), 1);
    EXPECT_EQ(YObjectQuery(copy, YA_label, 0), YObjectQuery(named, YA_label, 0));
    EXPECT_EQ(YObjectQuery(copy, YA_parent, 0), 0u);
    EXPECT_EQ(YLabelBoundCount(YLabelLookup(real_, "Original")), 2);
    // Releasing the copy's only hold destroys it and gives back its label binding, while the
    // original stays listed.
    YObjectUnref(copy);
    held_.pop_back();
    EXPECT_FALSE(YObjectIsLive(copy));
    EXPECT_EQ(YLabelBoundCount(YLabelLookup(real_, "Original")), 1);
    EXPECT_TRUE(listed(named));

    // A failed create leaves no label bound.
    res(&YColorClassRec, "Twice", real_);
    // A second create with a label already bound under the same parent fails with 0 and binds
    // nothing more.
    EXPECT_EQ(res(&YColorClassRec, "Twice", real_), 0u);
    EXPECT_EQ(YLabelBoundCount(YLabelLookup(real_, "Twice")), 1);
}

// --- formats ---------------------------------------------------------------------------

TEST_F(ResrcTest, FormatVariantsHoldTheirProcedures) {
    PK_ID f = res(&YFormatClassRec), one = res(&YFunctionClassRec), two = res(&YFunctionClassRec);
    YValue p1 = YValueId(one, 39), p2 = YValueId(two, 39);
    ASSERT_EQ(YFormatSetVariant(f, nullptr, 3, "=99", &p1), 1);
    // A variant may be set without a procedure.
    ASSERT_EQ(YFormatSetVariant(f, nullptr, 0, "S", nullptr), 1);
    ASSERT_EQ(YFormatSetVariant(f, nullptr, 7, "%5d", &p1), 1);
    // Entries 3 and 7 each hold a reference to `one`.
    EXPECT_EQ(refs(one), 2);
    EXPECT_EQ(keys(f).size(), 3u);
    // `keys` pairs each key with its entry size; every size must be a multiple of 8.
    for (const auto& [key, size] : keys(f)) EXPECT_EQ(size % 8, 0u) << "aligned entries";
    YVariantSetKey(YVK_FORMAT, 3);
    const YFormatEntry* e = YFormatFindEntry(f, YVariantKey(YVK_FORMAT), 0);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->format, "=99");
    EXPECT_EQ(e->procedure.v.id, one);

    // A longer string, the other procedure; then one that comes from the entry itself.
    std::string longer(100, '9');
    // Replacing entry 3 releases its hold on `one`, which keeps the single reference from entry 7,
    // and takes one on `two`.
    ASSERT_EQ(YFormatSetVariant(f, nullptr, 3, longer.c_str(), &p2), 1);
    EXPECT_EQ(refs(one), 1);
    EXPECT_EQ(refs(two), 1);
    e = YFormatFindEntry(f, 3, 0);
    // The source string lives inside the entry being rewritten, yet the stored text must come out
    // equal to `longer`.
    ASSERT_EQ(YFormatSetVariant(f, nullptr, 3, e->format, &p2), 1);
    EXPECT_STREQ(YFormatFindEntry(f, 3, 0)->format, longer.c_str());
    EXPECT_STREQ(YFormatFindEntry(f, 7, 0)->format, "%5d") << "later entries intact";

    // Copies take references of their own; the destroy gives them back.
    PK_ID copy = res(&YFormatClassRec);
    ASSERT_EQ(YObjectCopyPart(copy, f), 1);
    EXPECT_EQ(refs(one), 2);
    EXPECT_EQ(refs(two), 2);
    YObjectUnref(copy);
    held_.pop_back();
    EXPECT_EQ(refs(one), 1);
    EXPECT_EQ(refs(two), 1);
    // Null format and procedure empty entry 7: its format becomes "" and its reference to `one` is
    // released.
    ASSERT_EQ(YFormatSetVariant(f, nullptr, 7, nullptr, nullptr), 1);
    EXPECT_EQ(refs(one), 0) << "a replaced procedure is let go";
    EXPECT_STREQ(YFormatFindEntry(f, 7, 0)->format, "");
    int32_t remaining = 1;
    // Every reference to `two` in the format is remapped to `one`, so entry 3 now names `one`.
    EXPECT_EQ(YObjectReplaceRef(f, two, one, &remaining, 0, 0), 1) << "remapped references";
    EXPECT_EQ(refs(two), 0);
    EXPECT_EQ(refs(one), 1);
    EXPECT_EQ(YFormatFindEntry(f, 3, 0)->procedure.v.id, one);
    EXPECT_EQ(YFormatFindEntry(res(&YColorClassRec), 0, 0), nullptr) << "no format";
}

TEST_F(ResrcTest, FormatUnderMemoryShortage) {
    PK_ID f = res(&YFormatClassRec), one = res(&YFunctionClassRec);
    YValue p1 = YValueId(one, 39);
    ASSERT_EQ(YFormatSetVariant(f, nullptr, 0, "S", nullptr), 1);
    // The second lambda states what each failed attempt must leave: a single key and no reference
    // on `one`.
    EveryAllocationFails([&] { return YFormatSetVariant(f, nullptr, 2, "=999", &p1) == 1; },
                         [&] {
                             EXPECT_EQ(keys(f).size(), 1u);
                             EXPECT_EQ(refs(one), 0);
                         });
    EXPECT_EQ(refs(one), 1);
    PK_ID copy = res(&YFormatClassRec);
    // A copy that fails under allocation faults leaves the target with no entries and adds no
    // reference to `one`.
    EveryAllocationFails([&] { return YObjectCopyPart(copy, f) == 1; },
                         [&] {
                             EXPECT_TRUE(keys(copy).empty());
                             EXPECT_EQ(refs(one), 1);
                         });
    EXPECT_EQ(refs(one), 2);
}
} // namespace
