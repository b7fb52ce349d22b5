// What loading an import asks of the layers above the object store: the module file is read
// by the load dispatcher (text or binary by its first bytes), and the module runs and stops
// as a dialog of the event loop.
#include "format/bile/bile.h"
#include "object/core/import.h"
#include "rule/event/event.h"

const YImportOps YImportServicesDefault = {YBileLoadModule, YEventStartDialog, YEventStopDialog};
YImportOps YImportServices = YImportServicesDefault;
