// Help through a web browser: an object's help tag (walking up the parents for one), a tag,
// a file or a manual page becomes a URL that the browser is asked over DDE to open.
#pragma once

#include <string>

#include "pk.h"

constexpr size_t kOpenUrlMax = 1023; // characters of the OpenURL argument text

// 1 when the browser took the URL, else 0.
int HelpOnObject(PK_ID object);
int HelpOnTag(PK_ID object, const char* tag); // object 0: the first dialog slot's help path
int help_show(PK_ID object, const char* tag);
int HelpViewFile(const char* path);
int HelpManPage(const char* path);
int OpenURL(const char* base, const char* path, const char* tag, bool view_file);

// The argument text of "WWW_OpenURL": "\"<base><path><tag>\",,0xFFFFFFFF,0x0" (0x3 with the
// view-file flag); false (text left empty) when it would exceed kOpenUrlMax characters.
bool openurl_text(const char* base, const char* path, const char* tag, bool view_file,
                  std::string& text);
