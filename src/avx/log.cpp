// LogAvx and LogPreciseAvx: AVX tier: no FMA, 256-bit integer work as two 128-bit halves.
#include "log.h"
#include "kernel_unit.h"
#include "precise.h"
#include "precise_f64.h"

namespace NOrvex {
ORVEX_DEFINE_KERNEL(LogAvx, LogOp, TierAvx)
ORVEX_DEFINE_PRECISE_KERNELS(Log, Avx)
}  // namespace NOrvex
