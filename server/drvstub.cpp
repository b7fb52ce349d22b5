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
