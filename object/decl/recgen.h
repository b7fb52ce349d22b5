// Record code: for the records an application exchanges as structures, the C structure, its
// initialiser macro, the PK_RecordInfo table with its count macro and the loop that clears
// the table's cached member attributes; for COBOL the copy-book entry and the statements
// that move each member between a record object and the copy-book. Only the binding-code
// generator (funcgen.h) calls these writers.
#pragma once

#include <cstdint>
#include <vector>

#include "pk.h"

struct YStream;

// One row of the datatype table: how a member of that datatype is written.
struct YRecGenType {
    PK_Type type;
    const char* cType;
    const char* empty;      // the member's value in the EMPTY_ initialiser
    const char* valueField; // PK_Value field, or null
    const char* dtConst;    // DT_ constant of the info row
    const char* compact;    // declaration of the compact layout, or null
    const char* cobolPic;   // copy-book picture, or null
    const char* cobolType;  // datatype word of the COBOL statements, or null
    const char* cobolValue; // value field of the COBOL statements, or null
    int perLine;            // initialiser values per line of an array
};
// The row of a member datatype; null for a datatype records cannot hold.
const YRecGenType* YRecordGenType(PK_Type type);

// "Rec" [word] label, "RecCob" [word] ... in the COBOL form (static buffer).
const char* YRecordTypeName(PK_ID record, int cobol, const char* word);
// A label as a COBOL data name (static buffer).
const char* YRecordCobolName(const char* label);
// Clears the record's generation state (written mark and counters).
void YRecordResetGen(PK_ID record);

// Where a record's code goes: the structure to `header`, the info table and its macros to
// `source` (null: the header), the copy-book entry at depth 1 to `copy` (null for C alone).
struct YRecGenStreams {
    YStream* header;
    YStream* source;
    YStream* copy;
};
// Writes a record and, first, every record it depends on: its model or its child records.
// Records written are appended to `written`. 0 when the record differs from its model.
int YRecordGenStruct(PK_ID record, const YRecGenStreams& streams, unsigned pass,
                     std::vector<PK_ID>* written, int depth);
// The structure; the number of members and child records written.
int YRecordGenStructBody(PK_ID record, YStream* out, int compact);
// The info table, its count macro and the EMPTY_ initialiser.
void YRecordGenInfo(PK_ID record, YStream* out, int compact, int count);
// The copy-book entry.
void YRecordGenCopy(PK_ID record, YStream* out, int depth);
// The COBOL statements that read (direction 0) or write (1) a record's members.
void YRecordGenCobolAccess(PK_ID record, const char* object, YStream* out, int direction);
// The statements of one member (the member number is its row in the info table).
void YRecordGenCobolMember(YStream* out, PK_ID record, const char* object, PK_Attribute member,
                           int number, int direction);
// The loop that clears the record's cached member attributes.
void YRecordGenInitLoop(PK_ID record, YStream* out);
