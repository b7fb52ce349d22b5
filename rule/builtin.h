// The builtin functions of rules: one handler per builtin. The interpreter holds the
// arguments against the builtin's signature (object/core/names.h) before a handler runs, so a
// handler checks only what the signature cannot say. Each handler gets the calling frame,
// the argument count, the arguments and a void result; it answers 0, or the evaluation error
// after reporting it on the frame. Strings a handler makes live in the call's string arena.
#pragma once

#include <cstddef>

#include "rule/interp_int.h"

// The interpreter's builtin service: runs the handler of a builtin number.
int YBuiltinCall(YPcodeFrame* f, unsigned number, unsigned count, YValue* args, YValue* result);
// The handler of the builtins without behaviour (copy, eval, clone) and of unknown numbers.
int YBuiltinUnsupported(YPcodeFrame* f, unsigned count, YValue* args, YValue* result);

namespace ybuiltin {

using Handler = int (*)(YPcodeFrame* f, unsigned count, YValue* args, YValue* result);

// A refused argument (1-based position).
int badParameter(YPcodeFrame* f, unsigned position);
// A string result: a copy of text in the call's arena ("string buffers exhausted").
int arenaResult(YPcodeFrame* f, YValue* result, const char* text, size_t length);
// The object the calling rule runs for, and that object's dialog or module.
PK_ID selfDialog(const YPcodeFrame* f);
// The calling rule's module object (its dialog or module).
inline PK_ID ruleModule(const YPcodeFrame* f) {
    return f->module;
}
// An object reference of any object datatype (32..61), the null object included.
inline bool isObjectRef(const YValue& v) {
    return YTypeIsObject(v.type);
}
// An object's reference value with its own datatype; the null object for 0.
YValue objectValue(PK_ID id);
// Whether an object is a dialog or module (its class owns a label table).
bool isDialogOrModule(PK_ID id);

// Strings (bistring.cpp).
int length(YPcodeFrame*, unsigned, YValue*, YValue*);
int intToText(YPcodeFrame*, unsigned, YValue*, YValue*);
int textToInt(YPcodeFrame*, unsigned, YValue*, YValue*);
int toUpper(YPcodeFrame*, unsigned, YValue*, YValue*);
int toLower(YPcodeFrame*, unsigned, YValue*, YValue*);
int trimStr(YPcodeFrame*, unsigned, YValue*, YValue*);
int strCmp(YPcodeFrame*, unsigned, YValue*, YValue*);
int substring(YPcodeFrame*, unsigned, YValue*, YValue*);
int stringPos(YPcodeFrame*, unsigned, YValue*, YValue*);
// Formatting (biformat.cpp).
int formatText(YPcodeFrame*, unsigned, YValue*, YValue*);
int applyFormat(YPcodeFrame*, unsigned, YValue*, YValue*);
// Values, attributes and indexes (bivalue.cpp).
int typeOf(YPcodeFrame*, unsigned, YValue*, YValue*);
int first(YPcodeFrame*, unsigned, YValue*, YValue*);
int second(YPcodeFrame*, unsigned, YValue*, YValue*);
int setValue(YPcodeFrame*, unsigned, YValue*, YValue*);
int setInherit(YPcodeFrame*, unsigned, YValue*, YValue*);
int getValue(YPcodeFrame*, unsigned, YValue*, YValue*);
int inherited(YPcodeFrame*, unsigned, YValue*, YValue*);
// Objects (biobject.cpp).
int destroy(YPcodeFrame*, unsigned, YValue*, YValue*);
int create(YPcodeFrame*, unsigned, YValue*, YValue*);
int load(YPcodeFrame*, unsigned, YValue*, YValue*);
int parsePath(YPcodeFrame*, unsigned, YValue*, YValue*);
int queryBox(YPcodeFrame*, unsigned, YValue*, YValue*);
int sendEvent(YPcodeFrame*, unsigned, YValue*, YValue*);
// Dialog control, sound and programs (bidialog.cpp).
int run(YPcodeFrame*, unsigned, YValue*, YValue*);
int stop(YPcodeFrame*, unsigned, YValue*, YValue*);
int exitAll(YPcodeFrame*, unsigned, YValue*, YValue*);
int updateScreen(YPcodeFrame*, unsigned, YValue*, YValue*);
int beep(YPcodeFrame*, unsigned, YValue*, YValue*);
int execute(YPcodeFrame*, unsigned, YValue*, YValue*);
// Files: script text, dumps and listings (bifile.cpp); ini files (biini.cpp).
int save(YPcodeFrame*, unsigned, YValue*, YValue*);
int dump(YPcodeFrame*, unsigned, YValue*, YValue*);
int debug(YPcodeFrame*, unsigned, YValue*, YValue*);
int readIni(YPcodeFrame*, unsigned, YValue*, YValue*);
int writeIni(YPcodeFrame*, unsigned, YValue*, YValue*);
int flushIni(YPcodeFrame*, unsigned, YValue*, YValue*);

} // namespace ybuiltin
