// Trace: the text file in which the engine logs what it does, one tagged line per event.
// Kinds can be switched on and off; kinds that open or close a level indent what lies
// between them.
#pragma once

#include <cstdint>

// Kind numbers. ORDER TRACE: the table in trace.cpp follows this order.
enum YTraceKind : uint16_t {
    YT_CONT = 0, // continuation of an open line
    YT_ML,
    YT_ME,
    YT_MU,
    YT_IF,
    YT_FI,
    YT_TM,
    YT_ZZ,
    YT_IC,
    YT_IR,
    YT_IE,
    YT_ES,
    YT_IA,
    YT_IV,
    YT_SU,
    YT_FC,
    YT_FR,
    YT_FA,
    YT_EE,
    YT_VS,
    YT_TC,
    YT_TR,
    YT_UM,
    YT_IO,
    YT_AC,
    YT_AR,
    YT_NI,
    YT_TE,
    YT_TD,
    YT_RI,
    YT_SV,
    YT_VV,
    YT_UT,
    YT_PR,
    YT_PD,
    YT_SQ,
    YT_EQ,
    YT_BC,
    YT_BR,
    YT_RC,
    YT_RR,
    YT_MC,
    YT_MR,
    YT_DS,
    YT_FE,
    YT_SE,
    YT_EX,
    YT_DE,
    YT_XR,
    YT_XD,
    YT_SC,
    YT_SR,
    YT_RA,
    YT_WE,
    YT_GV,
    YT_ER,
    YT_NO,
    YT_CI,
    YT_SG,
    YT_XE,
    YT_LAST, // row 60, "--"
    YT_COUNT
};

constexpr unsigned YT_OPEN = 0x8000;  // opens a continued line
constexpr unsigned YT_CLOSE = 0x4000; // closes it

void YTrace(unsigned kindWord, const char* format, ...);
void YTraceTimestamp(int mode);
bool YTraceEnabled(unsigned kind);
bool YTracing(); // a trace line is being written

// Switches a switchable kind by its tag; the leading kind of a group switches the group.
// Returns 0 for an unknown or unswitchable tag.
int YTraceSwitch(const char* tag, bool on);
const char* YTraceTag(unsigned kind);
// One kind at a time: the kind of a tag among the rows 1..59 (0 when none), the leading
// kind of its group, whether it can be switched, and its enabled flag.
unsigned YTraceKindByTag(const char* tag);
unsigned YTraceGroup(unsigned kind);
bool YTraceSwitchable(unsigned kind);
void YTraceSetEnabled(unsigned kind, bool on);

extern int YTraceTimeMode; // TPKtracetime, 0..3
// Indentation amount of a level: the setup object's indent value once it exists.
void YTraceSetIndentHook(int (*hook)());
void YTraceReset(); // level stack and continued line back to the start (tests, shut-down)
