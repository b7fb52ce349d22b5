// Comparing short names (words, labels) where most probes differ in the first bytes.
#pragma once

// The sign of strcmp(a, b), bytes compared as unsigned char, without a library call.
inline int YNameCompare(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return static_cast<int>(static_cast<unsigned char>(*a)) - static_cast<unsigned char>(*b);
}
