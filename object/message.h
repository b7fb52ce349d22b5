// The `message` resource: the parameter list of a message, at most 8 parameters, each a
// datatype and a label. The parser and rules set it through `.type`[k], `.label`[k] and
// `.count`; the list is kept in the instance.
#pragma once

#include <cstdint>

#include "object/varesrc.h"

constexpr unsigned YMESSAGE_PARAMS_MAX = 8;

struct YMessageParam {
    uint32_t datatype;
    PK_ID label; // 0: none
};

struct YMessagePart {
    YMessageParam* params; // engine memory, or null
    uint16_t count;
    uint16_t capacity;
};

struct YMessageObject {
    YObjectHeader header;
    YResrcPart resrc;
    YVaresrcPart varesrc;
    YMessagePart message;
};

// The parameter count and parameter k (1-based) of a message; null outside 1..count.
unsigned YMessageParamCount(PK_ID message);
const YMessageParam* YMessageParamAt(PK_ID message, unsigned k);

int YMessageClassFunc(YMessage* msg);
intptr_t YMessageQuery(void* object, PK_Attribute query, intptr_t arg);
