// The FUNC request: a function of a started dialog called with the host's arguments, its
// result handed back as a host value.
#include "arch/win32/formhost/drvlog.h"
#include "map/m_error.h"
#include "map/m_load.h"
#include "map/m_util.h"
#include "server/wire.h"

namespace {
constexpr const char* kModule = "map/m_func";
} // namespace

int pk_dlg_func(const char* function, int count, const map_value* args, map_value* out) {
    drv_log(2, "pk_dlg_func(%s, ...)", function ? function : "");
    *out = map_value{};
    if (count < 0 || count > kWireMaxArgs || (count && !args))
        return MAP_ERROR(MAP_BAD, "Bad argument count %d", count);
    int rc = path_parse(function ? function : "");
    if (rc) return rc;
    const PK_ID function_id = name_lookup(map_path_buffer());
    if (!function_id) return MAP_ERROR(MAP_NOTFOUND, "No such function");

    PK_Value values[kWireMaxArgs];
    for (int i = 0; i < count; ++i) values[i] = value_argument(args[i]);
    PK_Value result = pk_void();
    if (!PK_CallFunction(function_id, count, values, &result, 0))
        return MAP_ERROR(MAP_FAILED, "Unable to call function");
    rc = value_to_wire(result, out);
    if (rc != MAP_OK) *out = map_value{};
    return rc;
}
