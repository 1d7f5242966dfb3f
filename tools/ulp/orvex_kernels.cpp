// The table of tiers, from the registry's tiers and the kernel table.
#include "orvex_kernels.h"

#include "kernel_table.h"

namespace NOrvexUlp {

namespace {

namespace R = NOrvex::NRegistry;

template <class T> FunctionKernels<T> KernelsOf(R::ETier tier, R::EVariant variant) {
    FunctionKernels<T> kernels{};
    for (const R::FunctionInfo& f : R::kFunctions) {
        kernels.At(f.id) = R::Pick<T>(R::FindKernel(f.id, tier, variant, false));
    }
    return kernels;
}

// The precise float kernels of a tier (not yet in the registry's named lists: no double overloads).
FunctionKernels<float> PreciseOf(R::ETier tier) {
    using namespace NOrvex;
    switch (tier) {
        case R::ETier::Avx512: return {ExpPreciseAvx512, LogPreciseAvx512, SigmoidPreciseAvx512, TanhPreciseAvx512};
        case R::ETier::Avx2: return {ExpPreciseAvx2, LogPreciseAvx2, SigmoidPreciseAvx2, TanhPreciseAvx2};
        case R::ETier::Avx: return {ExpPreciseAvx, LogPreciseAvx, SigmoidPreciseAvx, TanhPreciseAvx};
        case R::ETier::Plain: break;
    }
    return {ExpPrecisePlain, LogPrecisePlain, SigmoidPrecisePlain, TanhPrecisePlain};
}

Tier TierOf(const R::TierInfo& info) {
    return {info.name,
            R::TierProbe(info.id),
            info.requirement,
            info.id != R::ETier::Plain,
            KernelsOf<float>(info.id, R::EVariant::Fast),
            KernelsOf<float>(info.id, R::EVariant::Exact),
            KernelsOf<double>(info.id, R::EVariant::Fast),
            KernelsOf<double>(info.id, R::EVariant::Exact),
            PreciseOf(info.id)};
}

}  // namespace

const std::vector<Tier>& Tiers() {
    static const std::vector<Tier> tiers = [] {
        std::vector<Tier> all;
        for (std::size_t i = R::kTierCount; i-- > 0;) all.push_back(TierOf(R::kTiers[i]));
        return all;
    }();
    return tiers;
}

#undef ORVEX_PRECISE

const Tier* FindTier(const std::string& arch) {
    for (const Tier& tier : Tiers()) {
        if (arch == tier.arch) return &tier;
    }
    return nullptr;
}

}  // namespace NOrvexUlp
