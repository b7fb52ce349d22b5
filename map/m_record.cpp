// Record objects as one member text. A GET writes every member element (or the one asked
// for) as "<N|X><name>~<index>~<length>~<value bytes>" items ending in "$"; a SET parses such
// a text and stores each element it names. A member whose name ends in "N" holds numbers as
// strings: the "N" is not part of its name in the text. Both trace their steps to the
// server's log at level 2.
#include "map/m_record.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "map/m_attrid.h"
#include "map/m_error.h"
#include "map/m_util.h"
#include "server/driver/drvlog.h"

namespace {
constexpr const char* kModule = "map/m_record";

constexpr size_t kNameMax = 15; // longest member name a SET text may carry

// One member as the engine lists it: its attribute and its name without a final "N".
struct rec_member {
    PK_Value attr{};
    std::string name;
    bool numeric = false; // the name ended in "N": a string holding a number
};

constexpr bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A whole decimal integer as a numeric item's value: leading blanks, a sign, digits and
// nothing else.
bool wholeInt32(std::string_view text, int32_t* out) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
    size_t used = 0;
    return parse_int32(text.substr(at), out, &used) && at + used == text.size();
}

// The record's label for the trace, "" when it has none.
void traceRecordName(PK_ID record) {
    PK_Value v{};
    const bool named = PK_GetValue(record, kAttrLabel, 0, &v, 0) && v.type == DT_string && v.v.s;
    drv_log(2, "record name = %s", named ? v.v.s : "");
}

int readMemberCount(PK_ID record, int32_t* count) {
    PK_Value v{};
    if (!PK_GetValue(record, kAttrMemberCount, 0, &v, 0))
        return MAP_ERROR(MAP_FAILED, "Unable to get member count");
    *count = v.v.i;
    drv_log(2, "member count = %d", *count);
    return MAP_OK;
}

// The i-th member (from 1) with its name.
int readMember(PK_ID record, int32_t i, rec_member* member) {
    if (!PK_GetValue(record, kAttrMember, i, &member->attr, 0))
        return MAP_ERROR(MAP_FAILED, "Unable to get member");
    PK_Value name{};
    if (!PK_GetValueIndex(record, kAttrLabel, &member->attr, &name, 0) || name.type != DT_string ||
        !name.v.s)
        return MAP_ERROR(MAP_FAILED, "Unable to get member name");
    member->name = name.v.s;
    member->numeric = !member->name.empty() && member->name.back() == 'N';
    if (member->numeric) member->name.pop_back();
    return MAP_OK;
}

// An integer about a member: its element count (0 for a scalar) or its datatype.
int readMemberInt(PK_ID record, PK_Attribute what, rec_member& member, int32_t* out) {
    PK_Value v{};
    if (!PK_GetValueIndex(record, what, &member.attr, &v, 0))
        return MAP_ERROR(MAP_FAILED, what == kAttrCount ? "Unable to get member count"
                                                        : "Unable to get member type");
    *out = v.v.i;
    return MAP_OK;
}

// The text a GET answers, built in the layer's temporary block. It never grows past that
// block: a record whose text would not fit fails.
struct rec_text {
    char* buffer = nullptr;
    size_t length = 0;

    bool append(char letter, const std::string& name, int32_t index, const char* value) {
        const size_t valueLength = std::strlen(value);
        char header[48];
        std::snprintf(header, sizeof header, "~%d~%lu~", static_cast<int>(index),
                      static_cast<unsigned long>(valueLength));
        const size_t headerLength = std::strlen(header);
        // The item, then room for the final "$" and the zero.
        const size_t room = kMapRecordText - length;
        if (1 + name.size() + headerLength + valueLength + 2 > room) return false;
        buffer[length++] = letter;
        std::memcpy(buffer + length, name.data(), name.size());
        length += name.size();
        std::memcpy(buffer + length, header, headerLength);
        length += headerLength;
        std::memcpy(buffer + length, value, valueLength);
        length += valueLength;
        return true;
    }
};

// Writes one element of a member (index 0: the scalar).
int getElement(PK_ID record, const rec_member& member, int32_t index, rec_text* text) {
    PK_Value v{};
    if (!PK_GetValue(record, member.attr.v.u, index, &v, 0))
        return MAP_ERROR(MAP_FAILED, index ? "Unable to get member element value"
                                           : "Unable to get member value");
    char number[16];
    char letter = 'N';
    const char* value = number;
    if (v.type == DT_boolean || v.type == DT_integer) {
        std::snprintf(number, sizeof number, "%d", static_cast<int>(v.v.i));
    } else if (v.type == DT_string) {
        value = v.v.s ? v.v.s : "";
        if (!member.numeric)
            letter = 'X';
        else if (!isDigit(value[0]) && (!value[0] || !std::strchr("+,-.", value[0])))
            value = "0";
    } else {
        return MAP_ERROR(MAP_FAILED, "Bad member type");
    }
    if (!text->append(letter, member.name, index, value))
        return MAP_ERROR(MAP_NOMEM, "Record text too long");
    return MAP_OK;
}

// The member list of a SET, names of any length.
int buildMemberList(PK_ID record, int32_t count, std::vector<rec_member>* list) {
    for (int32_t i = 1; i <= count; ++i) {
        rec_member member;
        if (const int rc = readMember(record, i, &member)) return rc;
        try {
            list->push_back(std::move(member));
        } catch (const std::bad_alloc&) {
            return MAP_ERROR(MAP_NOMEM, "Unable to allocate member list");
        }
    }
    return MAP_OK;
}

rec_member* findMember(std::vector<rec_member>& list, const std::string& name) {
    for (rec_member& member : list)
        if (name_compare(member.name.c_str(), name.c_str()) == 0) return &member;
    return nullptr;
}

// One parsed item's header.
struct rec_item {
    char letter = 0;
    std::string name;
    int32_t index = 0;
    int32_t length = 0;
};

// Reads "<letter><name>~<index>~<length>~" at *at and checks that the value bytes follow.
int parseItemHeader(std::string_view text, size_t* at, rec_item* item) {
    size_t p = *at;
    item->letter = p < text.size() ? upper(text[p]) : '\0';
    if (item->letter != 'N' && item->letter != 'X') return MAP_ERROR(MAP_BAD, "Bad value type");
    ++p;
    if (p >= text.size() || !isLetter(text[p])) return MAP_ERROR(MAP_BAD, "Bad variable name");
    item->name.assign(1, upper(text[p++]));
    while (item->name.size() < kNameMax && (p >= text.size() || text[p] != '~')) {
        const char c = p < text.size() ? text[p++] : '\0'; // the text's end is no letter
        if (!isLetter(c) && !isDigit(c) && c != '_') return MAP_ERROR(MAP_BAD, "Bad variable name");
        item->name += ascii_lower(c);
    }
    drv_log(2, "member name = %s", item->name.c_str());
    size_t used = 0;
    if (p >= text.size() || text[p++] != '~') return MAP_ERROR(MAP_BAD, "Separator expected");
    if (!parse_int32(text.substr(p), &item->index, &used))
        return MAP_ERROR(MAP_BAD, "Bad element index");
    p += used;
    if (p >= text.size() || text[p++] != '~') return MAP_ERROR(MAP_BAD, "Separator expected");
    if (!parse_int32(text.substr(p), &item->length, &used) || item->length < 0)
        return MAP_ERROR(MAP_BAD, "Bad value length");
    p += used;
    if (p >= text.size() || text[p++] != '~') return MAP_ERROR(MAP_BAD, "Separator expected");
    if (static_cast<size_t>(item->length) > text.size() - p)
        return MAP_ERROR(MAP_BAD, "Value length past the end of the text");
    *at = p;
    return MAP_OK;
}

// The engine value of an item's bytes for a member of datatype type.
int convertItem(const rec_item& item, int32_t type, const std::string& bytes, PK_Value* out) {
    int32_t number = 0;
    if (item.letter == 'N' && type != DT_string && !wholeInt32(bytes, &number))
        return MAP_ERROR(MAP_BAD, "Bad integer value");
    switch (type) {
    case DT_boolean:
        if (item.letter == 'X') return MAP_ERROR(MAP_BAD, "Incompatible value type");
        *out = pk_bool(number != 0);
        return MAP_OK;
    case DT_string: *out = pk_string(bytes.c_str()); return MAP_OK;
    case DT_integer:
        if (item.letter == 'X') return MAP_ERROR(MAP_BAD, "Incompatible value type");
        *out = pk_int(number);
        return MAP_OK;
    default: return MAP_ERROR(MAP_BAD, "Bad member type");
    }
}

// Stores one parsed item into its member.
int storeItem(PK_ID record, rec_member& member, const rec_item& item, const std::string& bytes) {
    int32_t count = 0, type = 0;
    if (const int rc = readMemberInt(record, kAttrCount, member, &count)) return rc;
    if (const int rc = readMemberInt(record, kAttrMemberType, member, &type)) return rc;
    PK_Value value{};
    if (const int rc = convertItem(item, type, bytes, &value)) return rc;
    if (!PK_SetValue(record, member.attr.v.u, item.index, &value, 0))
        return MAP_ERROR(MAP_FAILED, "Unable to set member value");
    screen_update(1);
    return MAP_OK;
}
} // namespace

int rec_getValue(PK_ID record, const char* attr, int index, PK_Value* out) {
    *out = pk_void();
    drv_log(2, "rec_getValue(... ,attr=%s, idx=%d, ...)", attr, index);
    traceRecordName(record);
    rec_text text;
    text.buffer = static_cast<char*>(pk_alloc_tmp(kMapRecordText));
    if (!text.buffer) return MAP_ERROR(MAP_NOMEM, "Unable to allocate tmp buffer");
    int32_t count = 0;
    if (const int rc = readMemberCount(record, &count)) return rc;
    const bool all = std::strcmp(attr, "@") == 0;
    for (int32_t i = 1; i <= count; ++i) {
        rec_member member;
        int32_t elements = 0;
        if (int rc = readMember(record, i, &member)) return rc;
        if (int rc = readMemberInt(record, kAttrCount, member, &elements)) return rc;
        if (!all && name_compare(attr, member.name.c_str()) != 0) continue;
        const bool one = !all && index != 0;
        const int32_t first = one ? (elements ? index : 0) : (elements ? 1 : 0);
        const int32_t last = one || !elements ? first : elements;
        for (int32_t j = first; j <= last; ++j)
            if (const int rc = getElement(record, member, j, &text)) return rc;
        if (one) break;
    }
    text.buffer[text.length++] = '$';
    text.buffer[text.length] = '\0';
    *out = pk_string(text.buffer);
    return MAP_OK;
}

int rec_setValue(PK_ID record, const char* attr, int index, const map_value& value) {
    drv_log(2, "rec_setValue(... ,attr=%s, idx=%d, ...)", attr, index);
    if (value.kind != MAP_STRING || !value.string)
        return MAP_ERROR(MAP_BAD, "Bad value type - string required");
    if (std::strcmp(attr, "@") != 0) return MAP_ERROR(MAP_BAD, "Bad attribute type - @ required");
    traceRecordName(record);
    int32_t count = 0;
    if (const int rc = readMemberCount(record, &count)) return rc;
    std::vector<rec_member> members;
    if (const int rc = buildMemberList(record, count, &members)) return rc;

    const std::string_view text(value.string);
    size_t at = 0;
    while (at >= text.size() || text[at] != '$') {
        rec_item item;
        if (const int rc = parseItemHeader(text, &at, &item)) return rc;
        const std::string bytes(text.substr(at, static_cast<size_t>(item.length)));
        at += bytes.size();
        rec_member* member = findMember(members, item.name);
        if (!member) {
            drv_log(2, ">> member not in record -- ignored");
            continue;
        }
        if (const int rc = storeItem(record, *member, item, bytes)) return rc;
    }
    return MAP_OK;
}
