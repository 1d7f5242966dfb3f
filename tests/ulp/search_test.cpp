// The search for larger errors than a sample found, with a stand-in kernel whose error is a narrow
// peak: correctly rounded e^x, moved up by k(x) = round(1000 * 2^(-8 |x - peak|)) ulps. A uniform
// sample rarely lands near enough to the peak to see much of it; the search must find it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "measure.h"
#include "search.h"

namespace {

using namespace NOrvexUlp;

constexpr double kPeak = 123.456789;
constexpr double kPeakUlps = 1000;

void PeakExp(const double* src, std::size_t count, double* dst) {
    mpfr_t r;
    mpfr_init2(r, 64);
    for (std::size_t i = 0; i < count; ++i) {
        mpfr_set_d(r, src[i], MPFR_RNDN);
        mpfr_exp(r, r, MPFR_RNDN);
        double y = mpfr_get_d(r, MPFR_RNDN);
        if (std::isnormal(y)) {
            std::uint64_t bits;
            std::memcpy(&bits, &y, sizeof bits);
            bits += static_cast<std::uint64_t>(std::lround(kPeakUlps * std::exp2(-8 * std::fabs(src[i] - kPeak))));
            std::memcpy(&y, &bits, sizeof y);
        }
        dst[i] = y;
    }
    mpfr_clear(r);
}

TEST(UlpSearch, FindsThePeakThatSamplingMisses) {
    const UlpStats sampled = Measure<double>(EFunction::Exp, Samples<double>(EFunction::Exp, 4000), {PeakExp}, 2)[0];
    ASSERT_TRUE(sampled.hasWorst);
    // The sample sees the slope of the peak at best, far from its top.
    ASSERT_LT(sampled.maxUlp, 0.5 * kPeakUlps) << "the sample came too near the peak to test the search";

    const UlpStats searched = SearchDouble(EFunction::Exp, PeakExp, sampled, 100000, 2);
    EXPECT_EQ(searched.inputs, 100000u);
    ASSERT_TRUE(searched.hasWorst);
    EXPECT_GE(searched.maxUlp, kPeakUlps - 0.5);
    EXPECT_LE(searched.maxUlp, kPeakUlps + 1);  // + 0.5, and up to twice that where k crosses a power of 2
    double worst;
    std::memcpy(&worst, &searched.worstInput, sizeof worst);
    EXPECT_NEAR(worst, kPeak, 0.01);
    // Every result of the peak is a normal number: the normal maximum is the same.
    EXPECT_EQ(searched.maxUlpNormal, searched.maxUlp);

    // The same inputs, whatever the number of threads.
    const UlpStats one = SearchDouble(EFunction::Exp, PeakExp, sampled, 100000, 1);
    EXPECT_EQ(one.maxUlp, searched.maxUlp);
    EXPECT_EQ(one.worstInput, searched.worstInput);
    EXPECT_EQ(one.maxUlpNormal, searched.maxUlpNormal);
    EXPECT_EQ(one.worstInputNormal, searched.worstInputNormal);
    EXPECT_EQ(one.maxAbs, searched.maxAbs);
    EXPECT_EQ(one.nonfiniteMismatches, searched.nonfiniteMismatches);
}

// No budget, no input; a budget smaller than a batch stops exactly there.
TEST(UlpSearch, SpendsExactlyItsBudget) {
    const UlpStats sampled = Measure<double>(EFunction::Exp, Samples<double>(EFunction::Exp, 100), {PeakExp}, 1)[0];
    for (std::uint64_t budget : {0u, 1u, 2u, 777u, 20000u}) {
        EXPECT_EQ(SearchDouble(EFunction::Exp, PeakExp, sampled, budget, 2).inputs, budget);
    }
}

}  // namespace
