// Texts of the start server's failure and warning outcomes: the reply to the host, the line
// in the message list and, for errors, the text of the message box. Portable.
#pragma once

#include <string>
#include <string_view>

enum srv_outcome : int { // ORDER OUTCOME
    OUT_MISSING_MODULE,
    OUT_BAD_DDE_REQUEST,
    OUT_NO_INITIATE,
    OUT_UNKNOWN_ACTION, // %s: the action
    OUT_NOT_ACTIVE,     // %s: the module
    OUT_BAD_TYPE,       // %s: the type
    OUT_BAD_FORMAT,     // %s: the key, FormHost or FormHostX
    OUT_TOO_LONG,       // %s: section and key, "[modules] PKTEST"
    OUT_DDE_TIMED_OUT,
    OUT_DDE_NO_ACK,
    OUT_DDE_NO_DATA,
    OUT_COUNT
};

struct srv_texts {
    std::string reply; // sent to the host
    std::string list;  // written into the message list
    std::string box;   // shown in a message box; empty for warnings
};

srv_texts srv_outcome_texts(srv_outcome what, std::string_view arg = {});

// A failed program start: code and the system's text for it.
srv_texts srv_start_failed_texts(unsigned long code, std::string_view text);

// "%s" of fmt replaced by arg (once); used for the fixed texts above.
std::string fill_arg(std::string_view fmt, std::string_view arg);
