// Headless message boxes: each box is recorded and answered with the button the test
// configured, as if that button had been pressed.
#include "wsi/windows/imsgbox.h"
#include "file/runenv.h"
#include "wsiheadless/headless.h"

std::vector<YiShownMsgbox>& YiHeadlessMsgboxes() {
    static std::vector<YiShownMsgbox> boxes;
    return boxes;
}

int YiMsgboxShow(const YiMsgboxCall& call) {
    YiHeadlessMsgboxes().push_back(
        {call.flags, call.owner, call.caption(), call.text(), YApiRunState()});
    const int pressed = YiHeadlessConfig().queryBox;
    for (const YiMsgboxAnswerRow& row : YiMsgboxAnswers)
        if (row.button == pressed) return row.native;
    return 0;
}
