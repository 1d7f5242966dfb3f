// SigmoidAvx and SigmoidPreciseAvx: AVX tier: no FMA, 256-bit integer work as two 128-bit halves.
#include "exp_family.h"
#include "kernel_unit.h"
#include "precise.h"
#include "precise_f64.h"

namespace NOrvex {
ORVEX_DEFINE_KERNEL(SigmoidAvx, SigmoidOp, TierAvx)
ORVEX_DEFINE_PRECISE_KERNELS(Sigmoid, Avx)
}  // namespace NOrvex
