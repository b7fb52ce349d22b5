// Imports and exports: what the object layer asks of the loading of linked modules.
#pragma once

#include "pk.h"

// Loads the module behind a link and connects the link to its partner; 1 when connected.
int YImportConnect(PK_ID link);
