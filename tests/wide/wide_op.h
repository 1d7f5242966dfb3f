// The per-vector operation of the wide test kernels, written once over the widths.
#ifndef ORVEX_TESTS_WIDE_WIDE_OP_H
#define ORVEX_TESTS_WIDE_WIDE_OP_H

#include "frame.h"
#include "wide/wide_kernels.h"

namespace NOrvexTest {
namespace {

// Ones to multiply by, looked up through each width's Gather so that every width's lookup is
// built and run too.
alignas(64) const float kOneFloat[2] = {1.0f, 1.0f};
alignas(64) const double kOneDouble[2] = {1.0, 1.0};

struct WideCubeOp : NOrvex::ZeroFiller {
    static constexpr int kVectorsPerPass = 4;
    template <class W> static ORVEX_INLINE typename W::V Apply(typename W::V x) {
        using D = NOrvex::Wider<W>;
        const auto one = W::Gather(kOneFloat, W::SplatI(1));
        return NOrvex::ApplyWide<W>(W::Mul(x, one), [](typename D::V d) {
            return D::Mul(D::Mul(D::Mul(d, d), d), D::Gather(kOneDouble, D::SplatI(1)));
        });
    }
};

}  // namespace
}  // namespace NOrvexTest

#define ORVEX_DEFINE_WIDE_CUBE(Name, Tier)                                  \
    void Name(const float* src, std::size_t count, float* dst) {            \
        NOrvex::RunFrame<WideCubeOp, NOrvex::Tier, false>(src, count, dst); \
    }

#endif  // ORVEX_TESTS_WIDE_WIDE_OP_H
