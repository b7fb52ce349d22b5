// The search of `:find` over item texts, shared by the classes with item lists.
#include "object/visual/itemfind.h"

#include <cctype>
#include <cstring>
#include <string>

#include "file/strings.h"
#include "object/core/dispatch.h"
#include "object/core/text.h"

namespace {

// Adds 32 to any byte isupper reports, so 'A' (65) becomes 'a' (97); the cast to unsigned char
// keeps bytes above 127 from reaching isupper as negative values.
char itemfindLower(char ch) {
    const auto u = static_cast<unsigned char>(ch);
    return std::isupper(u) ? static_cast<char>(u + 32) : ch;
}

// Bytes two texts share from their start; with `fold` the item's are lower-cased.
size_t commonPrefix(const char* text, const char* item, bool fold) {
    // Only the item is folded: YFindItem lower-cases the search text once before the loop, so
    // `text` arrives folded already.
    size_t k = 0;
    while (text[k] && item[k] && text[k] == (fold ? itemfindLower(item[k]) : item[k])) ++k;
    return k;
}

// `text` is already folded by the caller, so only a copy of the item is lower-cased before the
// search.
bool itemfindContains(const char* item, const std::string& text, bool fold) {
    if (!fold) return std::strstr(item, text.c_str()) != nullptr;
    std::string folded(item);
    for (char& ch : folded) ch = itemfindLower(ch);
    return folded.find(text) != std::string::npos;
}

} // namespace

// Each optional argument is taken only when its datatype matches, in the fixed order. For ("ab",
// 3, true): text "ab", start 3, caseSensitive true, and k ends at argc.
bool YFindReadArgs(const YMessage* msg, YFindArgs* a) {
    int k = 0;
    const YValue* v = msg->args;
    if (k < msg->argc && v[k].type == DT_attribute) a->attribute = v[k++].v.u;
    if (k >= msg->argc) return false;
    if (v[k].type == DT_string) {
        a->text = v[k].v.s ? v[k].v.s : "";
    } else if (v[k].type == DT_text) {
        a->text = v[k].v.id ? YTextGetString(v[k].v.id) : "";
        if (!a->text) a->text = "";
    } else {
        return false;
    }
    ++k;
    if (k < msg->argc && v[k].type == DT_integer) {
        a->hasStart = true;
        a->start = v[k++].v.i;
        if (k < msg->argc && v[k].type == DT_integer) {
            a->hasEnd = true;
            a->end = v[k++].v.i;
        }
    }
    if (k < msg->argc && v[k].type == DT_boolean) a->caseSensitive = v[k++].v.i != 0;
    if (k < msg->argc && v[k].type == DT_enum) a->mode = v[k++].v.u;
    // An argument left over in the wrong place or of another datatype makes the whole read fail.
    return k == msg->argc;
}

int YFindItem(YFindText textOf, const void* list, const char* text, unsigned start, unsigned end,
              bool caseSensitive, uint32_t mode, bool substrToo) {
    if (mode < YEN_match_exact || mode > YEN_match_substr) return -1;
    std::string search(text);
    if (!caseSensitive)
        for (char& ch : search) ch = itemfindLower(ch);
    const char* s = search.c_str();
    // Start 5 and end 2 visit 5, 4, 3, 2; start equal to end visits that one item.
    const int step = end < start ? -1 : 1;
    size_t best = 0;
    int bestAt = 0;
    // The end test sits at the bottom of the loop, so both `start` and `end` are searched.
    for (int i = static_cast<int>(start);; i += step) {
        const char* item = textOf(list, static_cast<unsigned>(i));
        switch (mode) {
        case YEN_match_exact:
            if ((caseSensitive ? std::strcmp(s, item) : YStrCaseCmp(s, item)) == 0) return i;
            break;
        case YEN_match_first: {
            const size_t n = commonPrefix(s, item, !caseSensitive);
            // A full match returns at once; otherwise only a strictly longer prefix replaces
            // `best`. Searching "ab" over "ax", "abc", "ab" records 1 then 2, then returns 3.
            if (n == search.size() && item[n] == '\0') return i;
            if (n > best) {
                best = n;
                bestAt = i;
            }
            break;
        }
        case YEN_match_begin:
            if ((caseSensitive ? std::strncmp(item, s, search.size())
                               : YStrNCaseCmp(item, s, search.size())) == 0)
                return i;
            break;
        default:
            // Only match_substr reaches here, because the mode range was checked on entry.
            if (substrToo && itemfindContains(item, search, !caseSensitive)) return i;
            break;
        }
        if (i == static_cast<int>(end)) break;
    }
    // Only match_first sets bestAt, so every other mode ends with 0; it is also 0 when no item
    // shares even one byte.
    return bestAt;
}
