// The RULE request: a rule of a started dialog called on an object with the host's
// arguments, its result handed back as a host value.
#include "arch/win32/formhost/drvlog.h"
#include "map/m_error.h"
#include "map/m_load.h"
#include "map/m_util.h"
#include "server/wire.h"

namespace {

constexpr const char* kModule = "map/m_rule";

// The object of a request path, or 0 (the path's own failure in *rc).
PK_ID rule_lookup(const char* path, int* rc) {
    *rc = path_parse(path);
    return *rc ? 0 : name_lookup(map_path_buffer());
}

} // namespace

int pk_dlg_rule(const char* rule, const char* path, int count, const map_value* args,
                map_value* out) {
    drv_log(2, "pk_dlg_rule(%s,%s, ...)", rule ? rule : "", path ? path : "");
    *out = map_value{};
    if (count < 0 || count > kWireMaxArgs || (count && !args))
        return MAP_ERROR(MAP_BAD, "Bad argument count %d", count);
    int rc = 0;
    const PK_ID rule_id = rule_lookup(rule ? rule : "", &rc);
    if (rc) return rc;
    if (!rule_id) return MAP_ERROR(MAP_NOTFOUND, "No such rule");

    PK_ID object = g_map.current_dialog;
    if (path && *path) {
        object = rule_lookup(path, &rc);
        if (rc) return rc;
        if (!object) return MAP_ERROR(MAP_NOTFOUND, "No such object");
    }

    PK_Value values[kWireMaxArgs];
    for (int i = 0; i < count; ++i) values[i] = value_argument(args[i]);
    PK_Value result = pk_void();
    if (!PK_CallRule(rule_id, object, count, values, &result, 0))
        return MAP_ERROR(MAP_FAILED, "Unable to call rule");
    rc = value_to_wire(result, out);
    if (rc != MAP_OK) *out = map_value{};
    return rc;
}
