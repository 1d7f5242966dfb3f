// Test-only kernels for the seam of the kernels whose working type is wider than their element
// type: each float is widened exactly to double, cubed in double lanes and narrowed with one
// rounding, (float)((double)x * x * x), through the frame of each tier. Declarations carry no
// intrinsic types; each tier's definition is built with that tier's flags only.
#ifndef ORVEX_TESTS_WIDE_WIDE_KERNELS_H
#define ORVEX_TESTS_WIDE_WIDE_KERNELS_H

#include <cstddef>

namespace NOrvexTest {
void WideCubeAvx512(const float* src, std::size_t count, float* dst);
void WideCubeAvx2(const float* src, std::size_t count, float* dst);
void WideCubeAvx(const float* src, std::size_t count, float* dst);
void WideCubePlain(const float* src, std::size_t count, float* dst);
}  // namespace NOrvexTest

#endif  // ORVEX_TESTS_WIDE_WIDE_KERNELS_H
