// The debugger's registry: the modules it was told of and the rules of all modules, numbered
// in the order it first saw them, with their titles; the module notices; rule and number
// words of commands.
#include <cstring>
#include <new>
#include <string>

#include "file/alloc.h"
#include "file/error.h"
#include "file/ffao.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/printflags.h"
#include "object/core/rulecode.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/func.h"
#include "object/decl/rule.h"
#include "rule/debug/debug_int.h"
#include "rule/debug/debuglink.h"

namespace {
// Appends an entry to the end of a singly linked list.
template <typename T>
void debugrulesAppend(T** list, T* entry) {
    while (*list) list = &(*list)->next;
    *list = entry;
}

// The title: the path of a labelled rule or of a function's rule, else the rule's head as
// the printer writes it (its first line).
char* debugrulesTitle(PK_ID rule) {
    // Only the parent and whether a label is set are read under the lock, and the lock is released
    // before the parent's class is checked or anything is printed. When the rule cannot be locked,
    // the entry gets no title; YDebugRuleTitle and YDebugParseRule treat that as "".
    auto* r = static_cast<YRuleObject*>(YObjectLock(rule));
    if (!r) return nullptr;
    PK_ID parent = r->resrc.parent;
    const bool labelled = r->resrc.label != 0;
    YObjectUnlock(rule, r);
    const bool ofFunction = parent && YObjectClass(parent) == &YFunctionClassRec;
    YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
    if (!s) return nullptr;
    if (ofFunction || labelled)
        YStreamPrintf(s, "$#1I", ofFunction ? parent : rule);
    else
        YRulePrint(rule, s, 0, YPF_HEADER, 0);
    size_t length = 0;
    const char* text = YStreamStringText(s, &length);
    std::string title = text ? std::string(text, length) : std::string();
    YStreamClose(s);
    // Only the first line is kept; find gives npos when there is no newline, so the whole text
    // stays. Trailing blanks and tabs are trimmed, so "rule foo  \nbody" becomes "rule foo".
    title = title.substr(0, title.find('\n'));
    while (!title.empty() && (title.back() == ' ' || title.back() == '\t')) title.pop_back();
    // The heap copy belongs to the entry and is freed when the entry is dropped with its module.
    return YMemStrdup(title.c_str());
}

YDebugModuleEntry* debugrulesModuleOf(PK_ID module) {
    for (YDebugModuleEntry* m = YDebug.modules; m; m = m->next)
        if (m->module == module) return m;
    return nullptr;
}

// Ids of 0, dead objects and objects that are not rules are ignored. A rule already listed is
// skipped, so each rule has one entry and keeps its first number.
void debugrulesAdd(PK_ID rule) {
    if (!rule || !YObjectIsLive(rule) || YObjectClass(rule) != &YRuleClassRec) return;
    for (YDebugRuleEntry* e = YDebug.rules; e; e = e->next)
        if (e->rule == rule) return;
    auto* e = YDebugNew<YDebugRuleEntry>();
    if (!e) return;
    // Numbers only grow and are not handed out again after entries are dropped.
    e->number = ++YDebug.lastRule;
    e->rule = rule;
    const YDebugModuleEntry* m = debugrulesModuleOf(YIdModuleObject(rule));
    // The entry's module number is 0 when the rule's module was never registered.
    e->module = m ? m->number : 0;
    e->title = debugrulesTitle(rule);
    debugrulesAppend(&YDebug.rules, e);
}

// The entries of an ID list attribute (1-based, counted by `.count`).
template <typename F>
void debugrulesEach(PK_ID object, PK_Attribute attr, F visit) {
    YValue count;
    const YValue which = YValueInt(static_cast<int32_t>(attr), DT_attribute);
    // The count is read through YA_count with the list attribute as its index. If that read fails,
    // nothing is visited.
    if (!YObjectGetValue(object, YA_count, nullptr, &which, &count, YMODE_QUIET)) return;
    for (int32_t i = 1; i <= count.v.i; ++i) {
        YValue item;
        const YValue index = YValueInt(i);
        // Items that cannot be read are skipped quietly, so the visit count can be lower than the
        // list count.
        if (YObjectGetValue(object, attr, nullptr, &index, &item, YMODE_QUIET)) visit(item);
    }
}

void debugrulesCollectAll() {
    // Every slot up to the highest is tried as a module object at index 1. Because debugrulesAdd
    // skips known rules, a rescan only adds rules that are new.
    for (unsigned m = 1; m <= YSlotState.highestModule; ++m) {
        const PK_ID module = YIdMake(m, 1);
        if (YObjectIsLive(module) && YClassDerives(YObjectClass(module), &YModuleClassRec))
            YDebugCollectRules(module);
    }
}

void debugrulesDropModule(long number) {
    YDebugRuleEntry** link = &YDebug.rules;
    while (YDebugRuleEntry* e = *link) {
        if (e->module != number) {
            link = &e->next;
            continue;
        }
        while (e->displays) YDebugRemoveDisplay(e->displays);
        *link = e->next;
        YMemFree(e->title);
        YMemFree(e);
    }
}
} // namespace

void YDebugCollectRules(PK_ID object) {
    // Rules from both the plain and the named rule lists are registered.
    for (PK_Attribute list : {YA_rule, YA_namedrule})
        debugrulesEach(object, list, [](const YValue& v) { debugrulesAdd(v.v.id); });
    if (YObjectClass(object) == &YFunctionClassRec) {
        auto* f = static_cast<YFuncObject*>(YObjectLock(object));
        if (f) {
            // A function's simulation rule is registered only when the function has no entry;
            // otherwise 0 is passed, which debugrulesAdd ignores.
            const PK_ID sim = f->func.entry ? 0 : f->func.simrule;
            YObjectUnlock(object, f);
            debugrulesAdd(sim);
        }
    }
    // YA_hierattr lists attribute codes. The children in each of those lists are walked
    // recursively, so rules nested at any depth are registered.
    debugrulesEach(object, YA_hierattr, [object](const YValue& a) {
        debugrulesEach(object, static_cast<PK_Attribute>(a.v.i), [](const YValue& child) {
            if (child.v.id && YObjectIsLive(child.v.id)) YDebugCollectRules(child.v.id);
        });
    });
}

void YDebugModuleStarted(PK_ID module) {
    if (!YDebugIsOn() || !YDebugEnsureConnected()) return;
    // The module object, not the id passed in, is the key, so any id within a module finds the
    // same entry.
    module = YIdModuleObject(module);
    if (!debugrulesModuleOf(module)) {
        auto* m = YDebugNew<YDebugModuleEntry>();
        if (!m) return;
        m->number = ++YDebug.lastModule;
        m->module = module;
        debugrulesAppend(&YDebug.modules, m);
    }
    // All modules are rescanned, not only this one, so rules created since the last scan also get
    // entries.
    debugrulesCollectAll();
    // The lookup cannot fail here, because the module was either found or appended just above.
    YDebugSay(YDC_MODSTART, "m%ld: $#1I\n", debugrulesModuleOf(module)->number, module);
}

void YDebugModuleStopped(PK_ID module) {
    YDebugModuleEntry** link = &YDebug.modules;
    while (*link && (*link)->module != module) link = &(*link)->next;
    YDebugModuleEntry* m = *link;
    if (!m) return; // a module the loader never told of
    // The notice goes out before the module's rules and their displays are dropped.
    YDebugSay(YDC_MODSTOP, "%ld\n", m->number);
    debugrulesDropModule(m->number);
    *link = m->next;
    YMemFree(m);
}

YDebugRuleEntry* YDebugFindRule(long number) {
    for (YDebugRuleEntry* e = YDebug.rules; e; e = e->next)
        if (e->number == number) return e;
    return nullptr;
}

YDebugRuleEntry* YDebugEntryOf(PK_ID rule) {
    for (int pass = 0; pass < 2; ++pass) {
        for (YDebugRuleEntry* e = YDebug.rules; e; e = e->next)
            if (e->rule == rule) return e;
        // On a miss, the first pass rescans all modules, so a rule created after the last scan is
        // still found. The result is nullptr only if the rule is still absent.
        if (!pass) debugrulesCollectAll();
    }
    return nullptr;
}

const char* YDebugRuleTitle(long number) {
    const YDebugRuleEntry* e = YDebugFindRule(number);
    // Gives nullptr for an unknown number and "" for an entry without a title.
    return e ? (e->title ? e->title : "") : nullptr;
}

long YDebugModuleNumber(PK_ID module) {
    const YDebugModuleEntry* m = debugrulesModuleOf(YIdModuleObject(module));
    return m ? m->number : 0;
}

int YDebugParseNumber(const char* word, long* value) {
    // Only 1 to 9 decimal digits are accepted, so the value is at most 999999999 and cannot
    // overflow. "007" gives 7; "" or "12a" gives 0.
    if (!word || !*word || std::strlen(word) > 9) return 0;
    long v = 0;
    for (const char* c = word; *c; ++c) {
        if (*c < '0' || *c > '9') return 0;
        v = v * 10 + (*c - '0');
    }
    *value = v;
    return 1;
}

int YDebugParseRule(const char* word, long* number) {
    if (!word) return 0;
    // "r12" selects rule 12 directly. "rx" is not a number, so it falls through to title matching.
    if (word[0] == 'r' && YDebugParseNumber(word + 1, number)) return 1;
    for (const YDebugRuleEntry* e = YDebug.rules; e; e = e->next) {
        const char* title = e->title ? e->title : "";
        bool match = std::strcmp(title, word) == 0;
        // A word also matches any part of the title after a dot: the title "a.b.c" matches
        // "a.b.c", "b.c" and "c". The first entry in list order wins.
        for (const char* d = std::strchr(title, '.'); d && !match; d = std::strchr(d + 1, '.'))
            match = std::strcmp(d + 1, word) == 0;
        if (match) {
            *number = e->number;
            return 1;
        }
    }
    return 0;
}

void YDebugOutOfMemory() {
    YReport('E', "Debugger out of memory.");
    YDebugStop();
}
