// The FUNC request: a function of a started dialog called with the host's arguments, its
// result handed back as a host value.
#include "map/m_error.h"
#include "map/m_load.h"
#include "map/m_util.h"
#include "server/driver/drvlog.h"
#include "server/wire/wire.h"

namespace {
constexpr const char* kModule = "map/m_func";
} // namespace

int pk_dlg_func(const char* function, int count, const map_value* args, map_value* out) {
    drv_log(2, "pk_dlg_func(%s, ...)", function ? function : "");
    *out = map_value{};
    PK_Value values[kWireMaxArgs];
    if (!value_arguments(count, args, values))
        return MAP_ERROR(MAP_BAD, "Bad argument count %d", count);
    PK_ID function_id = 0;
    if (int rc = path_lookup(function ? function : "", &function_id)) return rc;
    if (!function_id) return MAP_ERROR(MAP_NOTFOUND, "No such function");

    PK_Value result = pk_void();
    if (!PK_CallFunction(function_id, count, values, &result, 0))
        return MAP_ERROR(MAP_FAILED, "Unable to call function");
    return value_to_wire(result, out);
}
