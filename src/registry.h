// The one list of what orvex computes and where: the functions, the element types, the tiers in
// order of preference and the variants. The library's dispatch and C layer, the shared kernel
// table (kernel_table.h), the tests and the tools all read these lists; CMake keeps the same
// function and tier lists (ORVEX_FUNCTIONS, ORVEX_TIERS in src/CMakeLists.txt) for the sources
// and the check scripts.
//
// No intrinsic types: baseline code, tests and tools include it.
#ifndef ORVEX_SRC_REGISTRY_H
#define ORVEX_SRC_REGISTRY_H

#include <cstddef>
#include <cstring>

// The functions: X(Name, name, option, title)
//   Name    the C++ spelling: NOrvex::Exp, ExpAvx2, ExpPlain
//   name    the C spelling: orvex_exp_f32
//   option  the value of the programs' --func option ("sigm")
//   title   the name in the programs' messages and benchmark names ("sigmoid")
#define ORVEX_FOR_EACH_FUNCTION(X, ...)                 \
    X(Exp, exp, "exp", "exp", __VA_ARGS__)              \
    X(Log, log, "log", "log", __VA_ARGS__)              \
    X(Sigmoid, sigmoid, "sigm", "sigmoid", __VA_ARGS__) \
    X(Tanh, tanh, "tanh", "tanh", __VA_ARGS__)

// The element types: X(T, cName)
#define ORVEX_FOR_EACH_TYPE(X, ...) \
    X(float, f32, __VA_ARGS__)      \
    X(double, f64, __VA_ARGS__)

// The vector tiers, best first: X(Name, name, Probe, requirement)
//   Name         the kernels' suffix (ExpAvx2) and the tier's value in ETier
//   name         what orvex_tier() and the programs' --arch option say
//   Probe        the cached probe of orvex/orvex.h that allows the tier
//   requirement  what a processor without it lacks, for the programs' messages
// Below the last one every processor runs the plain tier (ExpPlain).
//
// Each list takes extra arguments after X and hands them to every X, so that lists nest: the
// C layer runs ORVEX_FOR_EACH_VARIANT inside ORVEX_FOR_EACH_FUNCTION with the function's names.
#define ORVEX_FOR_EACH_VECTOR_TIER(X, ...)                                                                   \
    X(Avx512, "avx512", HaveAvx512, "AVX-512 F, CD, BW, DQ and VL supported by this processor", __VA_ARGS__) \
    X(Avx2, "avx2", HaveAvx2, "AVX2 and FMA3 supported by this processor", __VA_ARGS__)                      \
    X(Avx, "avx", HaveAvx, "AVX supported by this processor", __VA_ARGS__)

// The variants of the template switch Exact: X(Name, name, Exact, cInfix)
//   Name    the variant's value in EVariant
//   name    in kernel names of the tests and tools ("ExpAvx2_exact")
//   Exact   the public template argument that selects it
//   cInfix  its part of the C names (orvex_exp_exact_f32)
// Every function has every variant in every tier, each with an AlignedOutput twin; the plain
// tier has one kernel for all of them.
#define ORVEX_FOR_EACH_VARIANT(X, ...)    \
    X(Fast, "fast", false, , __VA_ARGS__) \
    X(Exact, "exact", true, _exact, __VA_ARGS__)

// The variants with names of their own instead of a template switch: X(Name, name, cInfix)
// Such a variant has, for each function that has it (ORVEX_FOR_EACH_NAMED_KERNEL below), the
// entry points NOrvex::<Fn><Name>(src, count, dst), the kernels <Fn><Name><Tier> of every vector
// tier and <Fn><Name>Plain, each for float and double, and the C functions
// orvex_<fn><cInfix>_<type>; no AlignedOutput form.
//   Precise  correctly rounded (precise.h for float, precise_f64.h for double)
#define ORVEX_FOR_EACH_NAMED_VARIANT(X, ...) X(Precise, "precise", _precise, __VA_ARGS__)

// The functions that have a named variant: X(Fn, fn, Variant, cInfix).
#define ORVEX_FOR_EACH_NAMED_KERNEL(X, ...)             \
    X(Exp, exp, Precise, _precise, __VA_ARGS__)         \
    X(Log, log, Precise, _precise, __VA_ARGS__)         \
    X(Sigmoid, sigmoid, Precise, _precise, __VA_ARGS__) \
    X(Tanh, tanh, Precise, _precise, __VA_ARGS__)

namespace NOrvex {
namespace NRegistry {

#define ORVEX_REGISTRY_ENUM(Name, ...) Name,
enum class EFunction : unsigned char { ORVEX_FOR_EACH_FUNCTION(ORVEX_REGISTRY_ENUM) };
// The tiers in order of preference, the plain tier last.
enum class ETier : unsigned char { ORVEX_FOR_EACH_VECTOR_TIER(ORVEX_REGISTRY_ENUM) Plain };
// The variants of the template switch first, then the named ones.
enum class EVariant : unsigned char {
    ORVEX_FOR_EACH_VARIANT(ORVEX_REGISTRY_ENUM) ORVEX_FOR_EACH_NAMED_VARIANT(ORVEX_REGISTRY_ENUM)
};
#undef ORVEX_REGISTRY_ENUM

#define ORVEX_REGISTRY_COUNT(...) +1
constexpr std::size_t kFunctionCount = 0 ORVEX_FOR_EACH_FUNCTION(ORVEX_REGISTRY_COUNT);
constexpr std::size_t kVectorTierCount = 0 ORVEX_FOR_EACH_VECTOR_TIER(ORVEX_REGISTRY_COUNT);
constexpr std::size_t kTierCount = kVectorTierCount + 1;
constexpr std::size_t kSwitchVariantCount = 0 ORVEX_FOR_EACH_VARIANT(ORVEX_REGISTRY_COUNT);
constexpr std::size_t kVariantCount = kSwitchVariantCount + 0 ORVEX_FOR_EACH_NAMED_VARIANT(ORVEX_REGISTRY_COUNT);
#undef ORVEX_REGISTRY_COUNT

struct FunctionInfo {
    EFunction id;
    const char* cppName;  // "Sigmoid"
    const char* name;     // "sigmoid"
    const char* option;   // "sigm"
    const char* title;    // "sigmoid"
};

struct TierInfo {
    ETier id;
    const char* cppName;      // "Avx2", "Plain"
    const char* name;         // "avx2", "plain"
    const char* requirement;  // "" for the plain tier
};

struct VariantInfo {
    EVariant id;
    const char* cppName;  // "Exact"
    const char* name;     // "exact"
    bool named;           // a named variant (ExpPrecise), not one of the template switch
    bool exact;           // the public template switch that selects it (false for a named one)
};

#define ORVEX_REGISTRY_FUNCTION(Name, name, option, title, ...) {EFunction::Name, #Name, #name, option, title},
constexpr FunctionInfo kFunctions[kFunctionCount] = {ORVEX_FOR_EACH_FUNCTION(ORVEX_REGISTRY_FUNCTION)};
#undef ORVEX_REGISTRY_FUNCTION

#define ORVEX_REGISTRY_TIER(Name, name, Probe, requirement, ...) {ETier::Name, #Name, name, requirement},
constexpr TierInfo kTiers[kTierCount] = {
    ORVEX_FOR_EACH_VECTOR_TIER(ORVEX_REGISTRY_TIER){ETier::Plain, "Plain", "plain", ""}};
#undef ORVEX_REGISTRY_TIER

#define ORVEX_REGISTRY_VARIANT(Name, name, Exact, cInfix, ...) {EVariant::Name, #Name, name, false, Exact},
#define ORVEX_REGISTRY_NAMED_VARIANT(Name, name, ...) {EVariant::Name, #Name, name, true, false},
constexpr VariantInfo kVariants[kVariantCount] = {ORVEX_FOR_EACH_VARIANT(ORVEX_REGISTRY_VARIANT)
                                                      ORVEX_FOR_EACH_NAMED_VARIANT(ORVEX_REGISTRY_NAMED_VARIANT)};
#undef ORVEX_REGISTRY_VARIANT
#undef ORVEX_REGISTRY_NAMED_VARIANT

constexpr const FunctionInfo& Info(EFunction f) { return kFunctions[static_cast<std::size_t>(f)]; }
constexpr const TierInfo& Info(ETier t) { return kTiers[static_cast<std::size_t>(t)]; }
constexpr const VariantInfo& Info(EVariant v) { return kVariants[static_cast<std::size_t>(v)]; }

// The variant the public template switch selects.
constexpr EVariant VariantOf(bool exact) {
    for (const VariantInfo& v : kVariants) {
        if (!v.named && v.exact == exact) return v.id;
    }
    return EVariant::Fast;
}

// Whether a function has a variant: every function has the switch's variants, a named one only
// where ORVEX_FOR_EACH_NAMED_KERNEL lists it.
constexpr bool HasVariant(EFunction f, EVariant v) {
    (void)f;
#define ORVEX_REGISTRY_NAMED_KERNEL(Fn, fn, Variant, ...) \
    if (f == EFunction::Fn && v == EVariant::Variant) return true;
    ORVEX_FOR_EACH_NAMED_KERNEL(ORVEX_REGISTRY_NAMED_KERNEL)
#undef ORVEX_REGISTRY_NAMED_KERNEL
    return !Info(v).named;
}

// Lookups by the names above; false when nothing has that name.
template <class Info, std::size_t N, class Id>
bool FindByName(const Info (&table)[N], const char* Info::*field, const char* name, Id& id) {
    for (const Info& info : table) {
        if (std::strcmp(name, info.*field) == 0) {
            id = info.id;
            return true;
        }
    }
    return false;
}
inline bool FunctionOfOption(const char* option, EFunction& f) {
    return FindByName(kFunctions, &FunctionInfo::option, option, f);
}
inline bool TierOfName(const char* name, ETier& t) { return FindByName(kTiers, &TierInfo::name, name, t); }

}  // namespace NRegistry
}  // namespace NOrvex

#endif  // ORVEX_SRC_REGISTRY_H
