/*
 * Builds repeatable test inputs for the kernels from a seeded 64-bit Mersenne Twister. MixedInputs
 * picks each element either from a fixed list of special values for the function or as an ordinary
 * value spread evenly over that function's interval. RandomBitPatterns reinterprets raw generator
 * output as floating-point values. Both templates are defined here and are exported only for float
 * and double, through explicit instantiation.
 */
#include "support/inputs.h"

#include <cmath>
#include <limits>
#include <random>

namespace NOrvexTest {

namespace {

// The seventeen common values come first for every function. Each case then appends its own
// values, in the precision chosen by f32 (float when T is 4 bytes, double otherwise), so the list
// length differs by function.
template <class T> std::vector<T> Specials(EFunction fn) {
    using L = std::numeric_limits<T>;
    std::vector<T> v = {T(0),
                        -T(0),
                        L::infinity(),
                        -L::infinity(),
                        L::quiet_NaN(),
                        -L::quiet_NaN(),
                        L::signaling_NaN(),
                        L::denorm_min(),
                        -L::denorm_min(),
                        L::min(),
                        L::min() / 2,
                        L::max(),
                        -L::max(),
                        T(1),
                        T(-1),
                        T(2),
                        T(0.5)};
    const bool f32 = sizeof(T) == 4;
    switch (fn) {
        case EFunction::Exp:
            for (double x : {f32 ? -88.0 : -709.0, f32 ? -100.0 : -745.0, f32 ? -87.5 : -708.7,
                             f32 ? 88.72283935546875 : 709.782712893384, f32 ? 88.7228317 : 709.7827128933839,
                             f32 ? -103.97 : -745.13, f32 ? -150.0 : -800.0}) {
                v.push_back(static_cast<T>(x));
            }
            break;
        case EFunction::Log:
            v.push_back(static_cast<T>(0.70710678118654757));
            v.push_back(static_cast<T>(2.718281828459045));
            break;
        // Sigmoid and Tanh use one list of doubles for both precisions, cast to T.
        case EFunction::Sigmoid:
            for (double x : {-88.72283935546875, -87.3365478515625, 16.63553237915039, -709.782712893384,
                             36.7368005696771, 87.5, 708.5}) {
                v.push_back(static_cast<T>(x));
            }
            break;
        case EFunction::Tanh:
            for (double x :
                 {-9.010913848876953, 8.317766189575195, -19.061547465398498, 18.36840028483855, 44.0, 355.0}) {
                v.push_back(static_cast<T>(x));
            }
            break;
    }
    return v;
}

template <class T> T Ordinary(EFunction fn, std::mt19937_64& rng) {
    const bool f32 = sizeof(T) == 4;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double u = unit(rng);
    switch (fn) {
        case EFunction::Exp: return static_cast<T>(f32 ? -110.0 + 200.0 * u : -760.0 + 1470.0 * u);
        case EFunction::Log: return static_cast<T>(std::exp2(f32 ? -150.0 + 278.0 * u : -1080.0 + 2104.0 * u));
        case EFunction::Sigmoid: return static_cast<T>(f32 ? -100.0 + 200.0 * u : -750.0 + 1500.0 * u);
        case EFunction::Tanh: return static_cast<T>(f32 ? -50.0 + 100.0 * u : -400.0 + 800.0 * u);
    }
    // Reached only for an fn outside the four enumerators.
    return T(0);
}

}  // namespace

template <class T> std::vector<T> MixedInputs(EFunction fn, std::size_t n, std::uint64_t seed, int specialsInEight) {
    std::mt19937_64 rng(seed);
    const std::vector<T> specials = Specials<T>(fn);
    std::vector<T> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        // With specialsInEight = 2, a draw of 0 or 1 out of 0..7 picks a special, which is about a
        // quarter of the elements. A value of 0 gives no specials, and 8 or more gives only
        // specials. The special branch uses a second generator draw, so each element depends on
        // every choice made before it.
        if (static_cast<int>(rng() % 8) < specialsInEight) {
            out[i] = specials[rng() % specials.size()];
        } else {
            out[i] = Ordinary<T>(fn, rng);
        }
    }
    return out;
}

template <class T> std::vector<T> RandomBitPatterns(std::size_t n, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<T> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Each element takes one 64-bit draw, cast to the bit type of T before it is
        // reinterpreted.
        out[i] = FromBits<T>(static_cast<typename BitsOf<T>::Type>(rng()));
    }
    return out;
}

// These are needed because the templates are defined only in this file; any other element type
// would fail to link.
template std::vector<float> MixedInputs<float>(EFunction, std::size_t, std::uint64_t, int);
template std::vector<double> MixedInputs<double>(EFunction, std::size_t, std::uint64_t, int);
template std::vector<float> RandomBitPatterns<float>(std::size_t, std::uint64_t);
template std::vector<double> RandomBitPatterns<double>(std::size_t, std::uint64_t);

}  // namespace NOrvexTest
