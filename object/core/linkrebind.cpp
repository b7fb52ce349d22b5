// Rebinding stored IDs between links and the objects behind them. Not built yet: a stored ID
// is never exchanged for its counterpart, so message 20 is always passed on.
#include "object/core/dispatch.h"
#include "object/core/link.h"

int YLinkRebind(PK_ID* slot, PK_ID, PK_ID, PK_ID, int, int, int) {
    return *slot != 0;
}

int YLinkRebind(PK_ID* slot, PK_ID owner, const YMessage* msg) {
    return YLinkRebind(slot, owner, static_cast<PK_ID>(msg->arg1), static_cast<PK_ID>(msg->arg2),
                       static_cast<int>(msg->arg3), 1, 0);
}

int YLinkMarkImport(PK_ID) {
    return 0;
}

int YLinkConnect(PK_ID) {
    return 0;
}
