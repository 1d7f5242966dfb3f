// The first pass of the floating-point warnings (unusual.h) in 256-bit AVX vectors, compiled
// for AVX; the module calls it only where the library runs on an AVX tier or above.
#include "unusual.h"
#include "unusual_avx.h"

#include <immintrin.h>

namespace {

template <class T> struct TAvx;
template <> struct TAvx<float> {
    using V = __m256;
    static constexpr std::size_t Width = 8;
    static V Load(const float* p) { return _mm256_loadu_ps(p); }
    static void Store(float* p, V v) { _mm256_storeu_ps(p, v); }
    static V Set(float v) { return _mm256_set1_ps(v); }
    static V Min(V a, V b) { return _mm256_min_ps(a, b); }
    static V Max(V a, V b) { return _mm256_max_ps(a, b); }
};
template <> struct TAvx<double> {
    using V = __m256d;
    static constexpr std::size_t Width = 4;
    static V Load(const double* p) { return _mm256_loadu_pd(p); }
    static void Store(double* p, V v) { _mm256_storeu_pd(p, v); }
    static V Set(double v) { return _mm256_set1_pd(v); }
    static V Min(V a, V b) { return _mm256_min_pd(a, b); }
    static V Max(V a, V b) { return _mm256_max_pd(a, b); }
};

#define ORVEX_PYTHON_UNUSUAL_PASS
#include "unusual.h"

}  // namespace

namespace NOrvexPython::NAvx {

bool AnyUnusual(bool exp, const float* p, std::size_t n) {
    const bool any = AnyUnusualWith<TAvx<float>>(exp, p, n);
    _mm256_zeroupper();
    return any;
}

bool AnyUnusual(bool exp, const double* p, std::size_t n) {
    const bool any = AnyUnusualWith<TAvx<double>>(exp, p, n);
    _mm256_zeroupper();
    return any;
}

}  // namespace NOrvexPython::NAvx
