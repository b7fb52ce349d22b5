// The RULE request: a rule of a started dialog called on an object with the host's
// arguments, its result handed back as a host value.
#include "map/m_error.h"
#include "map/m_load.h"
#include "map/m_util.h"
#include "server/driver/drvlog.h"
#include "server/wire/wire.h"

namespace {
constexpr const char* kModule = "map/m_rule";
} // namespace

int pk_dlg_rule(const char* rule, const char* path, int count, const map_value* args,
                map_value* out) {
    drv_log(2, "pk_dlg_rule(%s,%s, ...)", rule ? rule : "", path ? path : "");
    *out = map_value{};
    PK_Value values[kWireMaxArgs];
    if (!value_arguments(count, args, values))
        return MAP_ERROR(MAP_BAD, "Bad argument count %d", count);
    PK_ID rule_id = 0;
    if (int rc = path_lookup(rule ? rule : "", &rule_id)) return rc;
    if (!rule_id) return MAP_ERROR(MAP_NOTFOUND, "No such rule");

    PK_ID object = g_map.current_dialog;
    if (path && *path) {
        if (int rc = path_lookup(path, &object)) return rc;
        if (!object) return MAP_ERROR(MAP_NOTFOUND, "No such object");
    }

    PK_Value result = pk_void();
    if (!PK_CallRule(rule_id, object, count, values, &result, 0))
        return MAP_ERROR(MAP_FAILED, "Unable to call rule");
    return value_to_wire(result, out);
}
