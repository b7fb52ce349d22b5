// The builtin signature table: for each builtin number, the trace flag, the argument count
// range and the declared datatypes that the interpreter holds the arguments against.
#include "object/core/names.h"

#include <initializer_list>

#include "pk.h"

namespace {

// Builds one table row at compile time. The trace flag and the minimum and maximum argument counts
// go in as given. The listed datatypes fill argType from position 0 in argument order, and every
// later slot up to eight becomes DT_void. For example, sig(0, 1, 1, {kStr}) gives argType[0] =
// DT_string and argType[1] through argType[7] = DT_void. A list may hold at most eight types.
constexpr YBuiltinInfo sig(uint32_t trace, uint16_t min, uint16_t max,
                           std::initializer_list<uint8_t> types = {}) {
    // The empty braces zero argType, so every member has a value before the loops write it.
    YBuiltinInfo info{trace, min, max, {}};
    unsigned k = 0;
    for (uint8_t t : types) info.argType[k++] = t;
    for (; k < 8; ++k) info.argType[k] = DT_void;
    return info;
}

// Short names for the datatype codes, so that each row fits on one line.
constexpr uint8_t kAny = DT_anyvalue, kBool = DT_boolean, kStr = DT_string, kInt = DT_integer,
                  kAttr = DT_attribute, kType = DT_type, kIdx = DT_index, kObj = DT_instance;

} // namespace

// Each row's position is its builtin number, as the trailing names mark, so the rows must keep
// that order; a row inserted in the middle renumbers every later builtin. In every row the type
// list is as long as the maximum count. For getvalue, sig(0, 2, 4, ...), the first two arguments
// (kObj, kAttr) must be given and the last two (kAny, kInt) may be left off. Rows such as copy and
// eval take no arguments, and all their types are DT_void.
const YBuiltinInfo YBuiltinInfoTable[YBUILTIN_ROWS] = {
    sig(0, 0, 0),                                                    // (none)
    sig(0, 1, 1, {kStr}),                                            // length
    sig(0, 1, 1, {kInt}),                                            // itoa
    sig(0, 1, 1, {kStr}),                                            // atoi
    sig(0, 1, 1, {kStr}),                                            // toupper
    sig(0, 1, 1, {kStr}),                                            // tolower
    sig(0, 0, 0),                                                    // copy
    sig(1, 1, 2, {kObj, kBool}),                                     // destroy
    sig(0, 0, 0),                                                    // eval
    sig(1, 0, 1, {kBool}),                                           // exit
    sig(0, 0, 0),                                                    // inherited
    sig(0, 2, 5, {kObj, kAttr, kAny, kAny, kAny}),                   // setinherit
    sig(0, 0, 0),                                                    // clone
    sig(1, 2, 5, {kAny, kObj, kAny, kAny, kBool}),                   // create
    sig(1, 1, 1, {kAny}),                                            // load
    sig(0, 1, 1, {kAny}),                                            // typeof
    sig(0, 1, 3, {kStr, kObj, kObj}),                                // parsepath
    sig(1, 0, 0),                                                    // updatescreen
    sig(0, 3, 6, {kObj, kAttr, kAny, kAny, kAny, kBool}),            // setvalue
    sig(0, 2, 4, {kObj, kAttr, kAny, kInt}),                         // getvalue
    sig(1, 1, 2, {kObj, kObj}),                                      // querybox
    sig(1, 1, 2, {kObj, kBool}),                                     // run
    sig(1, 0, 2, {kAny, kBool}),                                     // stop
    sig(1, 1, 2, {kObj, kStr}),                                      // save
    sig(0, 1, 1, {kIdx}),                                            // first
    sig(0, 1, 1, {kIdx}),                                            // second
    sig(1, 0, 3, {kAny, kInt, kInt}),                                // beep
    sig(1, 3, 4, {kStr, kStr, kStr, kType}),                         // readini
    sig(1, 4, 4, {kStr, kStr, kStr, kAny}),                          // writeini
    sig(1, 1, 2, {kStr, kBool}),                                     // flushini
    sig(1, 2, 3, {kAny, kAny, kStr}),                                // applyformat
    sig(0, 3, 3, {kStr, kBool, kBool}),                              // trimstr
    sig(0, 2, 4, {kStr, kStr, kAny, kBool}),                         // strcmp
    sig(1, 2, 3, {kStr, kInt, kInt}),                                // substring
    sig(1, 2, 3, {kStr, kStr, kInt}),                                // stringpos
    sig(1, 2, 8, {kObj, kAny, kAny, kAny, kAny, kAny, kAny, kAny}),  // sendevent
    sig(1, 1, 1, {kStr}),                                            // dump
    sig(1, 1, 8, {kStr, kAny, kAny, kAny, kAny, kAny, kAny, kAny}),  // execute
    sig(1, 1, 8, {kStr, kAny, kAny, kAny, kAny, kAny, kAny, kAny}),  // sprintf
    sig(0, 3, 8, {kStr, kAttr, kObj, kAny, kAny, kAny, kAny, kAny}), // debug
};
