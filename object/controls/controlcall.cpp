// The client-mode hand-through of the `control` class: a user-defined attribute's set, reset
// and get, and a user-defined method's call, go to the control that the class's control
// function embeds, as requests with their argument lists.
#include <vector>

#include "object/controls/control_int.h"
#include "object/core/types.h"

using namespace ycontrol;

namespace {
int requestOf(int16_t message) {
    switch (message) {
    case YM_SETVAL: return YCTL_REQ_SET;
    case YM_SETVOID: return YCTL_REQ_RESET;
    case YM_GETVAL: return YCTL_REQ_GET;
    default: return YCTL_REQ_METHOD;
    }
}

YValue word(PK_Type type, uint32_t value) {
    YValue v;
    YValueSetWord(&v, type, value);
    return v;
}
} // namespace

// The request's argument list: the attribute (the index when given, the value on a set), or
// the method and its arguments. A get answers what comes back; a set or reset answers whether
// the control took it, as a boolean, and succeeds either way.
int ycontrol::handThrough(YMessage* msg) {
    if (part(msg->object)->mode != YCTL_MODE_CLIENT || !YAttrIsUser(msg->attribute)) return -1;
    const int request = requestOf(msg->number);
    std::vector<YValue> args;
    if (request == YCTL_REQ_METHOD) {
        args.push_back(word(DT_method, msg->attribute));
        for (int k = 0; k < msg->argc && msg->args; ++k) args.push_back(msg->args[k]);
    } else {
        args.push_back(word(DT_attribute, msg->attribute));
        if (!YNoIndex(msg)) args.push_back(msg->index);
        if (request == YCTL_REQ_SET) args.push_back(msg->value);
    }
    YControlCall call{args.data(), static_cast<int>(args.size()), YValue{}};
    YControlFunc func = YHeader(msg->object)->cls->controlfunc;
    const intptr_t answer =
        func ? func(msg->object, request, reinterpret_cast<intptr_t>(&call)) : 0;
    switch (request) {
    case YCTL_REQ_GET: msg->value = call.result; break;
    case YCTL_REQ_METHOD:
        if (msg->result) *msg->result = call.result;
        break;
    default: msg->value = YValueInt(answer != 0, DT_boolean); break;
    }
    return 1;
}
