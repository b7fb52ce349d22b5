// What the application function of the generated-code test saw of its record.
#pragma once

#include <string>

#include "pk.h"

struct AppSeen {
    int calls = 0;
    std::string name, street;
    int qty[3] = {};
    int urgent = 0;
    int zip = 0;
    int touched = 0;
    int index[2] = {};
    PK_ID object = 0;
};
extern AppSeen appSeen;
