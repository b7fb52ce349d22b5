// The message list of the start server's window: 20 lines of at most 80 characters that
// start again, with "--wrapping around--", when full. Portable.
#pragma once

#include <string_view>

constexpr int kMsgLines = 20;
constexpr int kMsgWidth = 80;

struct msg_list {
    char lines[kMsgLines][kMsgWidth + 1] = {};
    int length[kMsgLines] = {};
    int count = 0;
};

// Adds one line, its control characters escaped (escape_controls) and cut to 80 characters;
// a full list is emptied first.
void msg_list_add(msg_list& list, std::string_view text);

// Starts the list again when fewer than n lines are left.
void msg_list_reserve(msg_list& list, int n);
