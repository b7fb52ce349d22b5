// Image lists against the system's: 200 distinct 32x32 BMP files, each a tile object of a
// dialog, added to an image list by YiImageListIndex (each tile loaded by its peer, stretched
// and masked as the tree view and the notebook do it), beside a plain loop of LoadImageA from
// the file and ImageList_Add into a list of the same flags. Alternated in one run; prints each
// round, the medians and their ratio (the goal: within 1.5).
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "benchwin.h"
#include "pk.h"
#include "wsi/resources/iimglist.h"

namespace {
constexpr int kFiles = 200;
constexpr int kSide = 32;
constexpr const char* kDialogFile = "imglist.dlg";

std::string fileName(int k) {
    char name[32];
    std::snprintf(name, sizeof name, "img%03d.bmp", k);
    return name;
}

void put32(std::ofstream& out, uint32_t v) {
    for (int b = 0; b < 4; ++b) out.put(static_cast<char>(v >> (8 * b)));
}
void put16(std::ofstream& out, uint32_t v) {
    out.put(static_cast<char>(v));
    out.put(static_cast<char>(v >> 8));
}

// A 24-bit picture whose colours differ from file to file.
void writeBmp(int k) {
    std::ofstream out(fileName(k), std::ios::binary);
    const uint32_t bits = kSide * kSide * 3;
    out << "BM";
    put32(out, 54 + bits);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, kSide);
    put32(out, kSide);
    put16(out, 1);
    put16(out, 24);
    for (int n = 0; n < 6; ++n) put32(out, 0);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            out.put(static_cast<char>(k + x));
            out.put(static_cast<char>(k * 7 + y));
            out.put(static_cast<char>(x ^ y ^ k));
        }
}

void writeFiles() {
    std::ofstream dialog(kDialogFile, std::ios::binary);
    dialog << "dialog Bench\n{\n}\n";
    for (int k = 0; k < kFiles; ++k) {
        writeBmp(k);
        dialog << "tile T" << k << " \"" << fileName(k) << "\";\n";
    }
}

// The time to add every tile to a new list grown to hold them all; -1 when a tile had no
// picture.
double engineRound(const std::vector<PK_ID>& tiles) {
    const double t0 = BenchNow();
    YiImageList* list = YiImageListCreate(kSide, kSide, nullptr);
    while (list && list->capacity <= kFiles) list = YiImageListCreate(kSide, kSide, list);
    bool all = list != nullptr;
    for (PK_ID tile : tiles) all = all && YiImageListIndex(list, tile) > 0;
    const double t = BenchNow() - t0;
    YiImageListFree(list);
    return all ? t : -1;
}

double plainRound() {
    const double t0 = BenchNow();
    HIMAGELIST list = ImageList_Create(kSide, kSide, ILC_MASK | ILC_COLORDDB, 1, kFiles + 10);
    for (int k = 0; k < kFiles; ++k) {
        auto bitmap = static_cast<HBITMAP>(
            LoadImageA(nullptr, fileName(k).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
        ImageList_Add(list, bitmap, nullptr);
        DeleteObject(bitmap);
    }
    const double t = BenchNow() - t0;
    ImageList_Destroy(list);
    return t;
}
} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (!BenchBoot(argv[0])) {
        std::fprintf(stderr, "imglist_bench: the engine did not start\n");
        return 1;
    }
    writeFiles();
    const PK_ID dialog = PK_LoadDialog(kDialogFile, 0);
    if (!dialog || !PK_StartDialog(dialog, 0)) {
        std::fprintf(stderr, "imglist_bench: the dialog did not load\n");
        return 1;
    }
    std::vector<PK_ID> tiles;
    for (int k = 0; k < kFiles; ++k) {
        char path[16];
        std::snprintf(path, sizeof path, "T%d", k);
        if (PK_ID id = PK_PathToID(0, path)) tiles.push_back(id);
    }
    if (tiles.size() != kFiles) {
        std::fprintf(stderr, "imglist_bench: %zu tiles of %d\n", tiles.size(), kFiles);
        return 1;
    }
    std::vector<double> engine, plain;
    for (int r = 0; r < rounds; ++r) {
        engine.push_back(engineRound(tiles));
        plain.push_back(plainRound());
        if (engine.back() < 0) {
            std::fprintf(stderr, "imglist_bench: a tile gave no picture\n");
            return 1;
        }
        std::printf("round %d: YiImageListIndex %8.2f ms, LoadImageA + ImageList_Add %8.2f ms\n",
                    r + 1, engine.back() * 1e3, plain.back() * 1e3);
    }
    const double me = BenchMedian(engine), mp = BenchMedian(plain);
    std::printf("medians of %d rounds, %d files of %dx%d:\n", rounds, kFiles, kSide, kSide);
    std::printf("  tiles by YiImageListIndex     %8.2f ms\n", me * 1e3);
    std::printf("  LoadImageA + ImageList_Add    %8.2f ms\n", mp * 1e3);
    std::printf("  ratio                         %8.3f\n", me / mp);
    return 0;
}
