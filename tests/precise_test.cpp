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
};

template <std::size_t N, class E>
std::vector<Known> With(const Known (&known)[N], const E& exceptions) {
    std::vector<Known> all(known, known + N);
    for (const auto& e : exceptions) all.push_back({e.input, e.result});
    return all;
}

// The pinned cases of a function, with the exceptions table (whose entries the exhaustive run
// confirmed with MPFR).
std::vector<Known> Cases(Func fn) {
    using namespace NOrvex::NPrecise;
    switch (fn) {
        case Func::Exp: return With(kExp, kExpExceptions);
        case Func::Log: return With(kLog, kLogExceptions);
        case Func::Sigmoid: return With(kSigmoid, kSigmoidExceptions);
        case Func::Tanh: break;
    }
    return With(kTanh, kTanhExceptions);
}

const PreciseRow& PlainOf(Func fn) {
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
