// WideCubeAvx: the wide test kernel on the avx tier, built with that tier's flags only.
#include "simd.h"
#include "wide/wide_op.h"

namespace NOrvexTest {
ORVEX_DEFINE_WIDE_CUBE(WideCubeAvx, TierAvx)
}  // namespace NOrvexTest
