// Callback functions that objects name: the function behind a stored reference and the
// answer to the `.SetupEvent` query, shared by every class that keeps a `.function`.
#pragma once

#include "object/core/evservices.h"
#include "pk.h"

// The function a stored reference stands for: a link gives the object behind it (0 while
// its import is not connected), any other identifier is itself.
PK_ID YFunctionBehind(PK_ID stored);

// `.SetupEvent` for an object whose function reference is `stored`: a callback function
// whose events share a bit with the request's is named for the event with its argument
// record; a function of another kind is reported and named for nothing. The function class
// defines it (object/decl/funcevent.cpp).
void YFunctionSetupEvent(PK_ID stored, YSetupEventRequest* request);
