// SigmoidAvx2 and SigmoidPreciseAvx2: AVX2 + FMA3 tier.
#include "exp_family.h"
#include "kernel_unit.h"
#include "precise.h"

namespace NOrvex {
ORVEX_DEFINE_KERNEL(SigmoidAvx2, SigmoidOp, TierAvx2)
ORVEX_DEFINE_PRECISE_KERNEL(SigmoidPreciseAvx2, SigmoidPreciseOp, TierAvx2)
}  // namespace NOrvex
