// The attributes of a link: what the link stands for (class, scope, model, label, import)
// and where it is used. Everything else is the partner's (the root class forwards it).
#include "file/error.h"
#include "object/core/label.h"
#include "object/core/link_int.h"
#include "object/core/listget.h"
#include "object/core/module.h"
#include "object/core/text.h"
#include "object/core/types.h"

using namespace ylink;

namespace {
// The set handlers take only unindexed messages; an indexed `.model`, `.scope`, `.label`,
// `.Interface`, `.UseParent` or `.LinkClass` is rejected with IndexType by `setAttr`.
bool linkattrVoidIndex(const YMessage* msg) {
    return msg->index.type == DT_void;
}

// Raised only when the stored value actually differs, so setting a link to what it already holds
// leaves the message unmarked.
void linkattrChanged(YMessage* msg) {
    msg->value.flags |= YV_CHANGED;
}

// The object a value names, or false after TypeClash.
bool objectOf(const YMessage* msg, PK_ID* id) {
    // A zero ID passes this check, which is how `.model`, `.Interface` and `.UseParent` receive an
    // empty value; each handler decides what zero means.
    if (!YTypeIsObject(msg->value.type)) return Y_RAISE(YE_TypeClash, 0);
    *id = msg->value.v.id;
    return true;
}

// The name a `.label` value stands for: a string, or a text's string; null after TypeClash.
const char* linkattrLabelText(const YMessage* msg) {
    const YValue& v = msg->value;
    // A null string counts as the empty name, so a label is still defined for it.
    if (v.type == DT_string) return v.v.s ? v.v.s : "";
    PK_ID text = v.v.id;
    // A text reference must be nonzero, live and of a class deriving from the text class; an
    // instance of another class is a TypeClash.
    if ((v.type != DT_text && v.type != DT_instance) || !text || !YObjectIsLive(text) ||
        !YClassDerives(YObjectClassRaw(text), &YTextClassRec)) {
        Y_RAISE(YE_TypeClash, 0);
        return nullptr;
    }
    return YTextGetString(text);
}

// Zero clears the model; a nonzero model must be live. When the link has no label yet, it takes
// the model's label, but only if binding that label to this link succeeds. Adopting the label does
// not mark the message changed by itself.
int linkattrSetModel(YMessage* msg) {
    PK_ID model = 0;
    if (!objectOf(msg, &model)) return 0;
    YLinkPart* p = part(msg->object);
    if (model && !YObjectIsLive(model)) return Y_RAISE(YE_InvObjID, 0);
    if (p->model != model) linkattrChanged(msg);
    p->model = model;
    // An existing label of the link is never replaced by the model's.
    if (model && !p->label) {
        auto label = static_cast<PK_ID>(YObjectQuery(model, YA_label, 0));
        if (label && YLabelBind(label, msg->id, 0)) p->label = label;
    }
    return 1;
}

int linkattrSetScope(YMessage* msg) {
    const YValue& v = msg->value;
    // Both the scope type and a plain integer are accepted. The range is checked on the full
    // integer before narrowing to `uint8_t`, so a value such as 256 is refused rather than wrapped
    // to 0.
    if (v.type != DT_scope && v.type != DT_integer) return Y_RAISE(YE_TypeClash, 0);
    if (v.v.i < YLS_DEFAULT || v.v.i > YLS_INSTANCE) return Y_RAISE(YE_BadValue, 0);
    YLinkPart* p = part(msg->object);
    if (p->scope != v.v.i) linkattrChanged(msg);
    p->scope = static_cast<uint8_t>(v.v.i);
    return 1;
}

// Zero clears the import; a nonzero value must be a live object deriving from the import class,
// otherwise NotClassImport.
int setInterface(YMessage* msg) {
    PK_ID import = 0;
    if (!objectOf(msg, &import)) return 0;
    if (import &&
        (!YObjectIsLive(import) || !YClassDerives(YObjectClassRaw(import), &YImportClassRec)))
        return Y_RAISE(YE_NotClassImport, 0);
    YLinkPart* p = part(msg->object);
    if (p->import != import) linkattrChanged(msg);
    p->import = import;
    return 1;
}

// Misuse is reported and answered as done.
int setUseParent(YMessage* msg) {
    // Both misuses answer 1, so the caller sees success. The first parent always stays: a second
    // one is only warned about, even if it is the same object.
    PK_ID user = 0;
    if (!objectOf(msg, &user)) return 0;
    YLinkPart* p = part(msg->object);
    if (!user) {
        YReport('E', "No parent for using $I", msg->id);
        return 1;
    }
    if (p->useParent) {
        YReport('W', "$I is already in use by $I, new parent $I ignored", msg->id, p->useParent,
                user);
        return 1;
    }
    if (!YObjectIsLive(user)) return Y_RAISE(YE_InvObjID, 0);
    int position = YPOS_APPEND;
    // The user object decides whether it takes the link as its last child; on refusal nothing is
    // stored and 0 is returned.
    if (!YObjectAcceptChild(user, msg->id, &position, 0)) return 0;
    p->useParent = user;
    linkattrChanged(msg);
    // Once the link has a using parent, its connected import is marked static.
    if (p->import && YObjectIsLive(p->import)) {
        YValue on = YValueInt(1, DT_boolean);
        YObjectSetValue(p->import, YA_static, nullptr, nullptr, &on, 0, 0, 0);
    }
    return 1;
}

// A default link stands for its module's default object of a dialog-object class.
void becomeDefault(PK_ID link, const YClassRecord* cls) {
    // Only classes numbered below YCLASS_OBJECTS have an entry in the module's defaults, so the
    // number used as index below stays under that bound.
    if (cls->number >= YCLASS_OBJECTS) return; // the module keeps no default for it
    PK_ID module = YIdModuleObject(link);
    if (!YObjectIsLive(module) || !YClassDerives(YObjectClassRaw(module), &YModuleClassRec)) return;
    // The module is locked only while its defaults table is written; a module without a table is
    // left as it is.
    void* object = YObjectLock(module);
    YModulePart* m = &static_cast<YModuleObject*>(object)->module;
    if (m->defaults) m->defaults[cls->number] = link;
    YObjectUnlock(module, object);
}

int setLinkClass(YMessage* msg) {
    const YValue& v = msg->value;
    if (v.type != DT_class) return Y_RAISE(YE_TypeClash, 0);
    auto code = static_cast<uint16_t>(v.v.u);
    YClassRecord* cls = YClassByCodeLinear(code);
    if (!cls) return Y_RAISE(YE_BadClassTag, 0);
    YLinkPart* p = part(msg->object);
    if (p->classCode != code) linkattrChanged(msg);
    p->classCode = code;
    // Only a link whose scope is already YLS_DEFAULT when its class is set becomes the default;
    // setting the scope afterwards does not register it.
    if (p->scope == YLS_DEFAULT) becomeDefault(msg->id, cls);
    return 1;
}
} // namespace

// The first switch only sorts out the link's own attributes; any other returns -1 so the caller
// hands the message to the parent class, before any index check.
int ylink::setAttr(YMessage* msg) {
    switch (msg->attribute) {
    case YA_model:
    case YA_scope:
    case YA_label:
    case YA_Interface:
    case YA_UseParent:
    case YA_LinkClass: break;
    default: return -1;
    }
    if (!linkattrVoidIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    switch (msg->attribute) {
    case YA_model: return linkattrSetModel(msg);
    case YA_scope: return linkattrSetScope(msg);
    case YA_label: {
        const char* name = linkattrLabelText(msg);
        // A null name means TypeClash was already raised.
        return name ? YLinkSetLabel(msg->id, name, msg) : 0;
    }
    case YA_Interface: return setInterface(msg);
    case YA_UseParent: return setUseParent(msg);
    // Only `.LinkClass` can reach here, since the first switch let nothing else through.
    default: return setLinkClass(msg);
    }
}

// `.count` is answered only for an attribute index naming `.rule` or `.link`, and an unindexed
// `.link` is left to the root class; both fall back with -1.
int ylink::getAttr(YMessage* msg) {
    YLinkPart* p = part(msg->object);
    PK_ID partner = YHeader(msg->object)->partner;
    switch (msg->attribute) {
    case YA_visible:
        if (!linkattrVoidIndex(msg)) return Y_RAISE(YE_IndexType, 0);
        return YAnswer(
            msg, YValueInt(partner ? YObjectQuery(partner, YA_visible, 0) != 0 : 0, DT_boolean));
    case YA_count:
        if (msg->index.type != DT_attribute) return -1;
        if (msg->index.v.u == YA_rule) return YAnswer(msg, YValueInt(p->rules.count));
        if (msg->index.v.u == YA_link) return YAnswer(msg, YValueInt(p->links.count));
        return -1;
    case YA_label:
        if (!linkattrVoidIndex(msg)) return Y_RAISE(YE_IndexType, 0);
        if (!p->label) return Y_RAISE(YE_AttrNotSet, 0);
        return YAnswer(msg, YValueStr(YLabelName(p->label)));
    // The index is 1-based: `.rule[1]` answers `rules.data[0]`, and an empty list raises NoChild.
    case YA_rule: return YObjectListGet(msg, p->rules, YListPick::Index, DT_rule, kModule);
    case YA_link:
        if (linkattrVoidIndex(msg)) return -1; // the partner: the root class's answer
        return YObjectListGet(msg, p->links, YListPick::Index, DT_link, kModule);
    default: return -1;
    }
}
