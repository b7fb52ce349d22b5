// The headless side of the help viewer's DDE: each do_DDE call is recorded, and answered as
// the test sets. Tests read and reset it.
#pragma once

#include <deque>
#include <string>
#include <vector>

struct helpdde_call {
    std::string module, topic, action, argument, value;
};

struct helpdde_fake {
    std::vector<helpdde_call> calls;
    std::deque<int> answers; // do_DDE's results in turn; 1 once they are used up
    std::string result;      // a request's text, copied to the caller's buffer
};

helpdde_fake& helpdde_fake_state();
