// Window placement and the window-system calls of the mapping layer: centring an object on a
// reference window or the screen, the screen size, the character cell of a font, and putting
// a window into the foreground or on top of the others.
#include <algorithm>
#include <cstdint>

#include "map/m_attrid.h"
#include "map/m_error.h"
#include "map/m_obj.h"
#include "map/m_util.h"
#include "map/m_winsys.h"
#include "pk.h"

namespace {
constexpr const char* kModule = "map/m_window";

// The attributes and messages of one direction of the centring.
struct axis {
    PK_Attribute origin, size, raster, real_size;
    const char *get_origin, *set_origin, *get_size, *get_raster;
    bool vertical;
};
constexpr axis kHorizontal{kAttrXleft,
                           kAttrWidth,
                           kAttrXraster,
                           kAttrRealWidth,
                           "Unable to get x",
                           "Unable to set x",
                           "Unable to get width",
                           "Unable to get xraster",
                           false};
constexpr axis kVertical{kAttrYtop,
                         kAttrHeight,
                         kAttrYraster,
                         kAttrRealHeight,
                         "Unable to get y",
                         "Unable to set y",
                         "Unable to get height",
                         "Unable to get yraster",
                         true};

bool window_get_int(PK_ID object, PK_Attribute attr, int32_t* out) {
    PK_Value v{};
    if (!PK_GetValue(object, attr, 0, &v, 0)) return false;
    *out = v.v.i;
    return true;
}

// The raster unit of the object's size along the axis: 1, the reference font's cell, or
// the object's own raster.
int raster_unit(PK_ID object, const axis& a, int32_t* r) {
    *r = 1;
    int32_t sized = 0;
    if (!window_get_int(object, kAttrSizeraster, &sized))
        return MAP_ERROR(MAP_FAILED, "Unable to get sizeraster");
    if (!sized) return MAP_OK;
    PK_Value font{};
    if (!PK_GetValue(object, kAttrReffont, 0, &font, 0))
        return MAP_ERROR(MAP_FAILED, "Unable to get reffont");
    if (font.type >= DT_instance && font.type <= DT_lastobject && font.v.id) {
        int32_t w = 0, h = 0;
        if (const int rc = text_cell_size(font.v.id, &w, &h)) return rc;
        *r = a.vertical ? h : w;
        return MAP_OK;
    }
    int32_t raster = 0;
    if (!window_get_int(object, a.raster, &raster))
        return MAP_ERROR(MAP_FAILED, "%s", a.get_raster);
    if (raster) *r = raster;
    return MAP_OK;
}

// The span and origin to centre on: the reference's real size and position, or the screen.
int reference_span(PK_ID reference, const axis& a, int32_t* span, int32_t* origin) {
    *origin = 0;
    if (reference && window_get_int(reference, a.real_size, span)) {
        if (!window_get_int(reference, a.origin, origin))
            return MAP_ERROR(MAP_FAILED, "%s", a.get_origin);
        return MAP_OK;
    }
    int32_t width = 0, height = 0;
    screen_size(&width, &height);
    *span = a.vertical ? height : width;
    return MAP_OK;
}

int center(PK_ID object, PK_ID reference, int32_t* out, const axis& a) {
    int32_t r = 1, span = 0, origin = 0, w = 0, titlebar = 0;
    if (const int rc = raster_unit(object, a, &r)) return rc;
    if (const int rc = reference_span(reference, a, &span, &origin)) return rc;
    if (!window_get_int(object, a.size, &w)) return MAP_ERROR(MAP_FAILED, "%s", a.get_size);
    int64_t caption = 0;
    if (a.vertical) {
        if (!window_get_int(object, kAttrTitlebar, &titlebar))
            return MAP_ERROR(MAP_FAILED, "Unable to get titlebar");
        if (titlebar) caption = map_winsys_get().caption_height();
    }
    // The object's position is its client area's, with the caption above it: the whole
    // window is centred when the client area sits half the caption below the middle. In 64
    // bits: the engine's sizes and rasters are the host's numbers and may be large.
    const int64_t at = origin + (int64_t{span} - int64_t{r} * w + caption) / 2;
    const auto result = static_cast<int32_t>(std::clamp<int64_t>(at, INT32_MIN, INT32_MAX));
    if (out) {
        *out = result;
        return MAP_OK;
    }
    PK_Value v{};
    v.type = DT_integer;
    v.v.i = result;
    if (!PK_SetValue(object, a.origin, 0, &v, 0)) return MAP_ERROR(MAP_FAILED, "%s", a.set_origin);
    return MAP_OK;
}

uintptr_t window_handle(PK_ID object) {
    return PK_GetToolkitData(object, kAttrWinHandle);
}
} // namespace

int center_x(PK_ID object, PK_ID reference, int32_t* out) {
    return center(object, reference, out, kHorizontal);
}

int center_y(PK_ID object, PK_ID reference, int32_t* out) {
    return center(object, reference, out, kVertical);
}

void screen_size(int32_t* width, int32_t* height) {
    if (!g_map.screen_width) {
        const PK_ID setup = PK_DialogPathToID(0, 0, "setup");
        if (!setup) {
            MAP_ERROR(MAP_NOTFOUND, "Setup: No such object");
        } else {
            if (!window_get_int(setup, kAttrScreenWidth, &g_map.screen_width)) {
                g_map.screen_width = 0;
                MAP_ERROR(MAP_FAILED, "Unable to get screen width");
            }
            if (!window_get_int(setup, kAttrScreenHeight, &g_map.screen_height)) {
                g_map.screen_height = 0;
                MAP_ERROR(MAP_FAILED, "Unable to get screen height");
            }
        }
    }
    *width = g_map.screen_width;
    *height = g_map.screen_height;
}

int text_cell_size(PK_ID font, int32_t* width, int32_t* height) {
    const uintptr_t handle = PK_GetToolkitData(font, kAttrFontHandle);
    if (!handle) return MAP_ERROR(MAP_FAILED, "Unable to get font handle");
    switch (map_winsys_get().text_cell(handle, width, height)) {
    case 0: break;
    case 1: return MAP_ERROR(MAP_FAILED, "Unable to get text extent");
    default: return MAP_ERROR(MAP_FAILED, "Unable to get text metrics");
    }
    PK_TraceMessage("[QV] cell width = %d, height = %d", PKF_InhibitTag | PKF_Printf,
                    static_cast<int>(*width), static_cast<int>(*height));
    return MAP_OK;
}

int window_to_front(PK_ID object) {
    if (g_map.foreground_failed) return MAP_OK;
    const uintptr_t handle = window_handle(object);
    if (!handle) return MAP_ERROR(MAP_FAILED, "Unable to get window handle");
    if (!map_winsys_get().set_foreground(handle)) {
        g_map.foreground_failed = true;
        MAP_ERROR(MAP_FAILED, "Unable to put window into foreground");
    }
    return MAP_OK;
}

int window_set_topmost(PK_ID object) {
    const uintptr_t handle = window_handle(object);
    if (!handle) return MAP_ERROR(MAP_FAILED, "Unable to get window handle");
    if (!map_winsys_get().set_topmost(handle))
        return MAP_ERROR(MAP_FAILED, "Unable to set topmost attribute");
    return MAP_OK;
}
