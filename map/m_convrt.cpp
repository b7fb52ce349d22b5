// Conversions between the host's values (none, string, integer) and the engine's: object
// references travel as paths, each datatype takes only the kind it can hold.
#include "map/m_convrt.h"

#include "map/m_error.h"
#include "map/m_obj.h"
#include "map/m_util.h"
#include "server/wire/wire.h"

namespace {

constexpr const char* kModule = "map/m_convrt";

// Object-valued datatypes are the contiguous range of type codes from DT_instance up through 42;
// both conversions reach this test only after their switch found no scalar case.
bool is_object_type(PK_Type type) {
    return type >= DT_instance && type <= 42;
}

// The object a host value names: its number, or the object at its path.
int object_from_wire(const map_value& value, PK_ID* out) {
    // An integer is taken directly as the object's number, with no lookup; a string is resolved as
    // a path, and a path that resolves to 0 is reported as not found.
    if (value.kind == MAP_INT) {
        *out = static_cast<PK_ID>(value.integer);
        return MAP_OK;
    }
    if (value.kind != MAP_STRING) return MAP_ERROR(MAP_FAILED, "Unexpected data type");
    if (int rc = path_lookup(value.string, out)) return rc;
    return *out ? MAP_OK : MAP_ERROR(MAP_NOTFOUND, "No such object");
}

} // namespace

// Scalar engine types leave as integers, a null string as the empty string, and an object as its
// path.
int value_to_wire(const PK_Value& value, map_value* out) {
    *out = {};
    switch (value.type) {
    case DT_scope:
    case DT_boolean:
    case DT_integer:
    case DT_class:
    case DT_event:
    case DT_attribute:
    case DT_type:
    case DT_enum: *out = map_int(value.v.i); return MAP_OK;
    case DT_string: *out = map_string(value.v.s ? value.v.s : ""); return MAP_OK;
    default: break;
    }
    // Any other type keeps out as reset on entry and still reports success.
    if (!is_object_type(value.type)) return MAP_OK; // no value the host can take
    PK_Value path{};
    if (int rc = obj_get_path(value.v.id, &path)) return rc;
    *out = map_string(path.v.s ? path.v.s : "");
    return MAP_OK;
}

// out starts void, so every failure leaves a void value; each case takes only the host kind its
// datatype can hold, e.g. DT_boolean reads integer 5 as true but rejects the string "5".
int value_from_wire(PK_Type type, const map_value& value, PK_Value* out) {
    *out = pk_void();
    switch (type) {
    case DT_anyvalue:
        if (value.kind == MAP_INT)
            *out = pk_int(value.integer);
        else if (value.kind == MAP_STRING)
            *out = pk_string(value.string);
        else
            return MAP_ERROR(MAP_FAILED, "Unexpected data type");
        return MAP_OK;
    case DT_scope:
    case DT_event:
    case DT_attribute:
    case DT_type:
    case DT_enum:
        // Numbers of the engine's own: a string's text is no such number.
        if (value.kind == MAP_STRING)
            return MAP_ERROR(MAP_FAILED, "Bad attribute type, INTEGER expected");
        *out = pk_int(value.kind == MAP_INT ? value.integer : 0, type);
        return MAP_OK;
    case DT_boolean:
        if (value.kind != MAP_INT)
            return MAP_ERROR(MAP_FAILED, "Bad attribute type, INTEGER expected");
        *out = pk_bool(value.integer != 0);
        return MAP_OK;
    case DT_string:
        if (value.kind != MAP_STRING)
            return MAP_ERROR(MAP_FAILED, "Bad attribute type, STRING expected");
        *out = pk_string(value.string);
        return MAP_OK;
    case DT_integer:
        if (value.kind != MAP_INT)
            return MAP_ERROR(MAP_FAILED, "Bad attribute type, INTEGER expected");
        *out = pk_int(value.integer);
        return MAP_OK;
    default: break;
    }
    // The requested type is kept on the resulting object value.
    if (!is_object_type(type)) return MAP_ERROR(MAP_FAILED, "Unexpected data type");
    PK_ID object = 0;
    if (int rc = object_from_wire(value, &object)) return rc;
    *out = pk_object(object, type);
    return MAP_OK;
}

// The host kind alone picks string, integer or void, with no target datatype to check against.
PK_Value value_argument(const map_value& value) {
    if (value.kind == MAP_STRING) return pk_string(value.string);
    if (value.kind == MAP_INT) return pk_int(value.integer);
    return pk_void();
}

bool value_arguments(int count, const map_value* args, PK_Value* values) {
    // Fails on a negative count, a count above kWireMaxArgs, or a nonzero count with null args;
    // values must hold count entries, and zero with null args succeeds.
    if (count < 0 || count > kWireMaxArgs || (count && !args)) return false;
    for (int i = 0; i < count; ++i) values[i] = value_argument(args[i]);
    return true;
}
