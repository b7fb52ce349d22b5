/* The application header that generated binding code includes, cut down to what that code
   uses: the engine's programming interface, the value types of record members, linkage
   words and the prototype macros (__ for a prototype, __N for a definition of N
   parameters, each written (type, name)). */
#pragma once

extern "C++" {
#include "pk.h"
}

typedef char* PK_String;
typedef int32_t PK_Integer;
typedef uint32_t PK_Scope;
typedef uint32_t PK_Class;
typedef uint32_t PK_Event;
typedef uint32_t PK_Enum;
typedef void* PK_Pointer;
typedef struct {
    int16_t first, second;
} PK_Index;
typedef unsigned PK_UInt;
typedef uint16_t PK_UInt2;
typedef unsigned PK_Options;

#define TRUE 1
#define FALSE 0
#define AT_undefined 0
#define MT_undefined 0
#define DT_record 47
#define PKF_ShipEvent 0 /* no event is shipped by this system's record calls */

#define PKL_default
#define PKL_c
#define PKL_pascal
#define PK_ENTRY
#define PK_CALLBACK

#define __(args) args
#define PK_PARAM_(type, name) type name
#define __1(a) (PK_PARAM_ a)
#define __2(a, b) (PK_PARAM_ a, PK_PARAM_ b)
#define __3(a, b, c) (PK_PARAM_ a, PK_PARAM_ b, PK_PARAM_ c)
#define __4(a, b, c, d) (PK_PARAM_ a, PK_PARAM_ b, PK_PARAM_ c, PK_PARAM_ d)
