// ExpAvx2 and ExpPreciseAvx2: AVX2 + FMA3 tier.
#include "exp_family.h"
#include "kernel_unit.h"
#include "precise.h"
#include "precise_f64.h"

namespace NOrvex {
ORVEX_DEFINE_KERNEL(ExpAvx2, ExpOp, TierAvx2)
ORVEX_DEFINE_PRECISE_KERNELS(Exp, Avx2)
}  // namespace NOrvex
