// LogAvx2 and LogPreciseAvx2: AVX2 + FMA3 tier.
#include "log.h"
#include "kernel_unit.h"
#include "precise.h"
#include "precise_f64.h"

namespace NOrvex {
ORVEX_DEFINE_KERNEL(LogAvx2, LogOp, TierAvx2)
ORVEX_DEFINE_PRECISE_KERNELS(Log, Avx2)
}  // namespace NOrvex
