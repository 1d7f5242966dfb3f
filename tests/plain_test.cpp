// The scalar kernels: listed values as bit patterns, special values, in place, count = 0.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "orvex/orvex.h"
#include "support/test_util.h"
#include "table_exp.h"

namespace {

using namespace NOrvex;
using NOrvexTest::Bits;
using NOrvexTest::F64;
using NOrvexTest::Single;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kInfF = std::numeric_limits<float>::infinity();

using PlainD = void (*)(const double*, size_t, double*);
using PlainF = void (*)(const float*, size_t, float*);

// One double input with the result it must produce, for the kernel the case names.
struct PlainCaseD {
    const char* what;
    void (*kernel)(const double*, size_t, double*);
    double x;
    double expected;  // compared bit for bit
};

// Single runs one input through the kernel. Each result is compared as hex bit patterns, so a sign
// of zero or a last-bit difference fails too.
TEST(PlainKernels, DoubleBitPatterns) {
    // tanh of -0 is pinned to +0. The results for 1 and -1 are pinned separately, as they differ
    // beyond their sign. exp overflows from 709.7825436679982, while the next double down stays
    // finite (see ValuesNearTheLimits).
    const PlainCaseD cases[] = {
        {"exp 0", ExpPlain, 0.0, 1.0},
        {"exp -0", ExpPlain, -0.0, 1.0},
        {"exp 1", ExpPlain, 1.0, 2.718281828459045},
        {"exp lower limit", ExpPlain, F64(0xC086232BDD7ABCD2), 0.0},
        {"exp +inf", ExpPlain, kInf, kInf},
        {"exp -inf", ExpPlain, -kInf, 0.0},
        {"exp from 709.7825436679982", ExpPlain, 709.7825436679982, kInf},
        {"sigmoid +inf", SigmoidPlain, kInf, 1.0},
        {"sigmoid -inf", SigmoidPlain, -kInf, 0.0},
        {"tanh +inf", TanhPlain, kInf, 1.0},
        {"tanh -inf", TanhPlain, -kInf, -1.0},
        {"tanh -0", TanhPlain, -0.0, 0.0},
        {"tanh 1", TanhPlain, 1.0, 0.7615941559557646},
        {"tanh -1", TanhPlain, -1.0, -0.7615941559557649},
        {"log 0", LogPlain, 0.0, -kInf},
        {"log -0", LogPlain, -0.0, -kInf},
        {"log +inf", LogPlain, kInf, kInf},
    };
    for (const PlainCaseD& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NOrvexTest::Hex(Bits(Single(c.kernel, c.x))), NOrvexTest::Hex(Bits(c.expected)));
    }
}

// The float counterpart of PlainCaseD; expected is compared bit for bit as well.
struct PlainCaseF {
    const char* what;
    void (*kernel)(const float*, size_t, float*);
    float x;
    float expected;
};

TEST(PlainKernels, FloatBitPatterns) {
    // tanh of 1e-10 is +0 in float: 1e-10 * 2^24 is about 0.0017, and that rounds to no quantum at
    // all. e^-400 lies far below the float range, so sigmoid of -400 is 0 there.
    const PlainCaseF cases[] = {
        {"exp 0", ExpPlain, 0.0f, 1.0f},
        {"exp +inf", ExpPlain, kInfF, kInfF},
        {"exp -inf", ExpPlain, -kInfF, 0.0f},
        {"exp 100 overflows", ExpPlain, 100.0f, kInfF},
        {"tanh 1", TanhPlain, 1.0f, 0.761594057f},
        {"tanh -1", TanhPlain, -1.0f, -0.761594176f},
        {"tanh 1e-10", TanhPlain, 1e-10f, 0.0f},
        {"tanh -0", TanhPlain, -0.0f, 0.0f},
        {"tanh 3e38: -2x overflows", TanhPlain, 3.0e38f, 1.0f},
        {"tanh -3e38", TanhPlain, -3.0e38f, -1.0f},
        {"sigmoid 1e-10", SigmoidPlain, 1e-10f, 0.5f},
        {"sigmoid -400", SigmoidPlain, -400.0f, 0.0f},
        {"sigmoid +inf", SigmoidPlain, kInfF, 1.0f},
        {"sigmoid -inf", SigmoidPlain, -kInfF, 0.0f},
        {"log 0", LogPlain, 0.0f, -kInfF},
        {"log 1", LogPlain, 1.0f, 0.0f},
    };
    for (const PlainCaseF& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NOrvexTest::Hex(Bits(Single(c.kernel, c.x))), NOrvexTest::Hex(Bits(c.expected)));
    }
}

TEST(PlainKernels, ValuesNearTheLimits) {
    // Just above the lower limit something is computed: about the smallest normal double.
    EXPECT_NEAR(Single(ExpPlain, -708.39641853226) / 2.225073858516e-308, 1.0, 1e-11);
    // k rounds up to 2048 * 1024 from here, which makes the exponent field all ones.
    EXPECT_NEAR(Single(ExpPlain, 709.7825436679981) / 1.79738894528692e+308, 1.0, 1e-13);
    // Double tanh results near zero are multiples of 2^-53. 1e-10 * 2^53 is about 900719.925,
    // which rounds to 900720, and 900720 * 2^-53 gives 1.0000000827e-10.
    EXPECT_NEAR(Single(TanhPlain, 1e-10) / 1.0000000827e-10, 1.0, 1e-10);
    // In double, sigmoid of -400 is about e^-400, which is still a normal value.
    EXPECT_NEAR(Single(SigmoidPlain, -400.0) / 1.9151695967e-174, 1.0, 1e-9);
}

TEST(PlainKernels, NaNGivesNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float nanF = std::numeric_limits<float>::quiet_NaN();
    const PlainD kernelsD[] = {ExpPlain, LogPlain, SigmoidPlain, TanhPlain};
    const PlainF kernelsF[] = {ExpPlain, LogPlain, SigmoidPlain, TanhPlain};
    for (PlainD kernel : kernelsD) {
        EXPECT_TRUE(std::isnan(Single(kernel, nan)));
    }
    for (PlainF kernel : kernelsF) {
        EXPECT_TRUE(std::isnan(Single(kernel, nanF)));
    }
    // A negative argument of log gives NaN in both precisions.
    EXPECT_TRUE(std::isnan(Single(LogPlain, -1.0)));
    EXPECT_TRUE(std::isnan(Single(LogPlain, -1.0f)));
}

// Exp and Tanh give the input NaN quieted, sign and payload kept; Sigmoid gives it quieted with
// its sign flipped, as its formula negates x; Log gives what the system log gives. The payloads
// 0x00200001, 0x002007FF and 0xFFE00001 in the low word make TableExp's scale word itself a NaN
// (exponent field all ones, table entry nonzero), a second NaN in its last product.
TEST(PlainKernels, NaNResultsArePinned) {
    const std::uint64_t nansD[] = {
        0x7FF8000000000000, 0xFFF8000000000000, 0x7FF0000000000001, 0xFFF0000000000001, 0x7FF4000000000000,
        0x7FFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0x7FF8000000200001, 0xFFF8000000200001, 0x7FF0000000200001,
        0xFFF00000002007FF, 0x7FF80000FFE00001, 0xFFF12345FFE00001, 0x7FF5555500200001,
    };
    const std::uint32_t nansF[] = {
        0x7FC00000, 0xFFC00000, 0x7F800001, 0xFF800001, 0x7FA00000,
        0x7FFFFFFF, 0xFFFFFFFF, 0x7F812345, 0xFFB00001, 0x7FC00001,
    };
    // Setting the quiet bit leaves a quiet NaN unchanged and quiets a signalling one. The sign
    // mask models sigmoid's negation of x.
    constexpr std::uint64_t kQuietD = 0x0008000000000000, kSignD = 0x8000000000000000;
    constexpr std::uint32_t kQuietF = 0x00400000, kSignF = 0x80000000;
    for (std::uint64_t b : nansD) {
        SCOPED_TRACE(NOrvexTest::Hex(b));
        const double x = F64(b);
        EXPECT_EQ(NOrvexTest::Hex(Bits(Single(ExpPlain, x))), NOrvexTest::Hex(b | kQuietD));
        EXPECT_EQ(NOrvexTest::Hex(Bits(Single(TanhPlain, x))), NOrvexTest::Hex(b | kQuietD));
        EXPECT_EQ(NOrvexTest::Hex(Bits(Single(SigmoidPlain, x))), NOrvexTest::Hex((b ^ kSignD) | kQuietD));
        // Log results are matched to the system log bit for bit, whatever payload that gives.
        EXPECT_EQ(NOrvexTest::Hex(Bits(Single(LogPlain, x))), NOrvexTest::Hex(Bits(std::log(x))));
    }
    for (std::uint32_t b : nansF) {
        SCOPED_TRACE(NOrvexTest::Hex(b));
        const float x = NOrvexTest::F32(b);
        EXPECT_EQ(NOrvexTest::Hex(Bits(Single(ExpPlain, x))), NOrvexTest::Hex(b | kQuietF));
        EXPECT_EQ(NOrvexTest::Hex(Bits(Single(TanhPlain, x))), NOrvexTest::Hex(b | kQuietF));
        EXPECT_EQ(NOrvexTest::Hex(Bits(Single(SigmoidPlain, x))), NOrvexTest::Hex((b ^ kSignF) | kQuietF));
        // The float log is the double log of the widened input, rounded to float.
        EXPECT_EQ(NOrvexTest::Hex(Bits(Single(LogPlain, x))),
                  NOrvexTest::Hex(Bits(static_cast<float>(std::log(static_cast<double>(x))))));
    }
}

// Clearing the sign bit gives random non-negative patterns, including subnormals, infinity and
// NaNs. Results must match the system log bit for bit, NaN payloads too.
TEST(PlainKernels, LogIsTheSystemLog) {
    std::mt19937_64 rng(7);
    for (int i = 0; i < 1000; ++i) {
        const double x = F64(rng() & 0x7FFFFFFFFFFFFFFFull);
        EXPECT_EQ(Bits(Single(LogPlain, x)), Bits(std::log(x)));
        const float xf = NOrvexTest::F32(static_cast<std::uint32_t>(rng()) & 0x7FFFFFFFu);
        EXPECT_EQ(Bits(Single(LogPlain, xf)), Bits(static_cast<float>(std::log(static_cast<double>(xf)))));
    }
}

TEST(PlainKernels, ExpMatchesTheSystemExp) {
    std::mt19937_64 rng(11);
    // This range keeps e^x normal and finite, so the relative error is well defined.
    std::uniform_real_distribution<double> dist(-708.0, 709.7);
    double worst = 0;
    for (size_t i = 0; i < NOrvexTest::SampleSize(200000); ++i) {
        const double x = dist(rng);
        const double ref = std::exp(x);
        worst = std::max(worst, std::fabs(Single(ExpPlain, x) - ref) / ref);
    }
    EXPECT_LT(worst, 1e-13);
    // A tighter check on one ordinary argument, 0.25.
    EXPECT_LT(std::fabs(Single(ExpPlain, 0.25) - std::exp(0.25)) / std::exp(0.25), 1e-15);
}

// The 42 sentinel shows that a count of 0 writes nothing. The inputs include 700 and 80, which are
// near exp's overflow, and negative values, for which log gives NaN.
TEST(PlainKernels, CountZeroTouchesNothingAndInPlaceMatches) {
    const PlainD kernelsD[] = {ExpPlain, LogPlain, SigmoidPlain, TanhPlain};
    const PlainF kernelsF[] = {ExpPlain, LogPlain, SigmoidPlain, TanhPlain};
    std::vector<double> srcD = {0.5, -3.0, 2.0, 700.0, -1e-300, 30.0, 1.0};
    std::vector<float> srcF = {0.5f, -3.0f, 2.0f, 80.0f, -1e-30f, 30.0f, 1.0f};
    for (PlainD k : kernelsD) {
        std::vector<double> dst(srcD.size(), 42.0);
        k(srcD.data(), 0, dst.data());
        for (double v : dst) EXPECT_EQ(v, 42.0);
        k(srcD.data(), srcD.size(), dst.data());
        std::vector<double> inPlace = srcD;
        k(inPlace.data(), inPlace.size(), inPlace.data());
        // Comparing bits lets NaN results, such as log of -3, match each other; comparing the
        // doubles would not.
        for (size_t i = 0; i < dst.size(); ++i) EXPECT_EQ(Bits(inPlace[i]), Bits(dst[i]));
    }
    for (PlainF k : kernelsF) {
        std::vector<float> dst(srcF.size(), 42.0f);
        k(srcF.data(), 0, dst.data());
        for (float v : dst) EXPECT_EQ(v, 42.0f);
        k(srcF.data(), srcF.size(), dst.data());
        std::vector<float> inPlace = srcF;
        k(inPlace.data(), inPlace.size(), inPlace.data());
        for (size_t i = 0; i < dst.size(); ++i) EXPECT_EQ(Bits(inPlace[i]), Bits(dst[i]));
    }
}

// The table's constants are the fraction fields of 2^(j/2048) as this system's pow gives them at
// round-to-nearest (how the table was once built at run time): the same bits as before.
TEST(PlainExpTable, MatchesThePowOfThisSystem) {
    // pow is only meant to reproduce the constants at round-to-nearest.
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    int differ = 0;
    for (int j = 0; j < 2048; ++j) {
        // 0.00048828125 is 2^-11, so j * 2^-11 is exactly j/2048 and the exponent carries no
        // rounding.
        const double v = std::pow(2.0, static_cast<double>(j) * 0.00048828125);
        // The mask keeps the 52 fraction bits. The exponent field of 2^(j/2048) is the same for
        // every j.
        const std::uint64_t fraction = Bits(v) & 0x000FFFFFFFFFFFFFull;
        differ += fraction != NDetail::kExpTableFractions[j];
        EXPECT_EQ(fraction, NDetail::kExpTableFractions[j]) << "j = " << j;
        // The scan stops after six mismatches, which keeps the failure output short.
        if (differ > 5) break;
    }
    // Building the table in a constant expression lets the static_assert check at compile time
    // that it holds the listed fractions.
    constexpr NDetail::ExpTable table{};
    static_assert(table.mantissa[1] == NDetail::kExpTableFractions[1], "the table holds the constants");
}

}  // namespace
