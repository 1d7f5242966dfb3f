// ExpAvx2 and ExpPreciseAvx2: AVX2 + FMA3 tier.
#include "exp_family.h"
#include "kernel_unit.h"
#include "precise.h"

namespace NOrvex {
ORVEX_DEFINE_KERNEL(ExpAvx2, ExpOp, TierAvx2)
ORVEX_DEFINE_PRECISE_KERNEL(ExpPreciseAvx2, ExpPreciseOp, TierAvx2)
}  // namespace NOrvex
