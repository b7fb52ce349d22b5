// The file builtins: an object saved as script text, a binary dump of the loaded dialogs,
// and the listings of `debug` (texts, labels, compiled rules, module statistics).
#include "file/file.h"
#include "file/stream.h"
#include "format/bile/bile.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/label.h"
#include "object/core/rulecode.h"
#include "object/core/slot.h"
#include "object/core/text.h"
#include "object/core/types.h"
#include "rule/builtin.h"

using namespace yinterp;
using namespace ybuiltin;

namespace {
constexpr size_t kDebugBuffer = 8192;
constexpr int kDumpAll = 3; // a dump of every loaded dialog

// What `debug` lists of an object (its module for texts, labels and statistics).
void listing(YStream* s, PK_Attribute what, PK_ID id) {
    const bool live = id && YObjectIsLive(id);
    switch (what) {
    case YA_text:
        if (live) YTextDumpModule(s, YIdModuleObject(id));
        break;
    case YA_label:
        if (live) YLabelTablePrint(s, YIdModuleObject(id));
        break;
    case YA_rule:
        if (live && YObjectClassRaw(id) == &YRuleClassRec)
            YRuleDumpCode(s, id);
        else if (live)
            YModuleForEachRule(s, YIdModuleObject(id));
        break;
    case YA_module:
        if (live)
            YModuleStats(s, YIdModuleObject(id));
        else if (!id)
            YModuleStatsAll(s);
        break;
    default: break;
    }
}
} // namespace

// save(obj [, file]): the object as script text in the file (none or empty: the log).
int ybuiltin::save(YPcodeFrame* f, unsigned count, YValue* args, YValue* result) {
    const PK_ID id = isObjectRef(args[0]) ? args[0].v.id : 0;
    if (!id || !YObjectIsLive(id)) return YPcodeError(f, 0, "invalid object");
    if (YObjectQuery(id, YA_IsHierChild, 0))
        return YPcodeError(f, 0, "hierarchical child is not saveable");
    const char* name = count > 1 && args[1].v.s && *args[1].v.s ? args[1].v.s : nullptr;
    *result = YValueInt(YBileSaveText(id, name, 0) ? 1 : 0, DT_boolean);
    return 0;
}

// dump(file): every loaded dialog into a binary dialog file, headed by the calling rule's.
int ybuiltin::dump(YPcodeFrame* f, unsigned, YValue* args, YValue* result) {
    const auto dialog =
        f->module ? static_cast<PK_ID>(YObjectQuery(f->module, YA_dialog, 0)) : PK_ID{0};
    const char* name = args[0].v.s;
    if (!name || !*name || !YBileWriteDump(name, dialog, kDumpAll))
        return YPcodeError(f, 0, "cannot write dump file");
    *result = YValueInt(1, DT_boolean);
    return 0;
}

// debug(file, what, obj, ...): a listing into the file (empty: the error window).
int ybuiltin::debug(YPcodeFrame*, unsigned, YValue* args, YValue* result) {
    *result = YValueInt(0, DT_boolean);
    const char* name = args[0].v.s;
    const bool own = name && *name;
    YStream* s = own ? YFileOpenOut(name, YSM_TEXT, kDebugBuffer) : YErrWinStream;
    if (!s) return 0;
    listing(s, static_cast<PK_Attribute>(args[1].v.u), isObjectRef(args[2]) ? args[2].v.id : 0);
    if (own) YStreamClose(s);
    return 0;
}
