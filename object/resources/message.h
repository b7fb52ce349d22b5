// The `message` resource: the parameter list of a message, at most 8 parameters, each a
// datatype and a label. The parser and rules set it through `.type`[k], `.label`[k] and
// `.count`; the list is kept in the instance.
// Halves: object/resources/message*.cpp, format/print/resprint.*, format/bile/bileres.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "object/resources/varesrc.h"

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

// The part in the 32-bit image (8 bytes): the parameters are a presence mark; they follow the
// image, 8 bytes each {datatype, label}.
constexpr uint16_t YMESSAGE_FIELDS = 3;
inline constexpr YFieldDesc YMessageFields[YMESSAGE_FIELDS] = {
    {"params", offsetof(YMessageObject, message.params), 0, 4, YFieldKind::Pointer},
    {"params.count", offsetof(YMessageObject, message.count), 4, 2, YFieldKind::Int},
    {"params.cap", offsetof(YMessageObject, message.capacity), 6, 2, YFieldKind::Int},
};
static_assert(YFieldImageSize(YMessageFields, YMESSAGE_FIELDS) == 8);
constexpr unsigned YMESSAGE_PARAM_IMAGE = 8;

// The parameter count and parameter k (1-based) of a message; null outside 1..count.
unsigned YMessageParamCount(PK_ID message);
const YMessageParam* YMessageParamAt(PK_ID message, unsigned k);

int YMessageClassFunc(YMessage* msg);
intptr_t YMessageQuery(void* object, PK_Attribute query, intptr_t arg);
