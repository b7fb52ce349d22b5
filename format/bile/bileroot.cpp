// The root class's part of binary dialog files: the object image record that every object
// begins with, and the reader that makes the object from it. The reader places the object
// under the number its image carries, in the module being read, and leaves it locked for the
// load's bookkeeping (bilebook.cpp), which checks and releases it at the end of the file.

#include "file/alloc.h"
#include "file/error.h"
#include "file/lebytes.h"
#include "format/bile/bile.h"
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "object/core/dispatch.h"
#include "object/core/slot.h"
#include "object/core/slotfree.h"
#include "object/core/text.h"
#include "object/core/thing.h"
#include "object/decl/var.h"
#include "object/resources/varesrc.h"

namespace {

constexpr const char* kModule = "object/oread";
constexpr uint32_t kAtId = 16; // the object's own ID in the image

int cannotSetSlot() {
    YReport('E', "Cannot set slot");
    Y_RAISE(YE_SlotFull, 1);
    return 0;
}

// The module an object of the class goes to: a new one for a dialog or module (in a dump the
// one the file names, which must be free), else the parent's.
PK_ID moduleFor(const YClassRecord* cls, PK_ID parent, PK_ID fileId) {
    if (!(cls->flags & YCF_LABELS)) return parent ? YIdModuleBits(parent) : 0;
    if (YIdObject(fileId) != 1) return 0;
    PK_ID bits = 0;
    if (YBileKind() == 3) {
        if (!YModuleNumberFree(fileId)) return 0;
        bits = YModuleAlloc(YIdModuleBits(fileId));
    } else {
        bits = YModuleAlloc(0);
    }
    if (bits) YBileLoadNoteModule(bits);
    return bits;
}

// YM_CREATE marked as a creation from a binary file: the classes set what the image does
// not carry; the image then overrides the rest.
int bilerootCreate(PK_ID id, void* object) {
    YMessage msg;
    msg.number = YM_CREATE;
    msg.id = id;
    msg.object = object;
    msg.createFlag = YCREATE_BINARY;
    return YHeader(object)->cls->classfunc(&msg);
}

} // namespace

int YBileThingWrite(void* object, PK_ID id, int pass) {
    if (pass != 0) return 1;
    YClassRecord* cls = YHeader(object)->cls;
    const bool text = YClassDerives(cls, &YTextClassRec);
    const bool varesrc = YClassDerives(cls, &YVaresrcClassRec);
    const uint32_t base = YBileImageSize(cls);
    if (!cls->code || YObjectSize(id) == 0) YInternalError(kModule, __LINE__, nullptr);
    if (!YBileDescribed(cls) || YObjectSize(id) != cls->instanceSize) {
        Y_RAISE(YE_XXXX, 1);
        return 0;
    }
    if (YBileKind() != 3) YObjectDropForeignRefs(id);
    const uint32_t size = base + (text      ? YBileTextExtra(object, nullptr)
                                  : varesrc ? YBileVaresrcExtra(object, nullptr)
                                            : 0);
    auto* image = static_cast<uint8_t*>(YMemCalloc(size));
    if (!image) return 0;
    YBileImageEncode(cls, object, image);
    if (YClassDerives(cls, &YUserdataClassRec)) YBileUserdataFix(object, image);
    if (YClassDerives(cls, &YVariableClassRec)) YBileVariableFix(object, image);
    if (YClassDerives(cls, &YDbcursorClassRec)) YBileDbcursorFix(object, image);
    if (text) YBileTextExtra(object, image + base);
    if (varesrc) YBileVaresrcExtra(object, image);
    int ok =
        YBileWriteRecord(cls->code, static_cast<uint32_t>(YObjectRefCount(id)), image, size, 0);
    YMemFree(image);
    YSlotCheckWrite(id);
    return ok;
}

PK_ID YBileThingRead(YClassRecord* cls, PK_ID parent) {
    uint16_t type = 0;
    uint32_t value = 0, length = 0;
    auto* image = static_cast<uint8_t*>(YBileRead(&type, &value, &length, 0));
    if (!image) return 0;
    YBileSetCurrentImage(nullptr, 0, 0);
    const uint32_t size = YBileImageSize(cls);
    // Only texts and resources with variants carry more than their image: their entries.
    const bool fits = length == size || (length > size && (YClassDerives(cls, &YTextClassRec) ||
                                                           YClassDerives(cls, &YVaresrcClassRec)));
    if (type != cls->code || !fits || !YBileDescribed(cls) || length < 24 || value > INT16_MAX) {
        YMemFree(image);
        return YBileCorrupt(__LINE__);
    }
    YBileSetCurrentImage(image, size, length);
    const PK_ID module = moduleFor(cls, parent, YLoad32(image + kAtId));
    if (!module) return cannotSetSlot();
    if (cls->flags & YCF_LABELS) YBileSetReadModule(module);
    void* object = YMemCalloc(cls->instanceSize);
    if (!object) return cannotSetSlot();
    YHeader(object)->cls = cls;
    PK_ID id = YLoad32(image + kAtId);
    if (!YObjectPlace(module, &id, object, cls->instanceSize, static_cast<int>(value))) {
        YMemFree(object);
        return cannotSetSlot();
    }
    YBileLoadNotePlaced(id, static_cast<int>(value));
    if (!YWsiPartStart(YHeader(object))) {
        YReport('E', "Cannot alloc wsi structure");
        Y_RAISE_CODE(YERR_AllocFail, 0);
        return cannotSetSlot();
    }
    if (!bilerootCreate(id, object)) return cannotSetSlot();
    void* wsi = YHeader(object)->wsi;
    YBileImageDecode(cls, object, image);
    YHeader(object)->wsi = wsi;
    YHeader(object)->cls = cls;
    YHeader(object)->id = id;
    return id;
}
