// Binding the application's functions through the programming interface: PK_BindFunctions
// (stored with the dialog and bound again when its modules start) and PK_BindCallBacks
// (bound once). The pairs the application hands over are copied into engine records for the
// length of the call.
#include "binding/frame.h"
#include "file/alloc.h"
#include "file/error.h"
#include "file/trace.h"
#include "object/core/slot.h"
#include "object/decl/funcbind.h"

namespace {
constexpr const char* kModule = "binding/ubind";
constexpr unsigned kBindStates = YRS(2) | YRS(3);
constexpr unsigned kClearFirst = 0x2; // PK_BindFunctions: forget the dialog's map first

void traceMap(const PK_FuncMap* map, int count) {
    for (int k = 0; map && k < count; ++k)
        YTrace(YT_IA, "FuncMap[%d] = { @%08lX, %S }", k, YApiPointer(map[k].function), map[k].name);
}

// The pairs as engine records {name, entry, 0}; the names stay the caller's.
class MapCopy {
  public:
    MapCopy(const PK_FuncMap* map, int count) {
        if (!map || count <= 0) return;
        entries_ = static_cast<YFuncMapEntry*>(YMemAlloc(sizeof(YFuncMapEntry) * count));
        if (!entries_) return;
        for (int k = 0; k < count; ++k)
            entries_[k] = {const_cast<char*>(map[k].name), map[k].function, 0};
        count_ = count;
    }
    MapCopy(const MapCopy&) = delete;
    MapCopy& operator=(const MapCopy&) = delete;
    ~MapCopy() { YMemFree(entries_); }
    // False when the pairs could not be copied.
    bool failed(const PK_FuncMap* map, int count) const { return map && count > 0 && !entries_; }
    YFuncMapEntry* entries() const { return entries_; }
    int count() const { return count_; }

  private:
    YFuncMapEntry* entries_ = nullptr;
    int count_ = 0;
};

// The run state first, then the dialog.
bool admitted(PK_ID dialog) {
    if (!YApiCheckState(kBindStates)) return false;
    if (dialog && YObjectIsLive(dialog)) return true;
    Y_RAISE(YE_InvObjID, 1);
    return false;
}
} // namespace

PK_Boolean PK_BindFunctions(PK_FuncMap* map, int count, PK_ID dialog, PK_ID module,
                            unsigned options) {
    YErrorStackClear();
    YTrace(YT_IC, "PK_BindFunctions (@%08lX, %d, $I, $I, %04X)", YApiPointer(map), count, dialog,
           module, options);
    traceMap(map, count);
    PK_Boolean ok = 0;
    if (admitted(dialog)) {
        MapCopy copy(map, count);
        uint32_t backend = (options & kClearFirst) ? uint32_t{YFB_CLEAR} : 0u;
        if (!copy.failed(map, count))
            ok = YFuncBindFunctions(copy.entries(), copy.count(), dialog, module, backend) ? 1 : 0;
    }
    return YApiTraceBool("PK_BindFunctions", ok);
}

PK_Boolean PK_BindCallBacks(PK_FuncMap* map, int count, PK_ID dialog, unsigned options) {
    YErrorStackClear();
    YTrace(YT_IC, "PK_BindCallBacks (@%08lX, %d, $I, %04X)", YApiPointer(map), count, dialog,
           options);
    traceMap(map, count);
    PK_Boolean ok = 0;
    if (admitted(dialog)) {
        if (!map) {
            ok = YFuncCheckMissing(dialog, options) ? 1 : 0;
        } else {
            MapCopy copy(map, count);
            if (!copy.failed(map, count))
                ok = YFuncBindMap(copy.entries(), copy.count(), dialog, options) ? 1 : 0;
        }
    }
    return YApiTraceBool("PK_BindCallBacks", ok);
}
