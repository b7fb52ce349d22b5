// The `text` class: creation of named texts and of shared anonymous texts (string
// literals), the class's messages and queries.
#include <cstring>

#include "file/alloc.h"
#include "object/core/assign.h"
#include "object/core/dispatch.h"
#include "object/core/text_int.h"
#include "object/core/types.h"

using namespace ytext;

namespace {
// The entry of a string created with an anonymous text.
bool firstEntry(YTextPart* text, const char* string, size_t length) {
    // The entry's size is the string length plus YTEXT_ENTRY_IMAGE plus 1. For example, "abc"
    // gives 4 plus YTEXT_ENTRY_IMAGE.
    auto* entry = static_cast<YTextEntry*>(YMemAlloc(sizeof(YTextEntry)));
    // If either allocation fails, both are given back and false is returned.
    char* copy = entry ? YMemStrdup(string) : nullptr;
    if (!copy) {
        YMemFree(entry);
        return false;
    }
    *entry = YTextEntry{
        static_cast<uint16_t>(length + YTEXT_ENTRY_IMAGE + 1), 0, YTEXT_KIND_SET, 0, nullptr, copy};
    text->entries = entry;
    text->entryCount = 1;
    text->entriesSize = entry->size;
    return true;
}

// A new anonymous text for a string of the module, or the one the module has already.
void* anonymous(YCreateArgs* args, const char* string) {
    ModuleTable mt(YIdModuleObject(args->module));
    int position = 0;
    if (mt.table()) {
        bool known = false;
        // known is set when the batch has the table's texts indexed. A miss is then final, and the
        // binary search is skipped.
        PK_ID found = batchFind(mt.module(), string, &known);
        // The position from this search is kept for the insert below.
        if (!found && !known) found = YTextTableFind(mt.module(), string, &position);
        if (found) return YObjectLock(found);
    }
    if (args->flags & YCREATE_FLAG0) return nullptr; // find only
    size_t length = std::strlen(string);
    // The same size that firstEntry stores must fit in YTEXT_ENTRIES_MAX.
    if (length + YTEXT_ENTRY_IMAGE + 1 > YTEXT_ENTRIES_MAX) {
        Y_RAISE(YE_PopContent, 0);
        return nullptr;
    }
    // Room is reserved before the object exists, so the later insert cannot run out of space.
    if (mt.table() && !YStringTableReserve(mt.module())) return nullptr;
    YCreateArgs own = *args;
    // With no name, the new resource is made as an anonymous one.
    own.name = nullptr;
    void* object = YResrcCreate(&own);
    if (!object) return nullptr;
    if (!firstEntry(textPart(object), string, length)) {
        YObjectUnlock(YHeader(object)->id, object); // nothing holds it: destroyed
        return nullptr;
    }
    const PK_ID id = YHeader(object)->id;
    // An open batch takes the new text. Otherwise it is inserted at the place the search found.
    if (mt.table() && !batchAdd(mt.module(), id, defaultString(textPart(object))))
        YStringTableInsert(mt.module(), id, position);
    return object;
}

// The language an index of `.language` or `.repos_id` names: void is 0, an integer itself.
bool languageIndex(const YMessage* msg, bool voidAllowed, unsigned* language) {
    // A void index means language 0, but only when the caller allows it.
    if (msg->index.type == DT_void && voidAllowed) {
        *language = 0;
        return true;
    }
    if (msg->index.type != DT_integer) {
        Y_RAISE(YE_IndexType, 0);
        return false;
    }
    // Only integers from 0 to YTEXT_LANGUAGES - 1 are accepted.
    if (msg->index.v.i < 0 || msg->index.v.i >= static_cast<int>(YTEXT_LANGUAGES)) {
        Y_RAISE(YE_IndexRange, 0);
        return false;
    }
    *language = static_cast<unsigned>(msg->index.v.i);
    return true;
}

// Equal only when the old entry exists, is of the set kind, and has the same nls value and string.
bool sameEntry(const YTextEntry* entry, const char* string, uint32_t nls) {
    return entry && entry->nls == nls && entry->kind == YTEXT_KIND_SET &&
           std::strcmp(entry->string, string) == 0;
}

int setLanguage(YMessage* msg) {
    unsigned language = 0;
    if (!languageIndex(msg, true, &language)) return 0;
    // Only texts with a parent, that is named texts, take language values.
    if (!textObject(msg->object)->resrc.parent) {
        Y_RAISE(YE_NoParent, 0);
        return 0;
    }
    const YValue& v = msg->value;
    const char* string = nullptr;
    uint32_t nls = 0;
    // A string value sets the text with nls 0. An integer value sets nls with a null string.
    if (v.type == DT_string)
        string = v.v.s ? v.v.s : "";
    else if (v.type == DT_integer)
        nls = v.v.u;
    else {
        Y_RAISE(YE_TypeClash, 0);
        return 0;
    }
    // The old entry is compared before the set, since the set replaces it.
    const YTextEntry* old = findEntry(textPart(msg->object), language);
    bool same = sameEntry(old, string ? string : "", nls);
    if (!YTextSetString(msg->id, string, static_cast<int>(language), YTEXT_KIND_SET, nls)) return 0;
    // YV_CHANGED is set only when the entry really differs.
    if (!same) msg->value.flags |= YV_CHANGED;
    return 1;
}

int setReposId(YMessage* msg) {
    unsigned language = 0;
    if (!languageIndex(msg, false, &language)) return 0;
    // A repos ID can only go on a language that already has an entry.
    YTextEntry* entry = findEntry(textPart(msg->object), language);
    if (!entry) {
        Y_RAISE(YE_IndexRange, 0);
        return 0;
    }
    if (!YAssignString(&entry->reposId, &msg->value, msg->id)) return 0;
    // Marked as changed even when the ID is the same.
    msg->value.flags |= YV_CHANGED;
    return 1;
}

int resetLanguage(YMessage* msg) {
    unsigned language = 0;
    if (!languageIndex(msg, true, &language)) return 0;
    const YTextEntry* old = findEntry(textPart(msg->object), language);
    bool same = sameEntry(old, "", 0);
    // Stores an empty string of the set kind rather than removing the entry.
    if (!YTextSetString(msg->id, "", static_cast<int>(language), YTEXT_KIND_SET, 0)) return 0;
    if (!same) msg->value.flags |= YV_CHANGED;
    return 1;
}

// Returns 1 when answered and 0 after raising an error. Returns -1 for attributes the parent class
// answers. An unexpected index breaks out to YE_IndexType.
int textGetValue(YMessage* msg) {
    unsigned language = 0;
    switch (msg->attribute) {
    case YA_text:
        // The plain text attribute only takes a void index.
        if (msg->index.type != DT_void) break;
        msg->value = YValueStr(const_cast<char*>(YTextGetString(msg->id, -1)));
        return 1;
    case YA_language: {
        if (!languageIndex(msg, true, &language)) return 0;
        YTextPart* text = textPart(msg->object);
        const YTextEntry* entry = findEntry(text, language);
        msg->value = YValueStr(entry ? entry->string : defaultString(text));
        if (!entry) msg->value.type = DT_void; // void, carrying the default string
        return 1;
    }
    case YA_repos_id: {
        if (msg->index.type == DT_void) return -1; // the object's own, kept by the root class
        if (!languageIndex(msg, false, &language)) return 0;
        const YTextEntry* entry = findEntry(textPart(msg->object), language);
        if (!entry) {
            Y_RAISE(YE_IndexRange, 0);
            return 0;
        }
        msg->value = YValueStr(entry->reposId ? entry->reposId : "");
        return 1;
    }
    case YA_parentattr:
        if (msg->index.type != DT_void) break;
        // Answers that the parent attribute of a text is YA_text.
        msg->value = YValueInt(YA_text, DT_attribute);
        return 1;
    default: return -1;
    }
    Y_RAISE(YE_IndexType, 0);
    return 0;
}

// An anonymous text with entries leaves its module's string table.
void leaveTable(YMessage* msg, bool anonymous) {
    YTextPart* text = textPart(msg->object);
    // Named texts and texts with no entries are never in the table.
    if (!anonymous || !text->entryCount) return;
    ModuleTable mt(msg->id);
    // The batch handles the text when it is waiting there or held for the close.
    if (!mt.table() || batchLeave(mt.module(), msg->id, defaultString(text))) return;
    // The string has not changed, so the fast search usually finds the text.
    int place = tablePlace(mt.table(), msg->id, defaultString(text));
    Y_ASSERT(place >= 0, kModule);
    YStringTableRemove(mt.module(), place);
}

void textFreeEntries(YTextPart* text) {
    for (unsigned k = 0; k < text->entryCount; ++k) {
        YMemFree(text->entries[k].reposId);
        YMemFree(text->entries[k].string);
    }
    // Only after the strings are freed is the entries array itself freed and the cache dropped.
    text->entries = static_cast<YTextEntry*>(YMemFree(text->entries));
    text->entryCount = 0;
    text->entriesSize = 0;
    dropCache(text);
}
} // namespace

// With a parent the text is named (the parent must be its module object); without, the
// arguments' text is the string of an anonymous text, shared within the module.
void* YTextCreate(YCreateArgs* args) {
    if (!args->parent) return anonymous(args, args->name ? args->name : "");
    // A named text's parent must be the module object of the module it is created in.
    if (args->parent != YIdModuleObject(args->module) ||
        YIdModuleBits(args->parent) != YIdModuleBits(args->module)) {
        Y_RAISE(YE_CantParent, 0);
        return nullptr;
    }
    return YResrcCreate(args);
}

int YTextClassFunc(YMessage* msg) {
    // Set, get and set-void on user attributes are left to the parent class.
    if (YAttrIsUser(msg->attribute) &&
        (msg->number == YM_SETVAL || msg->number == YM_GETVAL || msg->number == YM_SETVOID))
        return YTextClassRec.parent->classfunc(msg);
    switch (msg->number) {
    case YM_CREATE:
        // A fresh object gets an empty text part. One made from a source keeps what it has.
        if (!msg->source) *textPart(msg->object) = YTextPart{};
        break;
    case YM_DESTROY:
        // The strings are freed before the parent destroys the object, and the message ends here
        // with 0.
        textFreeEntries(textPart(msg->object));
        YTextClassRec.parent->classfunc(msg);
        return 0;
    case YM_SETVAL:
        if (msg->attribute == YA_language) return setLanguage(msg);
        if (msg->attribute == YA_repos_id && msg->index.type != DT_void) return setReposId(msg);
        break;
    case YM_SETVOID:
        if (msg->attribute == YA_language) return resetLanguage(msg);
        break;
    case YM_GETVAL:
        if (int answer = textGetValue(msg); answer >= 0) return answer;
        break;
    case YM_RELEASEDATA: {
        bool anonymous = isAnonymous(msg->object); // before the resource lets its parent go
        int result = YTextClassRec.parent->classfunc(msg);
        // The text leaves the table only after the parent has answered.
        leaveTable(msg, anonymous);
        return result;
    }
    default: break;
    }
    return YTextClassRec.parent->classfunc(msg);
}

intptr_t YTextQuery(void* object, PK_Attribute query, intptr_t arg) {
    if (query == YA_ParentVecAttr) return YA_TextVec;
    return YTextClassRec.parent->queryfunc(object, query, arg);
}

// The class record; the format side puts its read, write and print slots at start
// (format/bile/bileslots.cpp, format/print/printslots.cpp).
YClassRecord YTextClassRec = {
    .parent = &YResrcClassRec,
    .number = YCLASS_UNNUMBERED,
    .instanceSize = sizeof(YTextObject),
    .code = YCode('T', 'X'),
    .name = "text",
    .datatype = DT_text,
    .fields = YTextFields,
    .fieldCount = YTEXT_FIELDS,
    .createfunc = YTextCreate,
    .classfunc = YTextClassFunc,
    .printidfunc = YTextPrintId,
    .queryfunc = YTextQuery,
};
