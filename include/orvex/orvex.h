// orvex: vectorised exp, log, logistic sigmoid and tanh over arrays of float or double.
//
// Every entry point has the shape  F(const T* src, size_t count, T* dst)  and writes exactly
// dst[0] .. dst[count - 1], one result per element, each depending only on its own input.
// src needs no alignment; src == dst (in place) is allowed, partial overlap is not.
//
// Template switches, always in this order:
//   Exact          false: fast variant; true: more accurate (subnormal results, NaN propagation).
//   AlignedOutput  true promises a 32-byte aligned dst; the AVX and AVX2 kernels then use
//                  aligned stores (the AVX-512 kernels ask no more than 32 bytes either).
//                  Results are identical to the unaligned variant.
//
// Results are reproducible bit for bit. The AVX and AVX2 kernels of one function may differ in
// the last bit (AVX2 fuses some multiply-adds); the AVX-512 kernels give exactly the AVX2 kernels'
// bits. The public entry points pick the best tier the processor and operating system support,
// once per process: AVX-512, AVX2, AVX, plain.
//
// This header carries no intrinsic types and may be included from code built for any target.
#ifndef ORVEX_ORVEX_H
#define ORVEX_ORVEX_H

#include <cstddef>

#include "orvex/export.h"

namespace NOrvex {

namespace NDetail {
// Raw processor probes: each call executes CPUID (and XGETBV where it is safe) afresh.
// True when the processor implements AVX and the OS saves the SSE and AVX register state.
ORVEX_API bool IsAVXEnabled();
// True when the processor implements AVX2 and FMA3. Meaningful only together with IsAVXEnabled().
ORVEX_API bool IsAVX2Enabled();
// True when the processor implements AVX-512 F, CD, BW, DQ and VL besides AVX, AVX2 and FMA3, and
// the OS saves the SSE, AVX, opmask and upper ZMM state.
ORVEX_API bool IsAVX512Enabled();
}  // namespace NDetail

// Cached probes, evaluated once per process under thread-safe static initialisation.
inline bool HaveAvx() {
    static const bool haveAVX = NDetail::IsAVXEnabled();
    return haveAVX;
}

// AVX2 and FMA3 usable; initialises HaveAvx() first if nobody has.
inline bool HaveAvx2() {
    static const bool haveAVX2 = HaveAvx() && NDetail::IsAVX2Enabled();
    return haveAVX2;
}

// AVX-512 (F, CD, BW, DQ, VL) usable; initialises HaveAvx2() first if nobody has.
inline bool HaveAvx512() {
    static const bool haveAVX512 = HaveAvx2() && NDetail::IsAVX512Enabled();
    return haveAVX512;
}

// ---- Public entry points: run-time dispatch to the AVX-512, AVX2, AVX or plain kernel. ----
// e^x. Fast: relative error about 7e-6 (float) / 3.3e-6 (double), NaN -> +inf, results below
//   2^-126 (float) / 2^-1022 (double) are crude. Exact: about 3.8e-6 near |x| = 88 in float,
//   9e-13 in double, correctly scaled subnormals, NaN -> NaN (quieted).
template <bool Exact = false, bool AlignedOutput = false>
ORVEX_API void Exp(const float* src, size_t count, float* dst);
template <bool Exact = false, bool AlignedOutput = false>
ORVEX_API void Exp(const double* src, size_t count, double* dst);
// ln x. Relative error about 9.3e-6 fast, 3e-7 (float) / 4.6e-9 (double) exact. +-0 -> -inf,
//   +inf -> +inf, NaN returned bit for bit, negative -> negative quiet NaN. Exact also handles
//   subnormal inputs accurately.
template <bool Exact = false, bool AlignedOutput = false>
ORVEX_API void Log(const float* src, size_t count, float* dst);
template <bool Exact = false, bool AlignedOutput = false>
ORVEX_API void Log(const double* src, size_t count, double* dst);
// 1 / (1 + e^-x), with a true IEEE division. NaN -> +0 (fast) or the NaN, quieted (exact).
template <bool Exact = false, bool AlignedOutput = false>
ORVEX_API void Sigmoid(const float* src, size_t count, float* dst);
template <bool Exact = false, bool AlignedOutput = false>
ORVEX_API void Sigmoid(const double* src, size_t count, double* dst);
// 2 / (1 + e^-2x) - 1: absolute accuracy, not odd-symmetric. NaN -> -1 (fast) or the NaN (exact).
template <bool Exact = false, bool AlignedOutput = false>
ORVEX_API void Tanh(const float* src, size_t count, float* dst);
template <bool Exact = false, bool AlignedOutput = false>
ORVEX_API void Tanh(const double* src, size_t count, double* dst);

// ---- The precise class: each result the correctly rounded value (to nearest, ties to even). ----
// For every float input, on every tier, with the same bits, assuming the default floating-point
// environment (round to nearest, no flush-to-zero or denormals-are-zero). Subnormal results,
// overflow to +inf and underflow to +0 are rounded correctly. A NaN gives that NaN quieted, payload
// kept (with its sign flipped in SigmoidPrecise, whose formula negates x).
// e^x: +inf from x = 88.7228394 on, +0 from -103.972084 down; -inf -> +0, +inf -> +inf.
ORVEX_API void ExpPrecise(const float* src, size_t count, float* dst);
// ln x: +-0 -> -inf, x < 0 (-inf included) -> the negative quiet NaN 0xFFC00000, +inf -> +inf, 1 -> +0.
ORVEX_API void LogPrecise(const float* src, size_t count, float* dst);
// 1 / (1 + e^-x): exactly 1 from x = 17.32868 on, +0 from -103.972084 down; -inf -> +0, +inf -> 1.
ORVEX_API void SigmoidPrecise(const float* src, size_t count, float* dst);
// tanh x, odd: -0 -> -0, exactly +-1 from |x| = 9.01091385 on.
ORVEX_API void TanhPrecise(const float* src, size_t count, float* dst);
// The same for every double input:
// e^x: overflow to +inf, subnormal results, +0 below 2^-1075.
ORVEX_API void ExpPrecise(const double* src, size_t count, double* dst);
// ln x: ln 1 = +0, +-0 -> -inf, +inf -> +inf, x < 0 -> 0xFFF8000000000000.
ORVEX_API void LogPrecise(const double* src, size_t count, double* dst);
// 1 / (1 + e^-x): exactly 1 above 37.5, subnormal results below -708.4,
// NaN -> that NaN quieted with its sign flipped (the formula negates x).
ORVEX_API void SigmoidPrecise(const double* src, size_t count, double* dst);
// tanh x: odd (tanh(-0) = -0), exactly +-1 beyond |x| = 19.1.
ORVEX_API void TanhPrecise(const double* src, size_t count, double* dst);

// ---- Kernels, callable directly by a caller that has checked the tier itself. ----
// AVX-512 tier (requires HaveAvx512()): the AVX2 kernels' results, bit for bit, 16 floats or
// 8 doubles per vector.
template <bool Exact, bool AlignedOutput> ORVEX_API void ExpAvx512(const float* src, size_t count, float* dst);
template <bool Exact, bool AlignedOutput> ORVEX_API void ExpAvx512(const double* src, size_t count, double* dst);
template <bool Exact, bool AlignedOutput> ORVEX_API void LogAvx512(const float* src, size_t count, float* dst);
template <bool Exact, bool AlignedOutput> ORVEX_API void LogAvx512(const double* src, size_t count, double* dst);
template <bool Exact, bool AlignedOutput> ORVEX_API void SigmoidAvx512(const float* src, size_t count, float* dst);
template <bool Exact, bool AlignedOutput> ORVEX_API void SigmoidAvx512(const double* src, size_t count, double* dst);
template <bool Exact, bool AlignedOutput> ORVEX_API void TanhAvx512(const float* src, size_t count, float* dst);
template <bool Exact, bool AlignedOutput> ORVEX_API void TanhAvx512(const double* src, size_t count, double* dst);
ORVEX_API void ExpPreciseAvx512(const float* src, size_t count, float* dst);
ORVEX_API void LogPreciseAvx512(const float* src, size_t count, float* dst);
ORVEX_API void SigmoidPreciseAvx512(const float* src, size_t count, float* dst);
ORVEX_API void TanhPreciseAvx512(const float* src, size_t count, float* dst);

ORVEX_API void ExpPreciseAvx512(const double* src, size_t count, double* dst);
ORVEX_API void LogPreciseAvx512(const double* src, size_t count, double* dst);
ORVEX_API void SigmoidPreciseAvx512(const double* src, size_t count, double* dst);
ORVEX_API void TanhPreciseAvx512(const double* src, size_t count, double* dst);

// AVX2 + FMA3 tier (requires HaveAvx2()).
template <bool Exact, bool AlignedOutput> ORVEX_API void ExpAvx2(const float* src, size_t count, float* dst);
template <bool Exact, bool AlignedOutput> ORVEX_API void ExpAvx2(const double* src, size_t count, double* dst);
template <bool Exact, bool AlignedOutput> ORVEX_API void LogAvx2(const float* src, size_t count, float* dst);
template <bool Exact, bool AlignedOutput> ORVEX_API void LogAvx2(const double* src, size_t count, double* dst);
template <bool Exact, bool AlignedOutput> ORVEX_API void SigmoidAvx2(const float* src, size_t count, float* dst);
template <bool Exact, bool AlignedOutput> ORVEX_API void SigmoidAvx2(const double* src, size_t count, double* dst);
template <bool Exact, bool AlignedOutput> ORVEX_API void TanhAvx2(const float* src, size_t count, float* dst);
template <bool Exact, bool AlignedOutput> ORVEX_API void TanhAvx2(const double* src, size_t count, double* dst);
ORVEX_API void ExpPreciseAvx2(const float* src, size_t count, float* dst);
ORVEX_API void LogPreciseAvx2(const float* src, size_t count, float* dst);
ORVEX_API void SigmoidPreciseAvx2(const float* src, size_t count, float* dst);
ORVEX_API void TanhPreciseAvx2(const float* src, size_t count, float* dst);

ORVEX_API void ExpPreciseAvx2(const double* src, size_t count, double* dst);
ORVEX_API void LogPreciseAvx2(const double* src, size_t count, double* dst);
ORVEX_API void SigmoidPreciseAvx2(const double* src, size_t count, double* dst);
ORVEX_API void TanhPreciseAvx2(const double* src, size_t count, double* dst);

// AVX tier, no FMA and no 256-bit integer instructions (requires HaveAvx()).
template <bool Exact, bool AlignedOutput> ORVEX_API void ExpAvx(const float* src, size_t count, float* dst);
template <bool Exact, bool AlignedOutput> ORVEX_API void ExpAvx(const double* src, size_t count, double* dst);
template <bool Exact, bool AlignedOutput> ORVEX_API void LogAvx(const float* src, size_t count, float* dst);
template <bool Exact, bool AlignedOutput> ORVEX_API void LogAvx(const double* src, size_t count, double* dst);
template <bool Exact, bool AlignedOutput> ORVEX_API void SigmoidAvx(const float* src, size_t count, float* dst);
template <bool Exact, bool AlignedOutput> ORVEX_API void SigmoidAvx(const double* src, size_t count, double* dst);
template <bool Exact, bool AlignedOutput> ORVEX_API void TanhAvx(const float* src, size_t count, float* dst);
template <bool Exact, bool AlignedOutput> ORVEX_API void TanhAvx(const double* src, size_t count, double* dst);
ORVEX_API void ExpPreciseAvx(const float* src, size_t count, float* dst);
ORVEX_API void LogPreciseAvx(const float* src, size_t count, float* dst);
ORVEX_API void SigmoidPreciseAvx(const float* src, size_t count, float* dst);
ORVEX_API void TanhPreciseAvx(const float* src, size_t count, float* dst);
ORVEX_API void ExpPreciseAvx(const double* src, size_t count, double* dst);
ORVEX_API void LogPreciseAvx(const double* src, size_t count, double* dst);
ORVEX_API void SigmoidPreciseAvx(const double* src, size_t count, double* dst);
ORVEX_API void TanhPreciseAvx(const double* src, size_t count, double* dst);

// Plain tier: scalar x86-64 baseline code, one variant for all four template combinations.
// Exp, Sigmoid and Tanh go through one table-driven double exponential (relative error below
// about 1e-13 in double); Log calls the system library's log. A NaN gives the input NaN quieted,
// sign and payload kept, and in Sigmoid with its sign flipped, from every compiler and build type.
ORVEX_API void ExpPlain(const float* src, size_t count, float* dst);
ORVEX_API void ExpPlain(const double* src, size_t count, double* dst);
ORVEX_API void LogPlain(const float* src, size_t count, float* dst);
ORVEX_API void LogPlain(const double* src, size_t count, double* dst);
ORVEX_API void SigmoidPlain(const float* src, size_t count, float* dst);
ORVEX_API void SigmoidPlain(const double* src, size_t count, double* dst);
ORVEX_API void TanhPlain(const float* src, size_t count, float* dst);
ORVEX_API void TanhPlain(const double* src, size_t count, double* dst);
ORVEX_API void ExpPrecisePlain(const float* src, size_t count, float* dst);
ORVEX_API void LogPrecisePlain(const float* src, size_t count, float* dst);
ORVEX_API void SigmoidPrecisePlain(const float* src, size_t count, float* dst);
ORVEX_API void TanhPrecisePlain(const float* src, size_t count, float* dst);
ORVEX_API void ExpPrecisePlain(const double* src, size_t count, double* dst);
ORVEX_API void LogPrecisePlain(const double* src, size_t count, double* dst);
ORVEX_API void SigmoidPrecisePlain(const double* src, size_t count, double* dst);
ORVEX_API void TanhPrecisePlain(const double* src, size_t count, double* dst);

}  // namespace NOrvex

#endif  // ORVEX_ORVEX_H
