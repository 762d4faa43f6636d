// A Shell sort (Ciura's gaps, extended by 2.25 times the last): a small
// sort for the few lists the derive orders, quick enough for lists of a
// hundred thousand names, and much less to compile than std::sort.
#pragma once

#include <cstddef>

namespace vl {

template <class T, class Less>
void shell_sort(T* v, size_t n, Less less) {
  size_t gaps[40] = {1, 4, 10, 23, 57, 132, 301, 701};
  size_t count = 8;
  while (count < 40 && gaps[count - 1] < n) {
    gaps[count] = gaps[count - 1] * 9 / 4;
    ++count;
  }
  while (count > 0) {
    const size_t gap = gaps[--count];
    for (size_t i = gap; i < n; ++i) {
      T x = v[i];
      size_t j = i;
      while (j >= gap && less(x, v[j - gap])) {
        v[j] = v[j - gap];
        j -= gap;
      }
      v[j] = x;
    }
  }
}

}  // namespace vl
