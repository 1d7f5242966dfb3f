// TanhAvx2 and TanhPreciseAvx2: AVX2 + FMA3 tier.
#include "exp_family.h"
#include "kernel_unit.h"
#include "precise.h"

namespace NOrvex {
ORVEX_DEFINE_KERNEL(TanhAvx2, TanhOp, TierAvx2)
ORVEX_DEFINE_PRECISE_KERNEL(TanhPreciseAvx2, TanhPreciseOp, TierAvx2)
}  // namespace NOrvex
