// The attributes of the function class: the reads of the declaration, the parameters, the
// attached rules and the simulation rule (one table row per attribute), and the one write,
// `.alias`.
#include "file/error.h"
#include "object/core/assign.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/core/wsiupd.h"
#include "object/decl/func_int.h"

using namespace yfunc;

namespace {
const char* const kKindNames[] = {
    "", "", "callback", "canvasfunc", "formatfunc", "contentfunc", "spinfunc"};
const char* const kFuncattrLanguages[] = {"",        "default", "c",           "pascal",
                                          "fortran", "cobol",   "cobol cancel"};

bool funcattrIntIndex(const YMessage* msg) {
    return msg->index.type == DT_integer;
}
bool attrIndex(const YMessage* msg, PK_Attribute which) {
    return msg->index.type == DT_attribute && msg->index.v.u == which;
}
// The parameter named by an integer index 1..count, or null.
const YFuncParam* paramAt(const YMessage* msg, const YFuncPart* f) {
    int i = msg->index.v.i;
    return i >= 1 && i <= f->count ? &f->params[i - 1] : nullptr;
}

// `.type`: the result (no index), a parameter's datatype (integer), the kind's name
// (the attribute `.function`).
int funcattrGetType(YMessage* msg, const YFuncPart* f) {
    bool plain = kindOf(f) == 1;
    if (YNoIndex(msg)) return YAnswer(msg, YValueInt(plain ? f->result : int{DT_void}, DT_type));
    if (funcattrIntIndex(msg)) {
        const YFuncParam* p = plain ? paramAt(msg, f) : nullptr;
        return YAnswer(msg, YValueInt(p ? p->datatype : int{DT_void}, DT_type));
    }
    if (attrIndex(msg, YA_function)) {
        unsigned kind = kindOf(f);
        return YAnswer(msg, YValueStr(kind <= 6 ? kKindNames[kind] : ""));
    }
    return Y_RAISE(YE_IndexType, 0);
}

// `.count`: parameters, attached rules or the simulation rule. An integer index is out of
// range here and the parent class is asked after all.
int funcattrGetCount(YMessage* msg, const YFuncPart* f) {
    if (YNoIndex(msg)) return YAnswer(msg, YValueInt(kindOf(f) == 1 ? f->count : 0));
    if (attrIndex(msg, YA_rule)) return YAnswer(msg, YValueInt(f->rules.count));
    if (attrIndex(msg, YA_simrule)) return YAnswer(msg, YValueInt(f->simrule ? 1 : 0));
    if (funcattrIntIndex(msg)) Y_RAISE(YE_IndexRange, 0);
    return -1;
}

// `.label[i]`: the name of a parameter; other forms are the parent class's.
int getLabel(YMessage* msg, const YFuncPart* f) {
    if (!funcattrIntIndex(msg) || kindOf(f) != 1) return -1;
    const YFuncParam* p = paramAt(msg, f);
    if (!p) return Y_RAISE(YE_IndexRange, 0);
    return YAnswer(msg, YValueStr(p->name ? YLabelName(p->name) : ""));
}

// `.input`, `.output`, `.size` and `.record` of a parameter; `.record` without index tells
// whether any parameter has a record.
int getParam(YMessage* msg, const YFuncPart* f) {
    if (kindOf(f) != 1) return Y_RAISE(YE_NotNamedRule, 0);
    if (msg->attribute == YA_record && YNoIndex(msg)) {
        bool any = false;
        for (unsigned k = 0; k < f->count; ++k) any = any || f->params[k].record;
        return YAnswer(msg, YValueInt(any ? 1 : 0, DT_boolean));
    }
    if (!funcattrIntIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    const YFuncParam* p = paramAt(msg, f);
    if (!p) return Y_RAISE(YE_IndexRange, 0);
    switch (msg->attribute) {
    case YA_input: return YAnswer(msg, YValueInt(p->direction & 1, DT_boolean));
    case YA_output: return YAnswer(msg, YValueInt((p->direction >> 1) & 1, DT_boolean));
    case YA_size: return YAnswer(msg, YValueInt(p->size));
    default: return YAnswer(msg, YValueId(p->record, p->record ? kRecord : PK_Type{DT_instance}));
    }
}

// `.rule[i]`: an attached rule.
int funcattrGetRule(YMessage* msg, const YFuncPart* f) {
    if (!funcattrIntIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    if (!f->rules.count) return Y_RAISE(YE_NoChild, 0);
    int i = msg->index.v.i;
    if (i < 1 || i > f->rules.count) return Y_RAISE(YE_IndexRange, 0);
    return YAnswer(msg, YValueId(f->rules.data[i - 1], DT_rule));
}

// `.simrule`, also as `.simrule[1]` while one is set.
int getSimrule(YMessage* msg, const YFuncPart* f) {
    if (funcattrIntIndex(msg)) {
        if (!f->simrule || msg->index.v.i != 1) return Y_RAISE(YE_IndexRange, 0);
    } else if (!YNoIndex(msg)) {
        return Y_RAISE(YE_IndexType, 0);
    }
    return YAnswer(msg, YValueId(f->simrule, DT_rule));
}

// The attributes read without an index.
int getPlain(YMessage* msg, const YFuncPart* f) {
    if (!YNoIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    switch (msg->attribute) {
    case YA_language: {
        unsigned language = languageOf(f);
        return YAnswer(msg, YValueStr(language <= 6 ? kFuncattrLanguages[language] : ""));
    }
    case YA_alias: return YAnswer(msg, YValueStr(f->alias ? f->alias : ""));
    case YA_parentattr: return YAnswer(msg, YValueInt(YA_function, DT_attribute));
    default: return YAnswer(msg, YValueId(msg->id, DT_function)); // `.self`
    }
}

struct FuncattrGetter {
    PK_Attribute attribute;
    int (*get)(YMessage* msg, const YFuncPart* f);
};
constexpr FuncattrGetter kGetters[] = {
    {YA_count, funcattrGetCount}, {YA_label, getLabel},       {YA_type, funcattrGetType},
    {YA_input, getParam},         {YA_output, getParam},      {YA_size, getParam},
    {YA_record, getParam},        {YA_rule, funcattrGetRule}, {YA_simrule, getSimrule},
    {YA_language, getPlain},      {YA_alias, getPlain},       {YA_parentattr, getPlain},
    {YA_self, getPlain},
};
} // namespace

int yfunc::getAttribute(YMessage* msg) {
    for (const FuncattrGetter& g : kGetters)
        if (g.attribute == msg->attribute) return g.get(msg, part(msg->object));
    return -1;
}

// `.alias` takes a string (a text gives its string of the current language); a realized
// peer hears of the change unless the caller says not to tell it.
int yfunc::setAttribute(YMessage* msg) {
    if (msg->attribute != YA_alias) return -1;
    if (!YNoIndex(msg)) return Y_RAISE(YE_IndexType, 0);
    if (!YAssignString(&part(msg->object)->alias, &msg->value, msg->id)) return 0;
    msg->value.flags |= YV_CHANGED;
    if (!(msg->mode & YMODE_NOUPDATE)) YWsiQueueUpdate(msg->object, YA_alias, 0, 0);
    return 1;
}
