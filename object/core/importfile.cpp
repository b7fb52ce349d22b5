// A new interface file for an import: the import lets go of its links and its module and
// reads the file again.
#include <string>

#include "file/alloc.h"
#include "file/file.h"
#include "file/stream.h"
#include "object/core/import_int.h"
#include "object/core/module.h"
#include "object/core/root.h"

using namespace yimport;

namespace {
// A module that the definition holds while no import is connected to it becomes a
// top-level module of its own: a new interface file may name another one.
void importfileReleaseModule(PK_ID def) {
    YObjectLockGuard held(def);
    YDefmodPart* d = YDefmodPartOf(held.object());
    PK_ID module = d->child;
    if (d->count || !module || !YObjectIsLive(module)) return;
    if (!YRootListModule(&YRoot, module, YPOS_APPEND)) return;
    int position = YPOS_REMOVE;
    YObjectAcceptChild(def, module, &position, 0);
    YObjectLockGuard moved(module);
    if (YClassDerives(YHeader(moved.object())->cls, &YModuleClassRec))
        static_cast<YModuleObject*>(moved.object())->module.parent = 0;
}
} // namespace

// `.interfacefile`: the import forgets its links and module and reads the file again.
int yimport::setInterfaceFile(YMessage* msg) {
    const char* text = YLabelValueText(msg, false, kModule);
    if (!text) return 0;
    const std::string file = text;
    int kind = 0;
    YStream* s = YFileOpenIn(file.c_str(), YSM_DETECT2, &kind, nullptr);
    if (!s) return 0;
    char* location = s->dirPart ? YMemStrdup(s->dirPart) : nullptr;
    YImportPart* p = part(msg->object);
    YImportUnload(msg->id, 1);
    YObjectDeleteList(&p->links);
    PK_ID def = 0;
    if (YObjectLockGuard held = definitionOf(msg->object)) {
        def = p->definition;
        replaceName(&YDefmodPartOf(held.object())->interfaceName, file.c_str());
    }
    if (def) importfileReleaseModule(def);
    p->state = YIPS_BOUND;
    PK_ID read = YImportReader.read ? YImportReader.read(s, file.c_str(), msg->id) : 0;
    if (!YImportReader.read) YStreamClose(s);
    YImportConnect(msg->id, 0);
    if (auto* w = static_cast<Wsi*>(YWsiPart(msg->object))) {
        YMemFree(w->fileLocation);
        w->fileLocation = location;
    } else {
        YMemFree(location);
    }
    msg->value.flags |= YV_CHANGED;
    return read != 0;
}
