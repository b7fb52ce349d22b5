// Label tables through the binary file's own record framing: what YLabelTableWrite writes
// to a dialog file stream, YLabelTableRead reads back from its bytes.
#include <string>

#include "../labelfix.h"
#include "file/stream.h"
#include "format/bile/bile.h"

namespace {

using LabelBileTest = LabelTest;

TEST_F(LabelBileTest, TableGoesThroughTheFileRecords) {
    PK_ID item = Label("Item");
    YLabelBind(item, Node(nullptr), 0);
    for (const char* name : {"Zed", "_u", "Alpha"}) Node(name);
    PK_ID other = NewModule();

    YStream* out = YStreamOpenString(nullptr, 0, YSM_BINARY);
    YBileWriteBegin(out, 1);
    // The table's records go between the file's begin and end, followed by an end-of-module record
    // so the reader can tell where the table stops.
    ASSERT_EQ(YLabelTableWrite(mod_), 1);
    ASSERT_EQ(YBileWriteRecord(YBILE_END_MODULE, 0, nullptr, 0, 1), 1);
    YBileWriteEnd();
    size_t n = 0;
    const char* text = YStreamStringText(out, &n);
    // The bytes are copied before the write stream is closed, so the read below does not depend on
    // that stream.
    const std::string bytes(text, n);
    YStreamClose(out);

    YStream* in = YStreamOpenMemory(bytes.data(), bytes.size(), YSM_DIALOG);
    ASSERT_EQ(YBileReadBegin(in), 1);
    ASSERT_EQ(YLabelTableRead(other), 1) << Errors().size();
    // Nothing may be left unread or read too far: the next record must be the end-of-module marker
    // written after the table.
    EXPECT_EQ(YBileNextType(), YBILE_END_MODULE) << "the table read all of its records";
    YBileReadEnd();
    YStreamClose(in);
    for (const char* name : {"Item", "Zed", "_u", "Alpha"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(YLabelLookup(other, name), 0u);
        // The modules differ, so only the object numbers, not the module bits, must match for each
        // name.
        EXPECT_EQ(YIdObject(YLabelLookup(other, name)), YIdObject(YLabelLookup(mod_, name)));
    }
    DropModule(other);
}

} // namespace
