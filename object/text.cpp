// The `text` class, as far as typed assignment needs it: an unnamed text holds the one
// string it was made from and shows it in every language.
#include "object/text.h"

#include "file/alloc.h"
#include "file/error.h"
#include "object/dispatch.h"
#include "object/import.h"
#include "object/slot.h"
#include "object/types.h"

namespace {
constexpr const char* kModule = "object/text";

YTextPart* part(void* object) {
    return &static_cast<YTextObject*>(object)->text;
}
} // namespace

// Without a parent the create arguments' text is the string of an unnamed text, not a label.
void* YTextCreate(YCreateArgs* args) {
    YCreateArgs own = *args;
    if (!args->parent) own.name = nullptr;
    void* object = YTextClassRec.parent->createfunc(&own);
    if (!object || args->parent || !args->name) return object;
    YTextPart* text = part(object);
    text->string = YMemStrdup(args->name);
    if (!text->string) {
        YObjectUnlock(YHeader(object)->id, object); // nothing holds it: destroyed
        return nullptr;
    }
    text->entryCount = 1;
    return object;
}

int YTextClassFunc(YMessage* msg) {
    auto* text = static_cast<YTextObject*>(msg->object);
    switch (msg->number) {
    case YM_CREATE:
        text->resrc = YResrcPart{msg->parent, 0};
        text->text = YTextPart{};
        break;
    case YM_DESTROY:
        text->text.cache = static_cast<char*>(YMemFree(text->text.cache));
        text->text.string = static_cast<char*>(YMemFree(text->text.string));
        text->text.entryCount = 0;
        break;
    default: break;
    }
    return YTextClassRec.parent->classfunc(msg);
}

const char* YTextGetString(PK_ID id, int) {
    if (!id) return "";
    if (YObjectClassRaw(id) == &YLinkClassRec) {
        PK_ID link = id;
        id = static_cast<PK_ID>(YObjectQuery(link, YA_link, 0));
        if (!id && YImportConnect(link)) id = static_cast<PK_ID>(YObjectQuery(link, YA_link, 0));
        if (!id) return "";
    }
    void* object = YObjectLock(id);
    Y_ASSERT(YHeader(object)->cls == &YTextClassRec, kModule);
    const char* string = part(object)->string; // owned by the text, which stays alive
    YObjectUnlock(id, object);
    return string ? string : "";
}
