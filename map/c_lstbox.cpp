// The list box and the pop-up text as the host sees them: the lines as one text, the active
// line as a cursor, lines added, inserted and deleted, files read into and written from the
// list. The line counts of a burst of requests are kept in a small cache that the screen
// flush empties.
#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "map/m_attrid.h"
#include "map/m_class.h"
#include "map/m_convrt.h"
#include "map/m_edit.h"
#include "map/m_error.h"
#include "map/m_obj.h"
#include "map/m_util.h"

namespace {

constexpr const char* kModule = "map/c_lstbox";

// The case numbers of the list's own rows.
enum : int {
    kBars = 1, // hsb, vsb; a pop-up text's border and cx too
    kTitle = 2,
    kLength = 3,
    kVheight = 4,
    kVwidth = 5,
    kCy = 6,
    kTop = 7,
    kLine = 8,
    kLines = 9,
    kActiveline = 10,
    kFile = 11,
    kWritefile = 12,
    kClear = 13,
    kAdd = 14,
    kIns = 15,
    kDelln = 16,
    kHome = 17,
    kEnd = 18,
    kBol = 19,
    kEol = 20,
};

constexpr uint32_t kSensitiveFlag = 0x2;
constexpr unsigned kWithUserdata = 0x200; // a content write stores the entries' user data
constexpr const char* kActivelineAttr = ".QvActiveline";

// ---- the line-count cache: most recently used first

struct line_count_entry {
    PK_ID object;
    int32_t count; // -1: not known
};

constexpr int kLineCountSize = 100;
std::array<line_count_entry, kLineCountSize> g_counts;
int g_counts_used = 0;

// The object's entry, moved or added to the front (the last one reused when full).
line_count_entry& count_entry(PK_ID object) {
    line_count_entry* begin = g_counts.data();
    auto* used = begin + g_counts_used;
    auto* hit = std::find_if(begin, used, [&](const auto& e) { return e.object == object; });
    if (hit != used) {
        std::rotate(begin, hit, hit + 1);
        return g_counts[0];
    }
    if (g_counts_used < kLineCountSize) ++g_counts_used;
    std::move_backward(begin, begin + g_counts_used - 1, begin + g_counts_used);
    g_counts[0] = {object, -1};
    return g_counts[0];
}

int line_count(PK_ID object, int32_t* out) {
    line_count_entry& entry = count_entry(object);
    if (entry.count < 0) {
        PK_Value v{};
        if (!PK_GetValue(object, kAttrItemcount, 0, &v, 0) || v.type != DT_integer || v.v.i < 0)
            return MAP_ERROR(MAP_FAILED, "Unable to get itemcount attribute");
        entry.count = v.v.i;
    }
    *out = entry.count;
    return MAP_OK;
}

void line_count_set(PK_ID object, int32_t count) {
    count_entry(object).count = count;
}

// A known count below line becomes line; an unknown one stays unknown.
void line_count_raise(PK_ID object, int32_t line) {
    line_count_entry& entry = count_entry(object);
    if (entry.count >= 0 && entry.count < line) entry.count = line;
}

// The update hook: emptied with 0, before each screen flush.
void lstbox_extra(int arg) {
    if (arg == 0) g_counts_used = 0;
}

// ---- values

// The active position: the active line counted from 0, 0 when there is none.
int active_position(PK_ID object, int32_t* out) {
    PK_Value v{};
    if (!PK_GetValue(object, kAttrActiveitem, 0, &v, 0) || v.type != DT_integer)
        return MAP_ERROR(MAP_FAILED, "Unable to get value for activeitem attribute");
    *out = v.v.i > 0 ? v.v.i - 1 : 0;
    return MAP_OK;
}

bool int_of(const PK_Value* value, int32_t* out) {
    if (value->type != DT_integer && value->type != DT_boolean) return false;
    *out = value->v.i;
    return true;
}

bool text_of(const PK_Value* value, std::string_view* out) {
    if (value->type != DT_string) return false;
    *out = value->v.s ? std::string_view(value->v.s) : std::string_view();
    return true;
}

// Writes a position given from 0 as the engine's line number (value + 1); false when the
// engine refuses it or it has no line number.
bool set_position(PK_ID object, PK_Attribute attr, int32_t value) {
    if (value == INT32_MAX) return false;
    PK_Value v = pk_int(value + 1);
    return PK_SetValue(object, attr, 0, &v, 0) != 0;
}

// ---- contents

// The whole content as the engine hands it out, given back when it goes.
struct content_read {
    PK_ContentEntry* entries = nullptr;
    int count = 0;
    content_read() = default;
    content_read(const content_read&) = delete;
    content_read& operator=(const content_read&) = delete;
    ~content_read() {
        if (entries) PK_FreeContent(entries, 0);
    }
    // The engine refuses the range of an empty list: that is no content, not a failure.
    bool fetch(PK_ID object) {
        if (PK_GetContent(object, nullptr, nullptr, &entries, &count, 0)) return true;
        PK_Value n{};
        return PK_GetValue(object, kAttrItemcount, 0, &n, 0) && n.type == DT_integer && n.v.i == 0;
    }
    std::string_view text(int k) const {
        return entries[k].string ? std::string_view(entries[k].string) : std::string_view();
    }
};

// New entries for the lines of a text: the strings they point into and the entries.
struct new_lines {
    std::vector<std::string> strings;
    std::vector<PK_ContentEntry> entries;
};

int lines_of(std::string_view text, new_lines* out) {
    std::vector<std::string_view> lines;
    try {
        lines = text_split_lines(text);
    } catch (const std::bad_alloc&) {
        return MAP_ERROR(MAP_FAILED, "No memory for line pointers");
    }
    try {
        out->strings.assign(lines.begin(), lines.end());
        out->entries.resize(lines.size());
    } catch (const std::bad_alloc&) {
        return MAP_ERROR(MAP_FAILED, "No memory for tmp content");
    }
    for (size_t k = 0; k < lines.size(); ++k) {
        PK_ContentEntry& e = out->entries[k];
        e.string = out->strings[k].data();
        e.flags = kSensitiveFlag;
        e.type = DT_void;
        e.userdata.p = nullptr;
    }
    return MAP_OK;
}

// The content replaced by entries (none: an empty list); the cached count follows.
int content_replace(PK_ID object, std::span<PK_ContentEntry> entries, unsigned options) {
    const auto count = static_cast<int32_t>(entries.size());
    if (count == 0) {
        PK_Value zero = pk_int(0);
        if (!PK_SetValue(object, kAttrItemcount, 0, &zero, 0))
            return MAP_ERROR(MAP_FAILED, "Unable to clear listbox content");
    } else if (!PK_SetContent(object, nullptr, nullptr, entries.data(), count, options)) {
        return MAP_ERROR(MAP_FAILED, "Unable to set listbox content");
    }
    line_count_set(object, count);
    return MAP_OK;
}

int lines_set(PK_ID object, std::string_view text) {
    new_lines lines;
    if (int rc = lines_of(text, &lines)) return rc;
    return content_replace(object, lines.entries, 0);
}

int lines_add(PK_ID object, std::string_view text) {
    new_lines lines;
    if (int rc = lines_of(text, &lines)) return rc;
    if (lines.entries.empty()) return MAP_OK;
    int32_t count = 0;
    if (int rc = line_count(object, &count)) return rc;
    const auto added = static_cast<int32_t>(lines.entries.size());
    if (added > INT32_MAX - count) return MAP_ERROR(MAP_FAILED, "Unable to set listbox content");
    // The last index given: a set without one would cut the list after the new lines.
    PK_Value first = pk_int(count + 1), last = pk_int(count + added);
    if (!PK_SetContent(object, &first, &last, lines.entries.data(), added, 0))
        return MAP_ERROR(MAP_FAILED, "Unable to set listbox content");
    line_count_set(object, count + added);
    return MAP_OK;
}

// The content with count entries from position on replaced by the new ones: what ins and
// delln write back whole, the entries kept with their text, flags and user data.
int content_splice(PK_ID object, const content_read& old, int32_t position, int32_t removed,
                   std::span<const PK_ContentEntry> inserted) {
    std::vector<PK_ContentEntry> entries;
    try {
        entries.reserve(static_cast<size_t>(old.count) + inserted.size());
    } catch (const std::bad_alloc&) {
        return MAP_ERROR(MAP_FAILED, "No memory for tmp content");
    }
    entries.insert(entries.end(), old.entries, old.entries + position);
    entries.insert(entries.end(), inserted.begin(), inserted.end());
    entries.insert(entries.end(), old.entries + position + removed, old.entries + old.count);
    return content_replace(object, entries, kWithUserdata);
}

int lines_insert(PK_ID object, std::string_view text) {
    new_lines lines;
    if (int rc = lines_of(text, &lines)) return rc;
    if (lines.entries.empty()) return MAP_OK;
    int32_t position = 0;
    if (int rc = active_position(object, &position)) return rc;
    content_read old;
    if (!old.fetch(object)) return MAP_ERROR(MAP_FAILED, "Unable to get listbox content");
    return content_splice(object, old, std::min(position, old.count), 0, lines.entries);
}

// n lines deleted from the active position on; none for n of 0 or less.
int lines_delete(PK_ID object, int32_t n) {
    if (n <= 0) return MAP_OK;
    int32_t position = 0;
    if (int rc = active_position(object, &position)) return rc;
    content_read old;
    if (!old.fetch(object)) return MAP_ERROR(MAP_FAILED, "Unable to get listbox content");
    position = std::min(position, old.count);
    const int32_t removed = std::min(n, old.count - position);
    return content_splice(object, old, position, removed, {});
}

// Every line followed by a newline, in the layer's temporary buffer.
int content_text(PK_ID object, std::string_view* out) {
    content_read c;
    if (!c.fetch(object)) return MAP_ERROR(MAP_FAILED, "Unable to get listbox content");
    size_t size = 1;
    for (int k = 0; k < c.count; ++k) size += c.text(k).size() + 1;
    auto* buffer = static_cast<char*>(pk_alloc_tmp(size));
    if (!buffer) return MAP_ERROR(MAP_FAILED, "Unable to allocate tmp memory");
    char* at = buffer;
    for (int k = 0; k < c.count; ++k) {
        at = std::copy_n(c.text(k).data(), c.text(k).size(), at);
        *at++ = '\n';
    }
    *at = '\0';
    *out = std::string_view(buffer, static_cast<size_t>(at - buffer));
    return MAP_OK;
}

// Sum of (length + 1) over the lines, or the longest line's length.
int content_measure(PK_ID object, bool longest, int32_t* out) {
    content_read c;
    if (!c.fetch(object))
        return longest ? MAP_ERROR(MAP_FAILED, "Unable to get listbox content")
                       : MAP_ERROR(MAP_FAILED, "Unable to listbox get content");
    int64_t result = 0;
    for (int k = 0; k < c.count; ++k) {
        const auto size = static_cast<int64_t>(c.text(k).size());
        result = longest ? std::max(result, size) : result + size + 1;
    }
    *out = static_cast<int32_t>(std::min<int64_t>(result, INT32_MAX));
    return MAP_OK;
}

// ---- lines by number: a list box's content, a pop-up text's text

// The line a line or content request means: its index, else the active line. A pop-up
// text without an index means its text itself (0).
int line_number(PK_ID object, bool pop, int index, int32_t* out) {
    if (index || pop) {
        *out = index;
        return MAP_OK;
    }
    int32_t position = 0;
    if (int rc = active_position(object, &position)) return rc;
    *out = position + 1;
    return MAP_OK;
}

// A pop-up text's item texts are text objects: read as their strings in language 0, as its
// content is read.
int line_get(PK_ID object, bool pop, int index, PK_Value* value) {
    int32_t line = 0;
    if (int rc = line_number(object, pop, index, &line)) return rc;
    if (!PK_GetValue(object, pop ? kAttrText : kAttrContent, line, value,
                     pop ? unsigned{PKF_TextLanguage0} : 0u))
        return MAP_ERROR(MAP_FAILED, "Unable to get line value");
    return MAP_OK;
}

int line_set(PK_ID object, bool pop, int index, PK_Value* value) {
    if (value->type != DT_string) return MAP_BAD;
    int32_t line = 0;
    if (int rc = line_number(object, pop, index, &line)) return rc;
    if (!PK_SetValue(object, pop ? kAttrText : kAttrContent, line, value, 0))
        return MAP_ERROR(MAP_FAILED, "Unable to set line value");
    if (line > 0) line_count_raise(object, line);
    return MAP_OK;
}

// ---- the hooks

int list_get(bool pop, PK_ID object, PK_Attribute attr, int own, int index, PK_Value* value) {
    if (attr) return MAP_OK;
    int32_t n = 0;
    int rc = MAP_OK;
    switch (own) {
    case kBars: *value = pk_int(0); return MAP_OK;
    case kTitle: *value = pk_string(""); return MAP_OK;
    case kLength: rc = content_measure(object, false, &n); break;
    case kVheight: rc = line_count(object, &n); break;
    case kVwidth: rc = content_measure(object, true, &n); break;
    case kCy: rc = active_position(object, &n); break;
    case kTop:
        if (pop) {
            rc = active_position(object, &n);
        } else {
            PK_Value top{};
            if (!PK_GetValue(object, kAttrTopitem, 0, &top, 0) || top.type != DT_integer)
                return MAP_ERROR(MAP_FAILED, "Unable to get value for topitem attribute");
            n = top.v.i > 0 ? top.v.i - 1 : 0;
        }
        break;
    case kLine: return line_get(object, pop, index, value);
    case kLines: {
        if (index) return line_get(object, pop, index, value);
        std::string_view text;
        if ((rc = content_text(object, &text))) return rc;
        *value = pk_string(text.data());
        return MAP_OK;
    }
    case kActiveline:
        if ((rc = udef_get(object, kActivelineAttr, 0, value))) return rc;
        if (value->type != DT_integer) *value = pk_int(0);
        return MAP_OK;
    default: return MAP_BAD;
    }
    if (rc) return rc;
    *value = pk_int(n);
    return MAP_OK;
}

int list_clear(bool pop, PK_ID object) {
    if (!pop) {
        PK_Value first = pk_int(1);
        PK_SetValue(object, kAttrActiveitem, 0, &first, 0); // an empty list has none: no matter
    }
    PK_Value zero = pk_int(0);
    udef_set(object, kActivelineAttr, 0, &zero);
    zero = pk_int(0);
    if (!PK_SetValue(object, kAttrItemcount, 0, &zero, 0))
        return MAP_ERROR(MAP_FAILED, "Unable to clear object");
    line_count_set(object, 0);
    return MAP_OK;
}

int list_file(PK_ID object, std::string_view name, bool write) {
    const std::string path(name);
    if (write) {
        std::string_view text;
        if (int rc = content_text(object, &text)) return rc;
        return text_file_write(kModule, path.c_str(), text);
    }
    std::string text;
    if (int rc = text_file_read(kModule, path.c_str(), &text)) return rc;
    return lines_set(object, text);
}

// The rows whose value is a number: cy, topitem, delln.
int list_set_number(bool pop, PK_ID object, int own, int32_t n) {
    switch (own) {
    case kTop:
        if (!pop) {
            if (!set_position(object, kAttrTopitem, n))
                return MAP_ERROR(MAP_FAILED, "Unable to set value for topitem attribute");
            return MAP_OK;
        }
        [[fallthrough]];
    case kCy:
        if (!set_position(object, kAttrActiveitem, n) && n != 0)
            return MAP_ERROR(MAP_FAILED, "Unable to set value for activeitem attribute");
        return MAP_OK;
    default: return lines_delete(object, n);
    }
}

// The rows whose value is a text: line, content, file, writefile, add, ins.
int list_set_text(bool pop, PK_ID object, int own, int index, PK_Value* value) {
    std::string_view text;
    if (!text_of(value, &text)) return MAP_BAD;
    switch (own) {
    case kLine: return line_set(object, pop, index, value);
    case kLines: return index ? line_set(object, pop, index, value) : lines_set(object, text);
    case kFile: return list_file(object, text, false);
    case kWritefile: return list_file(object, text, true);
    case kAdd: return lines_add(object, text);
    default: return lines_insert(object, text);
    }
}

int list_set(bool pop, PK_ID object, PK_Attribute attr, int own, int index, PK_Value* value) {
    if (attr) return MAP_OK;
    int32_t n = 0;
    switch (own) {
    case kBars:
    case kTitle: return MAP_OK;
    case kCy:
    case kTop:
    case kDelln: return int_of(value, &n) ? list_set_number(pop, object, own, n) : MAP_BAD;
    case kLine:
    case kLines:
    case kFile:
    case kWritefile:
    case kAdd:
    case kIns: return list_set_text(pop, object, own, index, value);
    case kActiveline: return udef_set(object, kActivelineAttr, 0, value);
    case kClear: return list_clear(pop, object);
    default: return MAP_BAD;
    }
}

int lstbox_get(PK_ID object, PK_Attribute attr, int own, int index, PK_Value* value) {
    return list_get(false, object, attr, own, index, value);
}
int lstbox_set(PK_ID object, PK_Attribute attr, int own, int index, PK_Value* value) {
    return list_set(false, object, attr, own, index, value);
}
int poptext_get(PK_ID object, PK_Attribute attr, int own, int index, PK_Value* value) {
    return list_get(true, object, attr, own, index, value);
}
int poptext_set(PK_ID object, PK_Attribute attr, int own, int index, PK_Value* value) {
    return list_set(true, object, attr, own, index, value);
}

// ---- the tables

constexpr native_attr kListAttrs[] = {
    {"activeline", 0, kActiveline, DT_integer},
    {"hsb", 0, kBars, DT_boolean},
    {"vsb", 0, kBars, DT_boolean},
    {"border", kAttrBorderwidth, 0, DT_integer},
    {"content", 0, kLines, DT_string},
    {"title", 0, kTitle, DT_string},
    {"length", 0, kLength, DT_integer},
    {"vheight", 0, kVheight, DT_integer},
    {"vwidth", 0, kVwidth, DT_integer},
    {"topitem", 0, kTop, DT_integer},
    {"cx", kAttrFirstchar, 0, DT_integer},
    {"cy", 0, kCy, DT_integer},
    {"line", 0, kLine, DT_string},
    {"file", 0, kFile, DT_string},
    {"writefile", 0, kWritefile, DT_string},
    {"clear", 0, kClear, DT_anyvalue},
    {"add", 0, kAdd, DT_string},
    {"ins", 0, kIns, DT_string},
    {"delln", 0, kDelln, DT_integer},
    {"home", 0, kHome, DT_anyvalue},
    {"end", 0, kEnd, DT_anyvalue},
    {"bol", 0, kBol, DT_anyvalue},
    {"eol", 0, kEol, DT_anyvalue},
};

// A pop-up text's rows are the list box's, but for border and cx: emulated, read as 0 and
// set as nothing.
constexpr auto kPopAttrs = [] {
    std::array<native_attr, std::size(kListAttrs)> rows{};
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i] = kListAttrs[i];
        const std::string_view name = rows[i].name;
        if (name == "border" || name == "cx") rows[i] = {rows[i].name, 0, kBars, DT_integer};
    }
    return rows;
}();

} // namespace

const native_class native_lstbox = {
    "ListBox", map_code('L', 'B'), kListAttrs, nullptr, lstbox_get, lstbox_set, lstbox_extra,
};

const native_class native_poptext = {
    "PopText", map_code('P', 'T'), kPopAttrs, nullptr, poptext_get, poptext_set, lstbox_extra,
};
