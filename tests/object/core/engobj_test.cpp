// The engine's standard objects: value lists, the clipboard and its object, the
// current-event object and the setup object (display, keys, tracing, layout, error stack,
// environments).
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../objtest.h"
#include "file/alloc.h"
#include "file/error.h"
#include "file/file.h"
#include "file/runenv.h"
#include "file/trace.h"
#include "object/core/clipboard.h"
#include "object/core/evservices.h"
#include "object/core/setup.h"
#include "object/core/thisev.h"
#include "object/decl/func.h"
#include "object/resources/varesrc.h"

namespace {
// Events the store queued: bits and object of each.
std::vector<std::pair<uint32_t, PK_ID>> engQueued;

// Fixture that records the events the store is asked to queue, creates the engine objects for the
// test module and keeps the returned ID as the setup object; TearDown undoes this in the opposite
// order so no clipboard content, attached event, variant key or error code carries into the next
// test.
class EngineObjectsTest : public ObjectTest {
  protected:
    // The base SetUp runs first because creation needs the test module; the queue is emptied and
    // the add hook installed before creation, so events queued while the objects are built are
    // recorded too.
    void SetUp() override {
        ObjectTest::SetUp();
        engQueued.clear();
        // The hook only records the bits and object of each record and returns 1 for every add.
        YEventServices.add = [](int, const YEventRecord* r, int, const uint16_t*) {
            engQueued.emplace_back(r->bits, r->id);
            return 1;
        };
        // Creation returns 0 on failure, which the assertion turns into a fatal test error; the
        // error stack is cleared afterwards so each test starts with no codes.
        setup_ = YEngineObjectsCreate(YIdModuleBits(module_));
        ASSERT_NE(setup_, 0u);
        YErrorStackClear();
    }
    // The clipboard is cleared and the current event detached before the engine objects end; all
    // YVK_COUNT variant keys are zeroed because SetupVariantKeysAndOptions sets them through the
    // setup object and they would otherwise stay set.
    void TearDown() override {
        YClipboardClear();
        YThisevAttach(nullptr);
        YEngineObjectsEnd();
        for (unsigned k = 0; k < YVK_COUNT; ++k) YVariantSetKey(static_cast<YVariantKind>(k), 0);
        YErrorStackClear();
        ObjectTest::TearDown();
    }
    // Get and set through the dispatcher; the error index of a failure (0 when it worked).
    int Get(PK_ID id, PK_Attribute attr, YValue* out, YValue index = YValue{}) {
        YErrorStackClear();
        if (YObjectGetValue(id, attr, nullptr, &index, out, 0)) return 0;
        return lastError();
    }
    // Same scheme as Get: 0 when the dispatcher accepts the value, otherwise the error index the
    // failure left.
    int Set(PK_ID id, PK_Attribute attr, YValue value, YValue index = YValue{}) {
        YErrorStackClear();
        if (YObjectSetValue(id, attr, nullptr, &index, &value, 0, 0, 0)) return 0;
        return lastError();
    }
    // Keeps the low 16 bits of the first code the stack reports, the same bits ErrIndex keeps; -1
    // when a failure pushed no code at all.
    static int lastError() {
        PK_ErrorCode codes[1];
        return YErrorStackCodes(codes, 1) ? static_cast<int>(codes[0] & 0xFFFF) : -1;
    }
    // Builds the code for an error index at severity YSEV_E and masks it like lastError, so the
    // two compare equal whatever the upper bits hold.
    static int ErrIndex(YErrorIndex e) { return static_cast<int>(YErrorCode(e, YSEV_E) & 0xFFFF); }
    // Returns the integer member whatever the value's type, so booleans and enums read as 0 or 1
    // or their number; a failed read is reported by the EXPECT and the test goes on.
    int Int(PK_ID id, PK_Attribute attr, YValue index = YValue{}) {
        YValue v;
        EXPECT_EQ(Get(id, attr, &v, index), 0) << attr;
        return v.v.i;
    }
    // ID returned by YEngineObjectsCreate; the tests use it as the setup object.
    PK_ID setup_ = 0;
};

// Allocates one entry more than given with YMemCalloc; that extra, zero-filled entry ends the
// list, and the whole array can be released with YValueListFree.
YValueList* listOf(std::vector<YValueList> entries) {
    auto* list = static_cast<YValueList*>(YMemCalloc((entries.size() + 1) * sizeof(YValueList)));
    for (size_t k = 0; k < entries.size(); ++k) list[k] = entries[k];
    return list;
}
// The size counts the terminating zero, so "abc" gives 4; the text is a fresh YMemStrdup copy that
// the list owns.
YValueList textEntry(const char* text) {
    return YValueList{static_cast<int32_t>(std::strlen(text) + 1), YVL_TEXT, YMemStrdup(text)};
}
// The ID is carried in the data pointer itself with size 0, so the entry owns no memory.
YValueList idEntry(PK_ID id) {
    return YValueList{0, YVL_ID, reinterpret_cast<void*>(static_cast<uintptr_t>(id))};
}
// Counts entries up to the YVL_END terminator; a null list counts as 0.
int entries(const YValueList* list) {
    int n = 0;
    while (list && list[n].type != YVL_END) ++n;
    return n;
}
// Wraps a C string as an index value, used for tracing tags and environment names.
YValue strIndex(const char* s) {
    return YValueStr(s);
}
} // namespace

// --- value lists ------------------------------------------------------------------------------

TEST(ValueList, GrowStartsWithTwoAndAddsOne) {
    // Growth starts from no list at all: a null pointer and a count of 0.
    YValueList* list = nullptr;
    int16_t count = 0;
    // The count includes the terminator: the first growth gives one usable slot plus the end (2),
    // each further growth adds one slot (3, 4).
    for (int16_t want : {2, 3, 4}) {
        YValueList* e = YValueListGrow(&list, &count);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(count, want);
        // After each growth the last slot is the terminator, so the returned slot is the only new
        // one to fill.
        EXPECT_EQ(list[count - 1].type, YVL_END);
        *e = idEntry(static_cast<PK_ID>(count));
    }
    // Three growths leave three filled entries before the terminator.
    EXPECT_EQ(entries(list), 3);
    YValueListFree(list);
}

// The list holds five entries: a text, bytes with a size but no data, an ID, three real bytes and
// a text with no data; the copy keeps only the three entries that carry data.
TEST(ValueList, CopyIsDeepAndSkipsEntriesWithoutData) {
    uint8_t bytes[3] = {1, 2, 3};
    void* data = YMemAlloc(3);
    std::memcpy(data, bytes, 3);
    YValueList* list =
        listOf({textEntry("abc"), YValueList{4, YVL_USERDATA, nullptr}, idEntry(0x10002),
                YValueList{3, YVL_USERDATA, data}, YValueList{0, YVL_TEXT, nullptr}});
    // Copy index traced: copy[0] is list[0], copy[1] is list[2] (the ID), copy[2] is list[3] (the
    // bytes); the two data-less entries are dropped.
    YValueList* copy = YValueListCopy(list);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(entries(copy), 3);
    EXPECT_STREQ(static_cast<const char*>(copy[0].data), "abc");
    EXPECT_NE(copy[0].data, list[0].data);
    EXPECT_EQ(copy[1].type, YVL_ID);
    EXPECT_EQ(copy[1].data, list[2].data);
    EXPECT_EQ(std::memcmp(copy[2].data, bytes, 3), 0);
    EXPECT_NE(copy[2].data, data);
    // The terminator after the three kept entries carries size 0.
    EXPECT_EQ(copy[3].size, 0);
    YValueListFree(list);
    YValueListFree(copy);
    // A null list copies to null, and freeing null is accepted.
    EXPECT_EQ(YValueListCopy(nullptr), nullptr);
    YValueListFree(nullptr);
}

// A lone ID entry owns nothing: freeing the list frees only the array (ASan sees any more).
TEST(ValueList, FreeOfAnIdEntryFreesOnlyTheArray) {
    YValueListFree(listOf({idEntry(0x10001)}));
}

// Texts and file names are converted into new allocations; IDs and bytes stay; the same page
// on both sides changes nothing.
TEST(ValueList, ConvertTextsBetweenCodePages) {
    // The byte values are also placed in a userdata entry to show that bytes are left as they are
    // while texts with the same bytes change.
    uint8_t bytes[2] = {0xe4, 0xfc};
    YValueList* list = listOf({textEntry("\xe4\xfc"), idEntry(0x10001),
                               YValueList{2, YVL_USERDATA, YMemAlloc(2)}, textEntry("\xdf")});
    // Retyped after creation so the same conversion is checked for a file-name entry.
    list[3].type = YVL_FILES;
    std::memcpy(list[2].data, bytes, 2);
    YExchange exchange{};
    exchange.list = list;
    void* before = list[0].data;
    // With source and target page equal the call reports success and keeps the original
    // allocation.
    EXPECT_EQ(YValueListConvertTexts(&exchange, 3, 3), 1);
    EXPECT_EQ(list[0].data, before);
    EXPECT_EQ(YValueListConvertTexts(&exchange, 0, 3), 1);
    EXPECT_STREQ(static_cast<const char*>(list[0].data), "\x84\x81");
    // The size is recomputed from the converted text: two bytes plus the terminator give 3.
    EXPECT_EQ(list[0].size, 3);
    EXPECT_STREQ(static_cast<const char*>(list[3].data), "\xe1");
    EXPECT_EQ(std::memcmp(list[2].data, bytes, 2), 0);
    // The ID in the data pointer is left untouched by the conversion.
    EXPECT_EQ(list[1].data, reinterpret_cast<void*>(uintptr_t{0x10001}));
    YValueListFree(list);
}

// A creation that runs out of memory at any step leaves no object behind.
TEST_F(EngineObjectsTest, CreationSurvivesEveryAllocationFailure) {
    // The fixture's objects are ended first so each attempt starts with none and can be checked
    // for leftovers.
    YEngineObjectsEnd();
    // n selects which allocation the fault injection makes fail; the bound of 100 stops the loop
    // if creation never gets through untouched.
    for (long n = 0;; ++n) {
        ASSERT_LT(n, 100);
        YMemFaultConfig(n, false);
        PK_ID made = YEngineObjectsCreate(YIdModuleBits(module_));
        // Whether an injected fault fired during this creation; the injection is reset with -1
        // before any check so the getters and later steps allocate normally.
        bool hit = YMemFaultCount() > 0;
        YMemFaultConfig(-1, false);
        // A failed creation must have been caused by an injected fault and must leave no setup,
        // clipboard or current-event object.
        if (!made) {
            EXPECT_TRUE(hit);
            EXPECT_EQ(YSetupObject(), 0u);
            EXPECT_EQ(YClipboardObject(), 0u);
            EXPECT_EQ(YThisevObject(), 0u);
            continue;
        }
        EXPECT_NE(YThisevObject(), 0u);
        // The loop ends once creation succeeds with no fault fired, that is when n is past the
        // allocations creation makes; a creation that survived a fault is ended and the next n is
        // tried, and the last one stays for TearDown.
        if (!hit) break;
        YEngineObjectsEnd();
    }
}

// --- the clipboard ------------------------------------------------------------------------

TEST_F(EngineObjectsTest, ClipboardSetGetClear) {
    // Preset to a non-null value so the test shows Get writes null for an empty clipboard.
    YValueList* got = reinterpret_cast<YValueList*>(1);
    YClipboardGet(&got);
    EXPECT_EQ(got, nullptr);

    // Setting the content queues exactly one set event naming the clipboard object.
    YClipboardSet(listOf({textEntry("hello"), idEntry(setup_)}));
    ASSERT_EQ(engQueued.size(), 1u);
    EXPECT_EQ(engQueued[0], std::make_pair(YCLIP_SET_EVENT, YClipboardObject()));
    YValueList* a = nullptr;
    YValueList* b = nullptr;
    // Each get hands out its own copy: the texts are separate allocations while the ID entries
    // hold the same ID; the caller frees both.
    YClipboardGet(&a);
    YClipboardGet(&b);
    ASSERT_EQ(entries(a), 2);
    EXPECT_STREQ(static_cast<const char*>(a[0].data), "hello");
    EXPECT_NE(a[0].data, b[0].data);
    EXPECT_EQ(a[1].data, b[1].data);
    YValueListFree(a);
    YValueListFree(b);

    YValue result;
    // The clear method queues a second event, the clear event, and leaves the clipboard empty.
    EXPECT_TRUE(YObjectCallMethod(YClipboardObject(), YCLIP_METHOD_CLEAR, 0, nullptr, &result, 0));
    ASSERT_EQ(engQueued.size(), 2u);
    EXPECT_EQ(engQueued[1], std::make_pair(YCLIP_CLEAR_EVENT, YClipboardObject()));
    YClipboardGet(&got);
    EXPECT_EQ(got, nullptr);
}

// The value attribute needs an enum-typed index: a plain integer index is refused, while enum 300
// on the empty clipboard reads as void.
TEST_F(EngineObjectsTest, ClipboardAttributes) {
    PK_ID clip = YClipboardObject();
    YValue v;
    EXPECT_EQ(Get(clip, YA_active, &v), 0);
    EXPECT_EQ(v.type, DT_boolean);
    EXPECT_EQ(v.v.i, 0);
    EXPECT_EQ(Get(clip, YA_value, &v, YValueInt(1)), ErrIndex(YE_IndexType));
    EXPECT_EQ(Get(clip, YA_value, &v, YValueInt(300, DT_enum)), 0);
    EXPECT_EQ(v.type, DT_void);
    // With no function assigned the attribute reads as a function-typed value holding ID 0; an
    // object-typed value and any index are refused when setting it.
    EXPECT_EQ(Get(clip, YA_function, &v), 0);
    EXPECT_EQ(v.type, DT_function);
    EXPECT_EQ(v.v.id, 0u);
    EXPECT_EQ(Set(clip, YA_function, YValueId(setup_, DT_object)), ErrIndex(YE_TypeClash));
    EXPECT_EQ(Set(clip, YA_function, YValue{}, YValueInt(1)), ErrIndex(YE_IndexType));
}

// The clipboard's callback is named for events that share a bit with its event mask; a
// function that is no callback is reported.
TEST_F(EngineObjectsTest, ClipboardCallbackForItsEvents) {
    // The callback is looked up through a setup-event request; setKind rewrites the function's
    // kind and event mask under the object lock.
    PK_ID clip = YClipboardObject();
    PK_ID fn = Make(&YFunctionClassRec);
    ASSERT_NE(fn, 0u);
    auto setKind = [&](unsigned kind, uint32_t events) {
        YObjectLockGuard held(fn);
        auto* f = held.as<YFuncObject>();
        // Only the YFF_KIND bits are replaced; the other flags of the function are kept.
        f->func.flags = (f->func.flags & ~YFF_KIND) | kind << YFF_KINDSHIFT;
        f->func.events = events;
    };
    // Builds an event record for the clipboard and returns the callback the query chose; in every
    // case here the query returns 0 and names no content object.
    auto ask = [&](uint32_t bits, PK_CallBackArgs* args) {
        YEventRecord r;
        r.bits = bits;
        r.id = clip;
        PK_ID callback = 0, content = 0;
        PK_ContentArgs contentArgs{};
        YSetupEventRequest request{&r, &callback, &content, args, &contentArgs};
        EXPECT_EQ(YObjectQuery(clip, YA_SetupEvent, reinterpret_cast<intptr_t>(&request)), 0);
        EXPECT_EQ(content, 0u);
        return callback;
    };
    PK_CallBackArgs args{};
    EXPECT_EQ(ask(YCLIP_SET_EVENT, &args), 0u) << "no function";
    ASSERT_EQ(Set(clip, YA_function, YValueId(fn, DT_function)), 0);
    // Kind 2 with mask 0x400: the test expects YCLIP_SET_EVENT to share a bit with that mask, so
    // the function is chosen and the callback arguments get the event bits and the clipboard as
    // object.
    setKind(2, 0x400);
    EXPECT_EQ(ask(YCLIP_SET_EVENT, &args), fn);
    EXPECT_EQ(args.evbits, YCLIP_SET_EVENT);
    EXPECT_EQ(args.object, clip);
    // Bits 0x2 share no bit with the mask 0x400, so no callback is named.
    EXPECT_EQ(ask(0x2, &args), 0u) << "no shared bit";
    // The same mask with kind 1 gives no callback; instead the function is reported as not usable,
    // in the log or the error window.
    setKind(1, 0x400);
    EXPECT_EQ(ask(YCLIP_SET_EVENT, &args), 0u);
    EXPECT_NE((Log() + ErrWin()).find("not usable for callback"), std::string::npos) << Log();
}

// A replaced or dying function is counted as one reference replaced.
TEST_F(EngineObjectsTest, ClipboardFunctionIsRemapped) {
    // Replacing fn by other in the clipboard returns 1 and lowers the remaining count from 1 to 0;
    // a second replacement of fn returns 0 because the clipboard no longer refers to it.
    PK_ID clip = YClipboardObject();
    PK_ID fn = Make(&YFunctionClassRec), other = Make(&YFunctionClassRec);
    ASSERT_NE(fn, 0u);
    ASSERT_NE(other, 0u);
    ASSERT_EQ(Set(clip, YA_function, YValueId(fn, DT_function)), 0);
    int32_t remaining = 1;
    EXPECT_EQ(YObjectReplaceRef(clip, fn, other, &remaining, 0, 0), 1);
    EXPECT_EQ(remaining, 0);
    YValue v;
    ASSERT_EQ(Get(clip, YA_function, &v), 0);
    EXPECT_EQ(v.v.id, other);
    remaining = 1;
    EXPECT_EQ(YObjectReplaceRef(clip, fn, other, &remaining, 0, 0), 0) << "nothing to replace";
    // Setting void removes the function reference before TearDown.
    ASSERT_EQ(Set(clip, YA_function, YValue{}), 0);
}

// --- the current event ---------------------------------------------------------------------

TEST_F(EngineObjectsTest, CurrentEventWithoutEventAndReadOnly) {
    // Without an attached event even the object attribute reads as unknown.
    PK_ID te = YThisevObject();
    YValue v;
    EXPECT_EQ(Get(te, YA_object, &v), ErrIndex(YE_UnkAttr));
    YEventRecord r;
    r.type = YEV_CHANGED;
    r.id = setup_;
    r.attribute = YA_tracing;
    // Every attribute of the current event refuses to be set; an attribute it does not have is
    // unknown, and an integer index on object is refused.
    YThisevAttach(&r);
    EXPECT_EQ(Set(te, YA_x, YValueInt(1)), ErrIndex(YE_SetNotAllowed));
    EXPECT_EQ(Set(te, YA_object, YValueId(setup_)), ErrIndex(YE_SetNotAllowed));
    EXPECT_EQ(Get(te, YA_scroll_mode, &v), ErrIndex(YE_UnkAttr));
    EXPECT_EQ(Get(te, YA_object, &v, YValueInt(1)), ErrIndex(YE_IndexType));
}

// A change event of the setup object's tracing attribute, used to check the event-kind attribute
// both ways.
TEST_F(EngineObjectsTest, CurrentEventOfAnAttributeChange) {
    PK_ID te = YThisevObject();
    YEventRecord r;
    r.type = YEV_CHANGED;
    r.id = setup_;
    r.attribute = YA_tracing;
    YThisevAttach(&r);
    for (int kind = 1; kind < 29; ++kind)
        EXPECT_EQ(Int(te, YA_event, YValueInt(kind, DT_event)), kind == 1) << kind;
    YValue v;
    EXPECT_EQ(Get(te, YA_event, &v, YValueInt(29, DT_event)), ErrIndex(YE_IndexRange));
    EXPECT_EQ(Get(te, YA_event, &v, YValueStr("x")), ErrIndex(YE_IndexType));
    EXPECT_EQ(Int(te, YA_eventcount), 1);
    // A plain integer index k gives the k-th kind present: here 1, and with a single kind index 2
    // is out of range.
    EXPECT_EQ(Int(te, YA_event, YValueInt(1)), 1);
    EXPECT_EQ(Get(te, YA_event, &v, YValueInt(2)), ErrIndex(YE_IndexRange));
    EXPECT_EQ(Get(te, YA_attribute, &v), 0);
    EXPECT_EQ(v.type, DT_attribute);
    EXPECT_EQ(v.v.u, static_cast<uint32_t>(YA_tracing));
    EXPECT_EQ(Get(te, YA_object, &v), 0);
    EXPECT_EQ(v.v.id, setup_);
    EXPECT_EQ(Get(te, YA_value, &v), ErrIndex(YE_UnkAttr)); // object events only
    // These attributes exist for a change event but have no value, so each reads as void.
    for (PK_Attribute voids : {YA_x, YA_accelerator, YA_count, YA_type, YA_index, YA_event_code}) {
        EXPECT_EQ(Get(te, voids, &v), 0);
        EXPECT_EQ(v.type, DT_void) << voids;
    }
}

TEST_F(EngineObjectsTest, CurrentEventOfAnObjectEvent) {
    PK_ID te = YThisevObject();
    uint8_t bytes[4] = {9, 8, 7, 6};
    YValueList block{4, YVL_USERDATA, bytes};
    YEventRecord r;
    r.type = YEV_OBJECT;
    // Bits 1 and 10 set: each kind is its bit number plus one, so kinds 2 and 11, listed in that
    // order under integer indices.
    r.bits = 0x402; // kinds 2 and 11
    r.id = YClipboardObject();
    r.block = &block;
    YThisevAttach(&r);
    EXPECT_EQ(Int(te, YA_eventcount), 2);
    EXPECT_EQ(Int(te, YA_event, YValueInt(1)), 2);
    EXPECT_EQ(Int(te, YA_event, YValueInt(2)), 11);
    // An event-typed index tests membership: 11 is present, 1 (a change) is not.
    EXPECT_EQ(Int(te, YA_event, YValueInt(11, DT_event)), 1);
    EXPECT_EQ(Int(te, YA_event, YValueInt(1, DT_event)), 0);
    YValue v;
    // The type attribute gives the type of the event's data entry as an enum.
    EXPECT_EQ(Get(te, YA_type, &v), 0);
    EXPECT_EQ(v.type, DT_enum);
    EXPECT_EQ(v.v.i, YVL_USERDATA);
    // Each read hands out a copy of the bytes; the copies go when the event does.
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(Get(te, YA_value, &v), 0);
        ASSERT_EQ(v.type, DT_pointer);
        EXPECT_NE(v.v.p, static_cast<void*>(bytes));
        EXPECT_EQ(std::memcmp(v.v.p, bytes, 4), 0);
    }
    char text[] = "dropped";
    // The block is changed in place, so the next read reflects it: 7 letters plus the terminator
    // give size 8, and the text reads back as a string.
    block = YValueList{8, YVL_TEXT, text};
    EXPECT_EQ(Get(te, YA_value, &v), 0);
    EXPECT_EQ(v.type, DT_string);
    EXPECT_STREQ(v.v.s, "dropped");
    block = idEntry(setup_);
    EXPECT_EQ(Get(te, YA_value, &v), 0);
    EXPECT_EQ(v.v.id, setup_);
    YThisevEventEnd(&r); // frees the copies (the leak check sees any left)
    // Ending the event detaches it, so value reads as unknown again.
    EXPECT_EQ(Get(te, YA_value, &v), ErrIndex(YE_UnkAttr)) << "no event any more";
}

// A rule of one event may run a nested loop whose events read copies of their own: each
// copy lives until its own event ends (under ASan a copy freed early fails the read).
TEST_F(EngineObjectsTest, CurrentEventCopiesLiveUntilTheirEventEnds) {
    // The outer event is read, then the inner event is attached on top of it and ended; after the
    // outer is attached again its earlier copy must still hold the outer bytes.
    PK_ID te = YThisevObject();
    uint8_t outerBytes[3] = {1, 2, 3}, innerBytes[2] = {4, 5};
    YValueList outerBlock{3, YVL_USERDATA, outerBytes}, innerBlock{2, YVL_USERDATA, innerBytes};
    YEventRecord outer, inner;
    outer.type = inner.type = YEV_OBJECT;
    outer.bits = inner.bits = 0x2;
    outer.id = inner.id = YClipboardObject();
    outer.block = &outerBlock;
    inner.block = &innerBlock;
    YValue v;
    YThisevAttach(&outer);
    ASSERT_EQ(Get(te, YA_value, &v), 0);
    void* outerCopy = v.v.p;
    YThisevAttach(&inner);
    ASSERT_EQ(Get(te, YA_value, &v), 0);
    YThisevEventEnd(&inner);
    YThisevAttach(&outer);
    EXPECT_EQ(std::memcmp(outerCopy, outerBytes, 3), 0) << "still the outer event's";
    YThisevEventEnd(&outer);
}

// --- the setup object ----------------------------------------------------------------------

TEST_F(EngineObjectsTest, SetupDisplayWithoutScreen) {
    // With no screen every display attribute has a fixed value and type; setting any of them
    // fails, with no particular error required.
    struct Row {
        PK_Attribute attr;
        PK_Type type;
        int value;
    };
    const Row rows[] = {
        {YA_screen_width, DT_integer, 640},
        {YA_screen_height, DT_integer, 480},
        {YA_pointer_width, DT_integer, 32},
        {YA_pointer_height, DT_integer, 32},
        {YA_mouse_buttons, DT_integer, 3},
        {YA_xdpi, DT_integer, 96},
        {YA_ydpi, DT_integer, 96},
        {YA_colorcount, DT_integer, 256},
        {YA_winsys, DT_enum, 0},
        {YA_toolkit, DT_enum, 0},
        {YA_color_type, DT_enum, 0},
        {YA_opsys_type, DT_enum, 0},
    };
    for (const Row& row : rows) {
        YValue v;
        EXPECT_EQ(Get(setup_, row.attr, &v), 0) << row.attr;
        EXPECT_EQ(v.type, row.type) << row.attr;
        EXPECT_EQ(v.v.i, row.value) << row.attr;
        EXPECT_NE(Set(setup_, row.attr, YValueInt(1)), 0) << row.attr << " is read-only";
    }
    struct Text {
        PK_Attribute attr;
        const char* text;
    };
    const Text texts[] = {{YA_winsys_string, "headless"},
                          {YA_toolkit_string, "headless"},
                          {YA_opsys_string, "PC X86 DOS 4.0.0"}};
    for (const Text& t : texts) {
        YValue v;
        EXPECT_EQ(Get(setup_, t.attr, &v), 0);
        ASSERT_EQ(v.type, DT_string);
        EXPECT_STREQ(v.v.s, t.text);
    }
    YValue v;
    // Scalar display attributes refuse an index.
    EXPECT_EQ(Get(setup_, YA_screen_width, &v, YValueInt(1)), ErrIndex(YE_IndexType));
}

// Accepted ranges traced by the rows: traceindent 0..9, tracewrapindent 1..255, tracetime refuses
// 4 and accepts 0; accepted values read back and a string is refused for an integer attribute.
TEST_F(EngineObjectsTest, SetupTraceLayoutRanges) {
    CaptureTrace();
    struct Row {
        PK_Attribute attr;
        YValue value;
        int error; // 0: accepted
    };
    const Row rows[] = {
        {YA_traceindent, YValueInt(10), ErrIndex(YE_RangeErr)},
        {YA_traceindent, YValueInt(-1), ErrIndex(YE_RangeErr)},
        {YA_traceindent, YValueInt(0), 0},
        {YA_traceindent, YValueInt(9), 0},
        {YA_traceindent, YValueStr("3"), ErrIndex(YE_TypeClash)},
        {YA_tracewrapindent, YValueInt(0), ErrIndex(YE_RangeErr)},
        {YA_tracewrapindent, YValueInt(256), ErrIndex(YE_RangeErr)},
        {YA_tracewrapindent, YValueInt(255), 0},
        {YA_tracetime, YValueInt(4), ErrIndex(YE_RangeErr)},
        {YA_tracetime, YValueInt(0), 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Set(setup_, row.attr, row.value), row.error) << row.attr << " " << row.value.v.i;
        if (!row.error) {
            EXPECT_EQ(Int(setup_, row.attr), row.value.v.i);
        }
    }
    // The query gives the last accepted indent, 9.
    EXPECT_EQ(YObjectQuery(setup_, YA_traceindent, 0), 9);
    std::string t = Trace();
    EXPECT_NE(t.find("tracing indent set to 0"), std::string::npos) << t;
    EXPECT_NE(t.find("tracing indent set to 9"), std::string::npos) << t;
    EXPECT_NE(t.find("tracing wrapping indent set to 255"), std::string::npos) << t;
    // Trace lines are written only for changes; tracetime was 0 already, so setting 0 writes none.
    EXPECT_EQ(t.find("tracetime mode set to 0"), std::string::npos) << "unchanged: no line";
}

TEST_F(EngineObjectsTest, SetupTracingSwitch) {
    CaptureTrace();
    // Tracing starts on; switching it off writes the disabled line and hides later trace output
    // until it is switched on again.
    EXPECT_EQ(Int(setup_, YA_tracing), 1);
    EXPECT_EQ(Set(setup_, YA_tracing, YValueInt(0, DT_boolean)), 0);
    YTrace(YT_IC, "hidden");
    EXPECT_EQ(Set(setup_, YA_tracing, YValueInt(1, DT_boolean)), 0);
    YTrace(YT_IC, "shown");
    std::string t = Trace();
    EXPECT_NE(t.find("[TD] ****** TRACING DISABLED ******\n"), std::string::npos) << t;
    EXPECT_NE(t.find("[TE] ****** TRACING ENABLED ******\n"), std::string::npos) << t;
    EXPECT_EQ(t.find("hidden"), std::string::npos) << t;
    EXPECT_NE(t.find("shown"), std::string::npos) << t;
}

// A string index names one tracing kind by its tag; IC leads the group IC, IR, IA, IV.
TEST_F(EngineObjectsTest, SetupTracingByTagAndGroup) {
    CaptureTrace();
    YValue off = YValueInt(0, DT_boolean), on = YValueInt(1, DT_boolean);
    // One kind of a group.
    EXPECT_EQ(Set(setup_, YA_tracing, off, strIndex("IA")), 0);
    EXPECT_FALSE(YTraceEnabled(YT_IA));
    EXPECT_TRUE(YTraceEnabled(YT_IC));
    EXPECT_EQ(Int(setup_, YA_tracing, strIndex("IA")), 0);
    // The leader switches its group, one line per kind that changed (IA was off already).
    EXPECT_EQ(Set(setup_, YA_tracing, off, strIndex("IC")), 0);
    for (unsigned k : {YT_IC, YT_IR, YT_IA, YT_IV}) EXPECT_FALSE(YTraceEnabled(k)) << k;
    // A member of a disabled group stays off.
    EXPECT_EQ(Set(setup_, YA_tracing, on, strIndex("IR")), 0);
    EXPECT_FALSE(YTraceEnabled(YT_IR));
    EXPECT_EQ(Set(setup_, YA_tracing, on, strIndex("IC")), 0);
    for (unsigned k : {YT_IC, YT_IR, YT_IA, YT_IV}) EXPECT_TRUE(YTraceEnabled(k)) << k;
    std::string t = Trace();
    for (const char* line : {"disabled [IA]", "disabled [IC]", "disabled [IR]", "disabled [IV]",
                             "enabled [IC]", "enabled [IA]"})
        EXPECT_NE(t.find(line), std::string::npos) << line << "\n" << t;
    size_t first = t.find("disabled [IA]");
    EXPECT_EQ(t.find("disabled [IA]", first + 1), std::string::npos) << "IA changed once";
    // Unknown, unswitchable and wrongly typed tags.
    EXPECT_EQ(Set(setup_, YA_tracing, off, strIndex("QQ")), ErrIndex(YE_IndexType));
    EXPECT_EQ(Set(setup_, YA_tracing, off, strIndex("TM")), ErrIndex(YE_IndexType));
    EXPECT_EQ(Set(setup_, YA_tracing, off, YValueInt(8)), ErrIndex(YE_IndexType));
}

TEST_F(EngineObjectsTest, SetupErrorCodes) {
    YErrorRaiseWhole(YERR_BuffTrunc, "tests/setup", 1, 0);
    YErrorRaiseIndex(YE_BadValue, "tests/setup", 2, 1);
    PK_ErrorCode codes[2];
    ASSERT_EQ(YErrorStackCodes(codes, 2), 2);
    // The dispatcher is called directly here because Get clears the error stack, which would empty
    // it before the read; the count of errorcode is the stack size, 2.
    YValue v, index = YValueInt(YA_errorcode, DT_attribute);
    ASSERT_TRUE(YObjectGetValue(setup_, YA_count, nullptr, &index, &v, 0));
    EXPECT_EQ(v.v.i, 2);
    YValue first = YValueInt(1);
    // Index 1 gives the first code the stack reports.
    ASSERT_TRUE(YObjectGetValue(setup_, YA_errorcode, nullptr, &first, &v, 0));
    EXPECT_EQ(static_cast<PK_ErrorCode>(v.v.i), codes[0]);
    // Setting any value other than 0 is refused.
    EXPECT_EQ(Set(setup_, YA_errorcode, YValueInt(5)), ErrIndex(YE_BadValue));
    YErrorRaiseIndex(YE_BadValue, "tests/setup", 3, 0);
    YValue zero = YValueInt(0), none;
    // Called directly so the stack is not cleared before the set; setting 0 without index empties
    // the whole stack, after which index 1 is out of range.
    ASSERT_TRUE(YObjectSetValue(setup_, YA_errorcode, nullptr, &none, &zero, 0, 0, 0));
    EXPECT_EQ(YErrorStackCount(), 0);
    EXPECT_EQ(Int(setup_, YA_count, index), 0);
    EXPECT_EQ(Get(setup_, YA_errorcode, &v, YValueInt(1)), ErrIndex(YE_IndexRange));
}

TEST_F(EngineObjectsTest, SetupEnvironments) {
    YEnvClear();
    // The env attribute reads and writes the engine's own environment table: a string index names
    // an entry, an integer index gives the name of that entry, and the count comes from an
    // attribute-typed index.
    EXPECT_EQ(Set(setup_, YA_env, YValueStr("one"), strIndex("TPKA")), 0);
    EXPECT_STREQ(YEnvGet("TPKA"), "one");
    YValue v;
    EXPECT_EQ(Get(setup_, YA_env, &v, strIndex("TPKA")), 0);
    EXPECT_STREQ(v.v.s, "one");
    EXPECT_EQ(Get(setup_, YA_env, &v, YValueInt(1)), 0);
    EXPECT_STREQ(v.v.s, "TPKA");
    EXPECT_EQ(Int(setup_, YA_count, YValueInt(YA_env, DT_attribute)), 1);
    EXPECT_EQ(Get(setup_, YA_env, &v, YValueInt(2)), ErrIndex(YE_IndexRange));
    // Setting void deletes the entry; an integer value and an integer index are refused.
    EXPECT_EQ(Set(setup_, YA_env, YValue{}, strIndex("TPKA")), 0);
    EXPECT_EQ(YEnvGet("TPKA"), nullptr);
    EXPECT_EQ(Set(setup_, YA_env, YValueInt(3), strIndex("TPKA")), ErrIndex(YE_TypeClash));
    EXPECT_EQ(Set(setup_, YA_env, YValueStr("x"), YValueInt(1)), ErrIndex(YE_IndexType));

    // The process variable outlives the set that composed it.
    {
        // The process variable must keep its value after the source string is overwritten and
        // gone.
        std::string value = "first";
        EXPECT_EQ(Set(setup_, YA_envvar, YValueStr(value.c_str()), strIndex("TPK_SETUP_T")), 0);
        value = "XXXXX";
    }
    EXPECT_STREQ(std::getenv("TPK_SETUP_T"), "first");
    EXPECT_EQ(Set(setup_, YA_envvar, YValueStr("second"), strIndex("TPK_SETUP_T")), 0);
    EXPECT_STREQ(std::getenv("TPK_SETUP_T"), "second");
    EXPECT_EQ(Get(setup_, YA_envvar, &v, strIndex("TPK_SETUP_T")), 0);
    EXPECT_STREQ(v.v.s, "second");
    // A name holding '=' is refused as out of range.
    EXPECT_EQ(Set(setup_, YA_envvar, YValueStr("x"), strIndex("A=B")), ErrIndex(YE_IndexRange));
    // Both environments are cleaned so other tests see neither variable.
    SetProcessEnv("TPK_SETUP_T", nullptr);
    YEnvClear();
}

TEST_F(EngineObjectsTest, SetupVariantKeysAndOptions) {
    struct Row {
        PK_Attribute attr;
        YVariantKind kind;
    };
    const Row rows[] = {{YA_color, YVK_COLOR},    {YA_cursor, YVK_CURSOR}, {YA_tile, YVK_TILE},
                        {YA_font, YVK_FONT},      {YA_source, YVK_SOURCE}, {YA_target, YVK_TARGET},
                        {YA_keyboard, YVK_ACCEL}, {YA_format, YVK_FORMAT}};
    // Each attribute sets the key of its variant kind and reads back the number; a string is
    // refused.
    for (const Row& row : rows) {
        EXPECT_EQ(Set(setup_, row.attr, YValueInt(3)), 0) << row.attr;
        EXPECT_EQ(YVariantKey(row.kind), 3u) << row.attr;
        EXPECT_EQ(Int(setup_, row.attr), 3);
        EXPECT_EQ(Set(setup_, row.attr, YValueStr("3")), ErrIndex(YE_TypeClash));
    }
    // Options take an enum index: option 157 is set and reads 1, 165 stays 0, and 158 is refused
    // as an index.
    EXPECT_EQ(Set(setup_, YA_options, YValueInt(1), YValueInt(157, DT_enum)), 0);
    EXPECT_EQ(Int(setup_, YA_options, YValueInt(157, DT_enum)), 1);
    EXPECT_EQ(Int(setup_, YA_options, YValueInt(165, DT_enum)), 0);
    EXPECT_EQ(Set(setup_, YA_options, YValueInt(1), YValueInt(158, DT_enum)),
              ErrIndex(YE_IndexType));
    // The setup object reports itself realized.
    EXPECT_EQ(YObjectQuery(setup_, YA_Realized, 0), 1);
}
