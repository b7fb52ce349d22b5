// Records as member text: a GET of every member, of one member and of one element; a SET
// of each kind of member; every refusal of a bad text with its code and message, and what
// a refused text leaves stored; a text read, changed back and read again. Each case runs on
// windows with user attributes and on `record` objects; on records the host's requests reach
// the same route by their paths ("Order.@").
#include <gtest/gtest.h>

#include <string>

#include "map/m_error.h"
#include "map/m_load.h"
#include "map/m_record.h"
#include "map/m_set.h"
#include "map/m_util.h"
#include "map_fixture.h"

namespace {

// An order with a string and an integer array member; a stock with numeric strings, a
// boolean, an object reference and a member with the longest name a script allows. Both are
// objects of the kind given ("window" or "record").
std::string RecordDialog(const std::string& kind) {
    // The kind is spliced in front of Order and Stock only, so every parameterised test sees the
    // same members on a window or a record, while Plain is always a window with no user members.
    // Order's Qty starts as 0 in every element and then gets 1 and 120 at elements 1 and 3, which
    // is the "1,0,120" that Qtys reports after SetUp. SecondQty reads element 2 of that member.
    return "dialog Shop\n{\n}\n"
           "rule integer SecondQty()\n{\n    return getvalue(Order, .Qty, 2);\n}\n" +
           kind +
           " Order { string Name := \"Smith\"; integer Qty[3] := 0;\n"
           "  .Qty[1] := 1; .Qty[3] := 120; }\n" +
           kind +
           " Stock { string CodeN := \"abc\"; string NumN[2] := \"-12\";\n"
           "  .NumN[2] := \".5\"; boolean Flag := true; object Ref := Order;\n"
           "  string Note := \"\";\n"
           "  integer "
           "AVeryLongMemberNameOfThirtyOne_ := 4; }\n"
           "window Plain { pushbutton Ok { } }\n";
}

// Indexed by a member attribute, this answers that member's element count; Qty, declared with
// three elements, gives 3.
constexpr PK_Attribute kRecCount = 43;
// Indexed from 1, this answers the object's member attributes in declaration order; index 2 of
// Order is Qty.
constexpr PK_Attribute kRecMember = 228;

// Each TEST_P runs twice, once per kind given at the instantiation at the end of the file.
class RecordTest : public MapTest, public testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        ASSERT_NE(LoadText(RecordDialog(GetParam())), 0u);
        order_ = Id("Order");
        stock_ = Id("Stock");
        ASSERT_NE(order_, 0u);
        ASSERT_NE(stock_, 0u);
        // The load's own log lines are drained here, so tests that compare the whole log see only
        // their own steps.
        TakeLog();
    }

    // The text a GET answers, or "(code n)" when it fails (the value then is none).
    static std::string Get(PK_ID record, const char* attr, int index = 0) {
        // Presetting 99 tells two failures apart: a failed GET reports "(code n)" only when
        // rec_getValue turned the output into a void value; an untouched output gives "?".
        PK_Value out = pk_int(99);
        const int rc = rec_getValue(record, attr, index, &out);
        if (rc != MAP_OK) return out.type == DT_void ? "(code " + std::to_string(rc) + ")" : "?";
        return out.type == DT_string ? out.v.s : "(not a string)";
    }
    static int Set(PK_ID record, const char* text) {
        // A SET is always sent to attribute "@" with index 0; the other attributes are tried in
        // SetRefusesMembersValuesAndAttributesOfOtherKinds.
        return rec_setValue(record, "@", 0, map_string(text));
    }
    // The member attribute of a name.
    PK_Attribute Member(PK_ID record, const std::string& name) {
        // The loop's bound is what attribute 229 answers, which is 2 for Order. Attribute 109,
        // indexed by a member, answers its name. The name comparison is exact, so callers must
        // give the declared case.
        for (int i = 1; i <= EngineGet(record, 229).v.i; ++i) {
            PK_Value m = EngineGet(record, kRecMember, i);
            PK_Value label{};
            if (PK_GetValueIndex(record, 109, &m, &label, 0) && name == label.v.s) return m.v.u;
        }
        // ADD_FAILURE is used instead of an ASSERT because the helper returns a value. Attribute 0
        // comes back, and later reads through it fail visibly.
        ADD_FAILURE() << "no member " << name;
        return 0;
    }
    int32_t Qty(int i) { return EngineGet(order_, Member(order_, "Qty"), i).v.i; }
    std::string Qtys() {
        return std::to_string(Qty(1)) + "," + std::to_string(Qty(2)) + "," + std::to_string(Qty(3));
    }

    PK_ID order_ = 0, stock_ = 0;
};

TEST_P(RecordTest, EngineAnswersTheMemberQueries) {
    // Order has two members, Name and Qty.
    EXPECT_EQ(int{EngineGet(order_, 229).v.i}, 2);
    PK_Value qty = EngineGet(order_, kRecMember, 2);
    ASSERT_EQ(int{qty.type}, DT_attribute);
    PK_Value v{};
    ASSERT_TRUE(PK_GetValueIndex(order_, 109, &qty, &v, 0));
    EXPECT_STREQ(v.v.s, "Qty");
    ASSERT_TRUE(PK_GetValueIndex(order_, kRecCount, &qty, &v, 0));
    EXPECT_EQ(int{v.v.i}, 3);
    ASSERT_TRUE(PK_GetValueIndex(order_, 139, &qty, &v, 0));
    EXPECT_EQ(int{v.v.i}, DT_integer);
}

// A GET text is a run of items, each made of a type letter, the name, then index, length and value
// joined by "~", and a "$" that ends the text. A scalar's index is 0, and the length counts the
// value's characters ("Smith" is 5). Names match without regard to case. A string member whose
// name ends in "N" is asked for without that letter and answers with "N" items. A name that
// matches nothing yields just "$".
TEST_P(RecordTest, GetWritesMembersElementsAndNumericStrings) {
    struct Case {
        PK_ID* record;
        const char* attr;
        int index;
        const char* text;
    } const cases[] = {
        {&order_, "@", 0, "XName~0~5~SmithNQty~1~1~1NQty~2~1~0NQty~3~3~120$"},
        {&order_, "@", 2, "XName~0~5~SmithNQty~1~1~1NQty~2~1~0NQty~3~3~120$"},
        {&order_, "Qty", 3, "NQty~3~3~120$"},
        {&order_, "qty", 0, "NQty~1~1~1NQty~2~1~0NQty~3~3~120$"},
        {&order_, "NAME", 0, "XName~0~5~Smith$"},
        {&order_, "Name", 2, "XName~0~5~Smith$"}, // a scalar keeps index 0
        {&order_, "Price", 0, "$"},
        {&stock_, "Code", 0, "NCode~0~1~0$"}, // "abc" is no number
        {&stock_, "CodeN", 0, "$"},           // the "N" is not part of the name
        {&stock_, "Num", 0, "NNum~1~3~-12NNum~2~2~.5$"},
        {&stock_, "Flag", 0, "NFlag~0~1~1$"},
        {&stock_, "Note", 0, "XNote~0~0~$"},
        {&stock_, "averylongmembernameofthirtyone_", 0, "NAVeryLongMemberNameOfThirtyOne_~0~1~4$"},
    };
    // Besides the text, every case must log no ERROR.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attr) + "[" + std::to_string(c.index) + "]");
        EXPECT_EQ(Get(*c.record, c.attr, c.index), c.text);
        EXPECT_EQ(TakeLog().find("ERROR"), std::string::npos);
    }
    // After CodeN is emptied, it still answers "0" with length 1, the same as a string that is no
    // number.
    ASSERT_TRUE(EngineSet(stock_, Member(stock_, "CodeN"), pk_string("")));
    EXPECT_EQ(Get(stock_, "Code"), "NCode~0~1~0$");
    // An object without members still answers the terminator alone.
    EXPECT_EQ(Get(Id("Plain"), "@"), "$") << "an object without members";
}

TEST_P(RecordTest, GetAndSetTraceTheirSteps) {
    Get(order_, "@", 0);
    // The trace names the record and its member count, and nothing else, for a GET of all members.
    EXPECT_EQ(TakeLog(), "rec_getValue(... ,attr=@, idx=0, ...)\nrecord name = Order\n"
                         "member count = 2\n");
    // An unknown member is logged and skipped. The known one is logged with its declared spelling
    // ("Qty"), even though the text wrote "qty".
    EXPECT_EQ(Set(order_, "NNope~0~1~5nqty~2~2~45$"), MAP_OK);
    EXPECT_EQ(TakeLog(), "rec_setValue(... ,attr=@, idx=0, ...)\nrecord name = Order\n"
                         "member count = 2\nmember name = Nope\n"
                         ">> member not in record -- ignored\nmember name = Qty\n");
}

// Qty has three elements, so index 4 fails. Ref is an object member, and a GET of "@" on Stock
// fails as a whole because Stock holds Ref.
TEST_P(RecordTest, GetFailuresAnswerNoValue) {
    struct Case {
        const char* attr;
        int index;
        const char* text;
        const char* line;
    } const cases[] = {
        {"Qty", 4, "(code 1)", "ERROR 1: Unable to get member element value, (map/m_record:"},
        {"Ref", 0, "(code 1)", "ERROR 1: Bad member type, (map/m_record:"},
        {"@", 0, "(code 1)", "ERROR 1: Bad member type, (map/m_record:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attr);
        // Only the Qty case runs on Order; the others run on Stock.
        EXPECT_EQ(Get(c.attr == std::string("Qty") ? order_ : stock_, c.attr, c.index), c.text);
        EXPECT_NE(TakeLog().find(c.line), std::string::npos);
    }
    // An id with no object behind it fails at the member-count step with code 1.
    EXPECT_EQ(Get(0x7FFF7FFF, "@"), "(code 1)");
    EXPECT_NE(TakeLog().find("ERROR 1: Unable to get member count, (map/m_record:"),
              std::string::npos);
}

// The text with its zero fills the 30720-byte block exactly; one byte more is refused.
TEST_P(RecordTest, GetRefusesATextPastItsBlock) {
    const PK_Attribute note = Member(stock_, "Note");
    // The head is 14 characters. 14 + 30704 + the "$" is 30719, and the terminating zero makes
    // 30720.
    const std::string head = "XNote~0~30704~";
    std::string value(30704, 'v');
    ASSERT_TRUE(EngineSet(stock_, note, pk_string(value.c_str())));
    const std::string text = Get(stock_, "Note");
    EXPECT_EQ(text.size() + 1, kMapRecordText);
    EXPECT_TRUE(text == head + value + "$") << text.substr(0, 40);

    // One more byte makes 30721 with the zero, one past the block, so the GET is refused with code
    // 5.
    value += 'v';
    ASSERT_TRUE(EngineSet(stock_, note, pk_string(value.c_str())));
    TakeLog();
    EXPECT_EQ(Get(stock_, "Note"), "(code 5)");
    EXPECT_NE(TakeLog().find("ERROR 5: Record text too long, (map/m_record:"), std::string::npos);
}

TEST_P(RecordTest, SetStoresEachKindOfMember) {
    // The type letter and the name may be lower case. Only element 2 changes: 1,0,120 becomes
    // 1,45,120.
    EXPECT_EQ(Set(order_, "nqty~2~2~45$"), MAP_OK);
    EXPECT_EQ(Qtys(), "1,45,120");
    // A stored SET leaves a screen update pending.
    EXPECT_TRUE(screen_update_pending());
    EXPECT_EQ(Set(order_, "NNope~0~1~5NQty~1~1~7$"), MAP_OK) << "an unknown member is skipped";
    EXPECT_EQ(Qtys(), "7,45,120");
    // The length field decides where each value ends. " -9" (3) keeps its leading space and still
    // reads as -9. "a~b$c" (5) stores its "~" and "$" as text. "+8" (2) reads as 8.
    EXPECT_EQ(Set(order_, "NQty~3~3~ -9xName~0~5~a~b$cNqty~1~2~+8$"), MAP_OK);
    EXPECT_EQ(Qtys(), "8,45,-9");
    EXPECT_EQ(EngineString(order_, Member(order_, "Name")), "a~b$c");
    EXPECT_EQ(Set(order_, "$"), MAP_OK);
    // Nothing after the first terminating "$" is parsed.
    EXPECT_EQ(Set(order_, "$trailing text is not read"), MAP_OK);

    const PK_Attribute flag = Member(stock_, "Flag");
    EXPECT_EQ(Set(stock_, "NFlag~0~1~0$"), MAP_OK);
    EXPECT_EQ(int{EngineGet(stock_, flag).v.i}, 0);
    // Any nonzero number stored in a boolean member reads back as true, 1, with boolean type.
    EXPECT_EQ(Set(stock_, "NFlag~0~2~-3$"), MAP_OK);
    EXPECT_EQ(int{EngineGet(stock_, flag).type}, DT_boolean);
    EXPECT_EQ(int{EngineGet(stock_, flag).v.i}, 1);
    // An X item reaches CodeN through the name "Code". An N item stores "1e5" in string member
    // NumN as text, unconverted.
    EXPECT_EQ(Set(stock_, "XCode~0~2~zzNNum~2~3~1e5$"), MAP_OK) << "a string member takes N too";
    EXPECT_EQ(EngineString(stock_, Member(stock_, "CodeN")), "zz");
    EXPECT_EQ(EngineString(stock_, Member(stock_, "NumN"), 2), "1e5");
    // The fifteen-letter prefix names no member, so the item is skipped and the member keeps 4.
    EXPECT_EQ(Set(stock_, "NAVeryLongMember~0~1~9$"), MAP_OK) << "a name's beginning is not it";
    EXPECT_EQ(Get(stock_, "AVeryLongMemberNameOfThirtyOne_"),
              "NAVeryLongMemberNameOfThirtyOne_~0~1~4$");
}

// Every refusal: its code and message; the items before it stay stored, nothing after it.
TEST_P(RecordTest, SetRefusesBadTexts) {
    struct Case {
        const char* text;
        int code;
        const char* message;
        const char* qtys; // Qty after the refusal (it starts as 1,0,120)
    } const cases[] = {
        {"", 11, "Bad value type", "1,0,120"},
        {"NQty~1~1~7", 11, "Bad value type", "7,0,120"}, // no "$": the zero ends it
        {"NQty~1~1~7NQty~2~1~8", 11, "Bad value type", "7,8,120"},
        {"YQty~1~1~7$", 11, "Bad value type", "1,0,120"},
        {"NQty~1~1~7~$", 11, "Bad value type", "7,0,120"},
        {"N1ty~1~1~7$", 11, "Bad variable name", "1,0,120"},
        {"N~1~1~7$", 11, "Bad variable name", "1,0,120"},
        {"NQ-y~1~1~7$", 11, "Bad variable name", "1,0,120"},
        {"NQty", 11, "Bad variable name", "1,0,120"},
        {"NQty$", 11, "Bad variable name", "1,0,120"},
        {"NAbcdefghijklmnop~0~1~7$", 11, "Separator expected", "1,0,120"},
        {"NQty~1", 11, "Separator expected", "1,0,120"},
        {"NQty~1~1", 11, "Separator expected", "1,0,120"},
        {"NQty~1~1$7$", 11, "Separator expected", "1,0,120"},
        {"NQty~~1~7$", 11, "Bad element index", "1,0,120"},
        {"NQty~x~1~7$", 11, "Bad element index", "1,0,120"},
        {"NQty~2147483648~1~7$", 11, "Bad element index", "1,0,120"},
        {"NQty~99999999999999999999~1~7$", 11, "Bad element index", "1,0,120"},
        {"NQty~1~~7$", 11, "Bad value length", "1,0,120"},
        {"NQty~1~-1~7$", 11, "Bad value length", "1,0,120"},
        {"NQty~1~4294967297~7$", 11, "Bad value length", "1,0,120"},
        {"NQty~1~3~7$", 11, "Value length past the end of the text", "1,0,120"},
        {"NQty~1~2147483647~7$", 11, "Value length past the end of the text", "1,0,120"},
        {"NNope~1~9~7$", 11, "Value length past the end of the text", "1,0,120"},
        {"NQty~1~2~7x$", 11, "Bad integer value", "1,0,120"},
        {"NQty~1~0~$", 11, "Bad integer value", "1,0,120"},
        {"NQty~1~1~-$", 11, "Bad integer value", "1,0,120"},
        {"NQty~1~10~2147483648$", 11, "Bad integer value", "1,0,120"},
        {"NQty~1~20~99999999999999999999$", 11, "Bad integer value", "1,0,120"},
        {"XQty~2~2~45$", 11, "Incompatible value type", "1,0,120"},
        {"NQty~1~1~5XQty~2~2~45$", 11, "Incompatible value type", "5,0,120"},
        {"NQty~4~1~7$", 1, "Unable to set member value", "1,0,120"},
        {"NQty~-1~1~7$", 1, "Unable to set member value", "1,0,120"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Qty[1] and Qty[2] are reset before each case, so every case starts from 1,0,120. Qty[3]
        // is never written by any case.
        ASSERT_TRUE(EngineSet(order_, Member(order_, "Qty"), pk_int(1), 1));
        ASSERT_TRUE(EngineSet(order_, Member(order_, "Qty"), pk_int(0), 2));
        TakeLog();
        EXPECT_EQ(Set(order_, c.text), c.code);
        const std::string log = TakeLog();
        const std::string line =
            "ERROR " + std::to_string(c.code) + ": " + c.message + ", (map/m_record:";
        EXPECT_NE(log.find(line), std::string::npos) << log;
        // The first and last ERROR coincide, so each refusal logs exactly one error.
        EXPECT_EQ(log.find("ERROR"), log.rfind("ERROR")) << log;
        EXPECT_EQ(Qtys(), c.qtys);
    }
}

// The value must be a string, and the attribute must be "@". A boolean member takes only a numeric
// value, and an object member refuses both letters.
TEST_P(RecordTest, SetRefusesMembersValuesAndAttributesOfOtherKinds) {
    struct Case {
        PK_ID* record;
        const char* attr;
        map_value value;
        int code;
        const char* message;
    } const cases[] = {
        {&order_, "@", map_int(5), 11, "Bad value type - string required"},
        {&order_, "@", map_value{}, 11, "Bad value type - string required"},
        {&order_, "Qty", map_string("NQty~1~1~7$"), 11, "Bad attribute type - @ required"},
        {&order_, "", map_string("NQty~1~1~7$"), 11, "Bad attribute type - @ required"},
        {&stock_, "@", map_string("XFlag~0~1~1$"), 11, "Incompatible value type"},
        {&stock_, "@", map_string("NFlag~0~3~yes$"), 11, "Bad integer value"},
        {&stock_, "@", map_string("XRef~0~5~Order$"), 11, "Bad member type"},
        {&stock_, "@", map_string("NRef~0~1~1$"), 11, "Bad member type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TakeLog();
        EXPECT_EQ(rec_setValue(*c.record, c.attr, 0, c.value), c.code);
        const std::string line =
            "ERROR " + std::to_string(c.code) + ": " + c.message + ", (map/m_record:";
        EXPECT_NE(TakeLog().find(line), std::string::npos);
    }
    // None of these refusals stored anything.
    EXPECT_EQ(Qtys(), "1,0,120");
    EXPECT_EQ(int{EngineGet(stock_, Member(stock_, "Flag")).v.i}, 1);
    // A SET on an id without an object fails with MAP_FAILED, not code 11.
    EXPECT_EQ(Set(0x7FFF7FFF, "$"), MAP_FAILED);
}

// A rule reads an element that a SET stored (through getvalue: in rule text a dot step that
// names a user attribute is taken as a child of that label).
TEST_P(RecordTest, ARuleReadsWhatASetStored) {
    // The rule reads element 2 through getvalue and sees the 45 just stored.
    EXPECT_EQ(Set(order_, "nqty~2~2~45$"), MAP_OK);
    map_value out;
    ASSERT_EQ(pk_dlg_rule("SecondQty", "", 0, nullptr, &out), MAP_OK) << TakeLog();
    EXPECT_EQ(out.kind, MAP_INT);
    EXPECT_EQ(out.integer, 45);
}

// What a GET answers, stored back over changed values, reads the same again.
TEST_P(RecordTest, TextTravelsBothWays) {
    // The name's "~" and "$" travel inside a value of length 16, so the text that comes back
    // parses to the same items.
    ASSERT_TRUE(EngineSet(order_, Member(order_, "Name"), pk_string("O'Neil ~ Sons $5")));
    const std::string text = Get(order_, "@");
    ASSERT_EQ(text, "XName~0~16~O'Neil ~ Sons $5NQty~1~1~1NQty~2~1~0NQty~3~3~120$");
    ASSERT_TRUE(EngineSet(order_, Member(order_, "Name"), pk_string("Other")));
    ASSERT_TRUE(EngineSet(order_, Member(order_, "Qty"), pk_int(-4), 2));
    ASSERT_NE(Get(order_, "@"), text);
    // Storing the earlier text undoes both the name and the element change.
    EXPECT_EQ(Set(order_, text.c_str()), MAP_OK);
    EXPECT_EQ(Get(order_, "@"), text);

    // The numeric strings "-12" and ".5" survive the round trip unaltered.
    const std::string stock = Get(stock_, "Num") + "";
    ASSERT_EQ(stock, "NNum~1~3~-12NNum~2~2~.5$");
    EXPECT_EQ(Set(stock_, "NNum~1~1~0NNum~2~1~0$"), MAP_OK);
    EXPECT_EQ(Set(stock_, stock.c_str()), MAP_OK);
    EXPECT_EQ(Get(stock_, "Num"), stock);
}

// The host's requests on `record` objects by path: the class sends GET and SET of a record
// to the member text, whatever the attribute names; a record held by another answers its own
// members only.
const char* const kOrderDialog = "dialog Shop\n{\n}\n"
                                 "record Order { string Name := \"Smith\"; integer Qty[3] := 0;\n"
                                 "  .Qty[1] := 1; .Qty[3] := 120;\n"
                                 "  record Address { string City := \"Leeds\"; } }\n";

// Each request here goes through a dialog path. On a record object, GET and SET of any attribute
// reach the member text.
class RecordPathTest : public MapTest {
  protected:
    void SetUp() override {
        MapTest::SetUp();
        ASSERT_NE(LoadText(kOrderDialog), 0u);
        TakeLog();
    }
    // "rc text" of a GET (the text only when one came), "rc" of a SET, with the error's
    // message when one was logged.
    std::string Get(const char* path) {
        map_value v;
        const int rc = pk_dlg_get(path, &v);
        // The text is included only when the reply is a string. A failed GET therefore shows its
        // code alone.
        return Reply(rc, v.kind == MAP_STRING ? v.string : "");
    }
    std::string Set(const char* path, const map_value& value) {
        return Reply(pk_dlg_set(path, value), "");
    }
    std::string Reply(int rc, const std::string& text) {
        std::string out = std::to_string(rc);
        if (!text.empty()) out += " " + text;
        const std::string log = TakeLog();
        const size_t error = log.find("ERROR ");
        if (error != std::string::npos)
            out += " | " + log.substr(error, log.find(", (", error) - error);
        return out;
    }
};

// The steps share state and must run in order; later GETs check what earlier SETs stored. The
// nested Address answers only City, and Order's text never includes Address's members. An X item
// for the integer Qty is refused with code 11.
TEST_F(RecordPathTest, RequestsReachTheMemberText) {
    struct Step {
        bool set;
        const char* path;
        const char* text; // the SET's value
        const char* reply;
    } const steps[] = {
        {false, "Order.@", nullptr, "0 XName~0~5~SmithNQty~1~1~1NQty~2~1~0NQty~3~3~120$"},
        {false, "Order.qty[3]", nullptr, "0 NQty~3~3~120$"},
        {false, "Order.qty", nullptr, "0 NQty~1~1~1NQty~2~1~0NQty~3~3~120$"},
        {false, "Order.Price", nullptr, "0 $"},
        {false, "Order.Address.@", nullptr, "0 XCity~0~5~Leeds$"},
        {true, "Order.@", "nqty~2~2~45$", "0"},
        {false, "Order.Qty[2]", nullptr, "0 NQty~2~2~45$"},
        {true, "Order.@", "NNope~0~1~5Nqty~1~1~7$", "0"},
        {false, "Order.Qty[1]", nullptr, "0 NQty~1~1~7$"},
        {true, "Order.@", "Xqty~2~2~46$", "11 | ERROR 11: Incompatible value type"},
        {true, "Order.qty", "Nqty~2~2~46$", "11 | ERROR 11: Bad attribute type - @ required"},
        {true, "Order.Address.@", "xcity~0~4~York$", "0"},
        {false, "Order.@", nullptr, "0 XName~0~5~SmithNQty~1~1~7NQty~2~2~45NQty~3~3~120$"},
        {false, "Order.Address.@", nullptr, "0 XCity~0~4~York$"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.path) + (s.text ? std::string(" := ") + s.text : ""));
        EXPECT_EQ(s.set ? Set(s.path, map_string(s.text)) : Get(s.path), s.reply);
    }
}

// Each instantiation is named after its kind, so the suites read as "window" and "record".
INSTANTIATE_TEST_SUITE_P(Objects, RecordTest, testing::Values("window", "record"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param);
                         });

} // namespace
