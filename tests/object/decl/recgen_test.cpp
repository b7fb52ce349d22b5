// The record code writers: structures, info tables and EMPTY_ macros of records (arrays,
// nested records, records named by their model), each record once per pass, the sparse
// member's warning, a record that differs from its model, and the COBOL copy-book entry
// and statements.
#include <vector>

#include "gen_fixture.h"
#include "object/decl/recgen.h"

namespace {

class RecGenTest : public GenTest {
  protected:
    // The code of a record written alone in pass 1: structure, then info table.
    std::string Code(PK_ID record, std::vector<PK_ID>* written = nullptr, unsigned pass = 1) {
        YStream* h = Out();
        YStream* c = Out();
        std::vector<PK_ID> list;
        result_ = YRecordGenStruct(record, {h, c, nullptr}, pass, written ? written : &list, 1);
        return Take(h) + Take(c);
    }
    int result_ = 0;
};

TEST_F(RecGenTest, ARecordWithOneIntegerIsAStructureAndATableOfOneRow) {
    PK_ID d = Read("dialog D\nrecord Abc { integer N; }\n");
    const std::string code = Code(Find(d, "Abc"));
    EXPECT_EQ(result_, 1);
    ExpectGolden("recabc.txt", code);
    EXPECT_NE(code.find("PK_Integer N;"), std::string::npos) << code;
    EXPECT_NE(code.find("static PK_RecordInfo RecInfoAbc[1] ="), std::string::npos) << code;
}

} // namespace

namespace {

// Arrays: count 4 gives 3 elements; the EMPTY_ values break after 20 (integers), 10
// (booleans) and 5 (strings) values. A nested record is written before its parent, and a
// child named by its model takes the model's structure as "R_" and the model's name.
TEST_F(RecGenTest, ArraysAndNestedRecordsFollowTheirTemplates) {
    PK_ID d = Read("dialog D\n"
                   "model record Part { integer Id; }\n"
                   "record Order {\n"
                   "  integer Qty[3];\n  string Names[7];\n  boolean Flags[12];\n"
                   "  integer Many[41];\n  index Cell;\n  object Owner;\n"
                   "  record Line { string[8] Text; }\n"
                   "  Part { }\n"
                   "}\n");
    std::vector<PK_ID> written;
    const std::string code = Code(Find(d, "Order"), &written);
    EXPECT_EQ(result_, 1) << Log();
    ExpectGolden("recorder.txt", code);
    EXPECT_NE(code.find("PK_Integer Qty[3];"), std::string::npos) << code;
    EXPECT_LT(code.find("} RecLine;"), code.find("} RecOrder;")) << "children first";
}

} // namespace

namespace {

// Within one pass a record is written once and listed once; its clearing loop names its
// table. A new pass after the state is reset writes it again.
TEST_F(RecGenTest, ARecordIsWrittenOncePerPass) {
    PK_ID d = Read("dialog D\nrecord Abc { integer N; }\n");
    const PK_ID abc = Find(d, "Abc");
    std::vector<PK_ID> written;
    EXPECT_NE(Code(abc, &written), "");
    EXPECT_EQ(Code(abc, &written), "") << "written once";
    EXPECT_EQ(written, std::vector<PK_ID>{abc});
    YStream* s = Out();
    YRecordGenInitLoop(abc, s);
    EXPECT_EQ(Take(s), "    for(i=0;i<RecInfoAbcCount;i++)\n"
                       "        RecInfoAbc[i].memberAttr = 0;\n\n");
    YRecordResetGen(abc);
    s = Out();
    YRecordGenInitLoop(abc, s);
    EXPECT_EQ(Take(s), "") << "no loop for a record not written";
    EXPECT_NE(Code(abc), "");
}

// A sparse member is left out with a warning; a record named by its model that has members
// of its own differs from the model: nothing is written and the error names both.
TEST_F(RecGenTest, SparseMembersAndRecordsThatDifferFromTheirModelAreReported) {
    PK_ID d = Read("dialog D\n"
                   "model record Part { integer Id; }\n"
                   "record Keys { integer N; integer ByName[string]; }\n"
                   "record Holder { Part { integer Extra; } }\n");
    const std::string keys = Code(Find(d, "Keys"));
    EXPECT_EQ(result_, 1);
    EXPECT_NE(Log().find("Write Trampolin: sparse members are not supported"), std::string::npos)
        << Log();
    EXPECT_EQ(keys.find("ByName"), std::string::npos) << keys;
    EXPECT_NE(keys.find("RecInfoKeys[1]"), std::string::npos) << keys;

    const std::string holder = Code(Find(d, "Holder"));
    EXPECT_EQ(result_, 0);
    EXPECT_NE(Log().find("without name differ from"), std::string::npos) << Log();
    EXPECT_EQ(holder.find("} RecPart;"), std::string::npos) << holder;
}

// COBOL: the copy-book entry (levels by depth, an index as two fields, the occurrence of a
// record met twice in one pass) and the statements that read and write the members.
TEST_F(RecGenTest, CobolCopyBookAndStatements) {
    PK_ID d = Read("dialog D\n"
                   "record Cust_Rec {\n  integer Nr;\n  string[12] Name_1;\n  index Cell;\n"
                   "  boolean Ok;\n  integer Many[3];\n  record Addr { string[20] Street; }\n}\n");
    const PK_ID rec = Find(d, "Cust_Rec");
    YStream* h = Out();
    YStream* copy = Out();
    std::vector<PK_ID> written;
    EXPECT_EQ(YRecordGenStruct(rec, {h, nullptr, copy}, 1, &written, 1), 1);
    EXPECT_EQ(YRecordGenStruct(rec, {h, nullptr, copy}, 1, &written, 1), 1);
    Take(h);
    YStream* read = Out();
    YStream* write = Out();
    YRecordGenCobolAccess(rec, "PK-OBJ", read, 0);
    YRecordGenCobolAccess(rec, "PK-OBJ", write, 1);
    ExpectGolden("reccobol.txt",
                 Take(copy) + "*** read\n" + Take(read) + "*** write\n" + Take(write));
}

// COBOL data names: '_' becomes '-' below 32 characters; longer names stay as written.
TEST_F(RecGenTest, CobolNames) {
    EXPECT_STREQ(YRecordCobolName("Cust_Rec_1"), "Cust-Rec-1");
    const char* longName = "A_very_long_record_name_of_32_ch";
    EXPECT_STREQ(YRecordCobolName(longName), longName);
}

} // namespace
