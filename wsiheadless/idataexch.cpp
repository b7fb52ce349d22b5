// The headless side of data exchange: no OLE objects; the clipboard is a value list of its
// own, and a paste drops it into the target as a drop from another program would, one
// format after the other. Drop-target registrations are only recorded.
#include <vector>

#include "object/core/class.h"
#include "object/core/slot.h"
#include "object/resources/dataexch.h"
#include "object/visual/plain.h"
#include "wsi/iwindata.h"
#include "wsi/resources/idataexch.h"
#include "wsiheadless/headless.h"

namespace {
constexpr YiExchFormats kIdataexchHeadlessFormats{0xC101,
                                                  0xC102}; // as the system would register them

// The first clipboard value of the format's type, copied.
YiMedium idataexchHeadlessFetch(void* context, uint32_t format, YValueList* value) {
    const int32_t type = YiTypeOfFormat(format, kIdataexchHeadlessFormats);
    for (const YValueList* e = static_cast<const YValueList*>(context); e && e->type != YVL_END;
         ++e) {
        if (e->type != type) continue;
        const YValueList one[2] = {*e, {0, YVL_END, nullptr}};
        YValueList* copy = YValueListCopy(one);
        if (!copy) return YiMedium::NoMemory;
        *value = copy[0];
        copy[0] = YValueList{0, YVL_END, nullptr};
        YValueListFree(copy);
        return YiMedium::Converted;
    }
    return YiMedium::Refused;
}

void idataexchHeadlessRecord(const char* what, void* object) {
    YiHeadlessCalls().push_back({what, YHeader(object)->id, 0, 0});
}
} // namespace

YValueList*& YiHeadlessExchangeClipboard() {
    static YValueList* list = nullptr;
    return list;
}

const YiExchFormats& YiExchangeFormats() {
    return kIdataexchHeadlessFormats;
}

uintptr_t YiDataObjectOf(void*) {
    return 0;
}

uintptr_t YiDropSourceOf(void*) {
    return 0;
}

uintptr_t YiDropTargetOf(void*) {
    return 0;
}

bool YiClipboardOffer(void* object) {
    YValueList* list = YiSourceValues(object, kIdataexchHeadlessFormats);
    if (!list) return false;
    YValueListFree(YiHeadlessExchangeClipboard());
    YiHeadlessExchangeClipboard() = list;
    return true;
}

// A paste allows copy and move; the target's effects must take one of them.
bool YiClipboardPaste(void* object) {
    const PK_ID target = static_cast<YPlainRecord*>(object)->plain.target;
    const YDataexchEntry* entry = YDataexchCurrentEntry(target);
    if (!entry) return false;
    std::vector<uint32_t> effects(YiTargetEffects(entry, nullptr) + 1);
    YiTargetEffects(entry, effects.data());
    if (!YiChooseEffect(YI_DROP_COPY | YI_DROP_MOVE, 0, effects.data())) return false;
    std::vector<uint32_t> formats(YiTargetFormats(entry, kIdataexchHeadlessFormats, nullptr) + 1);
    YiTargetFormats(entry, kIdataexchHeadlessFormats, formats.data());
    int32_t point[2] = {-1, -1};
    bool keyboard = false;
    if (!YiExchangePoint(object, point, &keyboard)) return false;
    const YiMedium done = YiDropValues(object, formats.data(), idataexchHeadlessFetch,
                                       YiHeadlessExchangeClipboard(), point, keyboard);
    return done == YiMedium::Converted;
}

void YiDropTargetAttach(void* object, bool on) {
    YiPlainData* data = YiPlainDataOf(object);
    if (!data) return;
    if (!on && data->dropTarget) {
        data->dropTarget = nullptr;
        idataexchHeadlessRecord("droprevoke", object);
    } else if (on && !data->dropTarget && static_cast<YPlainRecord*>(object)->plain.target) {
        data->dropTarget = object; // a mark: the registration itself is the system's
        idataexchHeadlessRecord("dropregister", object);
    }
}
