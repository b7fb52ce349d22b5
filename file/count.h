// The number of elements of a built-in array. Headers use it instead of std::size, whose
// <iterator> would add some thirty thousand lines to every file that includes them.
#pragma once

#include <cstddef>

template <class T, std::size_t N>
constexpr std::size_t YCount(const T (&)[N]) {
    return N;
}
