// The correctly rounded double kernels: every tier's kernel, the dispatch and the C function
// against MPFR (each result must be the exact value rounded to nearest, ties to even), on
// specials, range edges, random values and bit patterns, the published hard-to-round inputs,
// tails and alignments; and the accurate path by itself.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "orvex/orvex.h"
#include "orvex/orvex_c.h"

// The plain tier's algorithms, compiled here with a counter of the lanes that take the scalar
// (accurate) path.
namespace {
long scalarLanes = 0;
}
#define ORVEX_PRECISE_ON_SCALAR_LANE() (++scalarLanes)
#include "precise_f64.h"

namespace {

using Kernel = void (*)(const double*, size_t, double*);

std::uint64_t Bits(double d) {
    std::uint64_t b;
    std::memcpy(&b, &d, 8);
    return b;
}
double FromBits(std::uint64_t b) {
    double d;
    std::memcpy(&d, &b, 8);
    return d;
}
bool Emulated() { return std::getenv("ORVEX_EMULATED") != nullptr; }

// ---- MPFR references, subnormals and overflow rounded as IEEE double does.
using MpfrFn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
double Reference(MpfrFn fn, double x) {
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    mpfr_t v;
    mpfr_init2(v, 53);
    mpfr_set_d(v, x, MPFR_RNDN);
    const int t = fn(v, v, MPFR_RNDN);
    mpfr_subnormalize(v, t, MPFR_RNDN);
    const double r = mpfr_get_d(v, MPFR_RNDN);
    mpfr_clear(v);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return r;
}
double RefExp(double x) {
    if (std::isnan(x)) return FromBits(Bits(x) | (std::uint64_t{1} << 51));
    return Reference(mpfr_exp, x);
}

struct Function {
    const char* name;
    double (*reference)(double);
    double (*accurate)(double);                           // the accurate path alone, on inputs it takes
    std::vector<std::pair<const char*, Kernel>> kernels;  // those this processor runs
    const char* hardCases;                                // file under ORVEX_HARD_CASES
};

Function ExpFunction() {
    Function f{"exp", RefExp, [](double x) { return NOrvex::NAccurate::Exp(x); }, {}, "binary64-exp-hard-cases.txt.xz"};
    f.kernels.push_back({"dispatch", NOrvex::ExpPrecise});
    f.kernels.push_back({"c", orvex_exp_precise_f64});
    f.kernels.push_back({"plain", NOrvex::ExpPrecisePlain});
    if (NOrvex::HaveAvx()) f.kernels.push_back({"avx", NOrvex::ExpPreciseAvx});
    if (NOrvex::HaveAvx2()) f.kernels.push_back({"avx2", NOrvex::ExpPreciseAvx2});
    if (NOrvex::HaveAvx512()) f.kernels.push_back({"avx512", NOrvex::ExpPreciseAvx512});
    return f;
}

double RefLog(double x) {
    if (std::isnan(x)) return FromBits(Bits(x) | (std::uint64_t{1} << 51));
    if (x < 0) return FromBits(0xFFF8000000000000);
    return Reference(mpfr_log, x);
}

Function LogFunction() {
    Function f{"log", RefLog, [](double x) { return NOrvex::NAccurate::Log(x); }, {}, "binary64-log-hard-cases.txt.xz"};
    f.kernels.push_back({"dispatch", NOrvex::LogPrecise});
    f.kernels.push_back({"c", orvex_log_precise_f64});
    f.kernels.push_back({"plain", NOrvex::LogPrecisePlain});
    if (NOrvex::HaveAvx()) f.kernels.push_back({"avx", NOrvex::LogPreciseAvx});
    if (NOrvex::HaveAvx2()) f.kernels.push_back({"avx2", NOrvex::LogPreciseAvx2});
    if (NOrvex::HaveAvx512()) f.kernels.push_back({"avx512", NOrvex::LogPreciseAvx512});
    return f;
}

// 1 / (1 + e^-x) rounded to nearest double (subnormals included): evaluated with MPFR at rising
// precision until its rounding to the result's precision is decided.
double RefSigmoid(double x) {
    if (std::isnan(x)) return FromBits((Bits(x) | (std::uint64_t{1} << 51)) ^ (std::uint64_t{1} << 63));
    // Exact or saturated values, which no finite precision separates from a rounding boundary:
    if (x == 0) return 0.5;
    if (x > 40) return 1.0;    // 1 - e^-40 (1 + ...) is within 2^-57 of 1
    if (x < -746) return 0.0;  // below e^-746 < 2^-1076
    for (mpfr_prec_t p = 128; p <= 1 << 16; p *= 2) {
        mpfr_t t;
        mpfr_init2(t, p);
        mpfr_set_d(t, -x, MPFR_RNDN);
        mpfr_exp(t, t, MPFR_RNDN);  // error <= 1/2 ulp, then two more roundings
        mpfr_add_ui(t, t, 1, MPFR_RNDN);
        mpfr_ui_div(t, 1, t, MPFR_RNDN);
        if (mpfr_zero_p(t)) {  // below MPFR's range: far below 2^-1075
            mpfr_clear(t);
            return 0.0;
        }
        // Bits of the result: 53, fewer below 2^-1022 (the last bit 2^-1074).
        const long exp = mpfr_get_exp(t);  // t in [2^(exp-1), 2^exp)
        long bits = exp + 1074 < 53 ? exp + 1074 : 53;
        if (bits < 1) {
            // below 2^-1074: rounds to 0 or 2^-1074 as it is below or above 2^-1075
            const int cmp = mpfr_cmp_ui_2exp(t, 1, -1075);
            mpfr_clear(t);
            if (cmp == 0) ADD_FAILURE() << "tie";
            return cmp > 0 ? std::ldexp(1.0, -1074) : 0.0;
        }
        if (mpfr_can_round(t, p - 3, MPFR_RNDN, MPFR_RNDZ, bits + 1)) {
            mpfr_prec_round(t, bits, MPFR_RNDN);
            const double r = mpfr_get_d(t, MPFR_RNDN);
            mpfr_clear(t);
            return r;
        }
        mpfr_clear(t);
    }
    ADD_FAILURE() << "reference undecided at " << std::hexfloat << x;
    return 0.0;
}

Function SigmoidFunction() {
    Function f{"sigmoid", RefSigmoid, [](double x) { return NOrvex::NAccurate::Sigmoid(x); }, {}, ""};
    f.kernels.push_back({"dispatch", NOrvex::SigmoidPrecise});
    f.kernels.push_back({"c", orvex_sigmoid_precise_f64});
    f.kernels.push_back({"plain", NOrvex::SigmoidPrecisePlain});
    if (NOrvex::HaveAvx()) f.kernels.push_back({"avx", NOrvex::SigmoidPreciseAvx});
    if (NOrvex::HaveAvx2()) f.kernels.push_back({"avx2", NOrvex::SigmoidPreciseAvx2});
    if (NOrvex::HaveAvx512()) f.kernels.push_back({"avx512", NOrvex::SigmoidPreciseAvx512});
    return f;
}

// tanh x rounded to nearest, by MPFR at rising precision until decided (x != 0, |x| <= 40).
double RefTanh(double x) {
    if (std::isnan(x)) return FromBits(Bits(x) | (std::uint64_t{1} << 51));
    if (x == 0) return x;
    if (std::fabs(x) > 40) return std::copysign(1.0, x);  // within 2^-114 of +-1
    for (mpfr_prec_t p = 128; p <= 1 << 16; p *= 2) {
        mpfr_t t;
        mpfr_init2(t, p);
        mpfr_set_d(t, x, MPFR_RNDN);
        mpfr_tanh(t, t, MPFR_RNDN);
        if (mpfr_can_round(t, p - 1, MPFR_RNDN, MPFR_RNDZ, 54)) {
            mpfr_prec_round(t, 53, MPFR_RNDN);
            const double r = mpfr_get_d(t, MPFR_RNDN);
            mpfr_clear(t);
            return r;
        }
        mpfr_clear(t);
    }
    ADD_FAILURE() << "reference undecided at " << std::hexfloat << x;
    return 0.0;
}

Function TanhFunction() {
    Function f{"tanh", RefTanh, [](double x) { return NOrvex::NAccurate::Tanh(x); }, {}, ""};
    f.kernels.push_back({"dispatch", NOrvex::TanhPrecise});
    f.kernels.push_back({"c", orvex_tanh_precise_f64});
    f.kernels.push_back({"plain", NOrvex::TanhPrecisePlain});
    if (NOrvex::HaveAvx()) f.kernels.push_back({"avx", NOrvex::TanhPreciseAvx});
    if (NOrvex::HaveAvx2()) f.kernels.push_back({"avx2", NOrvex::TanhPreciseAvx2});
    if (NOrvex::HaveAvx512()) f.kernels.push_back({"avx512", NOrvex::TanhPreciseAvx512});
    return f;
}

// Every kernel of f on the inputs (in one call, so that the vector paths and the tails run), each
// result against the reference; reports the first few mismatches.
void ExpectCorrectlyRounded(const Function& f, const std::vector<double>& inputs) {
    std::vector<double> expected(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) expected[i] = f.reference(inputs[i]);
    for (const auto& [tier, kernel] : f.kernels) {
        std::vector<double> got(inputs.size());
        kernel(inputs.data(), inputs.size(), got.data());
        int shown = 0;
        size_t wrong = 0;
        for (size_t i = 0; i < inputs.size(); ++i) {
            if (Bits(got[i]) == Bits(expected[i])) continue;
            ++wrong;
            if (shown++ < 5) {
                ADD_FAILURE() << f.name << " " << tier << "(" << std::hexfloat << inputs[i] << ") = " << got[i]
                              << ", correctly rounded " << expected[i] << std::defaultfloat;
            }
        }
        EXPECT_EQ(wrong, 0u) << f.name << " " << tier << " over " << inputs.size() << " inputs";
    }
}

// Inputs with their pinned results as bit patterns: the reference gives each, and every tier's
// kernel gives each, alone in one array.
struct PinnedCase {
    std::uint64_t x, expected;
};
template <std::size_t N> void ExpectPinned(const Function& f, const PinnedCase (&cases)[N]) {
    std::vector<double> xs;
    for (const PinnedCase& c : cases) {
        xs.push_back(FromBits(c.x));
        EXPECT_EQ(Bits(f.reference(FromBits(c.x))), c.expected) << "reference at " << std::hex << c.x;
    }
    for (const auto& [tier, kernel] : f.kernels) {
        std::vector<double> got(xs.size());
        kernel(xs.data(), xs.size(), got.data());
        for (size_t i = 0; i < xs.size(); ++i) {
            EXPECT_EQ(Bits(got[i]), cases[i].expected) << tier << " at 0x" << std::hex << cases[i].x;
        }
    }
}

// The published hard cases of a function; every stride-th one unless ORVEX_ALL_HARD_CASES is set.
// Empty (and the test skipped) when the data directory is absent.
std::vector<double> HardCases(const Function& f, size_t stride) {
    std::vector<double> xs;
    const char* dir = std::getenv("ORVEX_HARD_CASES");
    if (dir == nullptr) return xs;
    const std::string path = std::string(dir) + "/" + f.hardCases;
    if (FILE* probe = std::fopen(path.c_str(), "rb")) {
        std::fclose(probe);
    } else {
        return xs;
    }
    FILE* pipe = popen(("xz -dc '" + path + "'").c_str(), "r");
    if (pipe == nullptr) return xs;
    if (std::getenv("ORVEX_ALL_HARD_CASES") != nullptr) stride = 1;
    char line[256];
    size_t n = 0;
    while (std::fgets(line, sizeof line, pipe)) {
        if (line[0] == '#' || line[0] == '\n') continue;
        if (n++ % stride == 0) xs.push_back(std::strtod(line, nullptr));
    }
    pclose(pipe);
    return xs;
}

// ------------------------------------------------------------------ exp
TEST(PreciseExpF64, SpecialsAndEdgesAsBitPatterns) {
    const PinnedCase cases[] = {
        {0x0000000000000000, 0x3FF0000000000000},  // +0 -> 1
        {0x8000000000000000, 0x3FF0000000000000},  // -0 -> 1
        {0x7FF0000000000000, 0x7FF0000000000000},  // +inf -> +inf
        {0xFFF0000000000000, 0x0000000000000000},  // -inf -> +0
        {0x7FF0000000000123, 0x7FF8000000000123},  // signalling NaN -> quieted, payload kept
        {0xFFF8000000000456, 0xFFF8000000000456},  // quiet negative NaN returned as it is
        {0x3FF0000000000000, 0x4005BF0A8B145769},  // 1 -> e
        {0x40862E42FEFA39EF, 0x7FEFFFFFFFFFFF2A},  // 709.782712893384: the largest finite result
        {0x40862E42FEFA39F0, 0x7FF0000000000000},  // the next double overflows
        {0xC086232BDD7ABCD2, 0x001000000000007C},  // -708.39641853226408: the smallest normal result
        {0xC086232BDD7ABCD3, 0x000FFFFFFFFFFE7C},  // the next double: a subnormal result
        {0xC0874910D52D3051, 0x0000000000000001},  // -745.13321910194111 -> 2^-1074
        {0xC0874910D52D3052, 0x0000000000000000},  // -745.13321910194122 -> +0
        {0x3C90000000000000, 0x3FF0000000000000},  // 2^-54 -> 1
        {0x3CA0000000000000, 0x3FF0000000000001},  // 2^-53 -> 1 + 2^-52 (above the midpoint)
        {0xBC90000000000000, 0x3FF0000000000000},  // -2^-54 -> 1 (above the midpoint 1 - 2^-54)
        {0xBC90000000000001, 0x3FEFFFFFFFFFFFFF},  // just below -2^-54 -> 1 - 2^-53
        {0xBC80000000000000, 0x3FF0000000000000},  // -2^-55 -> 1
    };
    ExpectPinned(ExpFunction(), cases);
}

// Random values over the whole range where e^x is neither 0 nor infinite, and around the edges
// of the fast path (subnormal results, overflow), tiny arguments, and random bit patterns.
TEST(PreciseExpF64, RandomValuesAndBitPatterns) {
    const size_t n = Emulated() ? 20000 : 1000000;
    std::mt19937_64 rng(20);
    std::vector<double> xs;
    std::uniform_real_distribution<double> whole(-745.2, 709.8), low(-745.2, -708.0), high(709.0, 709.8),
        unit(-1.0, 1.0);
    for (size_t i = 0; i < n; ++i) {
        switch (i % 8) {
            case 0: xs.push_back(low(rng)); break;
            case 1: xs.push_back(high(rng)); break;
            case 2: xs.push_back(std::ldexp(unit(rng), -static_cast<int>(rng() % 64))); break;
            case 3: xs.push_back(FromBits(rng())); break;
            default: xs.push_back(whole(rng)); break;
        }
    }
    ExpectCorrectlyRounded(ExpFunction(), xs);
}

TEST(PreciseExpF64, PublishedHardCases) {
    const Function f = ExpFunction();
    const auto xs = HardCases(f, Emulated() ? 400 : 20);
    if (xs.empty()) GTEST_SKIP() << "no hard cases: ../shared/data (ORVEX_HARD_CASES) is absent";
    ExpectCorrectlyRounded(f, xs);
}

TEST(PreciseExpF64Exhaustive, AllPublishedHardCases) {
    const Function f = ExpFunction();
    const auto xs = HardCases(f, 1);
    if (xs.empty()) GTEST_SKIP() << "no hard cases: ../shared/data (ORVEX_HARD_CASES) is absent";
    ExpectCorrectlyRounded(f, xs);
}

// The accurate path alone, on the hard cases (the inputs nearest a rounding boundary) and on
// arguments that stress its reduction (near multiples of ln 2, both ends of the range).
TEST(PreciseExpF64, AccuratePathAlone) {
    const Function f = ExpFunction();
    std::vector<double> xs = HardCases(f, Emulated() ? 2000 : 200);
    for (int k = -1074; k <= 1023; k += Emulated() ? 97 : 7) {
        const double x = k * 0.69314718055994530942;
        for (int d = -2; d <= 2; ++d) xs.push_back(FromBits(Bits(x) + d));
    }
    for (double x : xs) {
        if (!(x > -745.14 && x < 709.79) || x == 0) continue;
        ASSERT_EQ(Bits(f.accurate(x)), Bits(f.reference(x))) << std::hexfloat << x;
    }
}

// The logarithm's accurate path alone: the published hard cases, subnormal inputs, inputs next
// to 1 and random bit patterns.
TEST(PreciseLogF64, AccuratePathAlone) {
    Function f{"log", nullptr, nullptr, {}, "binary64-log-hard-cases.txt.xz"};
    std::vector<double> xs = HardCases(f, Emulated() ? 2000 : 100);
    std::mt19937_64 rng(19);
    for (int i = 0; i < (Emulated() ? 200 : 5000); ++i) {
        xs.push_back(FromBits(rng() >> 1));                                       // positive bit patterns
        xs.push_back(FromBits(rng() >> 12));                                      // subnormals
        xs.push_back(FromBits(0x3FF0000000000000 + (rng() >> 40) - (1u << 23)));  // next to 1
    }
    for (double x : xs) {
        if (!(x > 0 && x < HUGE_VAL) || x == 1) continue;
        ASSERT_EQ(Bits(NOrvex::NAccurate::Log(x)), Bits(Reference(mpfr_log, x))) << std::hexfloat << x;
    }
}

// Every count up to 40 at every offset of a 64-byte line, out of place and in place: each
// element's result equals the result of the element alone, and nothing outside dst is written.
void ExpectTailsMatchElements(const Function& f, double low, double high) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> values(low, high);
    std::vector<double> pool(64);
    for (double& x : pool) x = values(rng);
    pool[3] = FromBits(0x7FF0000000000123);
    for (const auto& [tier, kernel] : f.kernels) {
        for (size_t count = 0; count <= 40; ++count) {
            for (size_t offset = 0; offset < 8; ++offset) {
                std::vector<double> src(count + 16, 5.0), dst(count + 16, -7.0);
                std::copy(pool.begin(), pool.begin() + count, src.begin() + offset);
                kernel(src.data() + offset, count, dst.data() + offset);
                for (size_t i = 0; i < dst.size(); ++i) {
                    if (i < offset || i >= offset + count) {
                        ASSERT_EQ(dst[i], -7.0) << tier << ": wrote outside dst";
                        continue;
                    }
                    double alone;
                    kernel(&src[i], 1, &alone);
                    ASSERT_EQ(Bits(dst[i]), Bits(alone)) << tier << " count " << count;
                }
                kernel(src.data() + offset, count, src.data() + offset);  // in place
                for (size_t i = 0; i < count; ++i) ASSERT_EQ(Bits(src[offset + i]), Bits(dst[offset + i])) << tier;
            }
        }
    }
}

TEST(PreciseExpF64, TailsAlignmentsAndInPlace) { ExpectTailsMatchElements(ExpFunction(), -750.0, 712.0); }

// ------------------------------------------------------------------ log
TEST(PreciseLogF64, SpecialsAndEdgesAsBitPatterns) {
    const PinnedCase cases[] = {
        {0x3FF0000000000000, 0x0000000000000000},  // 1 -> +0
        {0x0000000000000000, 0xFFF0000000000000},  // +0 -> -inf
        {0x8000000000000000, 0xFFF0000000000000},  // -0 -> -inf
        {0x7FF0000000000000, 0x7FF0000000000000},  // +inf -> +inf
        {0xFFF0000000000000, 0xFFF8000000000000},  // -inf -> the default NaN
        {0xBFF0000000000000, 0xFFF8000000000000},  // -1 -> the default NaN
        {0x7FF0000000000123, 0x7FF8000000000123},  // signalling NaN -> quieted, payload kept
        {0xFFF8000000000456, 0xFFF8000000000456},  // quiet negative NaN returned as it is
        {0x4005BF0A8B145769, 0x3FF0000000000000},  // e (rounded) -> 1
        {0x0000000000000001, 0xC0874385446D71C3},  // 2^-1074 -> -744.44007192138122
        {0x000FFFFFFFFFFFFF, 0xC086232BDD7ABCD2},  // the largest subnormal
        {0x0010000000000000, 0xC086232BDD7ABCD2},  // 2^-1022 -> -708.39641853226408
        {0x7FEFFFFFFFFFFFFF, 0x40862E42FEFA39EF},  // the largest double -> 709.78271289338397
        {0x3FF0000000000001, 0x3CAFFFFFFFFFFFFF},  // 1 + 2^-52 -> 2^-52 - 2^-105 rounded
        {0x3FEFFFFFFFFFFFFF, 0xBCA0000000000000},  // 1 - 2^-53 -> -2^-53 rounded
    };
    ExpectPinned(LogFunction(), cases);
}

// Random positive bit patterns (every exponent, subnormals included), values spread over
// [1/2, 2] and next to 1, and any bit pattern (negative, NaN, infinite included).
TEST(PreciseLogF64, RandomValuesAndBitPatterns) {
    const size_t n = Emulated() ? 20000 : 1000000;
    std::mt19937_64 rng(21);
    std::uniform_real_distribution<double> near1(0.5, 2.0), tiny(-1.0, 1.0);
    std::vector<double> xs;
    for (size_t i = 0; i < n; ++i) {
        switch (i % 6) {
            case 0: xs.push_back(FromBits(rng())); break;
            case 1: xs.push_back(FromBits(rng() >> 12)); break;  // subnormal
            case 2: xs.push_back(near1(rng)); break;
            case 3: xs.push_back(1.0 + std::ldexp(tiny(rng), -static_cast<int>(rng() % 52))); break;
            default: xs.push_back(FromBits(rng() >> 1)); break;
        }
    }
    ExpectCorrectlyRounded(LogFunction(), xs);
}

TEST(PreciseLogF64, PublishedHardCases) {
    const Function f = LogFunction();
    const auto xs = HardCases(f, Emulated() ? 400 : 20);
    if (xs.empty()) GTEST_SKIP() << "no hard cases: ../shared/data (ORVEX_HARD_CASES) is absent";
    ExpectCorrectlyRounded(f, xs);
}

TEST(PreciseLogF64Exhaustive, AllPublishedHardCases) {
    const Function f = LogFunction();
    const auto xs = HardCases(f, 1);
    if (xs.empty()) GTEST_SKIP() << "no hard cases: ../shared/data (ORVEX_HARD_CASES) is absent";
    ExpectCorrectlyRounded(f, xs);
}

TEST(PreciseLogF64, TailsAlignmentsAndInPlace) { ExpectTailsMatchElements(LogFunction(), -1.0, 1e6); }

// ------------------------------------------------------------------ sigmoid
TEST(PreciseSigmoidF64, RandomValuesAndBitPatterns) {
    const size_t n = Emulated() ? 20000 : 500000;
    std::mt19937_64 rng(22);
    std::uniform_real_distribution<double> useful(-40.0, 40.0), low(-746.0, -700.0), unit(-1.0, 1.0);
    std::vector<double> xs;
    for (size_t i = 0; i < n; ++i) {
        switch (i % 6) {
            case 0: xs.push_back(FromBits(rng())); break;
            case 1: xs.push_back(low(rng)); break;
            case 2: xs.push_back(std::ldexp(unit(rng), -static_cast<int>(rng() % 60))); break;
            default: xs.push_back(useful(rng)); break;
        }
    }
    ExpectCorrectlyRounded(SigmoidFunction(), xs);
}

TEST(PreciseSigmoidF64, AccuratePathAlone) {
    std::mt19937_64 rng(23);
    std::uniform_real_distribution<double> wide(-746.0, 40.0);
    for (int i = 0; i < (Emulated() ? 300 : 20000); ++i) {
        const double x = i % 3 == 0 ? std::ldexp(wide(rng), -static_cast<int>(rng() % 64)) : wide(rng);
        if (x == 0) continue;
        ASSERT_EQ(Bits(NOrvex::NAccurate::Sigmoid(x)), Bits(RefSigmoid(x))) << std::hexfloat << x;
    }
}

TEST(PreciseSigmoidF64, TailsAlignmentsAndInPlace) { ExpectTailsMatchElements(SigmoidFunction(), -750.0, 50.0); }

// ------------------------------------------------------------------ tanh
TEST(PreciseTanhF64, SpecialsAndEdgesAsBitPatterns) {
    const PinnedCase cases[] = {
        {0x0000000000000000, 0x0000000000000000},  // +0 -> +0
        {0x8000000000000000, 0x8000000000000000},  // -0 -> -0
        {0x7FF0000000000000, 0x3FF0000000000000},  // +inf -> 1
        {0xFFF0000000000000, 0xBFF0000000000000},  // -inf -> -1
        {0x7FF0000000000123, 0x7FF8000000000123},  // signalling NaN -> quieted, payload kept
        {0xFFF8000000000456, 0xFFF8000000000456},  // quiet negative NaN returned as it is
        {0x0000000000000001, 0x0000000000000001},  // 2^-1074 -> itself
        {0x8000000000000001, 0x8000000000000001},  // -2^-1074 -> itself
        {0x3E30000000000000, 0x3E30000000000000},  // 2^-28 -> itself
        {0x4033200000000000, 0x3FF0000000000000},  // 19.125 -> 1
        {0xC033200000000000, 0xBFF0000000000000},  // -19.125 -> -1
    };
    ExpectPinned(TanhFunction(), cases);
}

TEST(PreciseTanhF64, RandomValuesAndBitPatterns) {
    const size_t n = Emulated() ? 20000 : 500000;
    std::mt19937_64 rng(24);
    std::uniform_real_distribution<double> useful(-20.0, 20.0), unit(-1.0, 1.0);
    std::vector<double> xs;
    for (size_t i = 0; i < n; ++i) {
        switch (i % 6) {
            case 0: xs.push_back(FromBits(rng())); break;
            case 1: xs.push_back(std::ldexp(unit(rng), -static_cast<int>(rng() % 32))); break;
            default: xs.push_back(useful(rng)); break;
        }
    }
    ExpectCorrectlyRounded(TanhFunction(), xs);
}

TEST(PreciseTanhF64, AccuratePathAlone) {
    std::mt19937_64 rng(25);
    std::uniform_real_distribution<double> wide(-20.0, 20.0), unit(-1.0, 1.0);
    for (int i = 0; i < (Emulated() ? 300 : 20000); ++i) {
        const double x = i % 2 == 0 ? std::ldexp(unit(rng), -static_cast<int>(rng() % 28)) : wide(rng);
        if (std::fabs(x) < 0x1p-28) continue;
        ASSERT_EQ(Bits(NOrvex::NAccurate::Tanh(x)), Bits(RefTanh(x))) << std::hexfloat << x;
    }
}

TEST(PreciseTanhF64, TailsAlignmentsAndInPlace) { ExpectTailsMatchElements(TanhFunction(), -25.0, 25.0); }

// ------------------------------------------------------------------ searched hard cases
// The inputs whose sigmoid and tanh values lie closest to a rounding boundary among 20 million
// random inputs each (tools/gen_precise/search_hard.cpp: sigmoid seed 1, tanh seed 2), with their
// distance from the midpoint in units of the result's last place. Every kernel and the accurate
// path alone must round them correctly.
TEST(PreciseSigmoidF64, SearchedHardCases) {
    const std::vector<double> xs = {
        0x1.7b26d5a9b8f3ep+4,   // 2.4e-08 ulp from a midpoint (2^-25.3)
        0x1.b62a6629cc13cp+4,   // 3.31e-08 ulp from a midpoint (2^-24.9)
        0x1.8cf530ef213dcp+3,   // 3.88e-08 ulp from a midpoint (2^-24.6)
        0x1.b8f0f617da42cp+4,   // 6.83e-08 ulp from a midpoint (2^-23.8)
        -0x1.22c3ab1cbde79p+4,  // 1.06e-07 ulp from a midpoint (2^-23.2)
        -0x1.3fa5f3e2ffdep+6,   // 1.1e-07 ulp from a midpoint (2^-23.1)
        0x1.5eb00cc4054dp+2,    // 1.15e-07 ulp from a midpoint (2^-23.1)
        -0x1.a5e35480a6303p+8,  // 1.37e-07 ulp from a midpoint (2^-22.8)
        0x1.16eb84437802ep+5,   // 1.71e-07 ulp from a midpoint (2^-22.5)
        0x1.72d3755989192p+4,   // 1.86e-07 ulp from a midpoint (2^-22.4)
        0x1.11b0467c9fa22p+5,   // 2.19e-07 ulp from a midpoint (2^-22.1)
        -0x1.f6c659ca78c6p+0,   // 2.45e-07 ulp from a midpoint (2^-22.0)
    };
    const Function f = SigmoidFunction();
    ExpectCorrectlyRounded(f, xs);
    for (double x : xs) EXPECT_EQ(Bits(f.accurate(x)), Bits(f.reference(x))) << std::hexfloat << x;
}

TEST(PreciseTanhF64, SearchedHardCases) {
    const std::vector<double> xs = {
        -0x1.159c7a7349224p-19,  // 1.54e-08 ulp from a midpoint (2^-26.0)
        0x1.1dcd357b52746p+4,    // 3.6e-08 ulp from a midpoint (2^-24.7)
        -0x1.44aea48a68d2ap-10,  // 5.04e-08 ulp from a midpoint (2^-24.2)
        -0x1.6321dfa1f1d58p-16,  // 6.3e-08 ulp from a midpoint (2^-23.9)
        0x1.5867ccf88a428p+3,    // 7.29e-08 ulp from a midpoint (2^-23.7)
        -0x1.11d9a6834b632p+4,   // 8.19e-08 ulp from a midpoint (2^-23.5)
        0x1.59ed5a47fa278p-3,    // 8.71e-08 ulp from a midpoint (2^-23.5)
        0x1.d12ed42d78f9p-27,    // 1.72e-07 ulp from a midpoint (2^-22.5)
        0x1.7b8c3168ae5cp-15,    // 2.03e-07 ulp from a midpoint (2^-22.2)
        -0x1.134845d12dfp-4,     // 2.15e-07 ulp from a midpoint (2^-22.1)
        0x1.3ca56d27040e8p-16,   // 2.75e-07 ulp from a midpoint (2^-21.8)
        0x1.cff09e75cccc4p+3,    // 2.83e-07 ulp from a midpoint (2^-21.8)
    };
    const Function f = TanhFunction();
    ExpectCorrectlyRounded(f, xs);
    for (double x : xs) EXPECT_EQ(Bits(f.accurate(x)), Bits(f.reference(x))) << std::hexfloat << x;
}

// The hard cases are the inputs the rounding test exists for: many of them must fail it and go to
// the accurate path, and come back correctly rounded (the plain tier's algorithm, lane by lane).
TEST(PreciseF64, HardCasesTakeTheAccuratePath) {
    struct Case {
        Function f;
        double (*fast)(double);
    };
    const Case cases[] = {
        {ExpFunction(), [](double x) { return NOrvex::ExpPreciseF64Op::Apply<NOrvex::Scalar<double>>(x); }},
        {LogFunction(), [](double x) { return NOrvex::LogPreciseF64Op::Apply<NOrvex::Scalar<double>>(x); }},
    };
    for (const Case& c : cases) {
        const auto xs = HardCases(c.f, Emulated() ? 2000 : 100);
        if (xs.empty()) GTEST_SKIP() << "no hard cases: ../shared/data (ORVEX_HARD_CASES) is absent";
        scalarLanes = 0;
        for (double x : xs) ASSERT_EQ(Bits(c.fast(x)), Bits(c.f.reference(x))) << c.f.name << std::hexfloat << x;
        EXPECT_GT(scalarLanes, static_cast<long>(xs.size() / 4))
            << c.f.name << ": " << scalarLanes << " of " << xs.size();
    }
}

}  // namespace
