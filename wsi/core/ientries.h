// The entry points inside the window-system layer: the outer ones (wsi/wsi.h) lead to these,
// and class handlers call them for themselves and their children.
#pragma once

#include <cstdint>

#include "object/core/types.h"
#include "object/visual/objbase.h"
#include "wsi/core/ilayout.h" // YiLayoutOf, YiFollowsContent, YiMeasure
#include "wsi/core/irunstate.h"
#include "wsi/itask.h"
#include "wsi/iwindata.h"

// Set while a request dispatches what it left behind.
extern bool YiRequestDrain;

int YiSendCode(uint16_t code, void* object, uint32_t flags);

// The report of an inconsistent internal call: "ASSERTION FAILED in \"%s\" line %d".
void YiAssertReport(const char* source, int line);

// Makes the peer of an object (parent window 0: the parent object's), then distributes the
// cursors.
int YiCreateNative(void* object, uintptr_t parent, uint32_t flags);
// Sends create and, unless YICF_NOATTACH, attach. A failure stacks CreateFailed, destroys
// what was made and answers 0.
int YiCreateRequest(void* object, YiTask* task, uintptr_t parent, uintptr_t predecessor);
// Unmaps a mapped peer, clears the peer flag and sends destroy.
int YiDestroyNative(void* object, uint32_t flags);
int YiUnmap(void* object, uint32_t flags);
int YiSetvalDirect(void* object, YWsiUpdate* updates, int count, uint32_t flags);
// Sends setval through `handler`, then makes the peer again or re-applies the geometry as the
// handler's result flags ask.
int YiSetvalWith(void* object, YWsiUpdate* updates, int count, int (*handler)(YiTask*),
                 uint32_t flags);
int YiGetvalDirect(void* object, PK_Attribute attr, int index, YValue* value, uint32_t flags);
// Places a visible object's peer again after a change of the given geometry flags.
int YiApplyGeometry(void* object, uint32_t flags);
// A move or resize the engine did not make: the result flags of the moved request.
int YiMoved(void* object, YiFilterArgs* args);
// A notification for the object with ID `child`: the handler's answer (0 for none).
intptr_t YiNotify(PK_ID child, uint32_t message, uintptr_t wParam, intptr_t lParam);
// A replayed event performed on its object: 0 when the object could not.
int YiReplayEvent(void* object, YParseEventRecord* event);
// An accelerator key for a dialog, a static text or a really sensitive control.
int YiAccelHit(void* object, YiMsg* msg, uint32_t key);
// The window-system inquiry of a class: of a locked object, or of an ID (0 when dead).
intptr_t YiInqvalOf(void* object, uint32_t attribute, intptr_t arg);
intptr_t YiInqval(PK_ID id, uint32_t attribute, intptr_t arg);

// Object kinds the requests tell apart.
bool YiIsPlain(void* object);
// The engine edits the dialog and this object is one of its edited peers.
bool YiEditedPeer(void* object);
inline YObjectPart* YiObjectPart(void* object) {
    return &static_cast<YObjectRecord*>(object)->base;
}

// Pushes the cursor an object shows down from where it comes from (wsi/visual/iaggreg.cpp),
// and refreshes the pointer's shape unless a create around it will.
void YiCursorDistribute(void* object);
// A peer is being made: the pointer's shape is refreshed when the outermost create ends.
bool YiCreatingTree();
// Sends an object's font to its peer.
void YiFontApply(void* object);
// Colours a control's device context with the object's colours: the background brush.
intptr_t YiColorSetDC(void* object, uintptr_t dc);
