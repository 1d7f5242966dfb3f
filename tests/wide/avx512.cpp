// WideCubeAvx512: the wide test kernel on the avx512 tier, built with that tier's flags only.
#include "simd512.h"
#include "wide/wide_op.h"

namespace NOrvexTest {
ORVEX_DEFINE_WIDE_CUBE(WideCubeAvx512, TierAvx512)
}  // namespace NOrvexTest
