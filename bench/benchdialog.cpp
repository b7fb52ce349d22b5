// The dialog of a benchmark (see benchdialog.h).
#include "benchdialog.h"

#include "file/stream.h"
#include "format/script/parser.h"
#include "object/core/dispatch.h"
#include "object/core/idvec.h"
#include "object/core/label.h"
#include "object/core/slot.h"
#include "object/core/types.h"

// The text is parsed from a memory stream named "bench.dlg", which is closed whatever the result.
// A refused text leaves both ids 0. An unknown label "W" leaves only window at 0.
BenchDialog BenchReadDialog(std::string_view text) {
    BenchDialog d;
    YStream* s = YStreamOpenMemory(text.data(), text.size(), YSM_TEXT);
    d.dialog = YParseDialog(s, "bench.dlg");
    YStreamClose(s);
    if (!d.dialog) return d;
    PK_ID label = YLabelLookup(YIdModuleObject(d.dialog), "W");
    d.window = label ? YObjectFindChild(d.dialog, label, 0, 0, 0, nullptr, 0, 0) : 0;
    return d;
}

// Asks the object for YA_NamedRuleVec and reads the answer as an id vector.
const YIdVector* BenchNamedRules(PK_ID object) {
    return reinterpret_cast<const YIdVector*>(YObjectQuery(object, YA_NamedRuleVec, 0));
}
