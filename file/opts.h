// Engine options on the command line ("-name", "+name", "-name=value", "-name value") and
// the configuration file whose words are spliced into the argument vector.
#pragma once

#include <cstdint>

struct YStream;

struct YOptArgs {
    int* argc;
    char*** argv;
    int errors = 0;        // each reported error adds 1
    int16_t position = -1; // entry of the last match
    uint8_t found = 0;
    int32_t ivalue = 0;           // kinds B and I
    const char* svalue = nullptr; // kind S: points into the vector
};

// Option kinds: a letter per lookup.
enum YOptKind : char {
    YOPT_FLAG = 'F',   // "-name" or "+name", no value
    YOPT_BOOL = 'B',   // true/false, on/off, yes/no
    YOPT_INT = 'I',    // decimal digits
    YOPT_STRING = 'S', // any text
    YOPT_WORD = 'D',   // a whole word after "+", "-" or "/", any case
};

struct YOptSpec {
    const char* name;
    char kind;
};

int YOptGet(YOptArgs* args, const char* name, char kind, bool firstOnly);
void YOptCompact(YOptArgs* args);
int YOptCheckUnknown(YOptArgs* args, const char* prefix);
int YOptExclusive(YOptArgs* args, const YOptSpec* group, int count, int* which);
void YOptReadConfigFile(YOptArgs* args);
int YOptInsertWords(YOptArgs* args, YStream* stream);
char* YOptReadWord(YStream* stream);
// Frees the argument vectors and words that the engine made for spliced configuration
// words (at shut-down; the application's own vector is never touched).
void YOptRelease();
