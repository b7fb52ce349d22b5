// Text helpers of the emulated classes: a host text split into lines, and whole files read
// and written for the file, insertfile and writefile attributes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines of text: each newline ends a line, a carriage return ends its text (the rest up
// to the newline is dropped), a final newline adds none; "" has none.
std::vector<std::string_view> text_split_lines(std::string_view text);
// The length of the longest line of text (lines ended by newlines).
size_t text_longest_line(std::string_view text);
// The file read whole in binary mode; failures reported with module and answered 2.
int text_file_read(const char* module, const char* name, std::string* out);
// text written to the file in text mode; failures reported with module and answered 2.
int text_file_write(const char* module, const char* name, std::string_view text);
