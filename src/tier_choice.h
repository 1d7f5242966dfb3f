// The tier of this process's public entry points, chosen once. Baseline code.
//
// The choice is made from the cached probes of orvex/orvex.h, in the order of the tier list of
// registry.h (the first tier whose probe allows it, else the plain tier), on a cold path taken
// by the first calls, and kept in one process-wide byte. A dispatch then costs one relaxed load,
// a compare or two and a direct jump; it does not pass the probes' initialisation guards on every
// call. Racing first callers all compute the same value from the same cached flags, so the plain
// relaxed store needs no further ordering. orvex_tier() reads the same byte; the tests and the
// fuzz target read it through orvex_tier().
#ifndef ORVEX_SRC_TIER_CHOICE_H
#define ORVEX_SRC_TIER_CHOICE_H

#include <atomic>

#include "registry.h"

namespace NOrvex {
namespace NDetail {

// The ETier value chosen, or kTierCount until the first choice. Hidden like every symbol of the
// library that is not part of its interface.
extern std::atomic<unsigned char> chosenTier;
static_assert(std::atomic<unsigned char>::is_always_lock_free, "a lock-free byte");

// Probes (once per process), stores the choice and returns it.
NRegistry::ETier ChooseTier();

inline NRegistry::ETier ChosenTier() {
    const unsigned char tier = chosenTier.load(std::memory_order_relaxed);
    return tier < NRegistry::kTierCount ? static_cast<NRegistry::ETier>(tier) : ChooseTier();
}

}  // namespace NDetail
}  // namespace NOrvex

#endif  // ORVEX_SRC_TIER_CHOICE_H
