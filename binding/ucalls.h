// Engine-internal side of the programming interface. The run-state word, the environment
// table (TPKenv variables) and the progress window are the runtime's; this header gathers
// them for the interface's calls.
#pragma once

#include "file/progress.h"
#include "file/runenv.h"
