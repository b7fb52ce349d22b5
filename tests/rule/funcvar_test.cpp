// The least of the function and variable classes that the parser needs: a function's
// declaration and `.type`, a variable's declaration and `.value` checked against it.
#include "object/core/pending.h"
#include "object/decl/func.h"
#include "object/decl/var.h"
#include "rulefix.h"

namespace {
// Adds helpers that make function and variable objects directly in mod_, which serves as both
// module and parent, so each test can drive declarations without parsing script text.
class FuncVarTest : public RuleTest {
  protected:
    // A zero id only marks the test as failed; it is still returned, so the caller goes on with
    // it.
    PK_ID Make(YClassRecord* cls, const char* name) {
        YCreateArgs args;
        args.cls = cls;
        args.module = mod_;
        args.parent = mod_;
        args.name = name;
        PK_ID id = YObjectCreate(&args);
        EXPECT_NE(id, 0u);
        return id;
    }
    // An unnamed variable that gets its declared type and flags at once; a declaration refused by
    // YVariableSetDecl fails the test but still returns the object.
    PK_ID Variable(PK_Type type, uint32_t flags = 0) {
        PK_ID v = Make(&YVariableClassRec, nullptr);
        YVariableDecl decl{type, flags};
        EXPECT_EQ(YVariableSetDecl(v, &decl), 1);
        return v;
    }
};

TEST_F(FuncVarTest, AFunctionKeepsItsDeclaration) {
    PK_ID f = Make(&YFunctionClassRec, "Compute");
    YValue out;
    // Before any declaration is set, the type reads as DT_void.
    ASSERT_EQ(Get(f, YA_type, &out), 1);
    EXPECT_EQ(out.v.i, DT_void) << "the default declaration";

    PK_ID record = Owner();
    YFuncDecl decl;
    decl.alias = "compute_v2";
    decl.language = 2;
    decl.result = DT_integer;
    decl.count = 2;
    decl.params[0] = {0, DT_string, 1, Label("Name"), 0};
    // The last field names the record that a parameter of this record datatype refers to.
    decl.params[1] = {0, 47, 3, Label("Rec"), record};
    decl.params[5] = {0, 47, 1, 0, record}; // beyond the count: not stored as a record
    ASSERT_EQ(YFuncSetDecl(f, &decl), 1);
    // One reference is the owner's own, the other is taken by the stored record parameter.
    EXPECT_EQ(Refs(record), 2) << "the record parameter holds its record";

    const struct {
        YValue index;
        PK_Type expected;
    } types[] = {{YValue{}, DT_integer}, {Int(1), DT_string}, {Int(2), 47}, {Int(3), DT_void}};
    for (const auto& c : types) {
        ASSERT_EQ(Get(f, YA_type, &out, &c.index), 1);
        EXPECT_EQ(out.type, DT_type);
        EXPECT_EQ(out.v.i, c.expected) << c.index.v.i;
    }
    // With YA_function as the index, the type reads as a kind name: empty for this declaration,
    // "callback" for kind 2.
    YValue kind = Attr(YA_function);
    ASSERT_EQ(Get(f, YA_type, &out, &kind), 1);
    EXPECT_STREQ(out.v.s, "");
    ASSERT_EQ(Get(f, YA_alias, &out), 1);
    EXPECT_STREQ(out.v.s, "compute_v2");
    ASSERT_EQ(Get(f, YA_count, &out), 1);
    EXPECT_EQ(out.v.i, 2);
    ASSERT_EQ(Get(f, YA_language, &out), 1);
    EXPECT_STREQ(out.v.s, "c");

    YFuncDecl back;
    ASSERT_EQ(YFuncGetDecl(f, &back), 1);
    // decl.kind was never set, yet the stored declaration reads back with kind 1.
    EXPECT_EQ(back.kind, 1);
    EXPECT_EQ(back.params[1].record, record);
    EXPECT_EQ(back.params[5].record, 0u);

    // A callback: the record goes, the events stay.
    YFuncDecl callback;
    // A fresh declaration replaces the whole old one: the record reference is released and the
    // alias reads as empty.
    callback.kind = 2;
    callback.events = 0x400;
    ASSERT_EQ(YFuncSetDecl(f, &callback), 1);
    EXPECT_EQ(Refs(record), 1);
    ASSERT_EQ(Get(f, YA_type, &out, &kind), 1);
    EXPECT_STREQ(out.v.s, "callback");
    ASSERT_EQ(YFuncGetDecl(f, &back), 1);
    EXPECT_EQ(back.events, 0x400u);
    ASSERT_EQ(Get(f, YA_alias, &out), 1);
    EXPECT_STREQ(out.v.s, "");
}

TEST_F(FuncVarTest, RefusedDeclarations) {
    PK_ID f = Make(&YFunctionClassRec, "Bad");
    YFuncDecl decl;
    for (PK_Type result : {PK_Type{DT_anyvalue}, PK_Type{DT_index}}) {
        decl.result = result;
        // The stack is cleared each time so TopError sees only this call's error; both anyvalue
        // and index are refused as result types.
        YErrorStackClear();
        EXPECT_EQ(YFuncSetDecl(f, &decl), 0);
        EXPECT_EQ(TopError(), Err(YE_BadType));
    }
    decl.result = DT_void;
    decl.language = 5; // cobol: strings need their size
    decl.count = 2;
    decl.params[0] = {0, DT_string, 1, Label("Name"), 0};
    decl.params[1] = {0, DT_string, 1, 0, 0};
    // Both string parameters lack a size, so the declaration fails with one message each: a
    // labelled one is named, and one without a label is named by its index, here 1 for params[1].
    EXPECT_EQ(YFuncSetDecl(f, &decl), 0);
    EXPECT_NE(Log().find("missing size for string parameter 'Name'"), std::string::npos) << Log();
    EXPECT_NE(Log().find("missing size for string parameter no. 1"), std::string::npos);
    YFuncDecl canvas;
    canvas.kind = 3;
    EXPECT_EQ(YFuncSetDecl(f, &canvas), 1) << "under a module";
}

TEST_F(FuncVarTest, AVariableTakesValuesOfItsDeclaredType) {
    PK_ID number = Variable(DT_integer);
    PK_ID any = Variable(DT_anyvalue);
    PK_ID text = Variable(DT_string);
    PK_ID object = Variable(33);
    PK_ID method = Variable(DT_method);
    YValue out;
    // A typed variable that was never assigned cannot be read, while an anyvalue variable can.
    EXPECT_EQ(Get(number, YA_value, &out), 0) << "never set";
    EXPECT_EQ(TopError(), Err(YE_VarNotSet));
    EXPECT_EQ(Get(any, YA_value, &out), 1) << "anyvalue starts void";

    PK_ID target = Owner();
    struct Case {
        PK_ID var;
        YValue value;
        int ok;
    };
    // No value is converted: integer refuses the string "4" and an object id, string refuses 5,
    // and a method variable takes only id 0, its null.
    const Case cases[] = {
        {number, Int(4), 1},           {number, YValueStr("4"), 0}, {any, YValueStr("four"), 1},
        {text, YValueStr("five"), 1},  {text, Int(5), 0},           {object, YValueId(target), 1},
        {number, YValueId(target), 0}, {method, YValueId(0), 1},    {method, YValueId(target), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.var << " type " << int(c.value.type));
        YErrorStackClear();
        YValue v = c.value;
        EXPECT_EQ(YObjectSetValue(c.var, YA_value, nullptr, nullptr, &v, 0, 0, 0), c.ok);
        if (!c.ok) {
            EXPECT_EQ(TopError(), Err(YE_TypeClash));
        }
    }
    // The owner holds one reference and the object variable holds the other.
    EXPECT_EQ(Refs(target), 2) << "the object variable holds it";
    ASSERT_EQ(Get(method, YA_value, &out), 1);
    EXPECT_EQ(out.type, DT_method) << "a null of the declared type";
    ASSERT_EQ(Get(text, YA_value, &out), 1);
    EXPECT_STREQ(out.v.s, "five");
    ASSERT_EQ(Get(number, YA_type, &out), 1);
    EXPECT_EQ(out.v.i, DT_integer);

    YValue same = Int(4);
    ASSERT_EQ(YObjectSetValue(number, YA_value, nullptr, nullptr, &same, 0, 0, 0), 1);
    // YV_CHANGED is set on the value passed in only when it differs from the stored one: 4 over 4
    // leaves it clear, 5 over 4 sets it.
    EXPECT_FALSE(same.flags & YV_CHANGED) << "the same value changes nothing";
    YValue other = Int(5);
    ASSERT_EQ(YObjectSetValue(number, YA_value, nullptr, nullptr, &other, 0, 0, 0), 1);
    EXPECT_TRUE(other.flags & YV_CHANGED);
    YValue index = Int(1);
    // A plain variable's value takes no index, so the set fails with YE_IndexType.
    EXPECT_EQ(Set(number, YA_value, Int(6), &index), 0);
    EXPECT_EQ(TopError(), Err(YE_IndexType));

    ASSERT_EQ(YObjectDelete(target, 0, 1, 0, 1), 1);
    EXPECT_FALSE(YObjectIsLive(target)) << "the variable let it go";
}

// A name still to be resolved is taken by every object datatype; when the module is
// finished it becomes the object it names if that object is of the declared datatype, and
// is refused with a message otherwise.
TEST_F(FuncVarTest, AnObjectVariableTakesANameOfAnObjectOfItsDatatype) {
    // The two targets are of different classes; the cases show which declared datatypes take each
    // one: DT_instance and 34 take Red, 33 and 38 take Other, while 34 refuses Other and 40
    // refuses Red.
    PK_ID red = Make(&YColorClassRec, "Red");
    PK_ID other = Make(&YVariableClassRec, "Other");
    const struct {
        PK_Type declared;
        const char* named;
        PK_ID resolved; // 0: refused
    } cases[] = {
        {DT_instance, "Red", red}, {33, "Other", other}, {34, "Red", red},
        {38, "Other", other},      {34, "Other", 0},     {40, "Red", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "declared " << int(c.declared) << " " << c.named);
        PK_ID v = Variable(c.declared);
        // The pending name is built from a handle with the label appended, then stored as a
        // DT_pending value carrying that handle.
        uint32_t handle = YPendingNew(v, 0);
        ASSERT_NE(handle, 0u);
        ASSERT_EQ(YPendingAppend(v, handle, Label(c.named), 0), 1);
        YValue name{};
        name.type = DT_pending;
        name.v.u = handle;
        ASSERT_EQ(Set(v, YA_value, name), 1);
        // Only error text written after this point is searched, so earlier cases cannot match.
        size_t before = ErrWin().size();
        EXPECT_EQ(YObjectFinish(v, 1, 0), c.resolved ? 1 : 0);
        YValue out;
        if (c.resolved) {
            ASSERT_EQ(Get(v, YA_value, &out), 1);
            EXPECT_EQ(out.v.id, c.resolved);
        } else {
            EXPECT_NE(ErrWin().find(" is not a ", before), std::string::npos) << ErrWin();
            EXPECT_EQ(Get(v, YA_value, &out), 0);
        }
        // Each case deletes its variable so the next case starts from a new one.
        ASSERT_EQ(YObjectDelete(v, 0, 1, 0, 1), 1);
    }
}

TEST_F(FuncVarTest, DeclarationFlags) {
    PK_ID v = Variable(DT_integer, YVF_CONFIG | YVF_CONSTANT);
    YValue out;
    // YVF_CONFIG reads back as configurable 1.
    ASSERT_EQ(Get(v, YA_configurable, &out), 1);
    EXPECT_EQ(out.v.i, 1);
    EXPECT_EQ(YObjectQuery(v, YA_ParentVecAttr, 0), YA_VarVec);
    EXPECT_EQ(Set(v, YA_value, Int(1)), 1) << "its module does not run";
}
} // namespace

namespace {
// A record named by a path keeps the path until the module is finished; it holds no
// reference, so declaring again lets nothing go.
TEST_F(FuncVarTest, ARecordNameKeepsItsPath) {
    PK_ID f = Make(&YFunctionClassRec, "Store");
    YFuncDecl decl;
    decl.count = 1;
    // For a DT_pending parameter, the record field holds a path handle rather than an object id,
    // and it reads back unchanged.
    decl.params[0] = {0, DT_pending, 1, Label("Rec"), 0x77};
    ASSERT_EQ(YFuncSetDecl(f, &decl), 1);
    YFuncDecl back;
    ASSERT_EQ(YFuncGetDecl(f, &back), 1);
    EXPECT_EQ(back.params[0].datatype, DT_pending);
    EXPECT_EQ(back.params[0].record, 0x77u);
    YFuncDecl none;
    // Replacing the declaration with an empty one succeeds, and nothing is released for the path.
    EXPECT_EQ(YFuncSetDecl(f, &none), 1);
}
} // namespace
