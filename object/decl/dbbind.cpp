// The database binding of this build: no database system, both entries answer 0.
#include "object/decl/dbbind.h"

namespace {
int dbbindNoOpen(PK_ID, int) {
    return 0;
}
int noCloseCursor(PK_ID) {
    return 0;
}
} // namespace

const YDbBindingTable YDbBindingNone = {dbbindNoOpen, noCloseCursor};
YDbBindingTable YDbBinding = YDbBindingNone;
