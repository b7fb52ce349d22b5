// The 17 functions the server binds into every dialog: the event filters that let only the
// running DO window's events through, QvExitEventLoop that ends the user's turn, QvCallBack,
// QvRestorePopup and the help entries; and what the mapping layer uses of the gating: the
// focus the window hooks saw and the windows attached to the turn.
#pragma once

#include <cstdint>

#include "pk.h"

// Bound entries get one pointer-wide word per declared parameter and answer one word.
using cb_word = uintptr_t;

constexpr int kCallbackCount = 17;
// The table in its order (names and functions), as bound.
const PK_FuncMap* callback_table();

// Binds the callback table to dialog ("Missing callback functions" when refused).
void bind_callbacks(PK_ID dialog);

// Event filters: 1 lets the engine run the event's rules, 0 drops the event.
cb_word CB_PushButton(PK_CallBackArgs* args);
cb_word CB_RadioButton(PK_CallBackArgs* args);
cb_word CB_CheckBox(PK_CallBackArgs* args);
cb_word CB_ListBox(PK_CallBackArgs* args);
cb_word CB_EditText(PK_CallBackArgs* args);
// Logs its arguments and clears the DO window: 1.
cb_word CallBack(cb_word name, cb_word object, cb_word rule);
// Ends the user's turn (rule -1: help on the object, the turn stays): 1 when the DO reply
// went out.
cb_word ExitEventLoop(cb_word object, cb_word rule);

// The focus object the window hooks saved when it lies at or below object, else 0.
PK_ID focus_object_check(PK_ID object);
// Enters (value not 0) or removes the object's window among those attached to the turn:
// 1, or 0 when no memory is left.
int attached_window_set(PK_ID object, int value);
