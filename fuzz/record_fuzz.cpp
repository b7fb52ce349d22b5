// Fuzz target for record member texts: the input is a text that a SET of "@" parses and
// stores into an object's members (strings, integers, booleans, arrays, numeric strings),
// followed by a GET of every member, which must again give a text that parses.
#include <cstdint>
#include <cstring>
#include <string>

#include "file/runenv.h"
#include "file/script/parser.h"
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
                               "  string NumN[2] := \"-12\"; }\n";

PK_ID order() {
    static PK_ID id = [] {
        YClassInit();
        YiHeadlessReset();
        YEventServices = YEventServicesDefault;
        YApiSetRunState(PK_RS_Initialized);
        drv_set_trace_level(3);
        PK_ID window = 0;
        YFuzzCaptured([&] {
            YStream* text = YStreamOpenMemory(kShop, sizeof kShop - 1, YSM_TEXT);
            const PK_ID dialog = YParseStream(text, "shop.dlg", 0, 0, 0, YPARSE_DIALOG);
            YStreamClose(text);
            window = dialog ? PK_DialogPathToID(dialog, 0, "Order") : 0;
        });
        if (!window) __builtin_trap();
        return window;
    }();
    return id;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const PK_ID record = order();
    const std::string text(reinterpret_cast<const char*>(data), size);
    YFuzzCaptured([&] {
        map_reset();
        rec_setValue(record, "@", 0, map_string(text.c_str()));
        PK_Value all{};
        if (rec_getValue(record, "@", 0, &all) != 0 || all.type != DT_string) __builtin_trap();
        const std::string again = all.v.s; // the block is reused by the SET
        if (rec_setValue(record, "@", 0, map_string(again.c_str())) != 0) __builtin_trap();
        map_reset();
    });
    return 0;
}
