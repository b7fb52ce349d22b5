// Start and end of the window system, the same on both sides of the seam: the boot guard,
// the instance record, the version probe, the start-up and shut-down chains, the message
// boxes and the command-line splitter. What differs per side (the probe itself, the common
// controls, the editor link, ctl3d32.dll) is asked of the side through wsi/core/iinit.h.
#include "wsi/core/iinit.h"
#include "wsi/core/irunstate.h"

#include <cstdint>
#include <cstring>

#include "file/error.h"
#include "file/runenv.h"
#include "file/stream.h"
#include "object/core/modsvc.h"
#include "pk.h"
#include "wsi/core/iwsiid.h"
#include "wsi/wsi.h"

namespace {
constexpr const char* kModule = "wsi/iinit";

struct InstanceRecord {
    intptr_t instance = 0;
    intptr_t previous = 0;
    intptr_t appData = 0;
    unsigned versionWord = 0;
    unsigned platformFlags = 0;
};
InstanceRecord inst;
YiVersionProbe probeFn = nullptr;
bool booted = false;

// The setup object's peer goes after the dialogs, by a call of its own.
void iinitSetupPeerDestroy() {
    YiDestroyById(YSetupObject());
}

// The steps of wsi/steps.inc in their order, and the marks where each phase begins.
enum class StepPhase : uint8_t { Register, Start, Exit, None };
struct Step {
    StepPhase begins; // a mark: the phase that begins here; a step: None
    int (*checked)(); // a step with a result
    void (*plain)();  // a step without one
};
constexpr Step kSteps[] = {
#define YI_PHASE(name) {StepPhase::name, nullptr, nullptr},
#define YI_STEP(name) {StepPhase::None, name, nullptr},
#define YI_VOIDSTEP(name) {StepPhase::None, nullptr, name},
#define YI_OWNSTEP(name) {StepPhase::None, nullptr, name},
#include "wsi/steps.inc"
#undef YI_PHASE
#undef YI_STEP
#undef YI_VOIDSTEP
#undef YI_OWNSTEP
};

// Runs the steps of a phase in their order; a checked step that fails stops the walk with 0,
// having pushed its error.
int runPhase(StepPhase phase) {
    StepPhase at = StepPhase::None;
    for (const Step& s : kSteps) {
        if (s.begins != StepPhase::None)
            at = s.begins;
        else if (at != phase)
            continue;
        else if (s.plain)
            s.plain();
        else if (!s.checked())
            return 0;
    }
    return 1;
}

int box(const char* text, const char* title, YiBoxKind kind) {
    YiEntryState state;
    return YiMessageBox(text, title, kind);
}

bool iinitIsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// Walks the words of `line`; with `write` the words are terminated and unquoted in place and
// their starts stored from `argv`. Returns the number of words.
int splitWords(char* line, bool write, char** argv) {
    int words = 0;
    char* in = line;
    char* out = line;
    while (*in) {
        while (iinitIsBlank(*in)) ++in;
        if (!*in) break;
        if (write) argv[words] = out;
        ++words;
        char quote = 0;
        while (*in && (quote || !iinitIsBlank(*in))) {
            const char c = *in++;
            if (quote && c == quote)
                quote = 0;
            else if (!quote && (c == '"' || c == '\''))
                quote = c;
            else if (write)
                *out++ = c;
        }
        if (write) {
            // The separator (or the end) is consumed before the terminator can overwrite it.
            const bool atEnd = !*in;
            if (!atEnd) ++in;
            *out++ = '\0';
            if (atEnd) break;
        } else if (*in) {
            ++in;
        }
    }
    return words;
}
} // namespace

int YBootStrapOnce(int* argc, char*** argv) {
    if (booted) return 0;
    booted = true;
    return PK_BootStrap(argc, argv);
}

void YiSetInstance(intptr_t instance, intptr_t previous) {
    inst.instance = instance;
    inst.previous = previous;
}
intptr_t YiInstance() {
    return inst.instance;
}
intptr_t YiPrevInstance() {
    return inst.previous;
}
void YiSetAppData(intptr_t value) {
    inst.appData = value;
}
intptr_t YiAppData() {
    return inst.appData;
}
unsigned YiVersionWord() {
    return inst.versionWord;
}
unsigned YiPlatformFlags() {
    return inst.platformFlags;
}

YiVersionProbe YiSetVersionProbe(YiVersionProbe probe) {
    YiVersionProbe old = probeFn;
    probeFn = probe;
    return old;
}

unsigned YiShellFlags(const YiVersion& v) {
    bool newShell = false;
    if (v.platform == YI_PLATFORM_WIN95)
        newShell = true;
    else if (v.platform == YI_PLATFORM_NT)
        newShell = v.major >= 4;
    return v.platform | (newShell ? YI_NEWSHELL : YI_OLDSHELL);
}

void YiProbeVersion() {
    YiVersion v;
    if (!(probeFn ? probeFn : YiSystemVersion)(&v)) v = YiVersion{};
    inst.versionWord = (v.minor & 0xFF) | (v.major & 0xFF) << 8;
    inst.platformFlags = YiShellFlags(v);
}

void YiStreamBoxInstall() {
    YStreamHook.messageBox = [](const char* text) { YiMessageBox(text, "Warning", YIBOX_WARNING); };
}

int YiInit() {
    YiProbeVersion();
    // Class registrations, made only without a previous instance.
    if (!inst.previous && !runPhase(StepPhase::Register)) return Y_RAISE(YE_XXXX, 0);
    return runPhase(StepPhase::Start);
}

void YiExit() {
    runPhase(StepPhase::Exit);
    YiEditorDisconnect();
    YiCtl3dFree();
    YiTextBufferFree();
    inst.appData = 0;
}

int YiPanicBox(const char* text) {
    return box(text, "PANIC", YIBOX_PANIC);
}
int YiWarningBox(const char* text) {
    return box(text, "Warning", YIBOX_WARNING);
}

char** YiSplitCommandLine(intptr_t instance, intptr_t previous, char* line, int* count) {
    YiSetInstance(instance, previous);
    if (count) *count = 0;
    const int words = 1 + (line ? splitWords(line, false, nullptr) : 0);
    const size_t vectorBytes = (static_cast<size_t>(words) + 1) * sizeof(char*);
    auto* block = static_cast<char*>(PK_Malloc(vectorBytes + YI_MODULE_NAME_SIZE));
    if (!block) return nullptr;
    auto** argv = reinterpret_cast<char**>(block);
    char* name = block + vectorBytes;
    YiModuleFileName(name, YI_MODULE_NAME_SIZE);
    name[YI_MODULE_NAME_SIZE - 1] = '\0';
    argv[0] = name;
    if (line) splitWords(line, true, argv + 1);
    argv[words] = nullptr;
    if (count) *count = words;
    return argv;
}
