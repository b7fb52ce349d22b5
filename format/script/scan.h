// The dialog script scanner: turns the characters of a stream into tokens for the parser,
// the interface-file reader, rule parsing and the replay of recorded events (line mode).
// Every name the engine defines (classes, datatypes, attributes, methods, events,
// enumeration constants, builtins) reaches the parser as a typed token with its value
// already resolved, through one sorted word table. The scanner also owns the reader
// diagnostics: file, line, the chain of importing files and the current token text.
#pragma once

#include <cstdint>

#include "object/core/pending.h"

struct YStream;
struct YClassRecord;

// Token codes. Characters without a code of their own are returned as themselves (the
// single letters of the grammar, such as 'x', and every character 128-255 too). The grammar
// declares the same tokens without the prefix and checks that the numbers agree.
// ORDER TOKENS
enum YToken : int {
    YTOK_SQL = -2,  // "sql" outside "exec sql": read by the parser as end of input
    YTOK_EXEC = -1, // "exec" not followed by "sql": likewise
    YTOK_END = 0,

    // Start tokens: only ever the pending token given at open.
    YTOK_DIALOG_START = 257,
    YTOK_MODULE_START = 258,
    YTOK_RULE_START = 259,
    YTOK_BODY_START = 260,
    YTOK_IMPORT_START = 261,
    YTOK_EVENT_START = 262,

    YTOK_OBSOLETE = 263, // word table only: an obsolete word; never returned
    YTOK_BADTOKEN = 264, // after a lexical error; no grammar rule accepts it

    // Keywords.
    YTOK_DIALOG = 265,
    YTOK_VARIABLE = 266,
    YTOK_CONSTANT = 267,
    YTOK_FUNCTION = 268,
    YTOK_CONFIG = 269,
    YTOK_TEXT = 270,
    YTOK_NLSCAT = 271,
    YTOK_C = 272,
    YTOK_PASCAL = 273,
    YTOK_FORTRAN = 274,
    YTOK_COBOL = 275,
    YTOK_CANCEL = 276,
    YTOK_CALLBACK = 277,
    YTOK_CANVASFUNC = 278,
    YTOK_FORMATFUNC = 279,
    YTOK_CONTENTFUNC = 280,
    YTOK_SPINFUNC = 281,
    YTOK_COLOR = 282,
    YTOK_RGB = 283,
    YTOK_HLS = 284,
    YTOK_GREY = 285,
    YTOK_BLACK = 286,
    YTOK_WHITE = 287,
    YTOK_ALPHA = 288,
    YTOK_OFF = 289,
    YTOK_DIMMED = 290,
    YTOK_REVERSE = 291,
    YTOK_UNDERLINED = 292,
    YTOK_BLINKING = 293,
    YTOK_DEFAULT = 294,
    YTOK_MODEL = 295,
    YTOK_INSTANCE = 296,
    YTOK_CHILD = 297,
    YTOK_MENU = 298,
    YTOK_SHADOWS = 299,
    YTOK_FONT = 300,
    YTOK_FORMAT = 301,
    YTOK_TILE = 302,
    YTOK_CURSOR = 303,
    YTOK_MESSAGE = 304,
    YTOK_APPLICATION = 305,
    YTOK_SOURCE = 306,
    YTOK_TARGET = 307,
    YTOK_ASSIGN = 308, // ":="
    YTOK_DOTDOT = 309, // ".."
    YTOK_FOR = 310,
    YTOK_LESS = 311,         // "<"
    YTOK_LESSEQUAL = 312,    // "<="
    YTOK_ISEQUAL = 313,      // "="
    YTOK_NOTEQUAL = 314,     // "<>"
    YTOK_GREATEREQUAL = 315, // ">="
    YTOK_GREATER = 316,      // ">"
    YTOK_AND = 317,
    YTOK_OR = 318,
    YTOK_NOT = 319,
    YTOK_FAIL = 320,
    YTOK_NULL = 321,
    YTOK_NOTHING = 322,
    YTOK_ON = 323,
    YTOK_RULE = 324,
    YTOK_ANY = 325, // no grammar rule accepts it
    YTOK_BEFORE = 326,
    YTOK_AFTER = 327,
    YTOK_IF = 328,
    YTOK_THEN = 329,
    YTOK_ELSE = 330,
    YTOK_ELSEIF = 331,
    YTOK_ENDIF = 332,
    YTOK_END_KW = 333, // "end" (YTOK_END is end of input)
    YTOK_ENDWHILE = 334,
    YTOK_ENDFOR = 335,
    YTOK_ENDCASE = 336,
    YTOK_WHILE = 337,
    YTOK_DO = 338,
    YTOK_TO = 339,
    YTOK_STEP = 340,
    YTOK_CASE = 341,
    YTOK_IN = 342,
    YTOK_OTHERWISE = 343,
    YTOK_THIS = 344,
    YTOK_PRINT = 345,
    YTOK_TRACE = 346,
    // 347-349 are not used.
    YTOK_PERFORM = 350,
    YTOK_RETURN = 351,
    YTOK_THISEVENT = 352,
    YTOK_SETUP = 353,
    YTOK_CLIPBOARD = 354,
    YTOK_ACCELERATOR = 355,
    YTOK_POS = 356,
    YTOK_INPUT = 357,
    YTOK_OUTPUT = 358,
    YTOK_REPOSID = 359,
    YTOK_REPOSREF = 360,
    YTOK_N = 361,
    YTOK_MODULE = 362,
    YTOK_IMPORT = 363,
    YTOK_EXPORT = 364,
    YTOK_USE = 365,
    YTOK_LOCAL = 366,
    YTOK_INTERFACE = 367, // interface files only
    YTOK_OF = 368,        // interface files only
    YTOK_ALIAS = 369,
    YTOK_CONVFORMAT = 370,
    YTOK_COLONBRACKET = 371, // ":["

    // Table words: the value comes from the word table.
    YTOK_CLASSNAME = 372,  // value.classRec
    YTOK_BOOLEAN = 373,    // "false", "true": value.number 0/1
    YTOK_ATTRNAME = 374,   // ".visible": value.number = attribute
    YTOK_METHODNAME = 375, // ":insert": value.number = method 1..28
    YTOK_FONTSTYLE = 376,  // "bold" ...: value.number = style bit
    YTOK_MODKEY = 377,     // "alt", "shift", "cntrl": value.number = key bit
    YTOK_EVENTNAME = 378,  // value.number = event 0..28
    // 379 is not used.
    YTOK_KEYEVENT = 380,     // "key"
    YTOK_CHANGEDEVENT = 381, // "changed"
    YTOK_EXTEVENT = 382,     // "extevent"
    YTOK_ENUMNAME = 383,     // value.number = enumeration number

    // Literals and identifiers.
    YTOK_STRINGLIT = 384, // value.text = decoded text in the string buffer
    YTOK_CHARCONST = 385, // value.ch
    YTOK_NUMBER = 386,    // value.number
    YTOK_IDENT = 387,     // value.text = slot text, value.slot = 1 or 2
    YTOK_COLONIDENT = 388,
    YTOK_DOTIDENT = 389,
    YTOK_WORD = 390,         // unknown lower-case word: value.text
    YTOK_DATATYPENAME = 391, // value.number = datatype code
    YTOK_BUILTIN = 392,      // value.number = builtin 1..39

    // Raw texts: value.text.
    YTOK_SQLTEXT = 393,
    YTOK_SQLTEXT_DOLLAR = 394, // SQL text that ends at a "$(" host marker
    YTOK_COMMENT = 395,        // "!!" comment line, the text after "!!"
};

// The value of a token. Which members are meaningful depends on the token (see YToken);
// the others are zero.
struct YTokenValue {
    // Identifiers: the slot's text. STRINGLIT: the decoded text (in the scanner's string
    // buffer, valid until the parser clears stringBusy). COMMENT, SQLTEXT, SQLTEXT_DOLLAR,
    // WORD: the raw text (in the token text buffer, valid until the next token). Word table
    // entries of obsolete words: the replacement word.
    const char* text;
    int32_t slot;     // identifiers: the identifier slot, 1 or 2
    int32_t number;   // NUMBER; BOOLEAN 0/1; attribute, method, event, enumeration number,
                      // datatype code, builtin number; FONTSTYLE and MODKEY bits
    unsigned char ch; // CHARCONST: the character
    const YClassRecord* classRec; // CLASSNAME: the class record
};

// The value of the token just scanned; the parser copies it when it shifts the token.
extern YTokenValue YScanValue;

constexpr unsigned YSCAN_IDENT_SIZE = 32; // 31 characters and the NUL
constexpr unsigned YSCAN_BUFFER_STEP = 512;

// One scanner per stream being read.
struct YScanner {
    YStream* stream;          // null reads as an empty stream
    char* fileName;           // owned copy of the name given at open, or null
    YScanner* importer;       // the scanner of the importing file, or null (set by the parser)
    uint32_t context;         // the object being loaded into (set by the parse entry)
    const char* markerFile;   // file name of the last line marker (in fileNames), or null
    int32_t markerOffset;     // marker line - physical line at the marker - 1
    int32_t pending;          // start token, returned once by the first YScanToken
    uint8_t atLineStart;      // after each newline
    uint8_t lineMode;         // YScanSetLineMode
    uint8_t stoppedAtNewline; // line mode ended the statement at a newline
    uint8_t pushBack;         // the pushed-back character
    uint8_t identBusy[2];     // identifier slots 1 and 2 hold text the parser still needs
    uint8_t pushBackValid;
    uint8_t stringBusy; // the string buffer holds a literal the parser still needs
    int16_t sqlLevel;   // 0 outside "exec sql", 1 in SQL text, 2+ in a host expression
    int32_t line;       // physical line
    char ident[2][YSCAN_IDENT_SIZE];
    char* string; // string buffer
    uint32_t stringSize;
    char* text; // token text, NUL-terminated
    uint32_t textLength;
    uint32_t textSize;
    uint16_t fileCount; // file names met in line markers: sorted owned copies
    uint16_t fileCapacity;
    char** fileNames;
    // Kept current for the finishing code (YModuleSetParseContext): file = fileName, line =
    // physical line, includeFile/includeLine = marker file and marker-adjusted line.
    YScanInfo info;
    uint8_t textFailed; // a growth of the token text failed: the token becomes BADTOKEN
};

// Opens a scanner on a stream (null: empty input) with the file name for diagnostics (may
// be null) and the start token returned first (0: none). Builds the word table on first
// use. Null when memory runs out (AllocFail on the error stack).
YScanner* YScanOpen(YStream* stream, const char* fileName, int startToken);
// Frees the scanner (not the stream). If it is the current scanner, its importer becomes
// current. Null is ignored.
void YScanClose(YScanner* scanner);
// A statement ends at the end of a line: a newline returns end of input.
void YScanSetLineMode(YScanner* scanner);
// The next token code; sets YScanValue and the token text.
int YScanToken(YScanner* scanner);
// The next character: the pushed-back one if any, else the next byte of the stream; end of
// stream reads as 0, a NUL byte as a blank.
int YScanNextChar(YScanner* scanner);
// Sets the token the next YScanToken returns (with an empty token text).
void YScanSetPending(YScanner* scanner, int token);
// The text of the current token ("" when none).
const char* YScanTokenText(const YScanner* scanner);

// The current scanner of the running parse (for diagnostics of code that has no scanner at
// hand); set by the parse entries.
void YScanSetCurrent(YScanner* scanner);
YScanner* YScanCurrent();

// Reader diagnostics to the error-window stream: "*** Error in file `f', line n ...:" and
// the message, formatted by the engine formatter (C conversions and $ directives). With
// dump set, the engine error stack is printed inside the message.
void YScanReport(YScanner* scanner, int dump, const char* format, ...);
void YScanWarn(YScanner* scanner, int dump, const char* format, ...);
// The second form: the error header, the text as it is, and " at or near >token<".
void YScanSyntaxMessage(YScanner* scanner, const char* text);

// The word table: built on the first open; freed at exit or by this call (tests).
void YScanFreeWordTable();
