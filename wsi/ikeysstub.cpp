// The keys until the accelerator tables are built: the modifier byte comes from the key state
// of the side, registrations are recorded and never matched, no menu mnemonic matches, and the
// key filter takes no key.
#include <vector>

#include "object/thing.h"
#include "wsi/ikeys.h"
#include "wsi/inative.h"

namespace {
std::vector<YiAccelRegistration> registrations;

PK_ID idOf(void* object) {
    return object ? YHeader(object)->id : 0;
}

void note(const char* kind, PK_ID accelerator, void* object, int enter) {
    registrations.push_back({kind, accelerator, idOf(object), enter});
}
} // namespace

uint8_t YiAccelModifiers() {
    return YiNative().keyModifiers();
}

void YiAccelRegister(PK_ID accelerator, void* object, int enter, int) {
    note("accel", accelerator, object, enter);
}
void YiAccelRegisterMnemonic(void* object, int enter) {
    note("mnemonic", 0, object, enter);
}
void YiAccelRegisterReturn(void* window, int enter) {
    note("return", 0xFFFF, window, enter);
}
void YiAccelRegisterHelp(void* dialog, int enter) {
    note("help", 0, dialog, enter);
}
void YiAccelDialogEntry(void* accelerator, int enter) {
    note("dialog", idOf(accelerator), accelerator, enter);
}

int YiAccelTableSet(YiAccelTable**, PK_ID, PK_ID) {
    return 1;
}
void YiAccelTableRemove(YiAccelTable**, PK_ID, PK_ID) {}

intptr_t YiAccelMenuChar(YiMsg*) {
    return 0;
}

int YiAccelKeyFilter(YiMsg*) {
    return 0;
}

const YiAccelRegistration* YiAccelRegistrations(unsigned* count) {
    *count = static_cast<unsigned>(registrations.size());
    return registrations.data();
}

void YiAccelRegistrationsClear() {
    registrations.clear();
}
