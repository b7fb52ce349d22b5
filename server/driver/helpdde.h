// The help viewer's talk to the browser, with two sides: the Win32 one (helpdde_msw.cpp:
// the DDE client, starting the program of section [modules], the "DDE failed" box) and a
// headless one that records the calls and answers as a test sets (helpdde_fake.h).
#pragma once

#include <cstddef>

// One DDE transaction with module (service) and topic: action "execute", "request" or
// "poke" (any case) with the argument (command or item) and the value (poke). A request's
// text goes to result (size bytes) when given. 1 on success, 0 on failure, after the box.
int do_DDE(const char* module, const char* topic, const char* action, const char* argument,
           const char* value, char* result, size_t size);
