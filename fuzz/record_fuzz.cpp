// Fuzz target for record member texts: the input is a text that a SET of "@" parses and
// stores into an object's members (strings, integers, booleans, arrays, numeric strings),
// followed by a GET of every member, which must again give a text that parses. Each input
// goes to a `record` object and to a window with the same user attributes.
#include <cstdint>
#include <cstring>
#include <string>

#include "file/runenv.h"
#include "format/script/parser.h"
#include "fuzz_frame.h"
#include "map/m_convrt.h"
#include "map/m_record.h"
#include "map/m_util.h"
#include "map/map.h"
#include "object/core/evservices.h"
#include "server/driver/drvlog.h"
#include "wsiheadless/headless.h"

namespace {

constexpr const char kShop[] = "dialog Shop\n{\n}\n"
                               "window Order { string Name := \"Smith\"; integer Qty[3] := 0;\n"
                               "  boolean Flag := true; string CodeN := \"1\";\n"
                               "  string NumN[2] := \"-12\"; }\n"
                               "record Entry { string Name := \"Smith\"; integer Qty[3] := 0;\n"
                               "  boolean Flag := true; string CodeN := \"1\";\n"
                               "  string NumN[2] := \"-12\";\n"
                               "  record Inner { string Name := \"x\"; } }\n";

struct Objects {
    PK_ID window = 0, record = 0;
};

const Objects& objects() {
    static const Objects ids = [] {
        YClassInit();
        YiHeadlessReset();
        YEventServices = YEventServicesDefault;
        YApiSetRunState(PK_RS_Initialized);
        drv_set_trace_level(3);
        Objects o;
        YFuzzCaptured([&] {
            YStream* text = YStreamOpenMemory(kShop, sizeof kShop - 1, YSM_TEXT);
            const PK_ID dialog = YParseStream(text, "shop.dlg", 0, 0, 0, YPARSE_DIALOG);
            YStreamClose(text);
            o.window = dialog ? PK_DialogPathToID(dialog, 0, "Order") : 0;
            o.record = dialog ? PK_DialogPathToID(dialog, 0, "Entry") : 0;
        });
        if (!o.window || !o.record) __builtin_trap();
        return o;
    }();
    return ids;
}

// The text stored, read whole and stored again: the text read must parse.
void travel(PK_ID object, const std::string& text) {
    map_reset();
    rec_setValue(object, "@", 0, map_string(text.c_str()));
    PK_Value all{};
    if (rec_getValue(object, "@", 0, &all) != 0 || all.type != DT_string) __builtin_trap();
    const std::string again = all.v.s; // the block is reused by the SET
    if (rec_setValue(object, "@", 0, map_string(again.c_str())) != 0) __builtin_trap();
    map_reset();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Objects& o = objects();
    const std::string text(reinterpret_cast<const char*>(data), size);
    YFuzzCaptured([&] {
        travel(o.window, text);
        travel(o.record, text);
    });
    return 0;
}
