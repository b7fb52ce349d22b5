// Typed slots, typed assignment and format assignment: what a slot holds, which references
// it owns, and that every failure leaves the slot and its references as they were.
#include <iterator>

#include "../assign_fixture.h"
#include "object/core/text.h"
#include "object/resources/varesrc.h"

namespace {
using AssignTest = ValueTest;

// Builds a value from a raw datatype number and an integer payload. It covers datatypes without a
// constructor of their own and numbers that no datatype has.
YValue typed(PK_Type type, int32_t i) {
    YValue v;
    v.type = type;
    v.v.i = i;
    return v;
}

// --- YValueAssign ---------------------------------------------------------------------

TEST_F(AssignTest, PlainDatatypesStoreTheirPayloadAndReportChanges) {
    int a = 0, b = 0;
    // Type 7 carries a pointer and 14 an index pair, as the branches below fill them; the rest
    // carry an integer. Each is stored, stored again equal, changed, then given the same payload
    // under another datatype.
    for (PK_Type type : {3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15}) {
        SCOPED_TRACE(static_cast<int>(type));
        YValue first, second;
        first.type = second.type = type;
        if (type == 7) {
            first.v.p = &a;
            second.v.p = &b;
        } else if (type == 14) {
            first.v.idx = {2, 5};
            second.v.idx = {2, 6}; // only the second half differs
        } else {
            first.v.i = 1;
            second.v.i = 2;
        }
        YTypedSlot slot;
        ASSERT_EQ(YValueAssign(owner_, &slot, &first, 0), 1);
        EXPECT_TRUE(first.flags & YV_CHANGED);
        EXPECT_EQ(slot.type, type);
        YValue again = first;
        // An equal assignment clears YV_CHANGED but keeps YV_INHERITED, so the flags tell only
        // whether the slot changed.
        again.flags = YV_CHANGED | YV_INHERITED;
        ASSERT_EQ(YValueAssign(owner_, &slot, &again, 0), 1);
        EXPECT_EQ(again.flags, YV_INHERITED) << "an equal value changes nothing";
        ASSERT_EQ(YValueAssign(owner_, &slot, &second, 0), 1);
        EXPECT_TRUE(second.flags & YV_CHANGED);
        if (type == 7)
            EXPECT_EQ(slot.v.p, &b);
        else if (type == 14)
            EXPECT_EQ(slot.v.idx.second, 6);
        else
            EXPECT_EQ(slot.v.i, 2);
        // The payload 2 equals the stored one, but the datatype differs (4 for type 6, otherwise
        // 6), and that alone counts as a change.
        YValue other = typed(type == 6 ? 4 : 6, 2); // same payload, other datatype
        ASSERT_EQ(YValueAssign(owner_, &slot, &other, 0), 1);
        EXPECT_TRUE(other.flags & YV_CHANGED);
    }
}

TEST_F(AssignTest, StringsAreCopiedAndComparedByContent) {
    char text[] = "abc";
    YTypedSlot slot;
    YValue v = YValueStr(text);
    ASSERT_EQ(YValueAssign(owner_, &slot, &v, 0), 1);
    ASSERT_EQ(slot.type, DT_string);
    // The slot owns a copy, not the caller's buffer. An equal string at another address keeps the
    // stored pointer and reports no change.
    EXPECT_NE(slot.v.s, text);
    EXPECT_STREQ(slot.v.s, "abc");
    char* stored = slot.v.s;
    char equal[] = "abc";
    YValue same = YValueStr(equal);
    ASSERT_EQ(YValueAssign(owner_, &slot, &same, 0), 1);
    EXPECT_FALSE(same.flags & YV_CHANGED);
    EXPECT_EQ(slot.v.s, stored);
    YValue other = YValueStr("abd");
    ASSERT_EQ(YValueAssign(owner_, &slot, &other, 0), 1);
    EXPECT_TRUE(other.flags & YV_CHANGED);
    EXPECT_STREQ(slot.v.s, "abd");
    YValue none;
    // Assigning void frees the copy and makes the slot void; a second void assignment changes
    // nothing.
    ASSERT_EQ(YValueAssign(owner_, &slot, &none, 0), 1); // the copy is freed (LSan)
    EXPECT_TRUE(none.flags & YV_CHANGED);
    EXPECT_EQ(slot.type, DT_void);
    ASSERT_EQ(YValueAssign(owner_, &slot, &none, 0), 1);
    EXPECT_FALSE(none.flags & YV_CHANGED);
}

TEST_F(AssignTest, EveryReferenceDatatypeHoldsOneReference) {
    PK_ID color = make(&YColorClassRec);
    // Each datatype from 32 to 61 is taken for a color, and each holds exactly one reference
    // however often the same id is assigned.
    for (int type = 32; type <= 61; ++type) {
        SCOPED_TRACE(type);
        YTypedSlot slot;
        YValue v = YValueId(color, static_cast<PK_Type>(type));
        ASSERT_EQ(YValueAssign(owner_, &slot, &v, 0), 1);
        // Generic 32 is stored as 34. Assigning the generic value again therefore differs from the
        // stored datatype and reports a change, while the count stays 1.
        EXPECT_EQ(slot.type, type == 32 ? 34 : type) << "the generic datatype takes the class's";
        EXPECT_EQ(slot.v.id, color);
        EXPECT_EQ(refs(color), 1);
        YValue again = v;
        ASSERT_EQ(YValueAssign(owner_, &slot, &again, 0), 1);
        EXPECT_EQ(refs(color), 1);
        EXPECT_EQ(again.flags & YV_CHANGED, type == 32 ? YV_CHANGED : 0u);
        // An empty reference of any datatype stores DT_instance with id 0 and releases the object.
        YValue empty = YValueId(0, static_cast<PK_Type>(type));
        ASSERT_EQ(YValueAssign(owner_, &slot, &empty, 0), 1);
        EXPECT_EQ(slot.type, DT_instance);
        EXPECT_EQ(slot.v.id, 0u);
        EXPECT_EQ(refs(color), 0);
    }
}

TEST_F(AssignTest, ReferenceMovesBetweenObjects) {
    PK_ID a = make(&YFontClassRec), b = make(&YFontClassRec);
    YTypedSlot slot;
    YValue va = YValueId(a), vb = YValueId(b);
    ASSERT_EQ(YValueAssign(owner_, &slot, &va, 0), 1);
    // Assigning b releases a, so the slot never holds two references.
    ASSERT_EQ(YValueAssign(owner_, &slot, &vb, 0), 1);
    EXPECT_EQ(refs(a), 0);
    EXPECT_EQ(refs(b), 1);
    YValue text = YValueStr("x"); // another kind overwrites and drops the reference
    ASSERT_EQ(YValueAssign(owner_, &slot, &text, 0), 1);
    EXPECT_EQ(refs(b), 0);
    YValueRelease(owner_, &slot);
    EXPECT_EQ(slot.type, DT_void);
}

TEST_F(AssignTest, OnlyReferencesThatHoldTheirLastOwnerDie) {
    PK_ID font = make(&YFontClassRec);
    YTypedSlot slot;
    YValue v = YValueId(font, 36);
    ASSERT_EQ(YValueAssign(owner_, &slot, &v, 0), 1);
    // The test's own reference is released and its entry taken off held_, so from here the slot's
    // reference alone keeps the font live.
    YObjectUnref(font); // the test lets go: the slot's reference keeps it
    held_.pop_back();
    ASSERT_TRUE(YObjectIsLive(font));
    // The new reference is taken before the old one is dropped. Dropping first would bring the
    // count to zero and kill the font between the steps; afterwards the count is 1.
    YValue generic = YValueId(font); // same object, other datatype: taken before the drop
    ASSERT_EQ(YValueAssign(owner_, &slot, &generic, 0), 1);
    ASSERT_TRUE(YObjectIsLive(font));
    EXPECT_EQ(YObjectRefCount(font), 1);
    YValueRelease(owner_, &slot);
    EXPECT_FALSE(YObjectIsLive(font));
}

TEST_F(AssignTest, ErrorsLeaveTheSlotAsItWas) {
    PK_ID color = make(&YColorClassRec);
    PK_ID dead = make(&YColorClassRec);
    // A made object released at once is no longer live, so assigning it must fail.
    YObjectUnref(dead);
    held_.pop_back();
    ASSERT_FALSE(YObjectIsLive(dead));
    YTypedSlot slot;
    YValue v = YValueId(color);
    ASSERT_EQ(YValueAssign(owner_, &slot, &v, 0), 1);

    YValue toDead = YValueId(dead, 34);
    // YV_CHANGED is set beforehand to show that the failing assignment clears it.
    toDead.flags = YV_CHANGED;
    EXPECT_EQ(YValueAssign(owner_, &slot, &toDead, 0), 0);
    EXPECT_EQ(topCode(), kInvObjID);
    EXPECT_FALSE(toDead.flags & YV_CHANGED);
    // With the stack cleared first, each of these datatype numbers is refused with BadType and
    // exactly one error record.
    for (int type : {0, 2, 8, 16, 20, 31, 62, 65, 200}) {
        SCOPED_TRACE(type);
        YErrorStackClear();
        YValue bad = typed(static_cast<PK_Type>(type), 1);
        EXPECT_EQ(YValueAssign(owner_, &slot, &bad, 0), 0);
        EXPECT_EQ(topCode(), kBadType);
        EXPECT_EQ(YErrorStackCount(), 1);
    }
    // After every failure the slot still holds the color under datatype 34 with a single
    // reference.
    EXPECT_EQ(slot.type, 34);
    EXPECT_EQ(slot.v.id, color);
    EXPECT_EQ(refs(color), 1);
    YValueRelease(owner_, &slot);
}

TEST_F(AssignTest, PendingAndDeferredHandles) {
    YTypedSlot slot;
    // A pending value is stored as its raw unsigned payload; the same value again reports no
    // change.
    YValue path = typed(DT_pending, 0x10003);
    ASSERT_EQ(YValueAssign(owner_, &slot, &path, 0), 1);
    EXPECT_TRUE(path.flags & YV_CHANGED);
    EXPECT_EQ(slot.type, DT_pending);
    EXPECT_EQ(slot.v.u, 0x10003u);
    ASSERT_EQ(YValueAssign(owner_, &slot, &path, 0), 1);
    EXPECT_FALSE(path.flags & YV_CHANGED);

    // A deferred reference from another object goes through the copy hook.
    static int original, copy;
    // The handles are statics so that a lambda without captures, which converts to the hook's
    // function pointer, can refer to them.
    YDeferredRefs.copy = [](void* handle) -> void* {
        return handle == &original ? &copy : nullptr;
    };
    YValue deferred;
    deferred.type = DT_deferred;
    deferred.v.p = &original;
    // With module_ as the last argument the handle goes through YDeferredRefs.copy and the slot
    // holds the copy. With 0 the handle is stored as it is, which differs from the copy and counts
    // as a change.
    ASSERT_EQ(YValueAssign(owner_, &slot, &deferred, module_), 1);
    EXPECT_EQ(slot.type, DT_deferred);
    EXPECT_EQ(slot.v.p, &copy);
    ASSERT_EQ(YValueAssign(owner_, &slot, &deferred, 0), 1);
    EXPECT_EQ(slot.v.p, &original);
    EXPECT_TRUE(deferred.flags & YV_CHANGED);
    YValueRelease(owner_, &slot);
}

TEST_F(AssignTest, DropRefTouchesReferencesOnly) {
    PK_ID tile = make(&YTileClassRec);
    YTypedSlot slot;
    YValue v = YValueStr("keep");
    YValueAssign(owner_, &slot, &v, 0);
    // DropRef leaves a string slot alone and turns a reference slot void, releasing the tile.
    YValueDropRef(owner_, &slot.type, &slot.v);
    EXPECT_EQ(slot.type, DT_string);
    v = YValueId(tile);
    YValueAssign(owner_, &slot, &v, 0);
    YValueDropRef(owner_, &slot.type, &slot.v);
    EXPECT_EQ(slot.type, DT_void);
    EXPECT_EQ(refs(tile), 0);
}

// --- YValueRemapRef ---------------------------------------------------------------------

TEST_F(AssignTest, RemapRepointsAndMovesReferences) {
    PK_ID oldId = make(&YColorClassRec), newId = make(&YColorClassRec);
    PK_ID other = make(&YColorClassRec);
    YTypedSlot slot;
    YValue v = YValueId(oldId);
    YValueAssign(owner_, &slot, &v, 0);

    // Remap acts only when the slot holds the old id; other is not held, so it returns 0 and the
    // slot stays.
    EXPECT_EQ(YValueRemapRef(owner_, &slot.type, &slot.v, 0, other, newId, 0), 0);
    EXPECT_EQ(slot.v.id, oldId);
    EXPECT_EQ(YValueRemapRef(owner_, &slot.type, &slot.v, 0, oldId, newId, 0), 1);
    EXPECT_EQ(slot.type, DT_instance);
    EXPECT_EQ(slot.v.id, newId);
    EXPECT_EQ(refs(oldId), 0);
    EXPECT_EQ(refs(newId), 1);

    // Keep-references: the caller has moved them already.
    EXPECT_EQ(YValueRemapRef(owner_, &slot.type, &slot.v, 1, newId, other, 0), 1);
    EXPECT_EQ(slot.v.id, other);
    EXPECT_EQ(refs(newId), 1);
    EXPECT_EQ(refs(other), 0);
    YObjectUnref(newId, owner_);
    YObjectRef(other, owner_);

    // Remapping to 0 drops the reference and leaves an empty reference.
    EXPECT_EQ(YValueRemapRef(owner_, &slot.type, &slot.v, 0, other, 0, 0), 1);
    EXPECT_EQ(slot.v.id, 0u);
    EXPECT_EQ(refs(other), 0);

    YTypedSlot text;
    YValue s = YValueStr("x");
    YValueAssign(owner_, &text, &s, 0);
    // A string slot holds no reference and is not remapped, whatever the last flag.
    EXPECT_EQ(YValueRemapRef(owner_, &text.type, &text.v, 0, 0, newId, 1), 0);
    EXPECT_EQ(text.type, DT_string);
    YValueRelease(owner_, &text);
}

TEST_F(AssignTest, RemapDropsReferencesToDyingObjects) {
    PK_ID living = make(&YFontClassRec), dying = make(&YFontClassRec);
    YTypedSlot a, b;
    YValue va = YValueId(living), vb = YValueId(dying);
    YValueAssign(owner_, &a, &va, 0);
    YValueAssign(owner_, &b, &vb, 0);
    // The two release stages leave the font dying but not yet gone.
    YObjectReleaseRefs(dying, 0); // the first stages of a delete: now it is dying
    YObjectReleaseData(dying);
    ASSERT_TRUE(YObjectIsDying(dying));
    // Neither slot holds module_. The 1 returned for b comes from its pointing at a dying object,
    // which is dropped only when the last argument is 1; the living font is left alone even then.
    EXPECT_EQ(YValueRemapRef(owner_, &a.type, &a.v, 0, module_, 0, 1), 0);
    EXPECT_EQ(a.v.id, living);
    EXPECT_EQ(YValueRemapRef(owner_, &b.type, &b.v, 0, module_, 0, 0), 0) << "flag clear";
    EXPECT_EQ(YValueRemapRef(owner_, &b.type, &b.v, 0, module_, 0, 1), 1);
    EXPECT_EQ(b.type, DT_instance);
    EXPECT_EQ(b.v.id, 0u);
    EXPECT_EQ(refs(dying), 0);
    YValueRelease(owner_, &a);
}

// --- typed reference assignment -------------------------------------------------------------

using AssignFn = int (*)(PK_ID*, const YValue*, PK_ID);
// Each row pairs a typed assign function with its class, that class's own datatype and the error
// code a wrong class produces.
struct TypedCase {
    const char* name;
    AssignFn assign;
    YClassRecord* cls;
    PK_Type type;
    PK_ErrorCode wrongClass;
};
const TypedCase kTyped[] = {
    {"color", YAssignColor, &YColorClassRec, 34, 42},
    {"cursor", YAssignCursor, &YCursorClassRec, 35, 58},
    {"font", YAssignFont, &YFontClassRec, 36, 90},
    {"tile", YAssignTile, &YTileClassRec, 37, 82},
    {"function", YAssignFunction, &YFunctionClassRec, 39, 98},
    {"rule", YAssignRule, &YRuleClassRec, 41, 154},
    {"accelerator", YAssignAccelerator, &YAcceleratorClassRec, 42, 106},
    {"application", YAssignApplication, &YApplicationClassRec, 46, 162},
    {"source", YAssignSource, &YSourceClassRec, 56, 66},
    {"target", YAssignTarget, &YTargetClassRec, 57, 74},
};

TEST_F(AssignTest, TypedAssignmentChecksTheClass) {
    PK_ID wrong = make(&YPushbuttonClassRec);
    PK_ID link = make(&YLinkClassRec);
    for (const TypedCase& c : kTyped) {
        SCOPED_TRACE(c.name);
        PK_ID right = make(c.cls), second = make(c.cls);
        PK_ID slot = 0;
        YValue generic = YValueId(right), exact = YValueId(second, c.type);
        // Both the generic datatype and the class's own are accepted, and assigning the same id
        // again keeps a single reference.
        ASSERT_EQ(c.assign(&slot, &generic, owner_), 1);
        EXPECT_EQ(slot, right);
        EXPECT_EQ(refs(right), 1);
        ASSERT_EQ(c.assign(&slot, &generic, owner_), 1); // the same again: still one
        EXPECT_EQ(refs(right), 1);
        ASSERT_EQ(c.assign(&slot, &exact, owner_), 1);
        EXPECT_EQ(refs(right), 0);
        EXPECT_EQ(refs(second), 1);

        // Each refused value leaves the slot on second with its one reference and takes none on
        // the pushbutton.
        YValue bad = YValueId(wrong);
        EXPECT_EQ(c.assign(&slot, &bad, owner_), 0);
        EXPECT_EQ(topCode(), c.wrongClass);
        YValue number = YValueInt(1);
        EXPECT_EQ(c.assign(&slot, &number, owner_), 0);
        EXPECT_EQ(topCode(), kTypeClash);
        // 36 is chosen for the row whose datatype is 34, so the datatype always differs from the
        // row's own.
        YValue otherType = YValueId(second, c.type == 34 ? 36 : 34);
        EXPECT_EQ(c.assign(&slot, &otherType, owner_), 0);
        EXPECT_EQ(topCode(), kTypeClash);
        YValue path = typed(DT_pending, 0);
        EXPECT_EQ(c.assign(&slot, &path, owner_), 0);
        EXPECT_EQ(topCode(), kRefEvalError);
        EXPECT_EQ(slot, second);
        EXPECT_EQ(refs(second), 1);
        EXPECT_EQ(refs(wrong), 0);

        // A link typed 50 is accepted by every typed assign and stored as the link id itself.
        YValue viaLink = YValueId(link, 50);
        ASSERT_EQ(c.assign(&slot, &viaLink, owner_), 1);
        EXPECT_EQ(slot, link);
        EXPECT_EQ(refs(link), 1);
        // An empty reference in the row's datatype clears the slot and releases the link; second
        // lost its reference when the link replaced it.
        YValue none = YValueId(0, c.type);
        ASSERT_EQ(c.assign(&slot, &none, owner_), 1);
        EXPECT_EQ(slot, 0u);
        EXPECT_EQ(refs(link), 0);
        EXPECT_EQ(refs(second), 0);
    }
}

TEST_F(AssignTest, AssignAnyTakesTheExpectedKindOrText) {
    PK_ID color = make(&YColorClassRec), font = make(&YFontClassRec);
    PK_ID button = make(&YPushbuttonClassRec), link = make(&YLinkClassRec);
    PK_ID slot = 0;
    YValue v = YValueId(color);
    // The fourth argument is the expected datatype and the fifth allows a string. With 34 only the
    // color passes. A font, a pushbutton whose class has no datatype, a pending value and, with
    // strings not allowed, a string are all refused, and the color stays.
    ASSERT_EQ(YAssignAny(&slot, &v, owner_, 34, 0), 1);
    EXPECT_EQ(refs(color), 1);
    v = YValueId(font);
    EXPECT_EQ(YAssignAny(&slot, &v, owner_, 34, 0), 0);
    EXPECT_EQ(topCode(), kTypeClash);
    v = YValueId(button); // a class without a datatype of its own
    EXPECT_EQ(YAssignAny(&slot, &v, owner_, 34, 0), 0);
    EXPECT_EQ(topCode(), kTypeClash);
    v = typed(DT_pending, 0);
    EXPECT_EQ(YAssignAny(&slot, &v, owner_, 34, 0), 0);
    EXPECT_EQ(topCode(), kRefEvalError);
    v = YValueStr("shown");
    EXPECT_EQ(YAssignAny(&slot, &v, owner_, 34, 0), 0);
    EXPECT_EQ(topCode(), kTypeClash);
    EXPECT_EQ(slot, color);

    // With strings allowed, the string makes a new text object that replaces the color and
    // releases it.
    ASSERT_EQ(YAssignAny(&slot, &v, owner_, 34, 1), 1) << "a string makes a text";
    EXPECT_EQ(refs(color), 0);
    ASSERT_EQ(YObjectClassRaw(slot), &YTextClassRec);
    EXPECT_STREQ(YTextGetString(slot), "shown");
    // A link passes whatever datatype is expected, and an id of 0 clears the slot.
    v = YValueId(link);
    ASSERT_EQ(YAssignAny(&slot, &v, owner_, 36, 0), 1);
    EXPECT_EQ(slot, link);
    v = YValueId(0);
    ASSERT_EQ(YAssignAny(&slot, &v, owner_, 36, 0), 1);
    EXPECT_EQ(slot, 0u);
    EXPECT_EQ(refs(link), 0);
}

TEST_F(AssignTest, RefSettersRefuseOtherClassesWithoutAnError) {
    using SetFn = int (*)(PK_ID*, PK_ID, PK_ID);
    const struct {
        SetFn set;
        YClassRecord* cls;
    } cases[] = {
        {YRefSetColor, &YColorClassRec},       {YRefSetCursor, &YCursorClassRec},
        {YRefSetSource, &YSourceClassRec},     {YRefSetTarget, &YTargetClassRec},
        {YRefSetFont, &YFontClassRec},         {YRefSetTile, &YTileClassRec},
        {YRefSetFunction, &YFunctionClassRec}, {YRefSetText, &YTextClassRec},
    };
    PK_ID wrong = make(&YPushbuttonClassRec);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls->name);
        PK_ID right = make(c.cls);
        PK_ID slot = 0;
        // These setters take a bare id. A wrong class returns 0 without an error record and leaves
        // the slot as it was, and 0 clears it.
        ASSERT_EQ(c.set(&slot, right, owner_), 1);
        EXPECT_EQ(refs(right), 1);
        EXPECT_EQ(c.set(&slot, wrong, owner_), 0);
        EXPECT_EQ(YErrorStackCount(), 0);
        EXPECT_EQ(slot, right);
        ASSERT_EQ(c.set(&slot, 0, owner_), 1);
        EXPECT_EQ(refs(right), 0);
    }
}

// --- texts and strings ----------------------------------------------------------------------

TEST_F(AssignTest, AssignObjectTakesTextsAndMakesThemFromStrings) {
    PK_ID text = make(&YTextClassRec, 0, "kept");
    PK_ID color = make(&YColorClassRec), link = make(&YLinkClassRec);
    PK_ID slot = 0;
    YValue v = YValueStr("hello");
    // A string makes a text in the owner's module, held only by the owner's reference and not
    // locked.
    ASSERT_EQ(YAssignObject(&slot, &v, owner_), 1);
    PK_ID made = slot;
    ASSERT_EQ(YObjectClassRaw(made), &YTextClassRec);
    EXPECT_EQ(YIdModuleObject(made), module_);
    EXPECT_EQ(YObjectRefCount(made), 1) << "the owner's reference only";
    EXPECT_EQ(YObjectLockCount(made), 0);
    EXPECT_STREQ(YTextGetString(made), "hello");

    // A text is accepted under both the instance and the text datatype, with one reference.
    for (PK_Type type : {DT_instance, DT_text}) {
        v = YValueId(text, type);
        ASSERT_EQ(YAssignObject(&slot, &v, owner_), 1);
        EXPECT_EQ(slot, text);
        EXPECT_EQ(refs(text), 1);
    }
    // Replacing the made text released its only reference, so it is gone.
    EXPECT_FALSE(YObjectIsLive(made)) << "the unnamed text died with the owner's reference";

    // Each refused value pairs with its expected code: a non-text object, void, an integer, a
    // color typed 34 and a pending value. None of them touches the slot or takes a reference.
    const YValue refused[] = {YValueId(color), YValueId(color, 40), YValue{},
                              YValueInt(3),    YValueId(color, 34), typed(DT_pending, 0)};
    const PK_ErrorCode codes[] = {kNotClassText, kNotClassText, kTypeClash,
                                  kTypeClash,    kTypeClash,    kIdentXlat};
    for (size_t k = 0; k < std::size(refused); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(YAssignObject(&slot, &refused[k], owner_), 0);
        EXPECT_EQ(topCode(), codes[k]);
        EXPECT_EQ(slot, text);
        EXPECT_EQ(refs(text), 1);
        EXPECT_EQ(refs(color), 0);
    }
    // A link is accepted in place of a text, and the reference moves from the text to it.
    v = YValueId(link, 50);
    ASSERT_EQ(YAssignObject(&slot, &v, owner_), 1);
    EXPECT_EQ(refs(text), 0);
    EXPECT_EQ(refs(link), 1);
    // An empty reference clears the slot whatever its datatype, and a null string clears it as
    // well.
    v = YValueId(0, 36); // an empty reference of any kind clears
    ASSERT_EQ(YAssignObject(&slot, &v, owner_), 1);
    EXPECT_EQ(slot, 0u);
    EXPECT_EQ(refs(link), 0);
    v = YValueStr(nullptr);
    ASSERT_EQ(YAssignObject(&slot, &v, owner_), 1);
    EXPECT_EQ(slot, 0u);
}

TEST_F(AssignTest, AssignStringCopiesWheneverThePointerDiffers) {
    PK_ID text = make(&YTextClassRec, 0, "from text");
    PK_ID color = make(&YColorClassRec);
    char* slot = nullptr;
    char source[] = "abc";
    YValue v = YValueStr(source);
    // The pointer decides, not the content. An equal string at another address is copied again,
    // while the slot's own pointer is kept.
    ASSERT_EQ(YAssignString(&slot, &v, owner_), 1);
    char* first = slot;
    EXPECT_NE(first, source);
    char equal[] = "abc";
    v = YValueStr(equal);
    ASSERT_EQ(YAssignString(&slot, &v, owner_), 1);
    EXPECT_NE(slot, first) << "equal content at another address is copied again";
    v = YValueStr(slot);
    char* kept = slot;
    ASSERT_EQ(YAssignString(&slot, &v, owner_), 1);
    EXPECT_EQ(slot, kept);

    // A text object's string is copied into the slot, and no reference is taken on the text.
    v = YValueId(text, DT_text);
    ASSERT_EQ(YAssignString(&slot, &v, owner_), 1);
    EXPECT_STREQ(slot, "from text");
    EXPECT_EQ(refs(text), 0) << "a string slot holds no reference";

    // Failures leave the copied string in the slot. An object of another class, void and an
    // integer clash, and a pending value fails translation.
    const YValue refused[] = {YValueId(color), YValue{}, YValueInt(1), typed(DT_pending, 0)};
    const PK_ErrorCode codes[] = {kTypeClash, kTypeClash, kTypeClash, kIdentXlat};
    for (size_t k = 0; k < std::size(refused); ++k) {
        EXPECT_EQ(YAssignString(&slot, &refused[k], owner_), 0);
        EXPECT_EQ(topCode(), codes[k]);
        EXPECT_STREQ(slot, "from text");
    }
    // An empty text reference sets the slot to null.
    v = YValueId(0, DT_text);
    ASSERT_EQ(YAssignString(&slot, &v, owner_), 1);
    EXPECT_EQ(slot, nullptr);
}

// --- formats --------------------------------------------------------------------------------

struct Calls {
    // Counts the callback YAssignFormat makes when the slot's format is replaced and keeps the old
    // and new ids. The members are static so a plain function pointer can be passed.
    static inline int count = 0;
    static inline PK_ID old = 0, now = 0;
    static void record(PK_ID, PK_ID o, PK_ID n) {
        ++count;
        old = o;
        now = n;
    }
};

// Looks up the entry these tests read as a format's default, which is null when there is none; the
// lookup arguments are used as they stand.
const YFormatEntry* defaultVariant(PK_ID format) {
    return YFormatFindEntry(format, 0, 0xFFFF);
}

TEST_F(AssignTest, FormatStringAndProcedureShareOneUnnamedFormat) {
    PK_ID function = make(&YFunctionClassRec);
    PK_ID text = make(&YTextClassRec, 0, "##.##");
    PK_ID slot = 0;
    YValue v = YValueStr("999");
    // A string into an empty slot creates an unnamed format held only by the owner, with that
    // string and a void procedure.
    ASSERT_EQ(YAssignFormat(&slot, &v, owner_, 0, nullptr), 1);
    PK_ID format = slot;
    ASSERT_EQ(YObjectClassRaw(format), &YFormatClassRec);
    EXPECT_EQ(YObjectRefCount(format), 1);
    EXPECT_STREQ(defaultVariant(format)->format, "999");
    EXPECT_EQ(defaultVariant(format)->procedure.type, DT_void);

    v = YValueId(function);
    // YAF_FUNCTION sets the procedure in the same unnamed format, which then holds the function;
    // the string stays. A text afterwards replaces the string and keeps the procedure.
    ASSERT_EQ(YAssignFormat(&slot, &v, owner_, YAF_FUNCTION, nullptr), 1);
    EXPECT_EQ(slot, format) << "the owner's unnamed format is changed";
    EXPECT_EQ(refs(function), 1) << "held by the format";
    EXPECT_EQ(defaultVariant(format)->procedure.v.id, function);
    EXPECT_STREQ(defaultVariant(format)->format, "999") << "the string is carried over";

    v = YValueId(text, DT_text);
    ASSERT_EQ(YAssignFormat(&slot, &v, owner_, 0, nullptr), 1);
    EXPECT_STREQ(defaultVariant(format)->format, "##.##");
    EXPECT_EQ(defaultVariant(format)->procedure.v.id, function) << "the procedure is carried over";
    EXPECT_EQ(refs(function), 1);

    // A new object: the old one stays with the owner unless it is dropped.
    Calls::count = 0;
    v = YValueStr("new");
    // YAF_NEWOBJECT makes a fresh format and reports old and new to the callback once. With
    // YAF_DROPOLD the old one is released and dies. The procedure and its reference move into the
    // new format.
    ASSERT_EQ(YAssignFormat(&slot, &v, owner_, YAF_NEWOBJECT | YAF_DROPOLD, Calls::record), 1);
    EXPECT_NE(slot, format);
    EXPECT_EQ(Calls::count, 1);
    EXPECT_EQ(Calls::old, format);
    EXPECT_EQ(Calls::now, slot);
    EXPECT_FALSE(YObjectIsLive(format));
    EXPECT_EQ(refs(function), 1) << "carried into the new format";
    EXPECT_STREQ(defaultVariant(slot)->format, "new");

    // Releasing the owner's format releases the function it held.
    YObjectUnref(slot, owner_);
    EXPECT_EQ(refs(function), 0);
}

TEST_F(AssignTest, FormatObjectsAreStoredAsTheyAre) {
    PK_ID named = make(&YFormatClassRec, module_);
    PK_ID other = make(&YFormatClassRec, module_);
    // The named format is also held by its parent, so counts are compared against this baseline.
    const int tree = refs(named); // the parent's own reference
    PK_ID slot = 0;
    Calls::count = 0;
    YValue v = YValueId(named);
    // An empty slot has no old format, so no callback is made; the same format again takes no
    // second reference.
    ASSERT_EQ(YAssignFormat(&slot, &v, owner_, YAF_DROPOLD, Calls::record), 1);
    EXPECT_EQ(slot, named);
    EXPECT_EQ(refs(named) - tree, 1);
    EXPECT_EQ(Calls::count, 0) << "no old format";
    ASSERT_EQ(YAssignFormat(&slot, &v, owner_, YAF_DROPOLD, Calls::record), 1);
    EXPECT_EQ(refs(named) - tree, 1);

    // A named format in the tree is never changed through its user.
    const YValue changes[] = {YValueStr("x"), YValueId(make(&YFunctionClassRec))};
    // A named format is shared, so changing its string or procedure through the slot is refused
    // with SetNotAllowed and adds no variant.
    const uint32_t modes[] = {0, YAF_FUNCTION};
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(YAssignFormat(&slot, &changes[k], owner_, modes[k], Calls::record), 0);
        EXPECT_EQ(topCode(), kSetNotAllowed);
    }
    EXPECT_EQ(defaultVariant(named), nullptr);
    // An integer, or a string when YAF_FUNCTION asks for a procedure, is a type clash. No failure
    // calls the callback.
    v = YValueInt(4);
    EXPECT_EQ(YAssignFormat(&slot, &v, owner_, 0, nullptr), 0);
    EXPECT_EQ(topCode(), kTypeClash);
    v = YValueStr("x");
    EXPECT_EQ(YAssignFormat(&slot, &v, owner_, YAF_FUNCTION, nullptr), 0);
    EXPECT_EQ(topCode(), kTypeClash);
    EXPECT_EQ(Calls::count, 0);
    EXPECT_EQ(slot, named);

    v = YValueId(other, 48);
    // Replacing the format reports it to the callback. Without YAF_DROPOLD the slot's reference on
    // named stays and is released by hand below.
    ASSERT_EQ(YAssignFormat(&slot, &v, owner_, 0, Calls::record), 1);
    EXPECT_EQ(Calls::count, 1);
    EXPECT_EQ(Calls::old, named);
    EXPECT_EQ(refs(named) - tree, 1) << "not dropped without the drop-old flag";
    YObjectUnref(named, owner_);
    v = YValueId(0);
    // With YAF_DROPOLD, clearing the slot releases its reference on other.
    ASSERT_EQ(YAssignFormat(&slot, &v, owner_, YAF_DROPOLD, nullptr), 1);
    EXPECT_EQ(refs(other) - tree, 0);
}

// --- out of memory ------------------------------------------------------------------------

TEST_F(AssignTest, OutOfMemoryLeavesSlotsAndReferencesAlone) {
    PK_ID color = make(&YColorClassRec), function = make(&YFunctionClassRec);
    YTypedSlot slot;
    YValue ref = YValueId(color);
    YValueAssign(owner_, &slot, &ref, 0);
    YValue text = YValueStr("long enough string");
    // The first lambda is the assignment and the second what must hold when it fails: the color
    // and its single reference stay.
    EveryAllocationFails([&] { return YValueAssign(owner_, &slot, &text, 0); },
                         [&] {
                             EXPECT_EQ(slot.v.id, color);
                             EXPECT_EQ(refs(color), 1);
                         });
    YValueRelease(owner_, &slot);

    char* string = YMemStrdup("old");
    EveryAllocationFails([&] { return YAssignString(&string, &text, owner_); },
                         [&] {
                             EXPECT_STREQ(string, "old");
                             EXPECT_EQ(topCode(), kCantCopyData);
                         });
    YMemFree(string);

    // The slot starts on the color with a reference taken by hand, so a failed text creation is
    // seen to keep it. Once the assignment goes through, the color is released and the slot holds
    // the new text.
    PK_ID textSlot = color;
    YObjectRef(color, owner_);
    EveryAllocationFails([&] { return YAssignObject(&textSlot, &text, owner_); },
                         [&] {
                             EXPECT_EQ(textSlot, color);
                             EXPECT_EQ(refs(color), 1);
                         });
    EXPECT_EQ(refs(color), 0);
    EXPECT_STREQ(YTextGetString(textSlot), "long enough string");
    YObjectUnref(textSlot, owner_);

    PK_ID fresh = 0;
    // A failed creation leaves the slot at 0; the format made in the end is released afterwards.
    EveryAllocationFails([&] { return YAssignFormat(&fresh, &text, owner_, 0, nullptr); },
                         [&] { EXPECT_EQ(fresh, 0u); });
    YObjectUnref(fresh, owner_);

    PK_ID format = 0;
    YValue proc = YValueId(function);
    // A failed procedure assignment into an empty slot creates no format and takes no reference on
    // the function.
    EveryAllocationFails(
        [&] { return YAssignFormat(&format, &proc, owner_, YAF_FUNCTION, nullptr); },
        [&] {
            EXPECT_EQ(format, 0u);
            EXPECT_EQ(refs(function), 0);
        });
    // The format that now exists holds the function and no string yet. A failed string assignment
    // keeps both, and the one that succeeds sets the string.
    EveryAllocationFails([&] { return YAssignFormat(&format, &text, owner_, 0, nullptr); },
                         [&] {
                             EXPECT_STREQ(defaultVariant(format)->format, "")
                                 << "no format string yet";
                             EXPECT_EQ(refs(function), 1);
                         });
    EXPECT_STREQ(defaultVariant(format)->format, "long enough string");
    YObjectUnref(format, owner_);
    EXPECT_EQ(refs(function), 0);
}
} // namespace
