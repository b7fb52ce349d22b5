// Filling a tree view with 10,000 items, until drawn: the engine (a started tree view, one
// vector set of `.content`, one of `.level` and the flush that shows them) against a plain
// Win32 loop of TVM_INSERTITEMA of the same items under their parents into a tree view of the
// same styles, with redraw switched off and on around it. Levels run 0-3; a quarter of the
// items have pictures of their own (four bit patterns), the rest the tree's default picture,
// in both trees. Alternated in one run; prints the median of each, their ratio and the
// engine's split into the sets (the model) and the flush (the control and drawing).
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "benchwin.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "pk.h"

namespace {
constexpr int kItems = 10000;
constexpr int kPictures = 4;
constexpr int kWidth = 300, kHeight = 400;
constexpr const char* kDialogFile = "treefill.dlg";
constexpr const char* kTitle = "Ten thousand items";
constexpr DWORD kTreeStyle = WS_BORDER | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP | TVS_HASLINES |
                             TVS_HASBUTTONS | TVS_LINESATROOT;

// Level of item k (0-based): runs of 0, 1, 2, 3, 3, 2, 1, ... so every level has parents.
int levelOf(int k) {
    constexpr int kCycle[] = {0, 1, 2, 3, 3, 2, 3, 1, 2, 2};
    return kCycle[k % 10];
}
// The picture (1..kPictures) of a quarter of the items; 0 for the default one.
int pictureOf(int k) {
    return k % 4 == 1 ? 1 + (k / 4) % kPictures : 0;
}

// An 8 x 8 bit pattern of rows `a` and `b` alternating.
std::string patternRows(const char* a, const char* b) {
    std::string rows;
    for (int r = 0; r < 8; ++r) {
        if (r) rows.append(", ");
        rows.push_back('"');
        rows.append(r % 2 ? b : a);
        rows.push_back('"');
    }
    return rows;
}
const char* const kRows[kPictures + 1][2] = {{"#.#.#.#.", ".#.#.#.#"},
                                             {"########", "........"},
                                             {"#...#...", "..#...#."},
                                             {"##..##..", "..##..##"},
                                             {"#######.", "#.....#."}};

void writeDialog() {
    std::ofstream out(kDialogFile, std::ios::binary);
    out << "dialog Bench\n{\n}\n";
    for (int p = 0; p <= kPictures; ++p)
        out << "tile P" << p << " 8, 8, " << patternRows(kRows[p][0], kRows[p][1]) << ";\n";
    out << "window W\n{\n    .title \"" << kTitle << "\";\n"
        << "    .xleft 10; .ytop 10; .width " << kWidth + 40 << "; .height " << kHeight + 60
        << ";\n    treeview T\n    {\n        .xleft 8; .ytop 8; .width " << kWidth << "; .height "
        << kHeight << ";\n"
        << "        .style[style_lines] true; .style[style_buttons] true; "
           ".style[style_root] true;\n"
        << "        .picture[0] P0;\n    }\n}\n";
}

PK_ID dialog = 0, tree = 0;
HWND engineTop = nullptr;
std::vector<void*> levels(kItems);

bool setVector(PK_Attribute attr, PK_Type type, std::vector<void*>& items) {
    PK_VectorValue vec{type, static_cast<uint32_t>(items.size()), items.data()};
    PK_Value first{0, DT_integer, {}}, last{0, DT_integer, {}};
    first.v.i = 1;
    last.v.i = static_cast<int32_t>(items.size());
    return PK_SetVectorValue(tree, attr, &first, &last, &vec, 0);
}

bool engineStart() {
    dialog = PK_LoadDialog(kDialogFile, 0);
    if (!dialog || !PK_StartDialog(dialog, 0)) return false;
    tree = PK_PathToID(0, "W.T");
    engineTop = FindWindowA(nullptr, kTitle);
    if (!tree || !engineTop) return false;
    // The items, their pictures and levels once, before the rounds.
    BenchTexts texts("Item ", kItems);
    std::vector<void*> strings(texts.items.begin(), texts.items.end());
    std::vector<void*> pictures(static_cast<size_t>(kItems), nullptr);
    for (int k = 0; k < kItems; ++k) {
        levels[static_cast<size_t>(k)] = reinterpret_cast<void*>(static_cast<intptr_t>(levelOf(k)));
        if (const int p = pictureOf(k)) {
            char name[8];
            std::snprintf(name, sizeof name, "P%d", p);
            pictures[static_cast<size_t>(k)] =
                reinterpret_cast<void*>(static_cast<uintptr_t>(PK_DialogPathToID(dialog, 0, name)));
        }
    }
    if (!setVector(YA_content, DT_string, strings)) return false;
    if (!setVector(YA_picture, static_cast<PK_Type>(DT_tile), pictures)) return false;
    if (!setVector(YA_level, DT_integer, levels)) return false;
    YWsiFlushUpdates();
    BenchDrawn(engineTop);
    return true;
}

BenchSplit engineRound(BenchTexts& texts) {
    std::vector<void*> strings(texts.items.begin(), texts.items.end());
    const double t0 = BenchNow();
    if (!setVector(YA_content, DT_string, strings) || !setVector(YA_level, DT_integer, levels)) {
        std::fprintf(stderr, "treefill_bench: the engine refused a vector set\n");
        std::exit(1);
    }
    const double t1 = BenchNow();
    YWsiFlushUpdates();
    BenchDrawn(engineTop);
    const double t2 = BenchNow();
    const auto control = reinterpret_cast<HWND>(PK_GetToolkitData(tree, YA_WinHandle));
    if (SendMessageA(control, TVM_GETCOUNT, 0, 0) != kItems) {
        std::fprintf(stderr, "treefill_bench: the engine's tree view does not show every item\n");
        std::exit(1);
    }
    return {t1 - t0, t2 - t1};
}

HWND plainTop = nullptr, plainTree = nullptr;

// The plain tree's image list: the same five patterns at the same indexes behind an icon.
HIMAGELIST plainImages() {
    HIMAGELIST list = ImageList_Create(8, 8, ILC_MASK | ILC_COLORDDB, 1, 10);
    ImageList_AddIcon(list, LoadIconA(nullptr, MAKEINTRESOURCEA(32513)));
    for (int p = 0; p <= kPictures; ++p) {
        uint16_t words[8];
        for (int r = 0; r < 8; ++r) {
            const char* row = kRows[p][r % 2];
            uint16_t bits = 0;
            for (int c = 0; c < 8; ++c) bits |= row[c] == '#' ? 0 : 0x80 >> c;
            words[r] = bits;
        }
        HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, words);
        ImageList_AddMasked(list, bitmap, RGB(255, 255, 255));
        DeleteObject(bitmap);
    }
    return list;
}

void plainStart() {
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    plainTop = CreateWindowExA(0, "BenchPlain", "Plain items", WS_OVERLAPPEDWINDOW, 10, 10,
                               kWidth + 40, kHeight + 60, nullptr, nullptr, instance, nullptr);
    plainTree = CreateWindowExA(WS_EX_CLIENTEDGE, WC_TREEVIEWA, "",
                                WS_CHILD | WS_VISIBLE | kTreeStyle, 8, 8, kWidth, kHeight, plainTop,
                                reinterpret_cast<HMENU>(1), instance, nullptr);
    SendMessageA(plainTree, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 0);
    SendMessageA(plainTree, TVM_SETIMAGELIST, TVSIL_NORMAL,
                 reinterpret_cast<LPARAM>(plainImages()));
    ShowWindow(plainTop, SW_SHOWNOACTIVATE);
    BenchDrawn(plainTop);
}

double plainRound(const BenchTexts& texts) {
    std::vector<HTREEITEM> under(4, TVI_ROOT); // the last item of each level
    const double t0 = BenchNow();
    SendMessageA(plainTree, WM_SETREDRAW, FALSE, 0);
    SendMessageA(plainTree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    for (int k = 0; k < kItems; ++k) {
        const int level = levelOf(k);
        TVINSERTSTRUCTA insert{};
        insert.hParent = level ? under[static_cast<size_t>(level) - 1] : TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        insert.item.pszText = texts.items[static_cast<size_t>(k)];
        insert.item.lParam = k;
        insert.item.stateMask = TVIS_EXPANDED;
        insert.item.iImage = insert.item.iSelectedImage = 1 + pictureOf(k);
        const auto item = reinterpret_cast<HTREEITEM>(
            SendMessageA(plainTree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
        if (!item) {
            std::fprintf(stderr, "treefill_bench: the plain tree view refused an item\n");
            std::exit(1);
        }
        under[static_cast<size_t>(level)] = item;
    }
    SendMessageA(plainTree, TVM_SELECTITEM, TVGN_CARET, 0);
    SendMessageA(plainTree, WM_SETREDRAW, TRUE, 0);
    BenchDrawn(plainTop);
    return BenchNow() - t0;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 9;

    if (!BenchBoot(argv[0])) {
        std::fprintf(stderr, "treefill_bench: the engine did not start\n");
        return 1;
    }
    BenchRegisterPlain();
    writeDialog();
    if (!engineStart()) {
        std::fprintf(stderr, "treefill_bench: the engine's tree view is not on screen "
                             "(see bench-errors.txt)\n");
        return 1;
    }
    plainStart();
    const BenchFillMedians m = BenchAlternate(rounds, kItems, engineRound, plainRound);
    const double me = m.engine, mp = m.plain;
    std::printf("medians of %d alternated rounds, %d items (levels 0-3, a quarter with own "
                "pictures) into a tree view, until drawn:\n",
                rounds, kItems);
    std::printf("  engine (.content and .level sets, flush)  %8.2f ms\n", me * 1e3);
    std::printf("  plain TVM_INSERTITEMA loop                %8.2f ms\n", mp * 1e3);
    std::printf("  ratio engine / plain                      %8.2f\n", me / mp);
    std::printf("engine split (medians): sets %.2f ms, flush and draw %.2f ms\n", m.set * 1e3,
                m.flush * 1e3);
    return 0;
}
