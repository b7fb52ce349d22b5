// A method called from a test: its result and the error it left on top of the stack.
#pragma once

#include <cstdint>
#include <vector>

#include "file/error.h"
#include "object/core/dispatch.h"

// The error on top of the stack, 0 for none.
inline PK_ErrorCode YTestTopError() {
    const YErrorRecord* records = nullptr;
    const int n = YErrorStackCount(&records);
    return n ? records[n - 1].code : 0;
}

// The result of a method (an integer or boolean's word, -1 after a failure) and its error.
struct YTestCall {
    int result;
    PK_ErrorCode error;
};

inline YTestCall YTestMethod(PK_ID id, uint32_t method, std::vector<YValue> args) {
    YErrorStackClear();
    YValue result;
    const int ok =
        YObjectCallMethod(id, method, static_cast<int>(args.size()), args.data(), &result, 0);
    return {ok ? result.v.i : -1, YTestTopError()};
}

// A case of an item method on a list of `count` items, texts "1".."count", item `active`
// active: the call's result and error, then the item texts ("-" for none) and active item.
struct YTestItemCase {
    const char* what;
    int count, active;
    uint32_t method;
    std::vector<YValue> args;
    int result;
    YErrorIndex error;
    const char* texts;
    int activeAfter;
};
