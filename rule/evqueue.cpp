// The event services as the object store sees them, before the event loop exists: no
// dialog runs, so nothing is queued and nothing needs purging.
#include "rule/evqueue.h"

namespace {
int addNothing(int, const void*, int, void*) {
    return 1;
}
int changedNothing(PK_ID, PK_Attribute, const YValue*, const YValue*) {
    return 1;
}
void purgeNothing(PK_ID) {}
void forgetNothing() {}
} // namespace

const YEventOps YEventServicesDefault = {addNothing, changedNothing, purgeNothing, forgetNothing};
YEventOps YEventServices = YEventServicesDefault;
