// Record code for COBOL: a record's copy-book entry and the statements that move its
// members between the record object and the copy-book.
#include <string>

#include "file/ffao.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/decl/recgen_int.h"
#include "object/decl/record.h"

using namespace yrecgen;

namespace {
std::string blanks(int n) {
    // Negative counts give an empty string.
    return std::string(size_t(n > 0 ? n : 0), ' ');
}

int occurrenceOf(PK_ID record) {
    YObjectLockGuard lock(record);
    return YRecordPartOf(lock.object())->occurrence;
}

void copyMember(YStream* out, const Item& item, int depth) {
    // Members of a record at depth d are indented by 3d spaces and take level 5d, so depth 1 gives
    // level 05 and depth 2 gives level 10.
    const std::string indent = "        " + blanks(depth * 3);
    const std::string name = YRecordCobolName(YLabelName(item.attr));
    const YRecGenType* t = item.type;
    if (!t->cobolPic) return; // anyvalues and pointers have no COBOL field
    std::string occurs = item.elements ? " occurs " + std::to_string(item.elements) : "";
    // An index member takes two fields with the same picture, one prefixed F- and one prefixed S-.
    if (t->type == DT_index) {
        YStreamPrintf(out, "%s%02d F-%s %s%s.\n", indent.c_str(), depth * 5, name.c_str(),
                      t->cobolPic, occurs.c_str());
        YStreamPrintf(out, "%s%02d S-%s %s%s.\n", indent.c_str(), depth * 5, name.c_str(),
                      t->cobolPic, occurs.c_str());
        return;
    }
    YStreamPrintf(out, "%s%02d %s ", indent.c_str(), depth * 5, name.c_str());
    // The picture is itself a format that takes the member's length.
    YStreamPrintf(out, t->cobolPic, int(item.length));
    YStreamPrintf(out, "%s.\n", occurs.c_str());
}

// The indentation of every generated statement.
const char* const kStmt = "              ";

// Sets the object, the datatype and the row number that the runtime calls read.
void recgencobFetch(YStream* out, const char* object, const char* type, int number) {
    YStreamPrintf(out, "%sMOVE %s TO PK-OBJECT.\n", kStmt, object);
    YStreamPrintf(out, "%sMOVE %s TO PK-DATATYPE.\n", kStmt, type);
    YStreamPrintf(out, "%sMOVE %d TO PK-INDEX.\n", kStmt, number);
}

void memberStatements(YStream* out, PK_ID record, const char* object, const Item& item, int number,
                      int direction) {
    const YRecGenType* t = item.type;
    if (!t->cobolType) return;
    const std::string rec = std::string("Rec") + YRecordCobolName(labelOf(record));
    const std::string name = YRecordCobolName(YLabelName(item.attr));
    recgencobFetch(out, object, t->cobolType, number);
    // Strings are moved whole by the buffer calls, with the length in PK-DUMMY2. Writing uses OF
    // with the Set call; reading uses IN with the Get call.
    if (t->type == DT_string) {
        YStreamPrintf(out, "%sMOVE %d TO PK-DUMMY2.\n", kStmt, int(item.length));
        YStreamPrintf(out, "%sCALL \"%s\" USING PK-STDARGS %s %s %s PK-DUMMY2.\n", kStmt,
                      direction ? "PKcob_SetRecordMemberBuff" : "PKcob_GetRecordMemberBuff",
                      name.c_str(), direction ? "OF" : "IN", rec.c_str());
        return;
    }
    // Other types move one field with no prefix through the type's value field. An index type
    // instead runs the loop twice: once for PK-VALUE-FIRST with F-, and once for PK-VALUE-SECOND
    // with S-.
    const char* fields[2][2] = {{t->cobolValue, ""}, {"PK-VALUE-FIRST", "F-"}};
    const char* second[2] = {"PK-VALUE-SECOND", "S-"};
    const int index = t->type == DT_index;
    // When reading, the value is fetched before it is moved into the copy-book. When writing, it
    // is moved first and then stored by the Set call.
    if (!direction)
        YStreamPrintf(out, "%sCALL \"PKcob_GetRecordMember\" USING PK-STDARGS PK-VALUE.\n", kStmt);
    for (int k = 0; k <= index; ++k) {
        const char* value = k ? second[0] : fields[index][0];
        const char* prefix = k ? second[1] : fields[index][1];
        if (direction)
            YStreamPrintf(out, "%sMOVE %s%s OF %s TO %s.\n", kStmt, prefix, name.c_str(),
                          rec.c_str(), value);
        else
            YStreamPrintf(out, "%sMOVE %s TO %s%s IN %s.\n", kStmt, value, prefix, name.c_str(),
                          rec.c_str());
    }
    if (direction)
        YStreamPrintf(out, "%sCALL \"PKcob_SetRecordMember\" USING PK-STDARGS PK-VALUE.\n", kStmt);
}

void childStatements(YStream* out, PK_ID child, const char* object, int number, int direction) {
    // The child record object is fetched in both directions, since its members are read or written
    // through it.
    recgencobFetch(out, object, "DT-RECORD", number);
    YStreamPrintf(out, "%sCALL \"PKcob_GetRecordMember\" USING PK-STDARGS PK-VALUE.\n", kStmt);
    YStreamPrintf(out, "%sMOVE PK-VALUE-OBJECT TO PK-DUMMY.\n", kStmt);
    bool model = false;
    YRecordGenCobolAccess(structOf(child, &model), "PK-DUMMY", out, direction);
    // The nested statements reuse PK-DUMMY, so afterwards the child's parent is looked up and put
    // back into PK-DUMMY.
    YStreamPrintf(out, "%sMOVE PK-DUMMY TO PK-OBJECT.\n", kStmt);
    YStreamPrintf(out, "%sCALL \"PKcob_GetRecordParent\" USING PK-STDARGS PK-VALUE.\n", kStmt);
    YStreamPrintf(out, "%sMOVE PK-VALUE-OBJECT TO PK-DUMMY.\n", kStmt);
}
} // namespace

void YRecordGenCopy(PK_ID record, YStream* out, int depth) {
    record = recordOf(record);
    if (!record) return;
    // The record heading takes level 01 at depth 1 and 5(depth−1) below it, which is the same
    // level as its parent's members.
    const int level = depth == 1 ? 1 : depth * 5 - 5;
    YStreamPrintf(out, "        %s%02d Rec%s", blanks((depth - 1) * 3).c_str(), level,
                  YRecordCobolName(labelOf(record)));
    const int occurrence = depth == 1 ? occurrenceOf(record) : 0;
    // Only a top-level record with an occurrence above 1 gets a suffix, as in "RecOrder-2".
    if (occurrence > 1) YStreamPrintf(out, "-%d", occurrence);
    YStreamPrintf(out, ".\n");
    for (const Item& item : itemsOf(record, false)) {
        bool model = false;
        if (item.child)
            YRecordGenCopy(structOf(item.child, &model), out, depth + 1);
        else
            copyMember(out, item, depth);
    }
    if (depth == 1) YStreamPrintf(out, "\n");
}

void YRecordGenCobolAccess(PK_ID record, const char* object, YStream* out, int direction) {
    record = recordOf(record);
    int number = 0;
    for (const Item& item : itemsOf(record, false)) {
        if (item.child)
            childStatements(out, item.child, object, number, direction);
        else if (item.writable)
            memberStatements(out, record, object, item, number, direction);
        // Every row advances the number, including children and skipped arrays, so numbers match
        // the rows of the info table.
        ++number;
    }
}

void YRecordGenCobolMember(YStream* out, PK_ID record, const char* object, PK_Attribute member,
                           int number, int direction) {
    record = recordOf(record);
    // Uses the first member row with that attribute. The number is the caller's, and arrays are
    // not filtered out here.
    for (const Item& item : itemsOf(record, false))
        if (!item.child && item.attr == member)
            return memberStatements(out, record, object, item, number, direction);
}
