// The object requests NEW and DEL.
#pragma once

int pk_dlg_new(const char* path, const char* classname);
int pk_dlg_del(const char* path);
