// What the application function of the generated-code test saw of its record.
#pragma once

#include <string>

struct AppSeen {
    int calls = 0;
    std::string name, street;
    int qty[3] = {};
    int urgent = 0;
    int zip = 0;
};
extern AppSeen appSeen;
