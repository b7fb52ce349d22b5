// The root object. Dialogs and modules are not loaded yet, so its list is empty.
#include "object/root.h"

#include "object/idvec.h"

const YIdVector* YRootTopObjects() {
    static const YIdVector none;
    return &none;
}
