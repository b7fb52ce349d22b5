// The engine's typed value lives in the runtime (file/value.h), below the object store.
#pragma once

#include "file/value.h"
