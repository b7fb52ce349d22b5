// Data exchange under the real window system: the data object, its enumerator and the drop
// source of a button's source, called as the system calls them; the drop target registered
// for an edit text with a target, entered and dropped on; cut, copy and paste through the OLE
// clipboard, with a file list another program put there. No interface outlives the test.
#include <windows.h>

#include <ole2.h>
#include <shlobj.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../startedfixture.h"
#include "file/alloc.h"
#include "object/core/clipboard.h"
#include "wsi/core/ientries.h"
#include "wsi/resources/idataexch.h"
#include "wsimsw/resources/idataexch.h"

namespace {
// One exchange call the edit text saw: action and keyboard flag; the next answer of action 2
// can be forced to a refusal.
std::vector<std::pair<int, bool>> dxSeen;
YExchangeFunc dxOriginal = nullptr;
bool dxRefuseCheck = false;

// Set when the edit text is asked whether it takes values (the drag test waits for it).
std::atomic<bool> dxAsked{false};

int dxRecorder(YExchange* ex) {
    dxSeen.emplace_back(ex->action, (ex->flags & 1) != 0);
    if (ex->action == 2) dxAsked = true;
    if (ex->action == 2 && dxRefuseCheck) return 0;
    return dxOriginal(ex);
}

class DataexchWineTest : public StartedWindowTest {
  protected:
    void SetUp() override {
        StartedWindowTest::SetUp();
        ASSERT_EQ(YiOleInit(), 1);
        ASSERT_EQ(YiDataExcInit(), 1);
        live_ = YiComLiveCount();
        Start("dialog D\n"
              "source S { 0: .type type_text, type_tile; .action action_cut, action_copy; }\n"
              "target T { 0: .type type_file, type_text; .action action_paste; }\n"
              "window W { .title \"W\"; .width 260; .height 150;\n"
              "  pushbutton B { .xleft 10; .ytop 10; .width 80; .height 24; .text \"Label\";\n"
              "    .source S; }\n"
              "  edittext E { .xleft 10; .ytop 50; .width 160; .height 24; .target T; }\n"
              "  edittext F { .xleft 10; .ytop 80; .width 160; .height 24; .content \"hello\";\n"
              "    .startsel 0; .endsel 5; .source S; }\n"
              "}\n");
        b_ = Find(Find(dialog_, "W"), "B");
        e_ = Find(Find(dialog_, "W"), "E");
        ASSERT_NE(b_, 0u);
        ASSERT_NE(e_, 0u);
        dxOriginal = YEdittextClassRec.exchangefunc;
        YEdittextClassRec.exchangefunc = dxRecorder;
        dxSeen.clear();
        dxRefuseCheck = false;
    }
    void TearDown() override {
        YEdittextClassRec.exchangefunc = dxOriginal;
        StartedWindowTest::TearDown(); // the drop target is revoked with the window
        YiClipboardFlush();
        EXPECT_EQ(YiComLiveCount(), live_) << "interfaces still alive";
        YiOleExit();
    }
    // The button's source as the system gets it: drop source and data object.
    IDataObject* SourceData(IDropSource** source) {
        YObjectLockGuard lock(b_);
        *source = reinterpret_cast<IDropSource*>(
            YiInqval(Find(dialog_, "S"), YA_wsidata, reinterpret_cast<intptr_t>(lock.object())));
        IDataObject* data = nullptr;
        if (*source) (*source)->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data));
        return data;
    }
    IDropTarget* Target() {
        YObjectLockGuard lock(e_);
        return static_cast<IDropTarget*>(YiPlainDataOf(lock.object())->dropTarget);
    }
    // The texts of the paste events of the edit text since the last call.
    std::vector<std::string> Pastes() { return Events(e_, 0x4000000); }
    // The first values of the events of an object with these bits, as texts; every event
    // waiting is taken.
    static std::vector<std::string> Events(PK_ID id, uint32_t bits) {
        std::vector<std::string> out;
        YEventRecord r;
        while (YEvQueueGet(YQUEUE_DIALOG, &r)) {
            if (r.id == id && r.bits == bits) {
                const auto* list = static_cast<const YValueList*>(r.block);
                out.push_back(list && list->data ? static_cast<const char*>(list->data) : "");
            }
            YEventRelease(&r);
        }
        return out;
    }
    // Runs the other program beside this one with the arguments; its exit status.
    static DWORD RunPeer(const std::string& args) {
        char path[MAX_PATH] = "";
        GetModuleFileNameA(nullptr, path, sizeof path);
        const std::string here = path;
        return RunPumping("\"" + here.substr(0, here.rfind('\\') + 1) + "olepeer.exe\" " + args);
    }
    // Answers the messages of this program until a process or thread ends (at most `ms`
    // milliseconds), then those still waiting.
    static void PumpUntil(HANDLE handle, DWORD ms = 20000) {
        const DWORD end = GetTickCount() + ms;
        MSG msg;
        while (MsgWaitForMultipleObjects(1, &handle, FALSE, 20, QS_ALLINPUT) != WAIT_OBJECT_0 &&
               static_cast<LONG>(end - GetTickCount()) > 0)
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        for (int k = 0; k < 20; ++k, Sleep(10))
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    // Runs a command, answering the messages of this program meanwhile (the other program asks
    // for the clipboard's data); its exit status.
    static DWORD RunPumping(std::string command) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                            nullptr, nullptr, &startup, &process))
            return 98;
        PumpUntil(process.hProcess);
        DWORD status = 99;
        GetExitCodeProcess(process.hProcess, &status);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        return status;
    }
    static std::string ReadBack(const std::string& path) {
        std::string text;
        if (FILE* in = std::fopen(path.c_str(), "rb")) {
            char buffer[256];
            text.assign(buffer, std::fread(buffer, 1, sizeof buffer, in));
            std::fclose(in);
        }
        std::remove(path.c_str());
        return text;
    }
    // A key pressed on a control with Ctrl held, as the keyboard would send it.
    static void CtrlKey(HWND window, char key) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys);
        SetFocus(window);
        SendMessageA(window, WM_KEYDOWN, static_cast<WPARAM>(key), 1);
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
    }
    static FORMATETC Format(CLIPFORMAT cf, LONG lindex = -1, DWORD tymed = TYMED_HGLOBAL) {
        return FORMATETC{cf, nullptr, DVASPECT_CONTENT, lindex, tymed};
    }
    long live_ = 0;
    PK_ID b_ = 0, e_ = 0;
};

// A text and a tile value: only the text goes out, as CF_TEXT with its zero.
TEST_F(DataexchWineTest, TheDataObjectOffersTheTextOnly) {
    IDropSource* source = nullptr;
    IDataObject* data = SourceData(&source);
    ASSERT_NE(data, nullptr);

    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    FORMATETC got[3] = {};
    EXPECT_EQ(formats->Next(3, got, nullptr), S_FALSE) << "fewer than asked; no count wanted";
    EXPECT_EQ(got[0].cfFormat, CF_TEXT);
    EXPECT_EQ(got[0].lindex, -1);
    ULONG n = 9;
    EXPECT_EQ(formats->Next(1, got, &n), S_FALSE);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(formats->Reset(), S_OK);
    IEnumFORMATETC* copy = nullptr;
    ASSERT_EQ(formats->Clone(&copy), S_OK);
    EXPECT_EQ(copy->Next(1, got, &n), S_OK);
    EXPECT_EQ(n, 1u);
    copy->Release();
    formats->Release();
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);

    struct Case {
        FORMATETC format;
        HRESULT result;
    } cases[] = {{Format(CF_TEXT), S_OK},
                 {Format(CF_TEXT, 0), DV_E_LINDEX},
                 {Format(CF_TEXT, -1, TYMED_ISTREAM), DV_E_TYMED},
                 {Format(CF_HDROP), DV_E_FORMATETC},
                 {Format(CF_BITMAP), DV_E_FORMATETC},
                 {{CF_TEXT, nullptr, DVASPECT_ICON, -1, TYMED_HGLOBAL}, DV_E_DVASPECT}};
    for (Case& c : cases) EXPECT_EQ(data->QueryGetData(&c.format), c.result) << c.format.cfFormat;

    FORMATETC text = Format(CF_TEXT);
    STGMEDIUM medium{};
    ASSERT_EQ(data->GetData(&text, &medium), S_OK);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(medium.hGlobal)), "Label");
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    STGMEDIUM small{};
    small.tymed = TYMED_HGLOBAL;
    small.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 3);
    EXPECT_EQ(data->GetDataHere(&text, &small), STG_E_MEDIUMFULL);
    small.tymed = TYMED_ISTREAM;
    EXPECT_EQ(data->GetDataHere(&text, &small), DV_E_TYMED);
    GlobalFree(small.hGlobal);

    FORMATETC canonical{};
    EXPECT_EQ(data->GetCanonicalFormatEtc(&text, &canonical), DATA_S_SAMEFORMATETC);
    EXPECT_EQ(canonical.cfFormat, CF_TEXT);
    EXPECT_EQ(data->SetData(&text, &medium, FALSE), E_NOTIMPL);
    DWORD connection = 0;
    EXPECT_EQ(data->DAdvise(&text, 0, nullptr, &connection), OLE_E_ADVISENOTSUPPORTED);

    EXPECT_EQ(source->QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
    EXPECT_EQ(source->QueryContinueDrag(FALSE, 0), DRAGDROP_S_DROP);
    EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
    EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
    IUnknown* unknown = nullptr;
    ASSERT_EQ(data->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
    EXPECT_EQ(unknown->Release(), 2u) << "one count for all interfaces of the object";
    data->Release();
    source->Release();
}

// The drop target of the edit text: the effect follows the keys and what the data object
// holds; a drop hands the text over (a paste event), one the edit text refuses fails.
TEST_F(DataexchWineTest, TheDropTargetTakesWhatItAccepts) {
    IDropTarget* target = Target();
    ASSERT_NE(target, nullptr) << "registered at attach";
    IDropSource* source = nullptr;
    IDataObject* data = SourceData(&source);
    ASSERT_NE(data, nullptr);

    struct Case {
        DWORD allowed, keys, effect;
    } const cases[] = {{DROPEFFECT_COPY | DROPEFFECT_MOVE, MK_LBUTTON, DROPEFFECT_MOVE},
                       {DROPEFFECT_COPY | DROPEFFECT_MOVE, MK_CONTROL, DROPEFFECT_COPY},
                       {DROPEFFECT_COPY, 0, DROPEFFECT_COPY},
                       {DROPEFFECT_LINK, 0, 0},
                       {0, 0, 0}};
    for (const Case& c : cases) {
        DWORD effect = c.allowed;
        EXPECT_EQ(target->DragEnter(data, c.keys, POINTL{5, 5}, &effect), S_OK);
        EXPECT_EQ(effect, c.effect) << c.allowed << " " << c.keys;
        effect = c.allowed;
        EXPECT_EQ(target->DragOver(c.keys, POINTL{6, 6}, &effect), S_OK);
        EXPECT_EQ(effect, c.effect);
    }
    EXPECT_EQ(target->DragLeave(), S_OK);

    // A data object without a format the target takes.
    YValueList* user = nullptr;
    ASSERT_EQ(YValueListAppend(&user, 1, YVL_USERDATA, YMemStrdup("")), 1);
    YiComBlock* other = YiDataObjectNew(user);
    ASSERT_NE(other, nullptr);
    auto* foreign = YiComAs<IDataObject>(other);
    DWORD effect = DROPEFFECT_COPY;
    EXPECT_EQ(target->DragEnter(foreign, 0, POINTL{5, 5}, &effect), S_OK);
    EXPECT_EQ(effect, 0u);
    effect = DROPEFFECT_COPY;
    EXPECT_EQ(target->Drop(foreign, 0, POINTL{5, 5}, &effect), E_UNEXPECTED);
    EXPECT_EQ(effect, 0u);
    foreign->Release();

    Pastes();
    dxSeen.clear();
    dxRefuseCheck = true;
    effect = DROPEFFECT_MOVE;
    EXPECT_EQ(target->Drop(data, 0, POINTL{5, 5}, &effect), E_UNEXPECTED);
    EXPECT_EQ(effect, 0u);
    EXPECT_EQ(dxSeen, (std::vector<std::pair<int, bool>>{{2, false}}));
    EXPECT_TRUE(Pastes().empty());

    dxRefuseCheck = false;
    dxSeen.clear();
    effect = DROPEFFECT_MOVE;
    EXPECT_EQ(target->Drop(data, 0, POINTL{5, 5}, &effect), S_OK);
    EXPECT_EQ(effect, DWORD{DROPEFFECT_MOVE});
    EXPECT_EQ(dxSeen, (std::vector<std::pair<int, bool>>{{2, false}, {5, false}}));
    EXPECT_EQ(Pastes(), std::vector<std::string>{"Label"});
    data->Release();
    source->Release();
}

// Copy puts the button's text on the clipboard for every program; paste into the edit text
// takes it back, and a file list another program put there arrives as names.
TEST_F(DataexchWineTest, CopyAndPasteThroughTheClipboard) {
    EXPECT_EQ(YiNotify(b_, WM_COPY, 0, 0), 1);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE text = GetClipboardData(CF_TEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(text)), "Label");
    GlobalUnlock(text);
    CloseClipboard();

    dxSeen.clear();
    EXPECT_EQ(YiNotify(e_, WM_PASTE, 0, 0), 1);
    EXPECT_EQ(dxSeen, (std::vector<std::pair<int, bool>>{{2, true}, {5, true}}));
    EXPECT_EQ(Pastes(), std::vector<std::string>{"Label"});

    // Wide names, as the shell puts them.
    const wchar_t names[] = L"C:\\a\\b.txt\0d.txt\0";
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(DROPFILES) + sizeof names);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
    *drop = DROPFILES{sizeof(DROPFILES), {0, 0}, FALSE, TRUE};
    std::memcpy(drop + 1, names, sizeof names);
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    ASSERT_NE(SetClipboardData(CF_HDROP, block), nullptr);
    CloseClipboard();
    EXPECT_EQ(YiNotify(e_, WM_PASTE, 0, 0), 1);
    EXPECT_EQ(Pastes(), std::vector<std::string>{"C:\\a\\b.txt;d.txt"});
}
// Another program reads what Ctrl+C and Ctrl+X put on the clipboard; the cut reaches the
// rules as the source's event; the program's file list arrives with Ctrl+V.
TEST_F(DataexchWineTest, AnotherProgramOnTheClipboard) {
    char dir[MAX_PATH] = "";
    GetTempPathA(sizeof dir, dir);
    const std::string out = std::string(dir) + "olepeer.txt";
    const PK_ID f = Find(Find(dialog_, "W"), "F");
    CtrlKey(Peer(b_), 'C');
    ASSERT_EQ(RunPeer("read \"" + out + "\""), 0u);
    EXPECT_EQ(ReadBack(out), "Label");

    Events(f, 0);
    CtrlKey(Peer(f), 'X');
    EXPECT_EQ(Events(f, 0x2000000).size(), 1u) << "the cut event";
    ASSERT_EQ(RunPeer("read \"" + out + "\""), 0u);
    EXPECT_EQ(ReadBack(out), "hello");

    ASSERT_EQ(RunPeer("files"), 0u);
    CtrlKey(Peer(e_), 'V');
    EXPECT_EQ(Pastes(), std::vector<std::string>{"C:\\peer\\one.txt;two.txt"});
}
// A drag by the pointer from the button to the edit text, the input synthesized from another
// thread while this one pumps (and runs the system's drag loop): the button's text arrives
// as the edit text's paste event. (Pointer input of the X server, by xdotool, reached the
// window too late for the drag loop.) The input thread never relies on time alone: it goes on
// when this thread's exchange calls show that the drag started and that the target was asked,
// and presses again when a busy machine let a press go by before the window was ready.
struct DxPath {
    HWND source, target;
    POINT from, to; // taken again as the drag goes: a window manager may still move the window
    bool escape;    // Escape pressed before the button is let go
};

// The exchange actions the button saw.
std::vector<int> bxSeen;
YExchangeFunc bxOriginal = nullptr;
// What the input thread waits for besides `dxAsked`: the button gave its values (the drag
// started), the drag was cancelled.
std::atomic<bool> bxGiven{false}, bxCancelled{false};

int bxRecorder(YExchange* ex) {
    bxSeen.push_back(ex->action);
    if (ex->action == 1) bxGiven = true;
    if (ex->action == 6) bxCancelled = true;
    return bxOriginal(ex);
}

void dxInput(DWORD flags, const POINT& at) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = at.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = at.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
}

void dxEscape() {
    INPUT key[2] = {};
    key[0].type = key[1].type = INPUT_KEYBOARD;
    key[0].ki.wVk = key[1].ki.wVk = VK_ESCAPE;
    key[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, key, sizeof(INPUT));
}

// Waits until the flag is set, at most `ms` milliseconds; whether it was.
bool dxAwait(const std::atomic<bool>& flag, DWORD ms) {
    const DWORD end = GetTickCount() + ms;
    while (!flag) {
        if (static_cast<LONG>(end - GetTickCount()) <= 0) return false;
        Sleep(10);
    }
    return true;
}

// The centre of a window on the screen, where it is now.
POINT dxCentre(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A press on the source and a few small moves beyond the drag distance: true once the drag
// started. A press that started nothing is let go again.
bool dxPress(DxPath& p) {
    for (int wait = 0; wait < 100; ++wait) {
        p.from = dxCentre(p.source);
        if (WindowFromPoint(p.from) == p.source) break;
        Sleep(50);
    }
    dxInput(0, p.from);
    Sleep(50);
    dxInput(MOUSEEVENTF_LEFTDOWN, p.from);
    for (int k = 1; k <= 20; ++k) {
        if (dxAwait(bxGiven, 100)) return true;
        dxInput(0, POINT{p.from.x + (k % 2 ? 4 : -4), p.from.y});
    }
    dxInput(MOUSEEVENTF_LEFTUP, p.from);
    Sleep(300);
    return false;
}

DWORD WINAPI dxDragThread(void* arg) {
    DxPath& p = *static_cast<DxPath*>(arg);
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) started = dxPress(p);
    if (!started) return 1;
    p.to = dxCentre(p.target);
    for (int k = 1; k <= 10; ++k) {
        dxInput(0, POINT{p.from.x + (p.to.x - p.from.x) * k / 10,
                         p.from.y + (p.to.y - p.from.y) * k / 10});
        Sleep(20);
    }
    // The drag loop asks the target as the pointer moves over it.
    for (int k = 0; k < 100 && !dxAwait(dxAsked, 50); ++k)
        dxInput(0, POINT{p.to.x + (k % 2), p.to.y});
    if (p.escape) {
        dxEscape();
        dxAwait(bxCancelled, 5000);
    }
    dxInput(MOUSEEVENTF_LEFTUP, p.to);
    return 0;
}

class DataexchDragTest : public DataexchWineTest {
  protected:
    void SetUp() override {
        DataexchWineTest::SetUp();
        bxOriginal = YPushbuttonClassRec.exchangefunc;
        YPushbuttonClassRec.exchangefunc = bxRecorder;
        bxSeen.clear();
    }
    void TearDown() override {
        YPushbuttonClassRec.exchangefunc = bxOriginal;
        DataexchWineTest::TearDown();
    }
    // Drags from the button to the edit text, answering messages meanwhile.
    DxPath Drag(bool escape) {
        DxPath path{Peer(b_), Peer(e_), {}, {}, escape};
        SetForegroundWindow(Peer(Find(dialog_, "W")));
        Pastes();
        dxSeen.clear();
        bxGiven = dxAsked = bxCancelled = false;
        Run(path);
        return path;
    }
    // The input thread's work, this thread pumping meanwhile (a busy machine may take long).
    static void Run(DxPath& path) {
        HANDLE thread = CreateThread(nullptr, 0, dxDragThread, &path, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        PumpUntil(thread, 60000);
        DWORD status = 2;
        GetExitCodeThread(thread, &status);
        CloseHandle(thread);
        EXPECT_EQ(status, 0u) << "the pointer's press on the button started no drag";
    }
};

TEST_F(DataexchDragTest, ADragWithThePointer) {
    const DxPath path = Drag(false);
    {
        YObjectLockGuard lock(b_);
        const YiPlainData* d = YiPlainDataOf(lock.object());
        EXPECT_EQ(d->dragX, path.from.x) << "the drag started, its point on the screen";
        EXPECT_EQ(d->dragY, path.from.y);
    }
    EXPECT_EQ(Pastes(), std::vector<std::string>{"Label"});
    ASSERT_FALSE(dxSeen.empty());
    EXPECT_EQ(dxSeen.back(), (std::pair<int, bool>{5, false}));
    ASSERT_FALSE(bxSeen.empty());
    EXPECT_EQ(bxSeen.back(), 4) << "moved: no key was held";
}

// Escape during the drag cancels it: nothing arrives, and the source is told (action 6).
TEST_F(DataexchDragTest, EscapeCancelsTheDrag) {
    Drag(true);
    EXPECT_TRUE(Pastes().empty());
    ASSERT_FALSE(bxSeen.empty());
    EXPECT_EQ(bxSeen.front(), 1) << "the values were given";
    EXPECT_EQ(bxSeen.back(), 6);
}
} // namespace
