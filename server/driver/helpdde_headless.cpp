// The help viewer's DDE without a window system: the call is logged as the Windows side
// logs it, recorded, and answered from helpdde_fake.
#include <cstdio>

#include "server/driver/drvlog.h"
#include "server/driver/helpdde.h"
#include "server/driver/helpdde_fake.h"

helpdde_fake& helpdde_fake_state() {
    static helpdde_fake fake;
    return fake;
}

int do_DDE(const char* module, const char* topic, const char* action, const char* argument,
           const char* value, char* result, size_t size) {
    drv_log(2, "do_DDE(module=%s, topic=%s, action=%s, arg=%s, value=%s)", module, topic, action,
            argument, value);
    helpdde_fake& fake = helpdde_fake_state();
    fake.calls.push_back({module, topic, action, argument, value});
    int answer = 1;
    if (!fake.answers.empty()) {
        answer = fake.answers.front();
        fake.answers.pop_front();
    }
    if (answer && result && size) std::snprintf(result, size, "%s", fake.result.c_str());
    return answer;
}
