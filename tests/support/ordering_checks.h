// Checks that a three-way comparator is a consistent order over a table of values.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nf::test {

// Every pair and triple: cmp(a,a) is 0; cmp(a,b) and cmp(b,a) have opposite signs; "less" and
// "equivalent" are transitive. Gives the first broken rule, or success.
template <typename T, typename Compare>
::testing::AssertionResult IsStrictWeakOrdering(const std::vector<T>& values, Compare compare) {
  auto sign = [&](size_t i, size_t j) {
    const int r = compare(values[i], values[j]);
    return (r > 0) - (r < 0);
  };
  const size_t n = values.size();
  for (size_t i = 0; i < n; ++i) {
    if (sign(i, i) != 0) return ::testing::AssertionFailure() << "row " << i << " is not equal to itself";
    for (size_t j = 0; j < n; ++j) {
      if (sign(i, j) != -sign(j, i))
        return ::testing::AssertionFailure() << "rows " << i << " and " << j << " are not antisymmetric";
    }
  }
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) {
      for (size_t k = 0; k < n; ++k) {
        if (sign(i, j) < 0 && sign(j, k) < 0 && sign(i, k) >= 0)
          return ::testing::AssertionFailure() << "rows " << i << "<" << j << "<" << k << " but not " << i << "<" << k;
        if (sign(i, j) == 0 && sign(j, k) == 0 && sign(i, k) != 0)
          return ::testing::AssertionFailure() << "rows " << i << "=" << j << "=" << k << " but not " << i << "=" << k;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace nf::test
