// Inside the parser: the semantic value of grammar symbols and the parse context that the
// actions share. The context is one process global: a parse of an imported file runs inside
// the parse of the importing file and works on the same context (its import stack).
#pragma once

#include <cstddef>
#include <cstdint>

#include "file/value.h"
#include "format/script/parser.h"
#include "format/script/scan.h"
#include "object/resources/color.h"
#include "object/resources/font.h"
#include "pk.h"

inline constexpr const char* kParseModule = "file/parser";

// What the parser reads of a scanned token (see YTokenValue): one member, by the token.
struct YParseToken {
    union {
        const char* text;             // STRINGLIT (a kept copy), WORD, COMMENT, SQLTEXT...
        const YClassRecord* classRec; // CLASSNAME
        int32_t number;               // NUMBER and the table words
        unsigned char ch;             // CHARCONST
    };
};

// The value of a grammar symbol: the scanned token's value (identifiers and string literals
// kept for the parse, so that the scanner's slots are free again at once), or a typed value
// record, or numbers. The parser copies it at every shift and reduction, so what a symbol
// holds shares its room with what it never holds together with it: a token, an identifier,
// the payload of a value record and the node offsets of an argument list.
struct YParseVal {
    union {
        YParseToken tok;
        const char* ident;    // IDENT, DOTIDENT, COLONIDENT, kept for the parse ("" for none)
        YPayload v;           // value records: the payload ...
        uint16_t argNodes[8]; // argument lists: node offsets of the arguments
    };
    PK_ID holder; // DT_pending: the object that holds the path
    int32_t n, m; // numbers, flags and node offsets
    PK_Type type; // ... and the datatype
};
static_assert(sizeof(YParseVal) <= 32, "the parser copies a value at every reduction");

// Blocks of the texts kept until the end of the outermost parse.
struct YParseKeepBlock {
    YParseKeepBlock* next;
    size_t used, size; // bytes after the header
};

// Picture kinds of the picture buffers.
enum YParsePicture : int { YPIC_TILE = 0, YPIC_CURSOR = 1 };

struct YParseContext {
    YScanner* scanner; // the innermost scanner
    int mode;          // start token of the outermost parse
    uint32_t context;  // load context word of the outermost parse
    PK_ID loadParent;  // parent given to the parse
    PK_ID pathObject;  // path object given to the parse

    PK_ID module;       // current module: object 1 of the module objects are created in
    PK_ID fileObject;   // the dialog or module of the file's header
    PK_ID result;       // the first object created
    PK_ID lastClosed;   // the object most recently popped
    PK_ID moduleDialog; // a dialog that a module header made
    PK_ID objects[YPARSE_OBJECT_DEPTH];
    uint8_t exporting[YPARSE_OBJECT_DEPTH]; // the object was written with "export"
    unsigned objectCount;                   // objects[objectCount - 1] is the current object
    uint8_t exportNext;                     // "export" was read: the next object pushed is exported
    PK_ID modules[YPARSE_MODULE_DEPTH + 1];
    unsigned moduleCount;
    PK_ID imports[YPARSE_IMPORT_DEPTH + 1];
    uint8_t importNew[YPARSE_IMPORT_DEPTH + 1]; // the import was created by this declaration
    unsigned importCount;
    int32_t scope; // creation scope kind

    YParseKeepBlock* kept; // identifiers and string literals read so far
    char* comment;         // pending comment lines, joined by newlines
    size_t commentLength, commentCapacity;
    char* heldComment; // the comment lines before a rule, held until the rule exists
    size_t heldLength, heldCapacity;

    PK_ID target;       // path target
    PK_ID member;       // member name a path ended on (label), 0 when none
    YValue memberIndex; // its index
    int32_t stepped;    // a path step was made

    int32_t variant; // variant index of the entries that follow
    YColorDesc color;
    char colorName[YCOLOR_NAME_MAX + 1];
    YFontDesc font;
    char fontFace[YFONT_NAME_MAX + 1];

    uint8_t* planes[2]; // picture buffers: tile bitmap, or cursor mask and image
    size_t planeCapacity;
    int32_t pictureWidth, pictureHeight, pictureRows;
    int32_t hotX, hotY, hotSet;

    PK_ID userAttrObject; // the object of the user attribute last declared
    char userAttr[YSCAN_IDENT_SIZE];
    int32_t transferAttr;
    int32_t varConstant, varConfig, varType;
    YParseEventRecord* event;
    PK_ID eventModule; // the module the replay statements' paths are kept in
};
extern YParseContext YParseCtx;

// The current object (0 when the stack is empty).
inline PK_ID YParseCurrent(const YParseContext* ctx) {
    return ctx->objectCount ? ctx->objects[ctx->objectCount - 1] : 0;
}
// A value record as a value.
inline YValue YParseValueGet(const YParseVal* val) {
    YValue value;
    value.type = val->type;
    value.v = val->v;
    return value;
}
