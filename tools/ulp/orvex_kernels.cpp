// The table of tiers, from the registry's tiers and the kernel table.
#include "orvex_kernels.h"

#include "kernel_table.h"

namespace NOrvexUlp {

namespace {

namespace R = NOrvex::NRegistry;

template <class T> FunctionKernels<T> KernelsOf(R::ETier tier, R::EVariant variant) {
    // The value-initialized entries stay null for any function absent from kFunctions.
    FunctionKernels<T> kernels{};
    for (const R::FunctionInfo& f : R::kFunctions) {
        kernels.At(f.id) = R::Pick<T>(R::FindKernel(f.id, tier, variant, false));
    }
    return kernels;
}

Tier TierOf(const R::TierInfo& info) {
    // The initializers follow Tier's member order. Only the Plain tier reports having no variants.
    return {info.name,
            R::TierProbe(info.id),
            info.requirement,
            info.id != R::ETier::Plain,
            KernelsOf<float>(info.id, R::EVariant::Fast),
            KernelsOf<float>(info.id, R::EVariant::Exact),
            KernelsOf<double>(info.id, R::EVariant::Fast),
            KernelsOf<double>(info.id, R::EVariant::Exact),
            KernelsOf<float>(info.id, R::EVariant::Precise),
            KernelsOf<double>(info.id, R::EVariant::Precise)};
}

}  // namespace

const std::vector<Tier>& Tiers() {
    // A function-local static, built once on first use, thread-safely by the language rule. The
    // kTiers list is walked from its end, so Tiers() is in reverse registry order.
    static const std::vector<Tier> tiers = [] {
        std::vector<Tier> all;
        for (std::size_t i = R::kTierCount; i-- > 0;) all.push_back(TierOf(R::kTiers[i]));
        return all;
    }();
    return tiers;
}

const Tier* FindTier(const std::string& arch) {
    for (const Tier& tier : Tiers()) {
        // An exact name match. The pointer refers to the static vector and stays valid for the
        // program's life.
        if (arch == tier.arch) return &tier;
    }
    return nullptr;
}

}  // namespace NOrvexUlp
