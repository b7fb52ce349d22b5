// The engine's loading-progress dialog. YProgressCreate builds the dialog "ProgressDialog"
// from static tables (two colours, the six progress texts in two languages, a 320x70 dialog
// box with a message line, a frame and a bar), starts it and installs its update function
// in the runtime, which the loaders reach through YProgressUpdate. Values are set through
// the object layer directly: no interface call and no change event is involved.
#include "binding/uprogress.h"

#include <span>

#include "file/progress.h"
#include "file/value.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/enums.h"
#include "object/core/setup.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "rule/event/event.h"

namespace {
constexpr int32_t kWidth = 320, kHeight = 70;    // the dialog box
constexpr long kUprogressDefaultTotal = 1000000; // the total of a start with count 0 (or less)

// The objects the updates reach, and the colours the others refer to.
enum UprogressSlot : uint8_t { kDialog, kBlack, kWhite, kWindow, kMessage, kFrame, kBar, kSlots };

enum class Put : uint8_t { Int, Bool, Color, Rgb };
// One attribute set: Color takes the object of the slot `value`, Rgb sets the component
// `index` (an enumeration value) of `.rgb`.
struct Setting {
    uint32_t attribute;
    Put kind;
    int32_t value;
    uint32_t index = 0;
};

constexpr Setting kBlackRgb[] = {{YA_rgb, Put::Rgb, 0, YEN_color_red},
                                 {YA_rgb, Put::Rgb, 0, YEN_color_green},
                                 {YA_rgb, Put::Rgb, 0, YEN_color_blue}};
constexpr Setting kWhiteRgb[] = {{YA_rgb, Put::Rgb, 255, YEN_color_red},
                                 {YA_rgb, Put::Rgb, 255, YEN_color_green},
                                 {YA_rgb, Put::Rgb, 255, YEN_color_blue}};
constexpr Setting kWindowSettings[] = {
    {YA_dialogbox, Put::Bool, 1},   {YA_closeable, Put::Bool, 0}, {YA_sizeable, Put::Bool, 0},
    {YA_iconifyable, Put::Bool, 0}, {YA_width, Put::Int, kWidth}, {YA_height, Put::Int, kHeight}};
constexpr Setting kMessageSettings[] = {
    {YA_sensitive, Put::Bool, 0}, {YA_xleft, Put::Int, 10}, {YA_ytop, Put::Int, 10}};
constexpr Setting kFrameSettings[] = {{YA_sensitive, Put::Bool, 0}, {YA_filled, Put::Bool, 1},
                                      {YA_fgc, Put::Color, kBlack}, {YA_bgc, Put::Color, kWhite},
                                      {YA_ytop, Put::Int, 38},      {YA_height, Put::Int, 24},
                                      {YA_xauto, Put::Int, 0},      {YA_xleft, Put::Int, 8},
                                      {YA_xright, Put::Int, 8},     {YA_borderwidth, Put::Int, 2}};
constexpr Setting kBarSettings[] = {
    {YA_sensitive, Put::Bool, 0}, {YA_filled, Put::Bool, 1}, {YA_fgc, Put::Color, kBlack},
    {YA_bgc, Put::Color, kBlack}, {YA_ytop, Put::Int, 40},   {YA_height, Put::Int, 20},
    {YA_xleft, Put::Int, 10},     {YA_width, Put::Int, 0},   {YA_borderwidth, Put::Int, 0}};

// One object below the dialog, made in this order. The window is made hidden: a start
// shows it.
struct Piece {
    UprogressSlot slot;
    YClassRecord* cls;
    UprogressSlot parent;
    const char* name;
    std::span<const Setting> settings;
    uint32_t flags = 0;
};
const Piece kColors[] = {
    {kBlack, &YColorClassRec, kDialog, "ColBlack", kBlackRgb},
    {kWhite, &YColorClassRec, kDialog, "ColWhite", kWhiteRgb},
};
const Piece kWindowPieces[] = {
    {kWindow, &YWindowClassRec, kDialog, "ProgressWin", kWindowSettings, YCREATE_FLAG0},
    {kMessage, &YStatictextClassRec, kWindow, "ProgressMsg", kMessageSettings},
    {kFrame, &YRectangleClassRec, kWindow, "ProgressFrame", kFrameSettings},
    {kBar, &YRectangleClassRec, kWindow, "ProgressBar", kBarSettings},
};

// The texts of the loading steps: the default string and its variant of language 2. The
// variants are in the engine's code page ("\366" is o with diaeresis).
struct TextRow {
    const char* name;
    const char* first;
    const char* second;
};
constexpr TextRow kTexts[] = {
    {"T1", "Resolving References", "Referenzen werden aufgel\366st"},
    {"T2", "Reading Objects", "Objecte werden geladen"},
    {"T3", "Reading Relships", "Relationen werden geladen"},
    {"T4", "Done", "Fertig"},
    {"T5", "Freeing Memory", "Speicher wird freigegeben"},
    {"T6", "Loading Dialog", "Dialog wird geladen"},
};

// The dialog's objects and the running progress: total 0 while none runs, the bar's last
// width -1 while none was drawn.
struct Progress {
    PK_ID ids[kSlots] = {};
    long total = 0;
    int32_t lastWidth = -1;
};
Progress progress;

int uprogressSet(PK_ID id, uint32_t attribute, YValue value, const YValue* index = nullptr) {
    return YObjectSetValue(id, attribute, nullptr, index, &value, 0, 0, 0);
}

bool uprogressApply(PK_ID id, std::span<const Setting> settings) {
    for (const Setting& s : settings) {
        int ok = 0;
        switch (s.kind) {
        case Put::Int: ok = uprogressSet(id, s.attribute, YValueInt(s.value)); break;
        case Put::Bool: ok = uprogressSet(id, s.attribute, YValueInt(s.value, DT_boolean)); break;
        case Put::Color: ok = uprogressSet(id, s.attribute, YValueId(progress.ids[s.value])); break;
        case Put::Rgb: {
            const YValue which = YValueInt(static_cast<int32_t>(s.index), DT_enum);
            ok = uprogressSet(id, s.attribute, YValueInt(s.value), &which);
            break;
        }
        }
        if (!ok) return false;
    }
    return true;
}

PK_ID make(YClassRecord* cls, PK_ID module, PK_ID parent, const char* name, uint32_t flags) {
    YCreateArgs args;
    args.cls = cls;
    args.module = module;
    args.parent = parent;
    args.name = name;
    args.scope = 3;
    args.flags = flags;
    return YObjectCreate(&args);
}

bool uprogressBuild(std::span<const Piece> pieces) {
    const PK_ID dialog = progress.ids[kDialog];
    for (const Piece& p : pieces) {
        PK_ID id = make(p.cls, dialog, progress.ids[p.parent], p.name, p.flags);
        if (!id) return false;
        progress.ids[p.slot] = id;
        if (!uprogressApply(id, p.settings)) return false;
    }
    return true;
}

bool buildDialog() {
    PK_ID dialog = make(&YDialogClassRec, 0, 0, "ProgressDialog", 0);
    if (!dialog) return false;
    progress.ids[kDialog] = dialog;
    if (!uprogressBuild(kColors)) return false;
    for (const TextRow& t : kTexts)
        if (!YProgressAddText(dialog, t.name, t.first, t.second)) return false;
    return uprogressBuild(kWindowPieces) && YEventStartDialog(dialog) == 1;
}

// The sets of one request: the answer is 0 once one of them failed.
struct Sets {
    int result = 1;
    bool any = false;
    void put(PK_ID id, uint32_t attribute, YValue value) {
        result = uprogressSet(id, attribute, value) && result;
        any = true;
    }
};

// The window in the middle of the screen the setup object describes (where it stays when
// there is none).
void centre(Sets& sets) {
    const PK_ID setup = YSetupObject();
    YValue width, height;
    if (!setup || !YObjectGetValue(setup, YA_screen_width, nullptr, nullptr, &width, 0) ||
        !YObjectGetValue(setup, YA_screen_height, nullptr, nullptr, &height, 0))
        return;
    sets.put(progress.ids[kWindow], YA_xleft, YValueInt((width.v.i - kWidth) / 2));
    sets.put(progress.ids[kWindow], YA_ytop, YValueInt((height.v.i - kHeight) / 2));
}

// Requests 1 (start), 2 (step) and 3 (close); a step or close while no progress runs answers
// 1 and does nothing. What was set reaches the window system at once.
int update(int request, uint32_t title, const char* message, long count) {
    if (!YProgressDialog() || request < 1 || request > 3) return 0;
    if (request != 1 && progress.total == 0) return 1;
    Sets sets;
    YValue titleValue = YValueId(title);
    if (request == 1) {
        if (progress.total == 0) {
            centre(sets);
            if (!title) titleValue = YValueStr("");
            if (!message) message = "";
        }
        progress.total = count > 0 ? count : kUprogressDefaultTotal;
        progress.lastWidth = -1;
    } else if (request == 2) {
        const int32_t width = YProgressWidth(count, progress.total);
        if (width != progress.lastWidth) sets.put(progress.ids[kBar], YA_width, YValueInt(width));
        progress.lastWidth = width;
    } else {
        progress.total = 0;
    }
    if (request != 3) {
        if (title || titleValue.type == DT_string)
            sets.put(progress.ids[kWindow], YA_title, titleValue);
        if (message) sets.put(progress.ids[kMessage], YA_text, YValueStr(message));
    }
    if (request != 2)
        sets.put(progress.ids[kWindow], YA_visible, YValueInt(request == 1, DT_boolean));
    if (sets.any) YWsiFlushUpdates();
    return sets.result;
}
} // namespace

PK_ID YProgressAddText(PK_ID module, const char* name, const char* first, const char* second) {
    PK_ID text = make(&YTextClassRec, module, module, name, 0);
    if (!text) return 0;
    const YValue language0 = YValueInt(0), language2 = YValueInt(2);
    if (!uprogressSet(text, YA_language, YValueStr(first), &language0) ||
        !uprogressSet(text, YA_language, YValueStr(second), &language2)) {
        YObjectDelete(text, 0, 1, 0, 1);
        return 0;
    }
    return text;
}

int YProgressCreate() {
    if (YProgressDialog()) return 1;
    progress = {};
    if (!buildDialog()) {
        YObjectDelete(progress.ids[kDialog], 0, 1, 0, 1);
        progress = {};
        return 0;
    }
    YProgressSetUpdater(update);
    return 1;
}

PK_ID YProgressDialog() {
    return YObjectIsLive(progress.ids[kDialog]) ? progress.ids[kDialog] : 0;
}

void YProgressEnd() {
    YProgressSetUpdater(nullptr);
    if (PK_ID dialog = YProgressDialog()) YObjectDelete(dialog, 0, 1, 0, 1);
    progress = {};
}
