// The names of the DDEML error codes, in code order from 0x4000.
#include "wsi/core/iddelink.h"

#include <iterator>

namespace {
constexpr unsigned kIddelinkFirstError = 0x4000;
// Each name's index is its code minus 0x4000, so the order must follow the codes.
constexpr const char* kIddelinkErrorNames[] = {
    "ADVACKTIMEOUT",       "BUSY",
    "DATAACKTIMEOUT",      "DLL_NOT_INITIALIZED",
    "DLL_USAGE",           "EXECACKTIMEOUT",
    "INVALIDPARAMETER",    "LOW_MEMORY",
    "MEMORY_ERROR",        "NOTPROCESSED",
    "NO_CONV_ESTABLISHED", "POKEACKTIMEOUT",
    "POSTMSG_FAILED",      "REENTRANCY",
    "SERVER_DIED",         "SYS_ERROR",
    "UNADVACKTIMEOUT",     "UNFOUND_QUEUE_ID",
};
} // namespace

const char* YiDdeErrorName(unsigned code) {
    // For example, 0x4001 gives "BUSY", while 0x3FFF and 0x4012 give "UNKNOWN_ERROR". The first
    // test keeps the unsigned subtraction from wrapping.
    if (code < kIddelinkFirstError || code - kIddelinkFirstError >= std::size(kIddelinkErrorNames))
        return "UNKNOWN_ERROR";
    return kIddelinkErrorNames[code - kIddelinkFirstError];
}
