// The application side of the generated-code test: the functions the dialog declares,
// written against the generated headers. Fill records what it saw and changes the order.
#include "app.h"

#include <cstring>

#include "glue.h" // the record structures that bind.h names

#include "bind.h"

AppSeen appSeen;

PK_Integer Fill(RecOrder* order, PK_Integer times) {
    appSeen.calls++;
    appSeen.name = order->Name ? order->Name : "(null)";
    appSeen.street = order->Ship.Street ? order->Ship.Street : "(null)";
    appSeen.urgent = order->Urgent;
    appSeen.zip = order->Ship.Zip;
    PK_Integer sum = 0;
    for (int k = 0; k < 3; ++k) {
        appSeen.qty[k] = order->Qty[k];
        order->Qty[k] *= times;
        sum += order->Qty[k];
    }
    static char changed[] = "Changed";
    order->Name = changed;
    order->Urgent = !order->Urgent;
    order->Ship.Zip += 1;
    return sum;
}

PK_Integer Twice(PK_Integer x) {
    return 2 * x;
}

void Touch(RecKinds* kinds) {
    appSeen.touched++;
    appSeen.index[0] = kinds->Ix.first;
    appSeen.index[1] = kinds->Ix.second;
    appSeen.object = kinds->Ob;
}
