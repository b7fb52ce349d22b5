// Object paths resolved from a dialog or a module: names, indexes, attributes at the end and
// in the middle, links, and the errors of bad paths; a lookup never enters a name into the
// module's label table.
#include <string>

#include "file/error.h"
#include "file/stream.h"
#include "format/script/parser.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/upath.h"
#include "parsed_dialog.h"
#include "rule/event/evqueue.h"
#include "wsiheadless/headless.h"

namespace {
const std::string kName31(31, 'N');
const std::string kName32(32, 'N');

// W has an integer attribute M, an attribute R holding the window Other, and two buttons
// labelled B; X holds two instances of the model G (children of one name, told apart by
// their index), each with a button C.
const std::string kPathDialog = "dialog D\n"
                                "window W\n{\n"
                                "    integer M := 0;\n"
                                "    object R := Other;\n"
                                "    pushbutton B { }\n"
                                "    pushbutton B { }\n"
                                "}\n"
                                "window Other { pushbutton C { } }\n"
                                "model groupbox G { pushbutton C { } }\n"
                                "window X { G { } G { } }\n"
                                "window " +
                                kName31 + " { }\n";

class PathTest : public ParsedDialogTest {
  protected:
    void SetUp() override {
        ParsedDialogTest::SetUp();
        dialog_ = Parse(kPathDialog);
        ASSERT_NE(dialog_, 0u) << ErrWin();
        module_ = YIdModuleObject(dialog_);
    }
    // A path resolved from the dialog: the object's own path as the test writes it ("W.B"),
    // "0" for none.
    std::string Resolve(const char* path, PK_Attribute* attribute = nullptr, PK_ID module = 0) {
        YErrorStackClear();
        return Name(YApiPathToID(dialog_, module, path, attribute));
    }
    // The labels from the dialog down to an object, with "[n]" for the n-th (n > 1) child
    // of its name.
    std::string Name(PK_ID id) const {
        if (!id) return "0";
        std::string name;
        for (PK_ID at = id; at && at != dialog_;) {
            auto label = static_cast<PK_ID>(YObjectQuery(at, YA_label, 0));
            auto parent = static_cast<PK_ID>(YObjectQuery(at, YA_parent, 0));
            std::string part = label ? YLabelName(label) : "?";
            for (int n = 2; label && parent && n < 10; ++n)
                if (YObjectFindChild(parent, label, 0, n, 1, nullptr, 0, 0) == at)
                    part += "[" + std::to_string(n) + "]";
            name = name.empty() ? part : part + "." + name;
            at = parent;
        }
        return name;
    }
    PK_ID dialog_ = 0;
    PK_ID module_ = 0;
};
} // namespace

TEST_F(PathTest, NamesIndexesAndTheirErrors) {
    const PK_ErrorCode none = 0;
    const PK_ErrorCode objectPath = YErrorCode(YE_ObjectPath, YSEV_E);
    const PK_ErrorCode hugeToken = YErrorCode(YE_HugeToken, YSEV_E);
    const struct {
        std::string path;
        const char* found;
        PK_ErrorCode error;
    } cases[] = {
        {"W", "W", none},
        {"W.B", "W.B", none},
        {"Other.C", "Other.C", none},
        {"X.G[2].C", "X.G[2].C", none},
        {"X.G[1].C", "X.G.C", none},
        {"X.G:[2].C", "X.G[2].C", none}, // a colon directly before the bracket
        {"X.G[0000000002]", "X.G[2]", none},
        {"X.G[3]", "0", none},
        {"X.G:C", "0", objectPath}, // a colon followed by anything else
        {"X.G:", "0", objectPath},
        {"X.G[0]", "0", objectPath},
        {"X.G[00000000002]", "0", objectPath}, // 11 digits
        {"X.G[65536]", "0", objectPath},
        {"X.G[65538]", "0", objectPath}, // would be index 2 taken as 16 bits
        {"X.G[2", "0", objectPath},
        {"X.G[]", "0", objectPath},
        {"X.G[x]", "0", objectPath},
        {kName31, kName31.c_str(), none},
        {kName32, "0", hugeToken},
        {kName31 + ":[1]", "0", hugeToken}, // the dropped colon counts
        {"W.B.", "W.B", none},
        {"", "0", none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Resolve(c.path.c_str()), c.found);
        EXPECT_EQ(TopErrorCode(), c.error);
    }
}

// A name that is no label of the module (or a label that names nothing there) gives 0 and
// leaves the label table as it was.
TEST_F(PathTest, UnknownNamesLeaveTheLabelTableAlone) {
    long labels = YLabelTableCount(module_);
    for (const char* path : {"Nowhere", "W.Nowhere", "W.B.Nowhere", "X.G[2].Nowhere", "W.Other",
                             "Nowhere.B", "W.M.C"}) {
        SCOPED_TRACE(path);
        PK_Attribute attribute = 1;
        EXPECT_EQ(Resolve(path, &attribute), "0");
        EXPECT_EQ(attribute, 0u);
        EXPECT_EQ(TopErrorCode(), 0) << "no error of its own";
    }
    EXPECT_EQ(YLabelTableCount(module_), labels);
    EXPECT_EQ(YLabelLookup(module_, "Nowhere"), 0u);
}

// With an attribute out, a last name that is a user attribute goes out with the object
// that has it; in the middle, an attribute holding an object leads on to that object.
// Without the out argument neither is followed.
TEST_F(PathTest, AttributesAtTheEndAndInTheMiddle) {
    PK_Attribute attribute = 0;
    EXPECT_EQ(Resolve("W.M", &attribute), "W");
    EXPECT_EQ(attribute, YLabelLookup(module_, "M"));
    EXPECT_EQ(Resolve("W.R", &attribute), "W");
    EXPECT_EQ(attribute, YLabelLookup(module_, "R"));
    EXPECT_EQ(Resolve("W.R.C", &attribute), "Other.C");
    EXPECT_EQ(attribute, 0u);
    EXPECT_EQ(Resolve("W.M.C", &attribute), "0"); // an integer leads nowhere
    EXPECT_EQ(Resolve("W.M"), "0");
    EXPECT_EQ(Resolve("W.R.C"), "0");
}

// A module argument is where the path starts: its names are the module argument's children.
// The dialog argument only gives the module then.
TEST_F(PathTest, StartingUnderAModuleArgument) {
    PK_ID w = YApiPathToID(dialog_, 0, "W", nullptr);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(Name(YApiPathToID(0, w, "B", nullptr)), "W.B");
    EXPECT_EQ(Name(YApiPathToID(0, w, "W", nullptr)), "0");
    EXPECT_EQ(Name(YApiPathToID(dialog_, w, "B", nullptr)), "W.B");
}

// A name bound to two objects at the top is ambiguous.
TEST_F(PathTest, AmbiguousTopName) {
    PK_ID label = YLabelLookup(module_, "C");
    PK_ID other = YApiPathToID(dialog_, 0, "Other", nullptr);
    ASSERT_EQ(YLabelBind(label, other, 0), 1);
    EXPECT_EQ(Resolve("C"), "0");
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_AmbigLabelRef, YSEV_E));
    YLabelUnbind(label, other);
}

// No live dialog or module: InvObjID, and the attribute out is left alone; a null path is
// no object.
TEST_F(PathTest, DeadDialogAndNullPath) {
    PK_Attribute attribute = 7;
    EXPECT_EQ(YApiPathToID(dialog_, 0, nullptr, &attribute), 0u);
    EXPECT_EQ(attribute, 0u);
    EXPECT_EQ(TopErrorCode(), 0);
    PK_ID dead = dialog_;
    YObjectDelete(dialog_, 1, 1, 0, 1);
    dialog_ = 0;
    for (PK_ID d : {dead, PK_ID{0}}) {
        YErrorStackClear();
        attribute = 7;
        EXPECT_EQ(YApiPathToID(d, 0, "W", &attribute), 0u);
        EXPECT_EQ(TopErrorCode(), YErrorCode(YE_InvObjID, YSEV_E));
        EXPECT_EQ(attribute, 7u);
    }
}

// A link on the path is replaced by the object it stands for; a link whose module cannot be
// connected is ModNotLoaded.
TEST_F(PathTest, LinksStandForTheirTargets) {
    YCreateArgs args;
    args.cls = &YLinkClassRec;
    args.module = module_;
    args.scope = 3;
    void* object = YLinkClassRec.createfunc(&args);
    ASSERT_NE(object, nullptr);
    PK_ID link = YHeader(object)->id;
    YObjectRef(link);
    YObjectUnlock(link, object);
    PK_ID label = YLabelDefine(module_, "L", link, 0);
    ASSERT_NE(label, 0u);

    EXPECT_EQ(Resolve("L.B"), "0");
    EXPECT_EQ(TopErrorCode(), YErrorCode(YE_ModNotLoaded, YSEV_E));

    PK_ID w = YApiPathToID(dialog_, 0, "W", nullptr);
    object = YObjectLock(link);
    YHeader(object)->partner = w;
    YObjectUnlock(link, object);
    EXPECT_EQ(Resolve("L"), "W");
    EXPECT_EQ(Resolve("L.B"), "W.B");

    object = YObjectLock(link);
    YHeader(object)->partner = 0;
    YObjectUnlock(link, object);
    YLabelUnbind(label, link);
    YObjectUnref(link);
}
