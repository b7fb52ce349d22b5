// Clipboard and drag-and-drop data of buttons: what `plain` collects from the `.source`,
// and the button's label as text or as a file name when the source offers those types.
#include <cstring>

#include "file/alloc.h"
#include "object/controls/button.h"
#include "object/core/clipboard.h"
#include "object/core/dispatch.h"
#include "object/core/text.h"

namespace {
// The exchange flags of a source: bit (t - 300) for each data type t it offers.
constexpr uint32_t kButtonexchText = 1u << (YVL_TEXT - YVL_TEXT);
constexpr uint32_t kButtonexchFiles = 1u << (YVL_FILES - YVL_TEXT);
} // namespace

int YButtonAddText(void* button, YExchange* ex, int format) {
    const PK_ID text = static_cast<YButtonRecord*>(button)->button.text;
    const char* string = YTextGetString(text, -1);
    if (!string) string = "";
    char* copy = YMemStrdup(string);
    if (!copy) return 0;
    return YValueListAppend(&ex->list, static_cast<int32_t>(std::strlen(copy) + 1), format, copy);
}

int YButtonExchange(YExchange* ex) {
    const int agreed = YButtonClassRec.parent->exchangefunc(ex);
    switch (ex->action) {
    case 1: {
        if (!agreed) return agreed;
        int result = agreed;
        if (ex->flags & kButtonexchText) result = YButtonAddText(ex->object, ex, YVL_TEXT);
        if (ex->flags & kButtonexchFiles)
            result = YButtonAddText(ex->object, ex, YVL_FILES) ? result : 0;
        return result;
    }
    case 2: return (ex->flags & 1) ? agreed != 0 : agreed;
    case 4: return 0;
    default: return agreed;
    }
}
