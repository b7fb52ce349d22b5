// The external repository's stub entries: no repository is known, so nothing is found,
// loaded or stored.
#include "file/extrepos.h"

namespace {
const char* extreposNoName() {
    return nullptr;
}
int extreposNoOpen(const char*, int) {
    return 0;
}
void noClose() {}
PK_ID noLoad() {
    return 0;
}
int noSave(PK_ID) {
    return 0;
}
} // namespace

const YExtRepository YExtReposStubs = {extreposNoName, extreposNoOpen, noClose, noLoad, noSave};
YExtRepository YExtRepos = YExtReposStubs;
