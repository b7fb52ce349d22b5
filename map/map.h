// The mapping layer's entry: one decoded host request carried out on the engine and
// answered. Everything here runs on the GUI thread, between requests and the event loop.
#pragma once

#include "server/driver/drvconf.h"
#include "server/wire/wire.h"

// Serves NEW, DEL, SET, GET, LOAD, DRAW, DO, POPUP, RULE, FUNC and HELP: writes the request's
// trace lines, converts its values, calls the operation and fills reply (strings in it stay
// valid until the next request is served). True when the reply waits: a DO or a POPUP that
// hands the turn to the user; its answer is sent later by the dialog's rules. A POPUP that
// answers 0 has built the popup; the caller runs it (popup_run) once the turn is settled.
// Any other code is logged and answered with STATUS -1.
bool map_serve(const drv_request& request, drv_reply& reply, const drv_config& cfg);

// Forgets every cache, slot, focus and popup state and frees the layer's buffers (the
// engine's objects are left alone): for shut-down and between tests.
void map_reset();
