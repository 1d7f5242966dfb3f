// The seam for kernels whose working type is wider than their element type: a test-only float
// operation evaluated in double lanes (widen, compute, narrow) runs through the frame of every tier
// and gives, element by element, exactly the scalar double computation, with nothing read or
// written outside the arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

#include "orvex/orvex.h"
#include "support/guarded.h"
#include "wide/wide_kernels.h"

namespace {

using namespace NOrvexTest;

struct WideKernel {
    const char* name;
    bool (*runnable)();
    void (*fn)(const float*, std::size_t, float*);
};

// Printed by name, so that ctest names stay readable and stable.
void PrintTo(const WideKernel& k, std::ostream* os) { *os << k.name; }

bool Always() { return true; }

const WideKernel kWideKernels[] = {
    {"avx512", NOrvex::HaveAvx512, WideCubeAvx512},
    {"avx2", NOrvex::HaveAvx2, WideCubeAvx2},
    {"avx", NOrvex::HaveAvx, WideCubeAvx},
    {"plain", Always, WideCubePlain},
};

std::uint32_t Bits(float x) {
    std::uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

float FromBits(std::uint32_t b) {
    float x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

// Cubed in double, one rounding to float at the end: differs from a float cube on most inputs.
float Reference(float x) {
    const double d = x;
    return static_cast<float>(d * d * d);
}

// Random floats of every magnitude, and specials: signed zeros, subnormals, infinities, a cube that
// overflows float but not double, and NaNs with payloads (which come back quieted, payload kept).
std::vector<float> Inputs(std::size_t count, unsigned seed) {
    const std::uint32_t specials[] = {0x00000000, 0x80000000, 0x00000001, 0x807FFFFF, 0x7F800000, 0xFF800000,
                                      0x5E000000, 0x3F800001, 0x7FA12345, 0xFFC00001, 0x7FC00000};
    std::mt19937 rng(seed);
    std::vector<float> v(count);
    for (std::size_t i = 0; i < count; ++i) {
        v[i] = i % 5 == 3 ? FromBits(specials[(i / 5) % std::size(specials)])
                          : FromBits(static_cast<std::uint32_t>(rng()));
    }
    return v;
}

class WideSeam : public ::testing::TestWithParam<WideKernel> {
protected:
    void SetUp() override {
        if (!GetParam().runnable()) {
            GTEST_SKIP() << "this processor lacks the " << GetParam().name << " tier";
        }
    }
};

// Every count up to past two 512-bit passes reaches every tail; source and destination end at an
// unreadable page.
TEST_P(WideSeam, EveryCountMatchesTheScalarDoubleComputation) {
    const auto fn = GetParam().fn;
    for (std::size_t count = 0; count <= 2 * 4 * 16 + 1; ++count) {
        SCOPED_TRACE(testing::Message() << "count " << count);
        const std::vector<float> input = Inputs(count, 7 + static_cast<unsigned>(count));
        const std::size_t bytes = count * sizeof(float);
        GuardedRegion srcRegion(bytes), dstRegion(bytes);
        float* src = static_cast<float*>(srcRegion.AtEnd(bytes));
        float* dst = static_cast<float*>(dstRegion.AtEnd(bytes));
        if (count > 0) std::memcpy(src, input.data(), bytes);
        fn(src, count, dst);
        ASSERT_TRUE(dstRegion.UntouchedOutside(dst, bytes)) << "write outside dst[0, count)";
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(Bits(dst[i]), Bits(Reference(input[i])))
                << "element " << i << " input 0x" << std::hex << Bits(input[i]);
        }
    }
}

TEST_P(WideSeam, InPlace) {
    std::vector<float> v = Inputs(1000, 99);
    const std::vector<float> input = v;
    GetParam().fn(v.data(), v.size(), v.data());
    for (std::size_t i = 0; i < v.size(); ++i) {
        ASSERT_EQ(Bits(v[i]), Bits(Reference(input[i]))) << "element " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Tiers, WideSeam, ::testing::ValuesIn(kWideKernels),
                         [](const testing::TestParamInfo<WideKernel>& info) { return std::string(info.param.name); });

}  // namespace
