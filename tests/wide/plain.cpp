// WideCubePlain: the wide test kernel on the plain tier, built with that tier's flags only.
#include "simd_scalar.h"
#include "wide/wide_op.h"

namespace NOrvexTest {
ORVEX_DEFINE_WIDE_CUBE(WideCubePlain, TierPlain)
}  // namespace NOrvexTest
