// The message list of the start server's window.
#include "arch/win32/spawnhost/msglist.h"

#include <cstring>
#include <string>

#include "arch/win32/spawnhost/logfmt.h"

namespace {

void put_line(msg_list& list, std::string_view text) {
    // Longer text is cut to 80 bytes; each row has one byte more for the NUL written below.
    size_t n = text.size() < size_t(kMsgWidth) ? text.size() : size_t(kMsgWidth);
    // count is always below kMsgLines here, because msg_list_add restarts a full list before
    // writing.
    std::memcpy(list.lines[list.count], text.data(), n);
    list.lines[list.count][n] = 0;
    list.length[list.count] = int(n);
    list.count++;
}

void restart(msg_list& list) {
    list.count = 0;
    // The marker takes the first row, so after a wrap 19 rows are left for messages.
    put_line(list, "--wrapping around--");
}

} // namespace

void msg_list_add(msg_list& list, std::string_view text) {
    if (list.count >= kMsgLines) restart(list);
    put_line(list, escape_controls(text));
}

void msg_list_reserve(msg_list& list, int n) {
    // Example: with count 15 and n 5, 15 + 5 >= 20 restarts the list, so the next 5 lines go in
    // together after the marker.
    if (list.count + n >= kMsgLines) restart(list);
}
