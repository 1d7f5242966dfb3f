// The first pass of the Python module's floating-point warnings: whether any element of a block
// is "unusual", written once over a vector type S (the traits below and in unusual_avx.cpp).
// Included by one unit per instruction set, each inside its own anonymous namespace, so that code
// built for AVX is reachable only through the AVX unit's entry, which the module calls on AVX
// processors alone.
//
// Unusual: for exp an input above a bound below the inputs at which e**x overflows; for log an
// input not above 0.
#ifndef ORVEX_PYTHON_UNUSUAL_H
#define ORVEX_PYTHON_UNUSUAL_H

#include <cstddef>
#include <limits>

namespace NOrvexPython {

// exp: 88 = 0x42B00000 (float: e**88.73 overflows), 709 = 0x4086280000000000 (double: e**709.79
// overflows). The fast class overflows a little earlier, still above them.
template <class T> constexpr T kExpBound = sizeof(T) == 4 ? T(88) : T(709);

}  // namespace NOrvexPython

#endif  // ORVEX_PYTHON_UNUSUAL_H

// The generic pass, defined where ORVEX_PYTHON_UNUSUAL_PASS is asked for: included a second time
// inside the includer's anonymous namespace, after a first inclusion at file scope.
#ifdef ORVEX_PYTHON_UNUSUAL_PASS
// The largest (Largest = true) or the smallest input, NaNs left out: Max(x, m) and Min(x, m)
// return m when x is NaN, as MAXPS and MINPS return their second operand. Four running vectors,
// so that the pass is not bound by the latency of one chain.
template <class S, bool Largest, class T> T Extreme(const T* p, std::size_t n) {
    using V = typename S::V;
    const auto pick = [](V x, V m) { return Largest ? S::Max(x, m) : S::Min(x, m); };
    const T start = Largest ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    V m[4] = {S::Set(start), S::Set(start), S::Set(start), S::Set(start)};
    std::size_t i = 0;
    for (; i + 4 * S::Width <= n; i += 4 * S::Width) {
        for (std::size_t k = 0; k < 4; ++k) {
            m[k] = pick(S::Load(p + i + k * S::Width), m[k]);
        }
    }
    for (; i < n; ++i) {
        m[0] = pick(S::Set(p[i]), m[0]);
    }
    T lanes[S::Width];
    S::Store(lanes, pick(pick(m[0], m[1]), pick(m[2], m[3])));
    T e = lanes[0];
    for (std::size_t k = 1; k < S::Width; ++k) {
        e = (Largest ? lanes[k] > e : lanes[k] < e) ? lanes[k] : e;
    }
    return e;
}

// Whether a block of inputs needs the element-by-element look: for exp an input above
// kExpBound, for log one not above 0 (-0 and -inf included). A NaN input raises nothing in
// either function, as in numpy's.
template <class S, class T> bool AnyUnusualWith(bool exp, const T* p, std::size_t n) {
    return exp ? Extreme<S, true>(p, n) > NOrvexPython::kExpBound<T> : !(Extreme<S, false>(p, n) > 0);
}
#endif
