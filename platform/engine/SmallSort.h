// A stable sort that never allocates, for the short lists sorted every frame (windows by
// depth, canvases by sorting order): std::stable_sort asks the heap for a buffer each call.
#pragma once

#include <iterator>
#include <utility>

namespace sf {

// Insertion sort: equal elements keep their order. Quadratic, so only for a few dozen items.
template <typename It, typename Less>
void SmallStableSort(It begin, It end, Less less) {
    if (begin == end) return;
    for (It i = std::next(begin); i != end; ++i) {
        auto value = std::move(*i);
        It j = i;
        while (j != begin && less(value, *std::prev(j))) {
            *j = std::move(*std::prev(j));
            --j;
        }
        *j = std::move(value);
    }
}

}  // namespace sf
