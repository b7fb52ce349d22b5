// The message popup: the template window "QvPopup" of the defaults dialog filled, laid out
// and shown for the host's title, text and buttons.
#pragma once

#include <cstdint>

#include "pk.h"

constexpr int kPopupButtons = 5;

// Where a popup's parts go, in the template window's raster units (characters).
struct popup_layout {
    int32_t n = 0;                     // buttons taken: min(count, 5)
    int32_t width = 0, height = 0;     // of the window
    int32_t xleft[kPopupButtons] = {}; // of each taken button
    int32_t default_button = 1;        // 1..n (1 with none taken)
};
// The layout of text and buttons; a pure function of its arguments.
popup_layout popup_compute(const char* text, int32_t count, const char* const* buttons,
                           int32_t default_button);

// Style -1 builds the popup; any other style answers 1. *button is set to 0.
int pk_dlg_popup(int32_t style, int32_t btn_style, const char* parent, int32_t x, int32_t y,
                 const char* title, const char* text, int32_t count, const char* const* buttons,
                 int32_t default_button, int32_t* button);
int popup_build(int32_t x, int32_t y, const char* title, const char* text, int32_t count,
                const char* const* buttons, int32_t default_button);
// After a successful POPUP: the default button takes the focus, and the popup becomes the
// DO window.
void popup_run();
// Puts the template window back where it was before the build placed it.
void popup_restore();
// Forgets the popup window, its default button and its saved position.
void popup_reset();
