// Helpers shared by the dispatch modules: the class of a held object and the message skeleton.
#pragma once

#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/thing.h"

namespace ydispatch {

constexpr const char* kModule = "object/dispatch";

// The class of a held object.
inline YClassRecord* classOf(const YObjectLockGuard& held) {
    return YHeader(held.object())->cls;
}

// A message of the given number for a locked object.
inline YMessage message(int16_t number, const YObjectLockGuard& held) {
    YMessage msg;
    msg.number = number;
    msg.id = held.id();
    msg.object = held.object();
    return msg;
}

inline int send(YMessage& msg) {
    return YHeader(msg.object)->cls->classfunc(&msg);
}

} // namespace ydispatch
