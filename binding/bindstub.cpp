// The binding tables of the languages and transports this build does not serve: SQL holds
// only the host-variable resolver, COBOL and FORTRAN calls report that there is no binding,
// and the network and CICS hooks are empty until a binding registers.
#include "binding/fcall.h"
#include "file/error.h"
#include "file/file.h"
#include "file/trace.h"
#include "rule/sqlbind.h"

namespace {

int noSql(PK_ID, YPcodeState*, const char*) {
    return 0;
}

int noCobolCall(PK_ID, YValue*, unsigned, YValue*) {
    YReport('E', "No cobol bindings available");
    return 0;
}
int noCobolCallBack(PK_ID, int*, PK_CallBackArgs*) {
    YReport('E', "No cobol bindings available");
    return 0;
}
int noCobolContent(PK_ID, PK_ContentArgs*) {
    YReport('E', "No cobol bindings available");
    return 0;
}

int noFortranCall(PK_ID, YValue*, unsigned, YValue*) {
    YReport('E', "No fortran bindings available");
    return 0;
}
int noFortranCallBack(PK_ID, int*, PK_CallBackArgs*) {
    YReport('E', "No fortran bindings available");
    return 0;
}

uint8_t cobolFill = 0x40;

} // namespace

const YSqlHook YSqlBinding[3] = {YSqlResolveHostVars, noSql, noSql};
YCobolTable YCobolBinding = {noCobolCall, noCobolCallBack, noCobolContent};
const YFortranTable YFortranBinding = {noFortranCall, noFortranCallBack};
YNetHooks YNetHook = {};
YCicsHooks YCicsHook = {};

int YCobolInstall(YFcallHook call, YCallBackHook callback, YContentHook content) {
    YCobolBinding = {call, callback, content};
    return 1;
}

int YNetRegister(const YNetHooks* hooks, YNetEngine* engine) {
    if (hooks) YNetHook = *hooks;
    if (engine)
        *engine = {YTraceStream != nullptr, YErrWinStream, YLogStream, YTraceStream,
                   YScratchStream};
    return 1;
}

void YFcallSetCobolFill(uint8_t fill) {
    cobolFill = fill;
}
uint8_t YFcallCobolFill() {
    return cobolFill;
}
