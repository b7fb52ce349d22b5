// The edit text's host vocabulary: the text read and written as lines, a cursor kept in the
// two selection marks, and the editing actions a host writes (add, ins, line, delln ...).
// Offsets count characters of .content; a negative .startsel is the end of the text.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "map/m_attrid.h"
#include "map/m_class.h"
#include "map/m_convrt.h"
#include "map/m_edit.h"
#include "map/m_error.h"
#include "map/m_util.h"
#include "pk.h"

namespace {
constexpr const char* kModule = "map/c_editxt";

// The cases of the class's own rows.
enum editxt_case : int {
    ET_MAXLINES = 1,
    ET_TITLE,
    ET_CONTENT,
    ET_LENGTH,
    ET_VHEIGHT,
    ET_VWIDTH,
    ET_CX,
    ET_CY,
    ET_LINE,
    ET_FILE,
    ET_WRITEFILE,
    ET_CLEAR,
    ET_INSERTFILE,
    ET_ADD,
    ET_INS,
    ET_DELCH,
    ET_DELEOL,
    ET_DELLN,
    ET_DELEOT,
    ET_HOME,
    ET_END,
    ET_BOL,
    ET_EOL,
};

constexpr native_attr kEditxtAttrs[] = {
    {"editable", 265, 0, DT_boolean},
    {"multiline", kAttrMultiline, 0, DT_boolean},
    {"hsb", 65, 0, DT_boolean},
    {"vsb", 70, 0, DT_boolean},
    {"border", 51, 0, DT_integer},
    {"maxchars", 41, 0, DT_integer},
    {"content", 0, ET_CONTENT, DT_string},
    {"title", 0, ET_TITLE, DT_string},
    {"length", 0, ET_LENGTH, DT_integer},
    {"vheight", 0, ET_VHEIGHT, DT_integer},
    {"vwidth", 0, ET_VWIDTH, DT_integer},
    {"cx", 0, ET_CX, DT_integer},
    {"cy", 0, ET_CY, DT_integer},
    {"line", 0, ET_LINE, DT_string},
    {"file", 0, ET_FILE, DT_string},
    {"writefile", 0, ET_WRITEFILE, DT_string},
    {"clear", 0, ET_CLEAR, DT_anyvalue},
    {"maxlines", 0, ET_MAXLINES, DT_integer},
    {"insertfile", 0, ET_INSERTFILE, DT_string},
    {"add", 0, ET_ADD, DT_string},
    {"ins", 0, ET_INS, DT_string},
    {"delch", 0, ET_DELCH, DT_integer},
    {"deleol", 0, ET_DELEOL, DT_anyvalue},
    {"delln", 0, ET_DELLN, DT_integer},
    {"deleot", 0, ET_DELEOT, DT_anyvalue},
    {"home", 0, ET_HOME, DT_anyvalue},
    {"end", 0, ET_END, DT_anyvalue},
    {"bol", 0, ET_BOL, DT_anyvalue},
    {"eol", 0, ET_EOL, DT_anyvalue},
};

int32_t editxt_clamp(size_t n) {
    return n > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(n);
}

// The text of a written string value, carriage returns kept; none for other values.
std::string editxt_arg(const PK_Value* value) {
    return value->type == DT_string && value->v.s ? std::string(value->v.s) : std::string();
}

std::string editxt_without_cr(std::string text) {
    std::erase(text, '\r');
    return text;
}

// --- the text and the cursor -------------------------------------------------------------

// A copy of .content: the engine's string lasts only until its next call.
int editxt_text(PK_ID object, std::string* out) {
    PK_Value v{};
    if (!PK_GetValue(object, kAttrContent, 0, &v, 0))
        return MAP_ERROR(MAP_FAILED, "Unable to get content");
    out->assign(v.type == DT_string && v.v.s ? v.v.s : "");
    return MAP_OK;
}

// The text copied into the layer's temporary block, as the engine is given it.
int editxt_tmp_string(std::string_view text, PK_Value* out) {
    char* block = pk_tmp_string(text);
    if (!block) return MAP_ERROR(MAP_FAILED, "Memory allocation failed (pk_alloc_tmp)");
    *out = pk_string(block);
    return MAP_OK;
}

int editxt_write(PK_ID object, std::string_view text, const char* failure) {
    PK_Value v{};
    if (int rc = editxt_tmp_string(text, &v)) return rc;
    if (!PK_SetValue(object, kAttrContent, 0, &v, 0)) return MAP_ERROR(MAP_FAILED, "%s", failure);
    return MAP_OK;
}

// The cursor's offset: .startsel, the text's end when negative or past it.
int editxt_cursor(PK_ID object, size_t length, size_t* out) {
    PK_Value v{};
    if (!PK_GetValue(object, kAttrStartsel, 0, &v, 0))
        return MAP_ERROR(MAP_FAILED, "Unable to get startsel");
    const int32_t at = v.type == DT_integer ? v.v.i : -1;
    *out = at < 0 || static_cast<size_t>(at) > length ? length : static_cast<size_t>(at);
    return MAP_OK;
}

// Both selection marks to offset; -1 is the end of the text.
int editxt_set_cursor(PK_ID object, int32_t offset) {
    PK_Value v = pk_int(offset);
    if (!PK_SetValue(object, kAttrStartsel, 0, &v, 0))
        return MAP_ERROR(MAP_FAILED, "Unable to set startsel");
    v = pk_int(offset);
    if (!PK_SetValue(object, kAttrEndsel, 0, &v, 0))
        return MAP_ERROR(MAP_FAILED, "Unable to set endsel");
    return MAP_OK;
}

// The text written, then the cursor put to its end.
int editxt_replace(PK_ID object, std::string_view text, const char* failure) {
    if (int rc = editxt_write(object, text, failure)) return rc;
    return editxt_set_cursor(object, -1);
}

// --- lines: counted from 0, each ended by a newline; the text after the last newline is
// one more line, empty when the text ends with a newline --------------------------------

// Where line starts, or the last line when the text has fewer.
size_t editxt_line_start(std::string_view text, size_t line) {
    size_t start = 0;
    for (size_t i = 0; i < line; ++i) {
        const size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return start;
}

// The end of the line from start: its newline, or the end of the text.
size_t editxt_line_end(std::string_view text, size_t start) {
    const size_t nl = text.find('\n', start);
    return nl == std::string_view::npos ? text.size() : nl;
}

struct editxt_place {
    size_t line, column;
};

editxt_place editxt_place_of(std::string_view text, size_t offset) {
    const std::string_view before = text.substr(0, offset);
    const size_t nl = before.rfind('\n');
    return {static_cast<size_t>(std::count(before.begin(), before.end(), '\n')),
            nl == std::string_view::npos ? offset : offset - nl - 1};
}

// The cursor to (line, column): the column cut to the line's length.
int editxt_move(PK_ID object, std::string_view text, size_t line, size_t column) {
    const size_t start = editxt_line_start(text, line);
    const size_t width = editxt_line_end(text, start) - start;
    return editxt_set_cursor(object, editxt_clamp(start + std::min(column, width)));
}

int32_t editxt_line_count(std::string_view text) {
    const size_t newlines = std::count(text.begin(), text.end(), '\n');
    return editxt_clamp(newlines + (!text.empty() && text.back() != '\n' ? 1 : 0));
}

// The line a request names: index - 1, or the cursor's line without an index. A negative
// index names none.
int editxt_named_line(PK_ID object, std::string_view text, int index, size_t* line) {
    if (index < 0) return MAP_BAD;
    if (index > 0) {
        *line = static_cast<size_t>(index) - 1;
        return MAP_OK;
    }
    size_t cursor = 0;
    if (int rc = editxt_cursor(object, text.size(), &cursor)) return rc;
    *line = editxt_place_of(text, cursor).line;
    return MAP_OK;
}

// --- reads -------------------------------------------------------------------------------

int editxt_get_text(PK_ID object, int own, int index, PK_Value* value) {
    std::string text;
    if (int rc = editxt_text(object, &text)) return rc;
    switch (own) {
    case ET_CONTENT: return editxt_tmp_string(text, value);
    case ET_LENGTH: *value = pk_int(editxt_clamp(text.size())); return MAP_OK;
    case ET_VHEIGHT: *value = pk_int(editxt_line_count(text)); return MAP_OK;
    case ET_VWIDTH: *value = pk_int(editxt_clamp(text_longest_line(text))); return MAP_OK;
    case ET_LINE: {
        size_t line = 0;
        if (int rc = editxt_named_line(object, text, index, &line)) return rc;
        const size_t start = editxt_line_start(text, line);
        return editxt_tmp_string(
            std::string_view(text).substr(start, editxt_line_end(text, start) - start), value);
    }
    default: break;
    }
    size_t cursor = 0;
    if (int rc = editxt_cursor(object, text.size(), &cursor)) return rc;
    const editxt_place at = editxt_place_of(text, cursor);
    *value = pk_int(editxt_clamp(own == ET_CX ? at.column : at.line));
    return MAP_OK;
}

int editxt_get(PK_ID object, PK_Attribute attr, int own, int index, PK_Value* value) {
    if (attr) return MAP_OK;
    switch (own) {
    case ET_MAXLINES: *value = pk_int(0); return MAP_OK;
    case ET_TITLE: *value = pk_string(""); return MAP_OK;
    case ET_CONTENT:
    case ET_LENGTH:
    case ET_VHEIGHT:
    case ET_VWIDTH:
    case ET_CX:
    case ET_CY:
    case ET_LINE: return editxt_get_text(object, own, index, value);
    default: return MAP_BAD;
    }
}

// --- writes ------------------------------------------------------------------------------

// cx and cy: the cursor keeps its other coordinate.
int editxt_set_place(PK_ID object, int own, int32_t to) {
    if (to < 0) return MAP_BAD;
    std::string text;
    if (int rc = editxt_text(object, &text)) return rc;
    size_t cursor = 0;
    if (int rc = editxt_cursor(object, text.size(), &cursor)) return rc;
    const editxt_place at = editxt_place_of(text, cursor);
    const auto n = static_cast<size_t>(to);
    return own == ET_CX ? editxt_move(object, text, at.line, n)
                        : editxt_move(object, text, n, at.column);
}

// The named line replaced (a line past the end names the last one); its newline stays.
int editxt_set_line(PK_ID object, int index, const std::string& arg) {
    std::string text;
    if (int rc = editxt_text(object, &text)) return rc;
    size_t line = 0;
    if (int rc = editxt_named_line(object, text, index, &line)) return rc;
    const size_t start = editxt_line_start(text, line);
    text.replace(start, editxt_line_end(text, start) - start, editxt_without_cr(arg));
    return editxt_replace(object, text, "Unable to set content");
}

int editxt_add(PK_ID object, const std::string& arg) {
    std::string text;
    if (int rc = editxt_text(object, &text)) return rc;
    PK_Value multiline{};
    if (!PK_GetValue(object, kAttrMultiline, 0, &multiline, 0))
        return MAP_ERROR(MAP_FAILED, "Unable to get multiline attribute");
    text += editxt_without_cr(arg);
    if (multiline.v.i) text += '\n';
    return editxt_replace(object, text, "Unable to set content");
}

// The text inserted at the cursor, which then stands behind it.
int editxt_ins(PK_ID object, const std::string& arg) {
    std::string text;
    if (int rc = editxt_text(object, &text)) return rc;
    size_t cursor = 0;
    if (int rc = editxt_cursor(object, text.size(), &cursor)) return rc;
    const std::string insert = editxt_without_cr(arg);
    text.insert(cursor, insert);
    if (int rc = editxt_write(object, text, "Unable to set content")) return rc;
    return editxt_set_cursor(object, editxt_clamp(cursor + insert.size()));
}

// count lines from the start of the cursor's line removed with their newlines.
int editxt_delln(PK_ID object, int32_t count) {
    if (count <= 0) return MAP_OK;
    std::string text;
    if (int rc = editxt_text(object, &text)) return rc;
    size_t cursor = 0;
    if (int rc = editxt_cursor(object, text.size(), &cursor)) return rc;
    const size_t start = editxt_line_start(text, editxt_place_of(text, cursor).line);
    size_t end = start;
    for (int32_t i = 0; i < count && end < text.size(); ++i) {
        const size_t nl = text.find('\n', end);
        end = nl == std::string::npos ? text.size() : nl + 1;
    }
    text.erase(start, end - start);
    return editxt_replace(object, text, "Unable to set content");
}

int editxt_set_file(PK_ID object, int own, const std::string& name) {
    std::string text;
    if (own == ET_WRITEFILE) {
        if (int rc = editxt_text(object, &text)) return rc;
        return text_file_write(kModule, name.c_str(), text);
    }
    if (int rc = text_file_read(kModule, name.c_str(), &text)) return rc;
    return editxt_replace(object, text, "Unable to set object content");
}

int editxt_end(PK_ID object) {
    std::string text;
    if (int rc = editxt_text(object, &text)) return rc;
    return editxt_set_cursor(object, editxt_clamp(text.size()));
}

// Engine rows: the width grows by one, a height of 3 or less becomes 0.
int editxt_set_engine(PK_Attribute attr, PK_Value* value) {
    if (value->type != DT_integer) return MAP_OK;
    if (attr == kAttrWidth && value->v.i < INT32_MAX) ++value->v.i;
    if (attr == kAttrHeight && value->v.i <= 3) value->v.i = 0;
    return MAP_OK;
}

int editxt_set(PK_ID object, PK_Attribute attr, int own, int index, PK_Value* value) {
    if (attr) return editxt_set_engine(attr, value);
    // A copy: the engine calls below may reuse what the value points into.
    const std::string arg = editxt_arg(value);
    switch (own) {
    case ET_MAXLINES:
    case ET_TITLE: return MAP_OK;
    case ET_CONTENT: return editxt_replace(object, arg, "Unable to set content");
    case ET_CX:
    case ET_CY:
        return value->type == DT_integer ? editxt_set_place(object, own, value->v.i) : MAP_BAD;
    case ET_LINE: return editxt_set_line(object, index, arg);
    case ET_FILE:
    case ET_WRITEFILE: return editxt_set_file(object, own, arg);
    case ET_CLEAR: return editxt_replace(object, "", "Unable to clear object");
    case ET_ADD: return editxt_add(object, arg);
    case ET_INS: return editxt_ins(object, arg);
    case ET_DELLN: return value->type == DT_integer ? editxt_delln(object, value->v.i) : MAP_BAD;
    case ET_HOME: return editxt_set_cursor(object, 0);
    case ET_END: return editxt_end(object);
    default: return MAP_BAD;
    }
}
} // namespace

const native_class native_editxt = {
    "EditText", map_code('E', 'T'), kEditxtAttrs, nullptr, editxt_get, editxt_set, nullptr,
};
