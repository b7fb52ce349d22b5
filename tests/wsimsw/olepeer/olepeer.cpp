// Another program on the clipboard, for the data-exchange tests: it uses plain OLE and the
// system clipboard only, as any program would.
//   olepeer read FILE   writes the clipboard's CF_TEXT (read through OleGetClipboard) to FILE
//   olepeer files       puts a list of two files (wide names) on the clipboard as CF_HDROP
// Exit status 0 on success.
#include <windows.h>

#include <ole2.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>

namespace {
int olepeerRead(const char* path) {
    IDataObject* data = nullptr;
    if (OleGetClipboard(&data) != S_OK || !data) return 2;
    FORMATETC text{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    int status = 3;
    if (data->GetData(&text, &medium) == S_OK) {
        const char* bytes = static_cast<const char*>(GlobalLock(medium.hGlobal));
        FILE* out = std::fopen(path, "wb");
        if (bytes && out) {
            std::fputs(bytes, out);
            status = 0;
        }
        if (out) std::fclose(out);
        GlobalUnlock(medium.hGlobal);
        ReleaseStgMedium(&medium);
    }
    data->Release();
    return status;
}

int olepeerFiles() {
    const wchar_t names[] = L"C:\\peer\\one.txt\0two.txt\0";
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(DROPFILES) + sizeof names);
    if (!block) return 2;
    auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
    *drop = DROPFILES{sizeof(DROPFILES), {0, 0}, FALSE, TRUE};
    std::memcpy(drop + 1, names, sizeof names);
    GlobalUnlock(block);
    if (!OpenClipboard(nullptr)) {
        GlobalFree(block);
        return 3;
    }
    EmptyClipboard();
    const bool put = SetClipboardData(CF_HDROP, block) != nullptr;
    CloseClipboard();
    if (!put) GlobalFree(block);
    return put ? 0 : 4;
}
} // namespace

int main(int argc, char** argv) {
    if (OleInitialize(nullptr) != S_OK) return 1;
    int status = 1;
    if (argc == 3 && std::strcmp(argv[1], "read") == 0) status = olepeerRead(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "files") == 0) status = olepeerFiles();
    OleUninitialize();
    return status;
}
