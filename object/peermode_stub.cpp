// Stand-ins until the update queue's own versions arrive: every object has a peer of its
// own, and a flush of the updates is the whole flush.
#include "object/wsiupd.h"

int YObjectPeerMode(void*) {
    return 1;
}

void YWsiFlushUpdates() {
    YWsiFlush();
}
