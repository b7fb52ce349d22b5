// The `userdata` part in binary dialog files: its string value ('.u'), its four lists
// ('@I' records, '@r' rules, '$u' named rules, '@N' functions), the item order ('.o') and its
// members (bilemember.cpp). The lists' objects follow in pass 1.
#include <cstring>
#include <iterator>

#include "file/alloc.h"
#include "file/lebytes.h"
#include "format/bile/bile.h"
#include "format/bile/bileclass.h"
#include "format/bile/bileobj.h"
#include "object/core/slot.h"
#include "object/core/userdata.h"

namespace {

constexpr uint32_t kThingImage = 24;
constexpr uint32_t kPayloadAt = kThingImage + 49; // the `.userdata` payload in the image

YUserdataPart* bileuserPart(void* object) {
    return &static_cast<YUserdataObject*>(object)->userdata;
}

// The 4-byte payload of a value in the image: a presence mark for a string, nothing for a
// pointer, the word otherwise.
uint32_t bileuserPayloadWord(PK_Type type, const YPayload& v) {
    if (type == DT_string) return v.s != nullptr;
    if (type == DT_pointer || type == DT_deferred || type == DT_pending) return 0;
    return v.u;
}

// A payload read from the image: strings come later from their records; pointers cannot
// come from a file.
void payloadFrom(PK_Type* type, YPayload* v, uint32_t word) {
    *v = YPayload{};
    if (*type == DT_string || *type == DT_pointer || *type == DT_deferred) return;
    if (*type == DT_pending) *type = DT_void;
    v->u = word;
    if (*type == DT_attribute) v->u = YBileRebase(word);
    YBileNoteValue(type, v);
}

int bileuserReadString(uint16_t tag, char** to, bool present) {
    if (!present) return 1;
    return YBileReadString(tag, to) && (*to ? 1 : YBileCorrupt(__LINE__));
}

int readLists(const YClassRecord* cls, YUserdataPart* ud) {
    YIdVector* lists[] = {&ud->records, &ud->rules, &ud->namedRules, &ud->functions};
    const uint16_t tags[] = {YTag('@', 'I'), YTag('@', 'r'), YTag('$', 'u'), YTag('@', 'N')};
    const char* counts[] = {"records.count", "rules.count", "namedrules.count", "functions.count"};
    for (unsigned k = 0; k < std::size(lists); ++k)
        if (!YBileReadListOf(cls, tags[k], lists[k], counts[k])) return 0;
    return 1;
}
} // namespace

int YBileUserdataWrite(void* object, PK_ID id, int pass) {
    if (!YUserdataClassRec.parent->writefunc(object, id, pass)) return 0;
    YUserdataPart* ud = bileuserPart(object);
    if (pass == 1) {
        const PK_ID module = YIdModuleObject(id);
        return YBileWriteIdList(ud->records, module) && YBileWriteIdList(ud->rules, module) &&
               YBileWriteIdList(ud->namedRules, module) && YBileWriteIdList(ud->functions, module);
    }
    if (ud->userdataType == DT_string && !YBileWriteString(YTag('.', 'u'), ud->userdata.s))
        return 0;
    return YBileWriteIds(YTag('@', 'I'), ud->records) && YBileWriteIds(YTag('@', 'r'), ud->rules) &&
           YBileWriteIds(YTag('$', 'u'), ud->namedRules) &&
           YBileWriteIds(YTag('@', 'N'), ud->functions) &&
           YBileWriteString(YTag('.', 'o'), ud->itemOrder) && YBileWriteMembers(ud);
}

void YBileUserdataDrop(void* object) {
    YBileParentDrop(YUserdataClassRec, object);
    YUserdataPart* ud = bileuserPart(object);
    for (uint16_t k = 0; k < ud->memberCount; ++k) YBileFreeMember(&ud->members[k]);
    ud->members = static_cast<YUserAttrEntry*>(YMemFree(ud->members));
    ud->memberCount = ud->memberCapacity = 0;
    if (ud->userdataType != DT_string) {
        ud->userdataType = DT_void;
        ud->userdata = YPayload{};
    }
}

void YBileUserdataFix(const void* object, uint8_t* image) {
    const YUserdataPart* ud = &static_cast<const YUserdataObject*>(object)->userdata;
    YStore32(image + kPayloadAt, bileuserPayloadWord(ud->userdataType, ud->userdata));
}

PK_ID YBileUserdataRead(YClassRecord* cls, PK_ID parent) {
    const PK_ID id = YUserdataClassRec.parent->readfunc(cls, parent);
    if (!id) return 0;
    YUserdataPart* ud = bileuserPart(YObjectPeek(id));
    const uint32_t word = YLoad32(YBileCurrentImage() + kPayloadAt);
    payloadFrom(&ud->userdataType, &ud->userdata, word);
    if (ud->userdataType == DT_string) {
        ud->userdataType = DT_void;
        char* text = nullptr;
        if (!bileuserReadString(YTag('.', 'u'), &text, word != 0)) return 0;
        ud->userdataType = DT_string;
        ud->userdata.s = text;
    }
    const bool order = YBileImageValue(cls, YBileCurrentImage(), "itemorder") != 0;
    if (!readLists(cls, ud) || !bileuserReadString(YTag('.', 'o'), &ud->itemOrder, order) ||
        !YBileReadMembers(cls, ud))
        return 0;
    return id;
}
