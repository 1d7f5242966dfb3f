// The precise float kernels: correctly rounded values at special inputs, at the thresholds of
// overflow, underflow and saturation, and at the inputs nearest a float rounding boundary and the
// exceptions the exhaustive check found (tests/exhaustive/precise.cpp proves every input); every
// tier, the public entry point and the C function equal to each other; and the frame's promises
// (tails, alignments, in place, nothing touched outside the arrays).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "precise_exceptions.h"
#include "support/guarded.h"
#include "support/precise_kernels.h"

namespace {

using namespace NOrvexTest;

struct Known {
    std::uint32_t input;
    std::uint32_t result;  // the correctly rounded value (MPFR)
};

// Specials, thresholds, and the exhaustive run's inputs nearest a rounding boundary.
const Known kExp[] = {
    {0x00000000u, 0x3F800000u},  // 0 -> 1
    {0x80000000u, 0x3F800000u},  // -0 -> 1
    {0x7F800000u, 0x7F800000u},  // inf -> inf
    {0xFF800000u, 0x00000000u},  // -inf -> +0
    {0x7FC12345u, 0x7FC12345u},  // NaN, payload kept
    {0x7F812345u, 0x7FC12345u},  // signalling NaN, quieted
    {0xFF812345u, 0xFFC12345u},  // negative signalling NaN, quieted, sign kept
    {0x42B17217u, 0x7F7FFF84u},  // 88.7228317 -> 3.40279852e+38, the largest finite result
    {0x42B17218u, 0x7F800000u},  // 88.7228394 -> inf
    {0xC2CFF1B4u, 0x00000001u},  // -103.972076 -> 2^-149
    {0xC2CFF1B5u, 0x00000000u},  // -103.972084 -> +0
    {0xC2AEAC4Fu, 0x00800026u},  // -87.3365402 -> 1.17549968e-38, normal
    {0xC2AEAC50u, 0x007FFFE6u},  // -87.3365479 -> 1.17549071e-38, subnormal
    {0x00000001u, 0x3F800000u},  // 2^-149 -> 1
    {0x80000001u, 0x3F800000u},  // -2^-149 -> 1
    {0x3F800000u, 0x402DF854u},  // 1 -> e
    // The inputs whose exact value lies nearest a float rounding boundary (exhaustive run).
    {0xC16912CDu, 0x34FD331Bu},  // exp(-14.56709) = 4.71621064e-07, 2.36e-09 float spacings from a boundary
    {0xBBF0EDF1u, 0x3F7E1FE9u},  // exp(-0.00735258358) = 0.99267441, 4.51e-09 float spacings from a boundary
    {0xC2B2E798u, 0x000F6DCEu},  // exp(-89.4523315) = 1.41692294e-39, 4.6e-09 float spacings from a boundary
    {0x377EFF81u, 0x3F800080u},  // exp(1.51990689e-05) = 1.00001526, 5.08e-09 float spacings from a boundary
    {0xBAE0E25Cu, 0x3F7F8FA7u},  // exp(-0.00171573041) = 0.998285711, 6.71e-09 float spacings from a boundary
    {0xB3000000u, 0x3F800000u},  // exp(-2.98023224e-08) = 1, 7.45e-09 float spacings from a boundary
    {0x39C6BE5Bu, 0x3F800C6Du},  // exp(0.000379073288) = 1.0003792, 7.64e-09 float spacings from a boundary
    {0x38E69CC1u, 0x3F80039Au},  // exp(0.000109964523) = 1.00010991, 8.06e-09 float spacings from a boundary
    {0x383A3EF1u, 0x3F800175u},  // exp(4.44044745e-05) = 1.00004447, 8.49e-09 float spacings from a boundary
    {0x3D1A274Eu, 0x3F84E8BAu},  // exp(0.0376351401) = 1.03835225, 9.53e-09 float spacings from a boundary
    {0x40315B33u, 0x417FA47Du},  // exp(2.77119136) = 15.9776583, 1.07e-08 float spacings from a boundary
    {0x4001B249u, 0x40F2CD14u},  // exp(2.02650666) = 7.58753395, 1.19e-08 float spacings from a boundary
};

const Known kLog[] = {
    {0x3F800000u, 0x00000000u},  // 1 -> +0
    {0x00000000u, 0xFF800000u},  // +0 -> -inf
    {0x80000000u, 0xFF800000u},  // -0 -> -inf
    {0xBF800000u, 0xFFC00000u},  // -1 -> the negative quiet NaN
    {0xFF800000u, 0xFFC00000u},  // -inf -> the negative quiet NaN
    {0x80000001u, 0xFFC00000u},  // -2^-149 -> the negative quiet NaN
    {0x7F800000u, 0x7F800000u},  // inf -> inf
    {0x00000001u, 0xC2CE8ED0u},  // 2^-149 -> -103.278931
    {0x007FFFFFu, 0xC2AEAC50u},  // the largest subnormal -> -87.3365479
    {0x7F7FFFFFu, 0x42B17218u},  // the largest float -> 88.7228394
    {0x3F800001u, 0x33FFFFFFu},  // 1 + 2^-23 -> 1.19209282e-07
    {0x3F7FFFFFu, 0xB3800000u},  // 1 - 2^-24 -> -2^-24
    {0x7F812345u, 0x7FC12345u},  // signalling NaN, quieted
    {0xFFC00001u, 0xFFC00001u},  // negative quiet NaN, kept
    // The inputs whose exact value lies nearest a float rounding boundary (exhaustive run).
    {0x65D890D3u, 0x4254D1F9u},  // log(1.27837837e+23) = 53.2050514, 5.65e-11 float spacings from a boundary
    {0x4C5D65A5u, 0x418F034Bu},  // log(58037908) = 17.8766079, 8.22e-11 float spacings from a boundary
    {0x4D604EBEu, 0x419A352Cu},  // log(235203552) = 19.2759628, 1.43e-10 float spacings from a boundary
    {0x41178FEBu, 0x400FE5E7u},  // log(9.47263622) = 2.24840713, 3.45e-10 float spacings from a boundary
    {0x1F116AB8u, 0xC233B53Eu},  // log(3.079322e-20) = -44.9269943, 4.24e-10 float spacings from a boundary
    {0x66A8C860u, 0x42595E46u},  // log(3.98526918e+23) = 54.3420639, 4.33e-10 float spacings from a boundary
    {0x3C413D3Au, 0xC08E158Fu},  // log(0.0117943827) = -4.44013166, 5.74e-10 float spacings from a boundary
    {0x6F31A8ECu, 0x42845A89u},  // log(5.49830608e+28) = 66.1768265, 8.5e-10 float spacings from a boundary
    {0x38DCBE38u, 0xC1128BA4u},  // log(0.000105258485) = -9.15909195, 1.03e-09 float spacings from a boundary
    {0x4665A9A6u, 0x41198725u},  // log(14698.4121) = 9.59549427, 1.36e-09 float spacings from a boundary
    {0x5EE8984Eu, 0x422E4A21u},  // log(8.38011589e+18) = 43.5723915, 1.41e-09 float spacings from a boundary
    {0x3BF86EF0u, 0xC09C399Eu},  // log(0.00758158416) = -4.88203335, 1.53e-09 float spacings from a boundary
};

const Known kSigmoid[] = {
    {0x00000000u, 0x3F000000u},  // 0 -> 0.5
    {0x80000000u, 0x3F000000u},  // -0 -> 0.5
    {0x7F800000u, 0x3F800000u},  // inf -> 1
    {0xFF800000u, 0x00000000u},  // -inf -> +0
    {0x7FC12345u, 0xFFC12345u},  // NaN: quieted, sign flipped
    {0xFF812345u, 0x7FC12345u},  // negative signalling NaN: quieted, sign flipped
    {0x418AA122u, 0x3F7FFFFFu},  // 17.3286781 -> 1 - 2^-24
    {0x418AA123u, 0x3F800000u},  // 17.32868 -> exactly 1
    {0xC2CFF1B4u, 0x00000001u},  // -103.972076 -> 2^-149
    {0xC2CFF1B5u, 0x00000000u},  // -103.972084 -> +0
    {0xC2AEAC4Fu, 0x00800026u},  // -87.3365402 -> 1.17549968e-38
    {0x00000001u, 0x3F000000u},  // 2^-149 -> 0.5
    // The inputs whose exact value lies nearest a float rounding boundary (exhaustive run).
    {0xB3800000u, 0x3F000000u},  // sigmoid(-5.96046448e-08) = 0.5, 1.48e-16 float spacings from a boundary
    {0x34000000u, 0x3F000000u},  // sigmoid(1.1920929e-07) = 0.5, 5.92e-16 float spacings from a boundary
    {0xB4400000u, 0x3EFFFFFFu},  // sigmoid(-1.78813934e-07) = 0.49999997, 4e-15 float spacings from a boundary
    {0x34C00000u, 0x3F000001u},  // sigmoid(3.57627869e-07) = 0.50000006, 1.6e-14 float spacings from a boundary
    {0xB4A00000u, 0x3EFFFFFEu},  // sigmoid(-2.98023224e-07) = 0.49999994, 1.85e-14 float spacings from a boundary
    {0xB4E00000u, 0x3EFFFFFDu},  // sigmoid(-4.17232513e-07) = 0.499999911, 5.08e-14 float spacings from a boundary
    {0x35200000u, 0x3F000002u},  // sigmoid(5.96046448e-07) = 0.500000119, 7.4e-14 float spacings from a boundary
    {0xB5100000u, 0x3EFFFFFCu},  // sigmoid(-5.36441803e-07) = 0.499999881, 1.08e-13 float spacings from a boundary
    {0xB5300000u, 0x3EFFFFFBu},  // sigmoid(-6.55651093e-07) = 0.499999851, 1.97e-13 float spacings from a boundary
    {0x35600000u, 0x3F000003u},  // sigmoid(8.34465027e-07) = 0.500000179, 2.03e-13 float spacings from a boundary
    {0xB5500000u, 0x3EFFFFFAu},  // sigmoid(-7.74860382e-07) = 0.499999821, 3.25e-13 float spacings from a boundary
    {0x35900000u, 0x3F000004u},  // sigmoid(1.07288361e-06) = 0.500000238, 4.32e-13 float spacings from a boundary
};

const Known kTanh[] = {
    {0x00000000u, 0x00000000u},  // +0 -> +0
    {0x80000000u, 0x80000000u},  // -0 -> -0
    {0x7F800000u, 0x3F800000u},  // inf -> 1
    {0xFF800000u, 0xBF800000u},  // -inf -> -1
    {0x7F812345u, 0x7FC12345u},  // signalling NaN, quieted
    {0xFFC00001u, 0xFFC00001u},  // negative quiet NaN, kept
    {0x00000001u, 0x00000001u},  // 2^-149 -> 2^-149
    {0x80000001u, 0x80000001u},  // -2^-149 -> -2^-149
    {0x41102CB3u, 0x3F7FFFFFu},  // 9.0109129 -> 1 - 2^-24
    {0x41102CB4u, 0x3F800000u},  // 9.01091385 -> exactly 1
    {0xC1102CB4u, 0xBF800000u},  // -9.01091385 -> exactly -1
    {0x39800000u, 0x39800000u},  // 2^-12 -> 2^-12
    {0xB9800001u, 0xB9800001u},  // -(2^-12 + 2^-35) -> itself
    // The inputs whose exact value lies nearest a float rounding boundary (exhaustive run).
    {0x3AC37DE2u, 0x3AC37DD9u},  // tanh(0.00149148353) = 0.00149148249, 9.38e-09 float spacings from a boundary
    {0xBAC37DE2u, 0xBAC37DD9u},  // tanh(-0.00149148353) = -0.00149148249, 9.38e-09 float spacings from a boundary
    {0x3EEE0566u, 0x3EDE3CBEu},  // tanh(0.464884937) = 0.434057176, 1.7e-08 float spacings from a boundary
    {0xBEEE0566u, 0xBEDE3CBEu},  // tanh(-0.464884937) = -0.434057176, 1.7e-08 float spacings from a boundary
    {0x3CD41B91u, 0x3CD40F70u},  // tanh(0.0258920509) = 0.0258862674, 2.35e-08 float spacings from a boundary
    {0xBCD41B91u, 0xBCD40F70u},  // tanh(-0.0258920509) = -0.0258862674, 2.35e-08 float spacings from a boundary
    {0x40ACB4D0u, 0x3F7FFD50u},  // tanh(5.39707184) = 0.999958992, 2.57e-08 float spacings from a boundary
    {0xC0ACB4D0u, 0xBF7FFD50u},  // tanh(-5.39707184) = -0.999958992, 2.57e-08 float spacings from a boundary
    {0x40C5E8CAu, 0x3F7FFF71u},  // tanh(6.18466663) = 0.999991477, 3.39e-08 float spacings from a boundary
    {0xC0C5E8CAu, 0xBF7FFF71u},  // tanh(-6.18466663) = -0.999991477, 3.39e-08 float spacings from a boundary
    {0x3D7C3055u, 0x3D7BDEE1u},  // tanh(0.0615695305) = 0.0614918508, 3.43e-08 float spacings from a boundary
    {0xBD7C3055u, 0xBD7BDEE1u},  // tanh(-0.0615695305) = -0.0614918508, 3.43e-08 float spacings from a boundary
};

template <std::size_t N, class E> std::vector<Known> With(const Known (&known)[N], const E& exceptions) {
    std::vector<Known> all(known, known + N);
    for (const auto& e : exceptions) all.push_back({e.input, e.result});
    return all;
}

// The pinned cases of a function, with the exceptions table (whose entries the exhaustive run
// confirmed with MPFR).
std::vector<Known> Cases(EFunction fn) {
    using namespace NOrvex::NPrecise;
    switch (fn) {
        case EFunction::Exp: return With(kExp, kExpExceptions);
        case EFunction::Log: return With(kLog, kLogExceptions);
        case EFunction::Sigmoid: return With(kSigmoid, kSigmoidExceptions);
        case EFunction::Tanh: break;
    }
    return With(kTanh, kTanhExceptions);
}

const PreciseRow& PlainOf(EFunction fn) {
    for (const PreciseRow& row : PreciseKernels()) {
        if (row.fn == fn && std::string(row.name).find("Plain") != std::string::npos) return row;
    }
    throw std::logic_error("no plain kernel");
}

class Precise : public ::testing::TestWithParam<PreciseRow> {
protected:
    void SetUp() override {
        if (!GetParam().runnable()) {
            GTEST_SKIP() << "this processor lacks the kernel's instruction set";
        }
    }
};

// Each case alone, and all of them in one array (so that they share vectors with each other).
TEST_P(Precise, KnownInputs) {
    const PreciseRow& row = GetParam();
    const std::vector<Known> cases = Cases(row.fn);
    std::vector<float> in, out(cases.size());
    for (const Known& c : cases) in.push_back(F32(c.input));
    row.f32(in.data(), in.size(), out.data());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        float alone;
        row.f32(&in[i], 1, &alone);
        EXPECT_EQ(Hex(Bits(alone)), Hex(cases[i].result)) << "input " << Hex(cases[i].input);
        EXPECT_EQ(Hex(Bits(out[i])), Hex(cases[i].result)) << "input " << Hex(cases[i].input) << " in an array";
    }
}

// Random bit patterns of every kind (and the cases above among them): the same bits as the plain
// kernel, which the exhaustive run proves correctly rounded.
TEST_P(Precise, SameBitsAsPlain) {
    const PreciseRow& row = GetParam();
    std::mt19937 rng(19);
    std::vector<float> in(SampleSize(1 << 20));
    for (float& x : in) x = F32(static_cast<std::uint32_t>(rng()));
    const std::vector<Known> cases = Cases(row.fn);
    for (std::size_t i = 0; i < cases.size(); ++i) in[(i * 7919) % in.size()] = F32(cases[i].input);
    std::vector<float> got(in.size()), want(in.size());
    row.f32(in.data(), in.size(), got.data());
    PlainOf(row.fn).f32(in.data(), in.size(), want.data());
    for (std::size_t i = 0; i < in.size(); ++i) {
        ASSERT_EQ(Hex(Bits(got[i])), Hex(Bits(want[i]))) << "input " << Hex(Bits(in[i]));
    }
}

// Every count up to two passes of the widest vectors and one more, the source and destination
// ending at an unreadable page, then in place, then every source and destination offset: each
// element equals the kernel on that element alone, and nothing outside dst changes.
TEST_P(Precise, FrameTailsAlignmentsInPlace) {
    const PreciseRow& row = GetParam();
    const std::vector<Known> cases = Cases(row.fn);
    const auto input = [&](std::size_t count, std::size_t seed) {
        std::vector<float> v(count);
        for (std::size_t i = 0; i < count; ++i) v[i] = F32(cases[(i * 5 + seed) % cases.size()].input);
        return v;
    };
    const auto alone = [&](float x) {
        float y;
        row.f32(&x, 1, &y);
        return Bits(y);
    };
    for (std::size_t count = 0; count <= 65; ++count) {
        SCOPED_TRACE(testing::Message() << "count " << count);
        const std::vector<float> in = input(count, count);
        const std::size_t bytes = count * sizeof(float);
        GuardedRegion srcRegion(bytes), dstRegion(bytes);
        float* src = static_cast<float*>(srcRegion.AtEnd(bytes));
        float* dst = static_cast<float*>(dstRegion.AtEnd(bytes));
        if (count > 0) std::memcpy(src, in.data(), bytes);
        row.f32(src, count, dst);
        ASSERT_TRUE(dstRegion.UntouchedOutside(dst, bytes)) << "write outside dst[0, count)";
        for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(Hex(Bits(dst[i])), Hex(alone(in[i]))) << "element " << i;
        const std::vector<float> separate(dst, dst + count);
        if (count > 0) std::memcpy(dst, in.data(), bytes);
        row.f32(dst, count, dst);
        ASSERT_TRUE(count == 0 || std::memcmp(separate.data(), dst, bytes) == 0) << "in place differs";
    }
    constexpr std::size_t kCount = 77;
    const std::vector<float> in = input(kCount, 3);
    for (std::size_t offset = 0; offset < 64; offset += sizeof(float)) {
        SCOPED_TRACE(testing::Message() << "offset " << offset);
        GuardedRegion srcRegion(kCount * sizeof(float)), dstRegion(kCount * sizeof(float));
        float* src = static_cast<float*>(srcRegion.AtStart(offset));
        float* dst = static_cast<float*>(dstRegion.AtStart((offset * 3) % 64));
        std::memcpy(src, in.data(), kCount * sizeof(float));
        row.f32(src, kCount, dst);
        ASSERT_TRUE(dstRegion.UntouchedOutside(dst, kCount * sizeof(float)));
        for (std::size_t i = 0; i < kCount; ++i) ASSERT_EQ(Hex(Bits(dst[i])), Hex(alone(in[i]))) << "element " << i;
    }
}

std::string RowName(const testing::TestParamInfo<PreciseRow>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Kernels, Precise, testing::ValuesIn(PreciseKernels()), RowName);

}  // namespace
