// The first pass of the floating-point warnings (unusual.h) in 512-bit AVX-512 vectors,
// compiled for AVX-512; the module calls it only where the library runs on its AVX-512 tier.
#include "unusual.h"
#include "unusual_avx512.h"

#include <immintrin.h>

namespace {

template <class T> struct TAvx512;
template <> struct TAvx512<float> {
    using V = __m512;
    static constexpr std::size_t Width = 16;
    static V Load(const float* p) { return _mm512_loadu_ps(p); }
    static void Store(float* p, V v) { _mm512_storeu_ps(p, v); }
    static V Set(float v) { return _mm512_set1_ps(v); }
    static V Min(V a, V b) { return _mm512_min_ps(a, b); }
    static V Max(V a, V b) { return _mm512_max_ps(a, b); }
};
template <> struct TAvx512<double> {
    using V = __m512d;
    static constexpr std::size_t Width = 8;
    static V Load(const double* p) { return _mm512_loadu_pd(p); }
    static void Store(double* p, V v) { _mm512_storeu_pd(p, v); }
    static V Set(double v) { return _mm512_set1_pd(v); }
    static V Min(V a, V b) { return _mm512_min_pd(a, b); }
    static V Max(V a, V b) { return _mm512_max_pd(a, b); }
};

#define ORVEX_PYTHON_UNUSUAL_PASS
#include "unusual.h"

}  // namespace

namespace NOrvexPython::NAvx512 {

bool AnyUnusual(bool exp, const float* p, std::size_t n) {
    const bool any = AnyUnusualWith<TAvx512<float>>(exp, p, n);
    _mm256_zeroupper();
    return any;
}

bool AnyUnusual(bool exp, const double* p, std::size_t n) {
    const bool any = AnyUnusualWith<TAvx512<double>>(exp, p, n);
    _mm256_zeroupper();
    return any;
}

}  // namespace NOrvexPython::NAvx512
