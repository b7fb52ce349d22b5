// A fixture for rules: a module object with a label table and "owner" objects under it that
// keep their children (rules among them) with counted references, accept the events of a
// mask the tests choose, and pass re-pointing on to their children, so that a delete
// reaches the rules that name the deleted object.
#pragma once

#include <string>
#include <vector>

#include "engine_test.h"
#include "file/error.h"
#include "object/core/class.h"
#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"
#include "object/decl/rule.h"
#include "parsed_dialog.h"
#include "rule/event/evqueue.h"
#include "rule/rule.h"

struct RuleOwnerObject {
    YObjectHeader header;
    PK_ID parent;
    YIdVector children; // counted references
};
// Owners accept select, key, changed and extevent; the module start and finish.
constexpr uint32_t kOwnerEvents = YEB_CHANGED | YEB_SELECT | YEB_KEY | YEB_EXTEVENT;
extern YClassRecord RuleOwnerClass, RuleModuleClass;

class RuleTest : public EngineTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A new module object (object 1 of a new module), held until the test ends.
    PK_ID NewModule();
    // An owner under a parent (default: the module).
    PK_ID Owner(PK_ID parent = 0);
    // An event rule under an owner (default: a new owner), a named rule under a parent
    // (default: the module).
    PK_ID EventRule(PK_ID owner = 0);
    PK_ID NamedRule(const char* name, PK_ID parent = 0);
    PK_ID Label(const char* name) { return YLabelDefine(mod_, name, 0, 0); }

    int Refs(PK_ID id) const { return YObjectRefCount(id); }
    PK_ErrorCode TopError() const { return TopErrorCode(); }
    int Set(PK_ID id, PK_Attribute attr, YValue value, const YValue* index = nullptr);
    int Get(PK_ID id, PK_Attribute attr, YValue* out, const YValue* index = nullptr);
    // The rule's part (the rule stays alive for the test).
    YRulePart* Part(PK_ID rule);

    PK_ID mod_ = 0;

  private:
    std::vector<std::pair<PK_ID, void*>> modules_;
};

// Dialogs read from script text, and rule texts read into them.
class ParsedRuleTest : public ParsedDialogTest {
  protected:
    // A rule text read into the module of a dialog (at its top level): the rule, or 0.
    static PK_ID ReadRule(PK_ID dialog, const std::string& text);
};

// A window W with a user attribute M and a button B, and one rule text inside W.
std::string inWindow(const std::string& rule);
// An event rule of W whose body declares A, B and C and holds the statements.
std::string selectRule(const std::string& statements);
// The entries of an ID list an object answers to a query.
std::vector<PK_ID> listOf(PK_ID owner, PK_Attribute list);
// A file of the parser's corpus (tests/format/data).
std::string dataText(const std::string& name);
// An event record for an object: the event bits and the accelerator that raised it.
YEventRecord objectEvent(PK_ID id, uint32_t bits = YEB_SELECT, PK_ID accel = 0);
// A value as the formatter writes it ("$V").
std::string Show(const YValue& v);

constexpr PK_ErrorCode Err(YErrorIndex index) {
    return YErrorCode(index, YSEV_E);
}
inline YValue Int(int32_t i) {
    return YValueInt(i);
}
inline YValue Bool(bool on) {
    return YValueInt(on ? 1 : 0, DT_boolean);
}
inline YValue Type(PK_Type t) {
    return YValueInt(t, DT_type);
}
inline YValue Attr(PK_Attribute a) {
    return YValueInt(static_cast<int32_t>(a), DT_attribute);
}
