// The C interface: each function forwards to the public C++ entry point of its variant, and
// orvex_tier names the tier those entry points use. Baseline code.
#include "orvex/orvex_c.h"

#include "orvex/orvex.h"
#include "orvex/version.h"
#include "registry.h"
#include "tier_choice.h"

// orvex_<func><variant>_<type>[_aligned], e.g. orvex_exp_exact_f32_aligned.
#define ORVEX_DEFINE_C_VARIANT(Variant, name, Exact, cInfix, T, type, Fn, fn)        \
    void orvex_##fn##cInfix##_##type(const T* src, size_t count, T* dst) {           \
        NOrvex::Fn<Exact, false>(src, count, dst);                                   \
    }                                                                                \
    void orvex_##fn##cInfix##_##type##_aligned(const T* src, size_t count, T* dst) { \
        NOrvex::Fn<Exact, true>(src, count, dst);                                    \
    }
#define ORVEX_DEFINE_C_TYPE(T, type, Fn, fn) ORVEX_FOR_EACH_VARIANT(ORVEX_DEFINE_C_VARIANT, T, type, Fn, fn)
#define ORVEX_DEFINE_C_FUNCTION(Fn, fn, ...) ORVEX_FOR_EACH_TYPE(ORVEX_DEFINE_C_TYPE, Fn, fn)
// A named variant's: orvex_<fn><variant>_<type>, e.g. orvex_exp_precise_f32.
#define ORVEX_DEFINE_C_NAMED_TYPE(T, type, Fn, fn, Variant, cInfix) \
    void orvex_##fn##cInfix##_##type(const T* src, size_t count, T* dst) { NOrvex::Fn##Variant(src, count, dst); }
#define ORVEX_DEFINE_C_NAMED(Fn, fn, Variant, cInfix, ...) \
    ORVEX_FOR_EACH_TYPE(ORVEX_DEFINE_C_NAMED_TYPE, Fn, fn, Variant, cInfix)

extern "C" {

ORVEX_FOR_EACH_FUNCTION(ORVEX_DEFINE_C_FUNCTION)
ORVEX_FOR_EACH_NAMED_KERNEL(ORVEX_DEFINE_C_NAMED)

// The tier the entry points use: the same choice, made once.
const char* orvex_tier(void) { return NOrvex::NRegistry::Info(NOrvex::NDetail::ChosenTier()).name; }

const char* orvex_version(void) { return ORVEX_VERSION_STRING; }

}  // extern "C"

#undef ORVEX_DEFINE_C_VARIANT
#undef ORVEX_DEFINE_C_TYPE
#undef ORVEX_DEFINE_C_FUNCTION
#undef ORVEX_DEFINE_C_NAMED_TYPE
#undef ORVEX_DEFINE_C_NAMED
