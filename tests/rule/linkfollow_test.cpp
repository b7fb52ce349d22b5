// Rules of a dialog that reach a module's objects through links that are not connected yet:
// comparisons, unary operators, function arguments, method calls and the object builtins see
// the object behind a link (connecting its import on the way), and a link whose module cannot
// be loaded is an error of the rule, not a wrong answer.
#include <cstdint>
#include <cstdio>
#include <string>

#include "file/ffao.h"
#include "format/bile/bile.h"
#include "importfiles.h"
#include "interpfix.h"
#include "object/core/dispatch.h"
#include "object/core/import.h"
#include "object/core/label.h"
#include "object/core/module.h"
#include "object/core/slot.h"
#include "parsed_dialog.h"
#include "rule/event/event.h"
#include "rule/interp.h"

namespace {

// M exports a variable, a function and a window; G's module file goes away after its
// interface has been written, so its links can never be followed.
constexpr const char* kModuleM = R"(module M
export variable integer Count := 21;
export function c integer Ident(object O input);
export window MW
{
    .title "Module M";
}
)";
constexpr const char* kModuleG = R"(module G
export window GW
{
    .title "Gone";
}
)";
constexpr const char* kDialogD = R"(dialog D
import M "@/m.if";
import G "@/g.if";
window W
{
    rule anyvalue Equal() { return MW.self = MW; }
    rule anyvalue Differ() { return MW.self <> MW; }
    rule anyvalue Not() { return not MW.self; }
    rule anyvalue NotGone() { return not GW.self; }
    rule anyvalue NegGone() { return -GW.self; }
    rule anyvalue CompareGone() { return GW.self = GW.self; }
    rule anyvalue Pass() { return Ident(MW.self); }
    rule anyvalue PassGone() { return Ident(GW.self); }
    rule anyvalue Method() { return MW.self:insert(1); }
    rule anyvalue Self() { return getvalue(MW.self, .self) = MW; }
    rule anyvalue SelfGone() { return getvalue(GW.self, .self); }
}
)";

PK_ID passed = 0; // the object the last function or method stand-in was handed

int identParams(PK_ID, uint8_t* types, uint8_t* dirs, uint16_t* lengths) {
    types[0] = DT_instance, dirs[0] = 1, lengths[0] = 0;
    return 1;
}
int recordInvoke(PK_ID, unsigned, YValue* args, YValue* result) {
    passed = args[0].v.id;
    *result = YValueInt(1);
    return 1;
}
int recordMethod(YPcodeFrame*, const YValue*, YValue* object, unsigned, YValue*, YValue* result) {
    passed = object->v.id;
    *result = YValueInt(1);
    return 0;
}

class LinkFollowTest : public StartedDialogTest {
  protected:
    void SetUp() override {
        StartedDialogTest::SetUp();
        dir_.write("m.mod", kModuleM);
        dir_.write("g.mod", kModuleG);
        dir_.write("d.dlg", importfiles::InFolder(kDialogD, dir_.path()));
        ASSERT_TRUE(importfiles::WriteInterface(dir_.file("m.mod"), dir_.file("m.if"))) << ErrWin();
        ASSERT_TRUE(importfiles::WriteInterface(dir_.file("g.mod"), dir_.file("g.if"))) << ErrWin();
        std::remove(dir_.file("g.mod").c_str());
        d_ = YBileLoadDialog(dir_.file("d.dlg").c_str(), nullptr);
        ASSERT_NE(d_, 0u) << ErrWin() << Log();
        made_.push_back(d_);
        ASSERT_EQ(YEventStartDialog(d_), 1) << Log();
        YPcodeServe = YPcodeServeDefault;
        YPcodeServe.functionParams = identParams;
        YPcodeServe.invoke = recordInvoke;
        YPcodeServe.method = recordMethod;
        passed = 0;
    }
    void TearDown() override {
        YPcodeServe = YPcodeServeDefault;
        if (d_) UnloadM();
        StartedDialogTest::TearDown();
    }

    // D's import of that name.
    PK_ID Import(const char* name) const {
        YObjectLockGuard lock(d_);
        const YIdVector* list = YModuleListOf(lock.object(), YModuleList::Import);
        for (uint32_t k = 0; list && k < list->count; ++k) {
            const auto label = static_cast<PK_ID>(YObjectQuery(list->data[k], YA_label, 0));
            const char* text = YLabelName(label);
            if (text && std::string(text) == name) return list->data[k];
        }
        return 0;
    }
    // The module behind D's import of that name; 0 while it is not loaded.
    PK_ID Module(const char* name) const {
        const PK_ID import = Import(name);
        return import ? static_cast<PK_ID>(YObjectQuery(import, YA_importedmodule, 0)) : 0;
    }
    // `.load` false on M: D's references go back to the links and M goes.
    void UnloadM() {
        if (!Module("M")) return;
        YValue off = YValueInt(0, DT_boolean);
        EXPECT_EQ(YObjectSetValue(Import("M"), YA_load, nullptr, nullptr, &off, 0, 0, 0), 1);
        YEventLoop(YEL_ONETURN);
        EXPECT_EQ(Module("M"), 0u) << Log();
    }
    // A named rule of D's window run for the window: its value as text, or the error.
    std::string Run(const char* name) {
        const PK_ID w = Find(d_, "W");
        auto* rules = reinterpret_cast<const YIdVector*>(YObjectQuery(w, YA_NamedRuleVec, 0));
        for (uint32_t k = 0; rules && k < rules->count; ++k) {
            const auto label = static_cast<PK_ID>(YObjectQuery(rules->data[k], YA_label, 0));
            const char* text = YLabelName(label);
            if (!text || std::string(text) != name) continue;
            const size_t before = Log().size();
            PK_ID self = w;
            YValue result;
            if (!YEvalCallRule(rules->data[k], &self, 0, nullptr, &result))
                return "error: " + FirstError(Log().substr(before));
            YStream* s = YStreamOpenString(nullptr, 0, YSM_TEXT);
            YStreamPrintf(s, "$V", &result);
            std::string value = StreamText(s);
            YStreamClose(s);
            return value;
        }
        return "(no rule)";
    }

    TempDir dir_;
    PK_ID d_ = 0;
};

// Each rule starts with M not loaded: the link is what the rule holds until it is followed.
TEST_F(LinkFollowTest, RulesSeeTheObjectBehindALink) {
    const struct {
        const char* rule;
        const char* value;
        bool handsWindow; // the stand-in got M's window, not its link
    } cases[] = {
        {"Equal", "true", false},
        {"Differ", "false", false},
        {"Not", "false", false},
        {"NotGone", "error: cannot access object via link", false},
        {"NegGone", "error: cannot access object via link", false},
        {"CompareGone", "error: cannot access object via link", false},
        {"Pass", "1", true},
        {"PassGone", "error: cannot access object via link", false},
        {"Method", "1", true},
        {"Self", "true", false},
        {"SelfGone", "error: cannot access object via link", false},
    };
    for (const auto& c : cases) {
        UnloadM();
        passed = 0;
        EXPECT_EQ(Run(c.rule), c.value) << c.rule << "\n" << ErrWin();
        if (!c.handsWindow) continue;
        const PK_ID m = Module("M");
        ASSERT_NE(m, 0u) << c.rule << ": following the link loads M";
        EXPECT_EQ(passed, Find(m, "MW")) << c.rule;
    }
}

} // namespace
