// The scalar model of the vector kernels: the listed bit-exact results, and the accuracy the
// algorithms are meant to reach, measured on the model against the system library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "support/golden.h"
#include "support/model.h"
#include "support/test_util.h"

namespace {

using NOrvexTest::Bits;
using NOrvexTest::EFunction;
using NOrvexTest::F32;
using NOrvexTest::F64;
using NOrvexTest::Hex;
using NOrvexTest::ModelEval;
using NOrvexTest::Tier;

using NOrvex::NRegistry::Info;
using NOrvex::NRegistry::kVariants;
using NOrvexTest::EVariant;

// The tier for the e^-720 check in ApproximateListedValues is picked from this array by variant:
// Fast indexes Avx and Exact indexes Avx2, so the two passes of that loop cover both tiers.
constexpr Tier kTiers[2] = {Tier::Avx, Tier::Avx2};

// A float input sits in the low 32 bits of input and is narrowed back to 32 bits here. Its result
// comes back zero-extended, so it matches a golden float entry only if that entry's high word is
// zero, which GoldenTableIsWellFormed checks.
std::uint64_t ModelBits(EFunction f, Tier tier, EVariant variant, bool isDouble, std::uint64_t input) {
    if (isDouble) {
        return Bits(ModelEval(f, tier, variant, F64(input)));
    }
    return Bits(ModelEval(f, tier, variant, F32(static_cast<std::uint32_t>(input))));
}

// Each golden case is tried for every variant and both tiers. Cells the table does not list are
// skipped, so a case may pin only some variant and tier pairs.
TEST(Model, GoldenValues) {
    for (const NOrvexTest::GoldenCase& c : NOrvexTest::GoldenCases()) {
        for (const auto& variant : kVariants) {
            const int v = static_cast<int>(variant.id);
            for (Tier tier : kTiers) {
                // The golden table keeps one column per tier, and GoldenColumn maps the tier to
                // it. The failure message below reads column 1 as avx2.
                const int t = NOrvexTest::GoldenColumn(tier);
                if (!c.known[v][t]) {
                    continue;
                }
                const std::uint64_t got = ModelBits(c.func, tier, variant.id, c.isDouble, c.input);
                // Comparing hex strings makes a failure print both bit patterns rather than
                // rounded decimal values.
                EXPECT_EQ(Hex(got), Hex(c.expected[v][t]))
                    << Info(c.func).name << (c.isDouble ? " double" : " float") << " " << variant.name
                    << (t == 1 ? " avx2" : " avx") << " of " << Hex(c.input) << ": " << c.note;
            }
        }
    }
}

// Every case must list at least one cell, or GoldenValues would test nothing for it. Float cases
// must keep their input and every expected value, listed or not, within 32 bits so that the
// narrowing in ModelBits loses nothing.
TEST(Model, GoldenTableIsWellFormed) {
    for (const NOrvexTest::GoldenCase& c : NOrvexTest::GoldenCases()) {
        SCOPED_TRACE(c.note);
        bool anyKnown = false;
        for (const auto& variant : kVariants) {
            for (int t = 0; t < 2; ++t) {
                const int v = static_cast<int>(variant.id);
                anyKnown = anyKnown || c.known[v][t];
                if (!c.isDouble) {
                    EXPECT_EQ(c.expected[v][t] >> 32, 0u);
                }
            }
        }
        EXPECT_TRUE(anyKnown);
        if (!c.isDouble) {
            EXPECT_EQ(c.input >> 32, 0u);
        }
    }
}

// The model's own fused multiply-add against the C library's, which on a processor with FMA is the
// hardware instruction. Emulated runs skip this: there the library's software fma is the one
// that goes wrong. Operands are drawn so that products and addends overlap, cancel and underflow.
TEST(Model, FusedMulAddIsCorrectlyRounded) {
    // Under emulation the library's software fma is what can be wrong, so the model has no
    // reference there.
    if (NOrvexTest::ExpectedCpu().emulated) {
        GTEST_SKIP() << "the C library's fma is not a reference under emulation";
    }
    // The fixed seed makes every run draw the same million operand triples, so a failure can be
    // reproduced from its printed hex.
    std::mt19937_64 rng(77);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const std::size_t n = 1000000;
    for (std::size_t i = 0; i < n; ++i) {
        // Exponents run from -550 to 549, so ea + eb spans -1100 to 1098. That range reaches
        // beyond both ends of the double range, so products overflow and also fall into the
        // subnormal range.
        const int ea = static_cast<int>(rng() % 1100) - 550;
        const int eb = static_cast<int>(rng() % 1100) - 550;
        const double a = std::ldexp(unit(rng), ea);
        const double b = std::ldexp(unit(rng), eb);
        double c;
        // Case 0 puts c within a relative 2^-60 of -(a*b), so most leading bits cancel. Case 1
        // places c within 2^60 of the product, so the two overlap only in part. Case 2 is the
        // exact negative of the rounded product, which leaves only the product's rounding error.
        // Case 3 gives a tiny c of magnitude below 2^-1034 to 2^-935.
        switch (rng() % 4) {
            case 0: c = -(a * b) * (1.0 + std::ldexp(unit(rng), -static_cast<int>(rng() % 60))); break;
            case 1: c = std::ldexp(unit(rng), ea + eb + static_cast<int>(rng() % 120) - 60); break;
            case 2: c = -(a * b); break;
            default: c = std::ldexp(unit(rng), static_cast<int>(rng() % 100) - 1074 + 40); break;
        }
        ASSERT_EQ(Hex(Bits(NOrvexTest::FusedMulAdd(a, b, c))), Hex(Bits(std::fma(a, b, c))))
            << Hex(Bits(a)) << " " << Hex(Bits(b)) << " " << Hex(Bits(c));

        // The C++ remainder keeps the sign of ea, so float exponents run from -69 to 69. Products
        // then reach about 2^138 and 2^-138, past the float overflow and subnormal limits.
        const float af = static_cast<float>(std::ldexp(unit(rng), ea % 70));
        const float bf = static_cast<float>(std::ldexp(unit(rng), eb % 70));
        const float cf =
            (i & 1) != 0 ? -(af * bf) * static_cast<float>(1.0 + std::ldexp(unit(rng), -static_cast<int>(rng() % 30)))
                         : static_cast<float>(std::ldexp(unit(rng), (ea + eb) % 140));
        ASSERT_EQ(Hex(Bits(NOrvexTest::FusedMulAdd(af, bf, cf))), Hex(Bits(std::fma(af, bf, cf))))
            << Hex(Bits(af)) << " " << Hex(Bits(bf)) << " " << Hex(Bits(cf));
    }
    // An exact cancellation at round-to-nearest must give +0, not -0.
    EXPECT_EQ(Bits(NOrvexTest::FusedMulAdd(1.0, 1.0, -1.0)), 0u);
    // The product is -0 and the addend +0, and their sum at round-to-nearest is +0.
    EXPECT_EQ(Bits(NOrvexTest::FusedMulAdd(-0.0, 1.0, 0.0)), 0u);
    // Rounded first, the product 1e600 would overflow to +inf and meet -inf as a NaN. A fused
    // operation keeps it finite, so the result is -inf.
    EXPECT_EQ(Bits(NOrvexTest::FusedMulAdd(1e300, 1e300, -std::numeric_limits<double>::infinity())),
              Bits(-std::numeric_limits<double>::infinity()));
}

// Values listed only approximately.
TEST(Model, ApproximateListedValues) {
    for (EVariant variant : {EVariant::Fast, EVariant::Exact}) {
        for (Tier tier : kTiers) {
            // Just below the overflow threshold: finite, near the largest float.
            const float big = ModelEval(EFunction::Exp, tier, variant, F32(0x42B17217));
            EXPECT_TRUE(std::isfinite(big));
            // The largest float is about 3.4028e38, so this only requires the result to lie near
            // the top of the float range.
            EXPECT_GT(big, 3.40e38f);
        }
        // e^-720 in double, exact: about 2.0322308024e-313 (a subnormal).
        const double tiny = ModelEval(EFunction::Exp, kTiers[variant == EVariant::Exact], EVariant::Exact, -720.0);
        // A subnormal near 2.03e-313 is about 2^35 units of the smallest subnormal, 4.94e-324. Its
        // spacing is therefore a relative 2.4e-11, well inside this 1e-9 tolerance.
        EXPECT_NEAR(tiny / 2.0322308024e-313, 1.0, 1e-9);
    }
}

// Maximal error of the model against the system library in double precision.
enum class Sample { Uniform, PositiveNormals };

struct AccuracyCase {
    EFunction func;
    bool isDouble;
    EVariant variant;
    Sample sample;
    // These bounds are ignored for Sample::PositiveNormals, whose table rows set them to 0.
    double lo, hi;  // for Sample::Uniform
    bool relative;  // else absolute
    // The largest allowed error, relative or absolute as the field above says.
    double bound;
    const char* what;
};

// The system library's double functions serve as reference for both precisions; sigmoid is built
// from its exp(-x).
double Reference(EFunction f, double x) {
    switch (f) {
        case EFunction::Exp: return std::exp(x);
        case EFunction::Log: return std::log(x);
        case EFunction::Sigmoid: return 1.0 / (1.0 + std::exp(-x));
        case EFunction::Tanh: return std::tanh(x);
    }
    // Reached only for an enumerator that the switch does not list.
    return 0;
}

double MaxError(const AccuracyCase& c, Tier tier, std::size_t n) {
    // The fixed seed gives every case and both tiers the same inputs, so tiers are compared on
    // identical samples.
    std::mt19937_64 rng(1234);
    std::uniform_real_distribution<double> uniform(c.lo, c.hi);
    double worst = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double x;
        double y;
        if (c.isDouble) {
            x = c.sample == Sample::Uniform
                    ? uniform(rng)
                    : F64(0x0010000000000000ull + rng() % (0x7FEFFFFFFFFFFFFFull - 0x0010000000000000ull));
            y = ModelEval(c.func, tier, c.variant, x);
        } else {
            const float xf = c.sample == Sample::Uniform
                                 ? static_cast<float>(uniform(rng))
                                 : F32(static_cast<std::uint32_t>(0x00800000u + rng() % (0x7F7FFFFFu - 0x00800000u)));
            // The float input is widened exactly, so the reference is evaluated at double
            // precision on the very value the model saw.
            x = xf;
            y = ModelEval(c.func, tier, c.variant, xf);
        }
        const double ref = Reference(c.func, x);
        double err = std::fabs(y - ref);
        // A zero reference, such as log(1), leaves the error absolute so that no division by zero
        // occurs.
        if (c.relative && ref != 0) {
            err /= std::fabs(ref);
        }
        if (!(err <= worst)) {  // a NaN is the worst of all
            worst = err;
        }
    }
    return worst;
}

TEST(Model, Accuracy) {
    constexpr bool F = false, D = true, Rel = true, Abs = false;
    constexpr EVariant Fast = EVariant::Fast, Exact = EVariant::Exact;
    constexpr Sample U = Sample::Uniform, Normals = Sample::PositiveNormals;
    const AccuracyCase cases[] = {
        {EFunction::Log, F, Fast, U, 0.5, 2.0, Rel, 9.6e-6, "log float fast on [0.5, 2)"},
        {EFunction::Log, F, Fast, Normals, 0, 0, Rel, 9.6e-6, "log float fast on positive normals"},
        {EFunction::Log, F, Exact, U, 0.5, 2.0, Rel, 3.3e-7, "log float exact on [0.5, 2)"},
        {EFunction::Log, F, Exact, Normals, 0, 0, Rel, 3.3e-7, "log float exact on positive normals"},
        {EFunction::Log, D, Fast, U, 0.5, 2.0, Rel, 9.5e-6, "log double fast on [0.5, 2)"},
        {EFunction::Log, D, Fast, Normals, 0, 0, Rel, 9.5e-6, "log double fast on positive normals"},
        {EFunction::Log, D, Exact, U, 0.5, 2.0, Rel, 5.0e-9, "log double exact on [0.5, 2)"},
        {EFunction::Log, D, Exact, Normals, 0, 0, Rel, 5.0e-9, "log double exact on positive normals"},
        {EFunction::Exp, F, Fast, U, -1.0, 1.0, Rel, 4.0e-6, "exp float fast near zero"},
        {EFunction::Exp, F, Fast, U, -87.33, 88.72, Rel, 7.5e-6, "exp float fast, normal results"},
        {EFunction::Exp, F, Exact, U, -1.0, 1.0, Rel, 1.3e-7, "exp float exact for |x| <= 1"},
        {EFunction::Exp, F, Exact, U, -87.33, 88.72, Rel, 4.2e-6, "exp float exact, normal results"},
        {EFunction::Exp, D, Fast, U, -708.39, 709.78, Rel, 3.6e-6, "exp double fast"},
        {EFunction::Exp, D, Exact, U, -708.39, 709.78, Rel, 1.0e-12, "exp double exact"},
        {EFunction::Sigmoid, F, Fast, U, -20.0, 20.0, Rel, 1e-5, "sigmoid float fast"},
        {EFunction::Sigmoid, F, Exact, U, -20.0, 20.0, Rel, 2e-6, "sigmoid float exact"},
        {EFunction::Sigmoid, D, Fast, U, -30.0, 30.0, Rel, 1e-5, "sigmoid double fast"},
        {EFunction::Sigmoid, D, Exact, U, -30.0, 30.0, Rel, 2e-12, "sigmoid double exact"},
        {EFunction::Tanh, F, Fast, U, -10.0, 10.0, Abs, 2.5e-6, "tanh float fast"},
        {EFunction::Tanh, F, Exact, U, -10.0, 10.0, Abs, 3e-7, "tanh float exact"},
        {EFunction::Tanh, D, Fast, U, -15.0, 15.0, Abs, 2.5e-6, "tanh double fast"},
        {EFunction::Tanh, D, Exact, U, -15.0, 15.0, Abs, 1e-12, "tanh double exact"},
    };
    const std::size_t n = NOrvexTest::SampleSize(100000);
    for (const AccuracyCase& c : cases) {
        for (Tier tier : kTiers) {
            // Both tiers are held to the same bound.
            const double worst = MaxError(c, tier, n);
            EXPECT_LE(worst, c.bound) << c.what << (tier == Tier::Avx2 ? ", avx2" : ", avx");
        }
    }
}

// The exact exponentials round m*2^i once into the subnormal range, so their results there are
// as accurate as the scaled argument allows, plus half the smallest subnormal. In float, y0 lies
// beyond 128 in magnitude there: its rounding costs up to 2^-17 * ln 2 = 5.3e-6, the rounding of
// the float log2 e another 1.2e-6.
TEST(Model, ExactExpSubnormalsAreScaledCorrectly) {
    std::mt19937_64 rng(99);
    const std::size_t n = NOrvexTest::SampleSize(50000);
    // Float results turn subnormal below about -87.34. Near -103.9 they fall to half of 2^-149,
    // the smallest subnormal, and start rounding to zero.
    std::uniform_real_distribution<double> lowF(-103.9, -87.34);
    // The same band in double: 2^-1022 lies at about -708.4, and 2^-1075 at about -745.1.
    std::uniform_real_distribution<double> lowD(-745.1, -708.4);
    for (Tier tier : kTiers) {
        for (std::size_t i = 0; i < n; ++i) {
            // Results and references in units of the smallest subnormal. The double reference is
            // built from e^(x/2), which is normal, so that it is not itself rounded to subnormals.
            const float xf = static_cast<float>(lowF(rng));
            // For x above -103.9, e^x is a normal double. Scaling by 2^149 expresses it in units
            // of the smallest float subnormal.
            const double refF = std::ldexp(std::exp(static_cast<double>(xf)), 149);
            const double yf = std::ldexp(ModelEval(EFunction::Exp, tier, EVariant::Exact, xf), 149);
            // The relative term 7e-6 covers the 5.3e-6 and 1.2e-6 roundings named above. The 0.5
            // is half a unit of the final subnormal rounding.
            ASSERT_LE(std::fabs(yf - refF), 7e-6 * refF + 0.5) << Hex(Bits(xf));

            const double xd = lowD(rng);
            // e^(x/2) is at least about e^-372.6, well inside the normal range. Each half is
            // scaled by 2^537, so the square carries 2^1074, the units of the smallest double
            // subnormal.
            const double half = std::ldexp(std::exp(xd / 2), 537);
            const double refD = half * half;
            const double yd = std::ldexp(ModelEval(EFunction::Exp, tier, EVariant::Exact, xd), 1074);
            ASSERT_LE(std::fabs(yd - refD), 1e-12 * refD + 0.5) << Hex(Bits(xd));
        }
    }
}

// Near zero the tanh results are w - 1 with w close to 1, computed exactly: multiples of 2^-24
// (float) or 2^-53 (double), and never -0.
TEST(Model, TanhNearZeroIsQuantised) {
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> near(-0.5, 0.5);
    const std::size_t n = NOrvexTest::SampleSize(50000);
    for (EVariant variant : {EVariant::Fast, EVariant::Exact}) {
        for (Tier tier : kTiers) {
            for (std::size_t i = 0; i < n; ++i) {
                // Inputs are shrunk by up to 2^-59, so many lie far below the 2^-24 and 2^-53
                // quanta and test how such results round.
                const double x = near(rng) * std::ldexp(1.0, -static_cast<int>(rng() % 60));
                const float yf = ModelEval(EFunction::Tanh, tier, variant, static_cast<float>(x));
                const double yd = ModelEval(EFunction::Tanh, tier, variant, x);
                // A float result is quantised when it is an integer after multiplying by 2^24.
                // Only results below 0.5 in magnitude are checked.
                if (std::fabs(yf) < 0.5f) {
                    ASSERT_EQ(std::ldexp(static_cast<double>(yf), 24),
                              std::floor(std::ldexp(static_cast<double>(yf), 24)));
                }
                if (std::fabs(yd) < 0.5) {
                    ASSERT_EQ(std::ldexp(yd, 53), std::floor(std::ldexp(yd, 53)));
                }
                // When w - 1 is exactly zero the result is +0, so -0 must never appear, even for
                // negative inputs.
                ASSERT_NE(Bits(yf), 0x80000000u);
                ASSERT_NE(Bits(yd), 0x8000000000000000ull);
            }
        }
    }
}

}  // namespace
