// Text objects: a string that the dialogs show. An unnamed text is made from the string
// given as the create arguments' text; its one string is the text of every language.
#pragma once

#include <cstdint>

#include "object/resrc.h"
#include "object/thing.h"
#include "pk.h"

struct YTextPart {
    char* cache; // translation of the cached language, or null
    uint16_t entriesSize;
    uint8_t cacheLanguage;
    uint8_t entryCount;
    char* string; // the default string (owned), or null
};

struct YTextObject {
    YObjectHeader header;
    YResrcPart resrc;
    YTextPart text;
};

// Class slots of `text`.
void* YTextCreate(YCreateArgs* args);
int YTextClassFunc(YMessage* msg);

// The string of a text in a language (-1: the current one); "" for 0 or a text without one.
// A link is followed to the text it stands for.
const char* YTextGetString(PK_ID text, int language = -1);
