// The profile reader's token cursor and the value forms it shares between the statement
// reader (profile.cpp) and the value reader (profileval.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "file/value.h"
#include "pk.h"

struct YClassRecord;
struct YScanner;

struct YProfileReader {
    YScanner* scanner;
    PK_ID module;
    int token = 0;
    std::string text; // identifier or string literal of the current token
    int32_t number = 0;
    const YClassRecord* cls = nullptr;
    std::string indexText; // a string index, kept until the next one
    std::string valueText; // a string value, kept until the statement is applied
};

// Moves to the next token (comments are passed over) and frees the scanner's buffers.
void YProfileNext(YProfileReader* r);
// Reports a fault at the current token ("unexpected end of file" at the end); false.
bool YProfileFail(YProfileReader* r, const char* message);
// The object a label of the module names, or 0.
PK_ID YProfileResolve(const YProfileReader* r, const std::string& name);
// The child of an object named by a label of the module, or 0; `memberLabel` (when given)
// receives the label when it names a user-defined attribute of the object instead.
PK_ID YProfileChild(const YProfileReader* r, PK_ID parent, const std::string& name,
                    PK_ID* memberLabel);
// The index after "[" (the current token): its value, "]" passed.
bool YProfileIndex(YProfileReader* r, YValue* out);
// The value after ":=": the current token is its first; afterwards the one behind it.
bool YProfileValue(YProfileReader* r, YValue* out);
