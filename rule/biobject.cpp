// The object builtins: destroying and creating objects, loading dialogs, resolving object
// paths, query boxes and events sent to objects.
#include "file/error.h"
#include "format/bile/bile.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/import.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/upath.h"
#include "rule/builtin.h"
#include "rule/event/evqueue.h"

using namespace yinterp;
using namespace ybuiltin;

namespace {

constexpr const char* kModule = "rule/neweval";
constexpr int32_t kNoButton = 30, kButtonNo = 37; // the query box answers

// What `create` takes from its third and fourth arguments: a boolean in the last place (the
// create flag), a scope 1..3, or a dialog or module (no further effect).
int createOption(YPcodeFrame* f, const YValue& v, unsigned position, unsigned count,
                 YCreateArgs* ca) {
    if (v.type == DT_boolean) {
        if (position != count) return badParameter(f, position);
        ca->flags = v.v.i ? uint32_t{YCREATE_FLAG0} : 0u;
        return 0;
    }
    if (v.type == DT_integer) {
        if (v.v.i < 1 || v.v.i > 3) return YPcodeError(f, 0, "value out of range");
        ca->scope = v.v.i;
        return 0;
    }
    if (isObjectRef(v))
        return isDialogOrModule(v.v.id) ? 0 : YPcodeError(f, 0, "not a dialog or module");
    return badParameter(f, position);
}

// The create request of the arguments; 0 or the error (reported).
int createArgs(YPcodeFrame* f, unsigned count, const YValue* args, YCreateArgs* ca) {
    if (args[0].type == DT_class)
        ca->cls = YClassByCode(static_cast<uint16_t>(args[0].v.u));
    else if (isObjectRef(args[0]))
        ca->model = args[0].v.id;
    else
        return badParameter(f, 1);
    if (!isObjectRef(args[1])) return badParameter(f, 2);
    for (unsigned k = 3; k <= count && k <= 4; ++k)
        if (int err = createOption(f, args[k - 1], k, count, ca)) return err;
    if (count == 5) ca->flags = args[4].v.i ? uint32_t{YCREATE_FLAG0} : 0u;
    ca->parent = args[1].v.id ? args[1].v.id : ruleModule(f);
    ca->module = YIdModuleObject(ca->parent);
    if (!ca->cls && !ca->model)
        return YPcodeError(f, 0, "cannot create object without class or model");
    return 0;
}

} // namespace

// destroy(obj [, force]): true when the object went.
int ybuiltin::destroy(YPcodeFrame*, unsigned count, YValue* args, YValue* result) {
    const PK_ID id = isObjectRef(args[0]) ? args[0].v.id : 0;
    const int force = count > 1 && args[1].v.i ? 1 : 0;
    const bool ok = id && YObjectIsLive(id) && YObjectDelete(id, 1, force, 1, 1);
    *result = YValueInt(ok ? 1 : 0, DT_boolean);
    return 0;
}

// create(classOrModel, parent [, a3 [, a4 [, flag]]]): the new object. A failure is reported
// and the call goes on with the null object.
int ybuiltin::create(YPcodeFrame* f, unsigned count, YValue* args, YValue* result) {
    *result = YValueId(0);
    YCreateArgs ca;
    if (createArgs(f, count, args, &ca)) return 0;
    const PK_ID id = YObjectCreate(&ca);
    if (!id) {
        YPcodeError(f, 0, "cannot create object");
        return 0;
    }
    *result = objectValue(id);
    return 0;
}

// load(name): the dialog or module read from the file (null when it cannot be read), with
// the modules of its imports.
int ybuiltin::load(YPcodeFrame* f, unsigned, YValue* args, YValue* result) {
    const char* name;
    if (args[0].type == DT_string)
        name = args[0].v.s;
    else if (args[0].type == DT_text)
        name = args[0].v.id ? YTextGetString(args[0].v.id) : nullptr;
    else
        return badParameter(f, 1);
    *result = YValueId(0);
    const PK_ID id = name && *name ? YBileLoadDialog(name, nullptr) : 0;
    if (!id) return 0;
    *result = objectValue(id);
    return YModuleLoadImports(id) ? 0 : YPcodeError(f, 0, "error loading module");
}

// parsepath(path [, start [, module]]): the object the path names, or the null object.
int ybuiltin::parsePath(YPcodeFrame* f, unsigned count, YValue* args, YValue* result) {
    const PK_ID start = count > 1 && isObjectRef(args[1]) ? args[1].v.id : 0;
    PK_ID module = count > 2 && isObjectRef(args[2]) ? args[2].v.id : 0;
    if (!module) module = ruleModule(f);
    const char* path = args[0].v.s;
    const PK_ID id = path ? YApiPathToID(module, start, path, nullptr) : 0;
    *result = objectValue(id && YObjectIsLive(id) ? id : 0);
    return 0;
}

// querybox(obj [, window]): the button that closed the modal box, as an enum.
int ybuiltin::queryBox(YPcodeFrame* f, unsigned count, YValue* args, YValue* result) {
    if (!isObjectRef(args[0]) || !args[0].v.id) return YPcodeError(f, 0, "bad value");
    const PK_ID window = count > 1 && isObjectRef(args[1]) ? args[1].v.id : 0;
    const int answer = YObjectQueryBox(args[0].v.id, window);
    if (answer < kNoButton || answer > kButtonNo)
        YInternalError(kModule, __LINE__, "query box answer out of range");
    *result = YValueInt(answer, DT_enum);
    return 0;
}

// sendevent(obj, event [, args...]): an external event on the internal queue.
int ybuiltin::sendEvent(YPcodeFrame*, unsigned count, YValue* args, YValue* result) {
    const PK_ID id = isObjectRef(args[0]) ? args[0].v.id : 0;
    const int n = static_cast<int>(count) - 2;
    const bool ok = id && YObjectIsLive(id) && YEvQueueExternal(id, &args[1], n, args + 2);
    *result = YValueInt(ok ? 1 : 0, DT_boolean);
    return 0;
}
