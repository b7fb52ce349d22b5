// The dialog builtins: running, stopping and leaving dialogs, screen updates, sounds and
// program starts.
#include <string>
#include <vector>

#include "file/ffao.h"
#include "file/file.h"
#include "file/stream.h"
#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/root.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "rule/builtin.h"
#include "rule/event/event.h"
#include "wsi/wsi.h"

using namespace yinterp;
using namespace ybuiltin;

namespace {

constexpr int32_t kBeepFirst = 200, kBeepLast = 204;
constexpr int32_t kExeNormal = 284, kExeCommand = 286, kShowWindow = 280;

// The calling rule's dialog.
PK_ID ruleDialog(const YPcodeFrame* f) {
    return f->module ? static_cast<PK_ID>(YObjectQuery(f->module, YA_dialog, 0)) : 0;
}

int notADialog(YPcodeFrame* f, PK_ID id) {
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    if (s) YStreamPrintf(s, "$I", id);
    const char* name = s ? YStreamStringText(s, nullptr) : nullptr;
    const int err = YPcodeError(f, 0, "%s is not a dialog", name ? name : "object");
    YStreamClose(s);
    return err;
}

bool isStatic(PK_ID id) {
    YValue v;
    return YObjectGetValue(id, YA_static, nullptr, nullptr, &v, YMODE_QUIET) &&
           v.type == DT_boolean && v.v.i;
}

bool isEnumIn(const YValue& v, int32_t low, int32_t high) {
    return v.type == DT_enum && v.v.i >= low && v.v.i <= high;
}

// A string argument, a text object standing for its string; null for other values.
const char* bidialogTextOf(const YValue& v) {
    if (v.type == DT_string) return v.v.s ? v.v.s : "";
    if (v.type == DT_text) return v.v.id ? YTextGetString(v.v.id) : "";
    return nullptr;
}

} // namespace

// run(dialog [, noStartEvent]): starts a dialog or module; a top-level one keeps the flag.
int ybuiltin::run(YPcodeFrame* f, unsigned count, YValue* args, YValue*) {
    const PK_ID id = isObjectRef(args[0]) ? args[0].v.id : 0;
    if (!id || !YObjectIsLive(id)) return YPcodeError(f, 0, "invalid object");
    if (id != YIdModuleObject(id)) return notADialog(f, id);
    if (!YObjectQuery(id, YA_parent, 0)) {
        YObjectLockGuard held = YObjectLockGuard::ifLive(id);
        uint32_t& flags = YHeader(held.object())->flags;
        const bool skip = count > 1 && args[1].v.i;
        flags = skip ? flags | YOH_NOSTARTEVENT : flags & ~YOH_NOSTARTEVENT;
    }
    YEventStartDialog(id);
    return 0;
}

// stop([obj] [, delete]): stops a dialog (the calling rule's without one) unless it is
// static, deleting it afterwards when asked.
int ybuiltin::stop(YPcodeFrame* f, unsigned count, YValue* args, YValue*) {
    PK_ID id = ruleDialog(f);
    bool del = false;
    if (count >= 1) {
        if (args[0].type == DT_boolean) {
            if (count != 1) return YPcodeError(f, 0, "bad argcount");
            del = args[0].v.i != 0;
        } else if (isObjectRef(args[0])) {
            id = args[0].v.id;
            del = count > 1 && args[1].v.i;
        } else {
            return badParameter(f, 1);
        }
    }
    if (id && YObjectIsLive(id) && !isStatic(id)) YEventStopDialog(id, del ? 1 : 0);
    return 0;
}

// exit([stopAll]): stops every listed dialog and module (unless told not to) and ends the
// event loop.
int ybuiltin::exitAll(YPcodeFrame*, unsigned count, YValue* args, YValue*) {
    if (count == 0 || args[0].v.i) {
        std::vector<PK_ID> all;
        for (const YIdVector* list : {YRootTopObjects(), YRootModules()})
            all.insert(all.end(), list->data, list->data + list->count);
        for (PK_ID id : all)
            if (YObjectIsLive(id)) YEventStopDialog(id, 0);
    }
    YEventLoopExit();
    return 0;
}

// updatescreen: the deferred window-system updates of a realized dialog go out now.
int ybuiltin::updateScreen(YPcodeFrame* f, unsigned, YValue*, YValue*) {
    if (f->module && YObjectIsLive(f->module) && YObjectQuery(f->module, YA_Realized, 0))
        YWsiFlushUpdates();
    return 0;
}

// beep([code or volume [, duration [, frequency]]]).
int ybuiltin::beep(YPcodeFrame* f, unsigned count, YValue* args, YValue*) {
    int code = 0, volume = 0, duration = 0, frequency = 0;
    if (count >= 1) {
        const YValue& a = args[0];
        if (a.type == DT_enum) {
            if (count != 1) return YPcodeError(f, 0, "bad argcount");
            if (a.v.i < kBeepFirst || a.v.i > kBeepLast)
                return YPcodeError(f, 0, "bad value for beep code");
            code = a.v.i;
        } else if (a.type == DT_integer) {
            if (a.v.i < -100 || a.v.i > 100)
                return YPcodeError(f, 0, "volume must be in [-100..100]");
            volume = a.v.i;
        } else {
            return badParameter(f, 1);
        }
    }
    if (count >= 2) {
        if (args[1].v.i < 0 || args[1].v.i > 60000)
            return YPcodeError(f, 0, "duration must be in [0..60000]");
        duration = args[1].v.i;
    }
    if (count >= 3) {
        if (args[2].v.i < 0 || args[2].v.i > 20000)
            return YPcodeError(f, 0, "frequency must be in [0..20000]");
        frequency = args[2].v.i;
    }
    YiBeep(selfDialog(f), code, volume, duration, frequency);
    return 0;
}

// execute(command [, params] [, wait] [, mode] [, show] [, obj, event [, value]]): each
// optional part is taken when the next argument has its kind.
int ybuiltin::execute(YPcodeFrame* f, unsigned count, YValue* args, YValue* result) {
    const char* command = args[0].v.s ? args[0].v.s : "";
    const char* found = *command ? YFileFind(command, 0, nullptr) : nullptr;
    std::string path = found ? found : command; // the finder's buffer is shared
    const char* params = "";
    bool wait = false;
    int mode = kExeNormal, show = kShowWindow;
    PK_ID object = 0;
    const YValue *event = nullptr, *value = nullptr;
    unsigned k = 1;
    if (k < count && bidialogTextOf(args[k])) params = bidialogTextOf(args[k++]);
    if (k < count && args[k].type == DT_boolean) wait = args[k++].v.i != 0;
    if (k < count && isEnumIn(args[k], kExeNormal, kExeCommand)) mode = args[k++].v.i;
    if (k < count && isEnumIn(args[k], kShowWindow, kExeNormal)) show = args[k++].v.i;
    if (k < count && isObjectRef(args[k])) {
        if (k + 1 >= count) return YPcodeError(f, 0, "bad argcount");
        object = args[k].v.id;
        event = &args[k + 1];
        k += 2;
        if (k < count) value = &args[k++];
    }
    if (k < count) return badParameter(f, k + 1);
    const int ok = YiExecute(mode, show, path.c_str(), params, wait, object, event, value);
    *result = YValueInt(ok ? 1 : 0, DT_boolean);
    return 0;
}
