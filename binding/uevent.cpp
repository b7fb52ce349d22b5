// External events through the programming interface: PK_SendEvent and PK_QueueExtEvent may
// be called from any thread. An interface mutex (waited for at most 10 ms, recursive, so
// that the busy flag can refuse a nested call on the owning thread) serialises the writers
// of the external event ring; the engine's thread reads the ring without it. These calls
// leave the engine's error stack alone and report only through their result and, with
// option 0x2000, diagnostics.
#include <cstdint>

#include "binding/frame.h"
#include "binding/uargs.h"
#include "file/error.h"
#include "file/runenv.h"
#include "file/trace.h"
#include "object/core/slot.h"
#include "rule/event/evqueue.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <chrono>
#include <mutex>
#include <thread>
#endif

namespace {
constexpr unsigned kWaitMillis = 10;
constexpr int kWake = 1;
static_assert(YAPI_MAXARGS == YEXT_MAXARGS, "an event slot holds the arguments of a call");

// The interface mutex: made by the first event call, kept for the life of the process.
// Held from its arrival to the end of the call, on every path.
class MutexHold {
  public:
#ifdef _WIN32
    MutexHold() : handle_(mutex()) {
        held_ = handle_ && WaitForSingleObject(handle_, kWaitMillis) == WAIT_OBJECT_0;
    }
    ~MutexHold() {
        if (held_) ReleaseMutex(handle_);
    }
    bool made() const {
        return handle_ != nullptr;
    }
#else
    // Polled with try_lock against the monotonic clock: the wait never outlasts the limit,
    // whatever the wall clock does.
    MutexHold() {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMillis);
        while (!(held_ = mutex().try_lock()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    ~MutexHold() {
        if (held_) mutex().unlock();
    }
    bool made() const {
        return true;
    }
#endif
    MutexHold(const MutexHold&) = delete;
    MutexHold& operator=(const MutexHold&) = delete;
    explicit operator bool() const {
        return held_;
    }

  private:
#ifdef _WIN32
    static HANDLE mutex() {
        static HANDLE handle = CreateMutexA(nullptr, FALSE, nullptr);
        return handle;
    }
    HANDLE handle_;
#else
    static std::recursive_mutex& mutex() {
        static std::recursive_mutex m;
        return m;
    }
#endif
    bool held_ = false;
};

// Set while an event call puts its event; read and written only under the mutex.
bool busy = false;

// Sets the busy flag for its lifetime; cleared on every path.
class BusyHold {
  public:
    BusyHold() { busy = true; }
    BusyHold(const BusyHold&) = delete;
    BusyHold& operator=(const BusyHold&) = delete;
    ~BusyHold() { busy = false; }
};

constexpr const char* kWrongState = "PK is in wrong state for this operation";

bool stateAdmits() {
    const unsigned state = YApiRunState();
    return state != PK_RS_NotBooted && state != PK_RS_Booted && state != PK_RS_ShutDown;
}

// The refusal of a call that cannot carry its event: 'E' with the reason when traced.
PK_Boolean ueventRefuse(bool traced, const char* reason) {
    if (traced) YReport('E', "%s", reason);
    return 0;
}

PK_Boolean putEvent(const char* kind, PK_ID object, const YValue* value, int count,
                    const PK_Value* args, unsigned options) {
    const bool traced = options & PKF_TraceEvent;
    MutexHold hold;
    if (!hold.made()) return ueventRefuse(traced, "Cannot create semaphore for synchronization");
    if (!hold) return ueventRefuse(traced, kWrongState);
    if (traced) {
        YTrace(YT_IC, "PK_%sEvent ($I, $V, %d, %08lX, %04lX)", kind, object, value, count,
               YApiPointer(args), static_cast<unsigned long>(options));
        for (int k = 0; args && k < count && k < YAPI_MAXARGS; ++k) {
            YValue v = YApiValueIn(args[k]);
            YTrace(YT_IA, "arg[%d] = $V", k, &v);
        }
    }
    PK_Boolean ok = 0;
    if (busy || !stateAdmits()) {
        ueventRefuse(traced, kWrongState);
    } else if (count < 0 || count > YAPI_MAXARGS || (count && !args)) {
        ueventRefuse(traced, "Wrong number of arguments");
    } else {
        BusyHold busyHold;
        YValue in[YAPI_MAXARGS];
        for (int k = 0; k < count; ++k) in[k] = YApiValueIn(args[k]);
        if (!object || !YObjectIsLive(object))
            ueventRefuse(traced, "Specified object-ID is not valid");
        else
            ok = YExtEventPut(object, value, count, in, kWake) ? 1 : 0;
    }
    if (traced) YTrace(YT_IR, "PK_%sEvent() = $B", kind, ok);
    return ok;
}
} // namespace

int YApiExtEventPut(PK_ID object, const YValue* event, int count, const YValue* args) {
    MutexHold hold;
    if (!hold || busy) return 0;
    BusyHold busyHold;
    return YExtEventPut(object, event, count, args, kWake);
}

PK_Boolean PK_SendEvent(PK_ID object, const PK_Value* event, int count, const PK_Value* args,
                        unsigned options) {
    if (!event) return ueventRefuse(options & PKF_TraceEvent, "No event value given");
    const YValue value = YApiValueIn(*event);
    return putEvent("Send", object, &value, count, args, options);
}

PK_Boolean PK_QueueExtEvent(PK_ID object, int32_t value, int count, const PK_Value* args,
                            unsigned options) {
    const YValue event = YValueInt(value);
    return putEvent("QueueExt", object, &event, count, args, options);
}
