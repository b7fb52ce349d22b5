// Clipboard and drag-and-drop data of entry fields: what `plain` collects from the `.source`,
// and the selected text as text or as file names when the source offers those types.
#include <algorithm>
#include <cstring>

#include "file/alloc.h"
#include "object/controls/editable.h"
#include "object/core/clipboard.h"
#include "object/core/dispatch.h"
#include "object/core/thing.h"
#include "object/core/types.h"
#include "wsi/wsi.h"

namespace {
// The exchange flags of a source: bit (t - 300) for each data type t it offers.
constexpr uint32_t kEditexchText = 1u << (YVL_TEXT - YVL_TEXT);
constexpr uint32_t kEditexchFiles = 1u << (YVL_FILES - YVL_TEXT);

YEditablePart* editexchPart(void* object) {
    return &static_cast<YEditableRecord*>(object)->editable;
}

// The text the control holds now becomes the field's content.
void fetchContent(void* object) {
    YValue value;
    if (!YiGetval(object, YA_content, 0, &value) || value.type != DT_string || !value.v.s) return;
    YEditablePart* p = editexchPart(object);
    if (p->content && std::strcmp(p->content, value.v.s) == 0) return;
    if (char* copy = YMemStrdup(value.v.s)) {
        YMemFree(p->content);
        p->content = copy;
    }
}

// A stored selection position as a position in a text of `length` characters.
int editexchPosition(uint16_t stored, int length) {
    return std::min<int>(stored == YED_SEL_MINUS1 || stored == YED_SEL_MINUS2 ? length : stored,
                         length);
}

} // namespace

int YEditableExportSize(const char* text, int start, int length, bool multiline) {
    int size = length + 1;
    if (multiline) size += static_cast<int>(std::count(text + start, text + start + length, '\n'));
    return size;
}

int YEditableExportSel(YExchange* ex, int type) {
    void* object = ex->object;
    if (!(YWsiFlags(object) & YWSI_REALIZED)) return 0;
    fetchContent(object);
    const YEditablePart* p = editexchPart(object);
    const char* text = p->content ? p->content : "";
    const int length = static_cast<int>(std::strlen(text));
    const int a = editexchPosition(p->startsel, length), b = editexchPosition(p->endsel, length);
    if (!length || a == b) return 0;
    const int from = std::min(a, b), count = std::max(a, b) - from;
    const bool multiline = p->flags & YED_MULTILINE_VALUE;
    const int size =
        type == YVL_TEXT ? YEditableExportSize(text, from, count, multiline) : count + 1;
    auto* data = static_cast<char*>(YMemAlloc(static_cast<size_t>(size)));
    if (!data) return 0;
    std::memset(data, 0, static_cast<size_t>(size));
    std::memcpy(data, text + from, static_cast<size_t>(count));
    if (type == YVL_FILES) std::replace(data, data + count, '\n', ';');
    return YValueListAppend(&ex->list, size, type, data);
}

int YEditableExchange(YExchange* ex) {
    const int agreed = YEditableClassRec.parent->exchangefunc(ex);
    if (ex->action != 1 || !agreed) return agreed;
    int result = agreed;
    if (ex->flags & kEditexchText) result = YEditableExportSel(ex, YVL_TEXT);
    if (ex->flags & kEditexchFiles) result = YEditableExportSel(ex, YVL_FILES) ? result : 0;
    return result;
}
