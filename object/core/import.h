// Imports, exports and links: what the object layer asks of the loading of linked modules.
// Modules are not loaded from other files yet; until then these calls keep their contracts
// with the least behaviour (no link connects, nothing is paired, marked or unloaded).
#pragma once

#include <cstdint>

#include "pk.h"

struct YMessage;

// Loads the modules of a module's imports that want loading, recursively; 1 on success.
int YModuleLoadImports(PK_ID module);
// Loads the module behind a link and connects the link to its partner; 1 when connected.
int YImportConnect(PK_ID link);
// Brings an import back to its first state (with the delete flag its module is deleted).
int YImportUnload(PK_ID import, int deleteFlag);
// Pairs an exported object with the next entry of the interface list that message 21
// carries; 1 when the walk may go on (also when nothing was paired).
int YExportMatch(PK_ID object, YMessage* msg);
// Rebinds a stored ID between a link and the object behind it (message 20, whose arguments
// are passed on); 1 when the caller is to pass message 20 on into the object in the slot.
int YLinkRebind(PK_ID* slot, PK_ID owner, const YMessage* msg);
// Marks the import behind a link as needed; 1 for a link, 0 for any other object.
int YLinkMarkImport(PK_ID id);
