// Deferred window-system updates. Nothing queues updates yet: no object is realized before
// the window-system layer exists, so the queue is always empty.
#include "object/wsiupd.h"

void YWsiFlush() {}
