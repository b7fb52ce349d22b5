// The dialog requests: LOAD, DRAW, DO, HELP, RULE and FUNC.
#pragma once

#include "map/m_convrt.h"

constexpr size_t kMapLoadNameSize = 1024; // built dialog file names, their zero included

int pk_dlg_load(const char* dlgpath, const char* dlg, const char* tpk, const char* idc,
                const char* name);
int pk_dlg_draw(const char* path);
// 0: the DO window shows, the turn is the user's and the reply waits.
int pk_dlg_do(const char* path, int flag);
int pk_dlg_help(const char* tag);
int pk_dlg_rule(const char* rule, const char* path, int count, const map_value* args,
                map_value* out);
int pk_dlg_func(const char* function, int count, const map_value* args, map_value* out);
