// ExpAvx2 and ExpPreciseAvx2: AVX2 + FMA3 tier.
#include "exp_family.h"
#include "kernel_unit.h"
#include "precise.h"
#include "precise_f64.h"

namespace NOrvex {
ORVEX_DEFINE_KERNEL(ExpAvx2, ExpOp, TierAvx2)
ORVEX_DEFINE_PRECISE_KERNEL(ExpPreciseAvx2, ExpPreciseOp, TierAvx2)
void ExpPreciseAvx2(const double* src, size_t count, double* dst) {
    RunPrecise<ExpPreciseF64Op, TierAvx2>(src, count, dst);
}
}  // namespace NOrvex
