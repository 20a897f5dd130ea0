// Sorting for the few short arrays the machine and its views sort, once or per cell.
#pragma once

#include <utility>

namespace pc {

// Sorts first..last by `less`, keeping equal elements in their order (stable): an insertion
// sort, which for the tens or hundreds of elements here is fast and far smaller in code than
// std::stable_sort (kilobytes in the web page's wasm).
template <typename Iterator, typename Less>
void small_stable_sort(Iterator first, Iterator last, Less less) {
    if (first == last) return;
    for (Iterator i = first + 1; i != last; ++i) {
        auto value = std::move(*i);
        Iterator at = i;
        for (; at != first && less(value, *(at - 1)); --at) *at = std::move(*(at - 1));
        *at = std::move(value);
    }
}

}  // namespace pc
