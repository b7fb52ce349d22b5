// The soft-key bar's window-system handler: it has no peer, so making, placing, setting and
// the notifications answer 0 and reach no native call; the rest is the object handler's.
#include "object/core/slot.h"
#include "parsed_dialog.h"
#include "wsi/controls/iedittext.h"
#include "wsi/itask.h"
#include "wsiheadless/headless.h"

namespace {
using SoftkeysHandlerTest = ParsedDialogTest;

TEST_F(SoftkeysHandlerTest, RequestsWithoutAPeerAnswerZero) {
    const PK_ID dialog = Parse("dialog D\ntext T \"T\";\nqx_softkeys K { .text[1] T; }\n");
    ASSERT_NE(dialog, 0u) << ErrWin();
    void* keys = YObjectPeek(Find(dialog, "K"));
    ASSERT_NE(keys, nullptr);
    for (uint16_t code : {YIT_CREATE, YIT_ATTACH, YIT_DESTROY, YIT_SETVAL, YIT_GEOMETRY, YIT_MOVED,
                          YIT_NOTIFY, YIT_REPLAY, YIT_ACCEL}) {
        SCOPED_TRACE(code);
        YiHeadlessNative().clear();
        YiTask task = YiTaskFor(code, keys, 0);
        EXPECT_EQ(YiQxSoftkeysHandler(&task), 0);
        EXPECT_TRUE(YiHeadlessNative().empty());
    }
}
} // namespace
