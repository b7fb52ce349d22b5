// Stand-ins while the driver's parts are built: each group goes when its module lands.
#include <cstdint>
#include <cstdlib>

#include "arch/win32/formhost/drvlog.h"
#include "map/m_popup.h"
#include "map/m_util.h"
#include "server/callbacks.h"
#include "server/driver.h"
#include "server/gating.h"
#include "server/helpview.h"
#include "server/pkdrv.h"

// --- group DRIVER -------------------------------------------------------------------------
int clnt_state;
void pkdrv_setup(int*, char***, const char*) {
    drv_log(0, "pkdrv_setup(): no request driver in this build");
}
void pkdrv_main() {}
void pkdrv_cleanup() {}
void pkdrv_kill() {
    drv_log(1, "pkdrv_kill()");
    std::exit(15);
}
namespace {
drv_link g_link;
}
void drv_link_set(const drv_link& link) {
    g_link = link;
}
const drv_link& drv_link_get() {
    return g_link;
}
void pkdrv_stop() {}
bool pkdrv_stopping() {
    return false;
}
void pkdrv_stop_clear() {}
int pkdrv_async_mode() {
    return 0;
}
bool pkdrv_reply_alloc(uint32_t) {
    return true;
}
void pkdrv_reply_free() {}
bool pkdrv_schedule(const drv_request&) {
    return false;
}
void send_reply(const drv_reply&) {}
void reply_skipped() {}
int pkdrv_main_loop(int32_t, const char*) {
    return 0;
}
void pkdrv_print_errors() {}
void pkdrv_reset() {}
// --- end DRIVER ---------------------------------------------------------------------------

// --- group HELP ---------------------------------------------------------------------------
int HelpOnObject(PK_ID) {
    return 0;
}
int HelpOnTag(PK_ID object, const char* tag) {
    drv_log(2, "HelpOnTag(%lu, %s): no help viewer in this build",
            static_cast<unsigned long>(object), tag ? tag : "");
    return 0;
}
int help_show(PK_ID, const char*) {
    return 0;
}
int HelpViewFile(const char*) {
    return 0;
}
int HelpManPage(const char*) {
    return 0;
}
int OpenURL(const char*, const char*, const char*, bool) {
    return 0;
}
bool openurl_text(const char*, const char*, const char*, bool, std::string&) {
    return false;
}
// --- end HELP -----------------------------------------------------------------------------
