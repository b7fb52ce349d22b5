// What the Win32 peers of resource objects share outside their handler (see ipeer.h).
#include "wsimsw/resources/ipeer.h"

#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/types.h"

void YiPeerTellDialog(void* object) {
    const auto dialog = static_cast<PK_ID>(YHeader(object)->cls->queryfunc(object, YA_dialog, 0));
    if (dialog) YObjectRefChanged(dialog, YHeader(object)->id);
}
