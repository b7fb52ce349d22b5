// Objects that a test holds one reference to, so that reference counts read as "references
// other than the test's own": made straight through their class's create function and let go
// of newest first. Also a real module object (labels, string table, children lists) to stand
// beside the test module, which keeps none.
#pragma once

#include <vector>

#include "object/core/dispatch.h"
#include "object/core/module.h"
#include "object/core/slot.h"
#include "object/core/thing.h"

// The test's reference to an object that a create function returned locked, taken before
// the lock is let go; 0 for none.
inline PK_ID TakeCreated(void* object) {
    if (!object) return 0;
    PK_ID id = YHeader(object)->id;
    YObjectRef(id);
    YObjectUnlock(id, object);
    return id;
}

// Makes an object through the create function of `args.cls`, takes the test's reference to
// it and records it in `held`; 0 when the create failed.
inline PK_ID HoldNew(std::vector<PK_ID>& held, YCreateArgs& args) {
    PK_ID id = TakeCreated(args.cls->createfunc(&args));
    if (id) held.push_back(id);
    return id;
}

// An instance of a class made as above in a module, under a parent when one is given,
// with a label (or, for a text, its string) when named.
inline PK_ID HoldInstance(std::vector<PK_ID>& held, YClassRecord* cls, PK_ID module,
                          PK_ID parent = 0, const char* name = nullptr, uint32_t flags = 0) {
    YCreateArgs args;
    args.cls = cls;
    args.module = module;
    args.parent = parent;
    args.scope = 3;
    args.name = name;
    args.flags = flags;
    return HoldNew(held, args);
}

// Lets go of the held references, newest first, passing over objects already gone.
inline void ReleaseHeld(std::vector<PK_ID>& held) {
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        if (YObjectIsLive(*it)) YObjectUnref(*it);
    held.clear();
}

// A real module object that the test holds one reference to; 0 when the create failed.
inline PK_ID NewRealModule() {
    YCreateArgs args;
    args.cls = &YModuleClassRec;
    return TakeCreated(YModuleClassRec.createfunc(&args));
}

// Deletes a real module made by NewRealModule and drops the test's reference.
inline void DeleteRealModule(PK_ID id) {
    if (!id) return;
    YObjectDelete(id, 0, 1, 0, 1);
    YObjectUnref(id);
}
