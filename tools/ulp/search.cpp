// The search for larger errors: regions that narrow towards the largest errors, then hill climbing
// over bit patterns around the worst inputs found.
#include "search.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

namespace NOrvexUlp {

namespace {

constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
constexpr int kCells = 256;          // cells of the useful range at the start
constexpr int kPerCell = 64;         // inputs per cell and level
constexpr int kKeptCells = 8;        // cells kept per objective and level
constexpr int kSplit = 8;            // parts of a kept cell
constexpr double kNarrowest = 4096;  // doubles across a cell: narrower ones are left to the climbers
constexpr int kClimbers = 1024;
constexpr int kLargestStep = 40;              // 2^40 positions: about 1e-4 of the input's magnitude
constexpr std::size_t kThreadedBatch = 2048;  // smaller batches are evaluated on the calling thread
constexpr double kNotCounted = -1.0;

// The doubles in increasing order as integers: neighbours differ by one, -0 is just below +0.
std::int64_t KeyOf(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return (bits & kSign) != 0 ? -static_cast<std::int64_t>(bits & ~kSign) - 1 : static_cast<std::int64_t>(bits);
}

double FromKey(std::int64_t key) {
    const std::uint64_t bits =
        key >= 0 ? static_cast<std::uint64_t>(key) : (static_cast<std::uint64_t>(-(key + 1)) | kSign);
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

std::uint64_t BitsOf(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

// An input and its two errors in ulps: over every counted result, and over normal exact results
// only; kNotCounted where the input does not count for that maximum.
struct Scored {
    double x;
    double error[2];
};

// The two objectives: 0 every counted result, 1 normal exact results.
constexpr int kObjectives = 2;

class Evaluator {
public:
    Evaluator(EFunction f, TKernel<double> kernel, std::uint64_t budget, unsigned threads)
        : f_(f), kernel_(kernel), budget_(budget), threads_(threads == 0 ? 1 : threads) {}

    std::uint64_t Left() const { return budget_ - stats_.inputs; }
    const UlpStats& Stats() const { return stats_; }

    // Scores the finite inputs of xs, as many as the budget leaves, in order.
    std::vector<Scored> Evaluate(std::vector<double> xs) {
        xs.erase(std::remove_if(xs.begin(), xs.end(), [](double x) { return !std::isfinite(x); }), xs.end());
        if (xs.size() > Left()) xs.resize(static_cast<std::size_t>(Left()));
        std::vector<double> ys(xs.size());
        if (!xs.empty()) kernel_(xs.data(), xs.size(), ys.data());
        std::vector<Scored> scored(xs.size());
        const std::size_t parts = xs.size() >= kThreadedBatch ? threads_ : 1;
        std::vector<UlpStats> partStats(parts);
        const auto work = [&](std::size_t part) {
            const std::size_t begin = xs.size() * part / parts;
            const std::size_t end = xs.size() * (part + 1) / parts;
            mpfr_t r, scratch;
            mpfr_init2(r, kReferencePrecision);
            mpfr_init2(scratch, kReferencePrecision);
            for (std::size_t i = begin; i < end; ++i) {
                DoubleReference(f_, xs[i], r, scratch);
                UlpStats one;
                Fold(one, BitsOf(xs[i]), ys[i], r, scratch);
                scored[i] = {
                    xs[i],
                    {one.hasWorst ? one.maxUlp : kNotCounted, one.hasWorstNormal ? one.maxUlpNormal : kNotCounted}};
                Merge(partStats[part], one);
            }
            mpfr_clear(scratch);
            mpfr_clear(r);
        };
        if (parts == 1) {
            work(0);
        } else {
            std::vector<std::thread> workers;
            try {
                for (std::size_t part = 1; part < parts; ++part) {
                    workers.emplace_back([&work, part] {
                        work(part);
                        mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);
                    });
                }
            } catch (...) {
                for (std::thread& w : workers) w.join();
                throw;
            }
            work(0);
            for (std::thread& w : workers) w.join();
        }
        for (const UlpStats& s : partStats) Merge(stats_, s);
        return scored;
    }

private:
    EFunction f_;
    TKernel<double> kernel_;
    std::uint64_t budget_;
    std::size_t threads_;
    UlpStats stats_;
};

// The best inputs seen, per objective, at most `keep` each; larger errors first, and of equal
// errors the smaller bit pattern, so that the order is fixed by the inputs alone.
class Pool {
public:
    explicit Pool(std::size_t keep) : keep_(keep) {}

    void Add(const Scored& s) {
        for (int o = 0; o < kObjectives; ++o) {
            if (s.error[o] < 0) continue;
            std::vector<Scored>& best = best_[o];
            best.push_back(s);
            std::sort(best.begin(), best.end(), [o](const Scored& a, const Scored& b) { return Before(a, b, o); });
            best.erase(std::unique(best.begin(), best.end(),
                                   [](const Scored& a, const Scored& b) { return BitsOf(a.x) == BitsOf(b.x); }),
                       best.end());
            if (best.size() > keep_) best.resize(keep_);
        }
    }
    const std::vector<Scored>& Best(int objective) const { return best_[objective]; }

    static bool Before(const Scored& a, const Scored& b, int o) {
        if (a.error[o] != b.error[o]) return a.error[o] > b.error[o];
        return BitsOf(a.x) < BitsOf(b.x);
    }

private:
    std::size_t keep_;
    std::vector<Scored> best_[kObjectives];
};

struct Cell {
    double lo, hi;
    double best[kObjectives] = {kNotCounted, kNotCounted};
};

// Stage 1: cells that narrow towards the largest errors. Spends at most `budget` of the evaluator's.
void NarrowRegions(EFunction f, Evaluator& evaluator, Pool& pool, std::uint64_t budget, std::uint64_t& draw) {
    const auto [lo, hi] = UsefulRange(f, true);
    std::vector<Cell> cells;
    for (int c = 0; c < kCells; ++c) cells.push_back({lo + (hi - lo) * c / kCells, lo + (hi - lo) * (c + 1) / kCells});
    const std::uint64_t stop = evaluator.Left() > budget ? evaluator.Left() - budget : 0;
    while (!cells.empty() && evaluator.Left() > stop) {
        std::vector<double> xs;
        for (const Cell& cell : cells) {
            for (int j = 0; j < kPerCell; ++j) {
                const double u = static_cast<double>(SplitMix64(draw++) >> 11) * 0x1p-53;
                xs.push_back(cell.lo + (cell.hi - cell.lo) * u);
            }
        }
        if (xs.size() > evaluator.Left() - stop) xs.resize(static_cast<std::size_t>(evaluator.Left() - stop));
        const std::vector<Scored> scored = evaluator.Evaluate(xs);
        std::size_t next = 0;
        for (Cell& cell : cells) {
            for (int j = 0; j < kPerCell && next < scored.size(); ++j, ++next) {
                pool.Add(scored[next]);
                for (int o = 0; o < kObjectives; ++o) cell.best[o] = std::max(cell.best[o], scored[next].error[o]);
            }
        }
        // The kept cells of both objectives, each cut into parts; cells already a few thousand
        // doubles wide are left to the climbers.
        std::vector<Cell> kept;
        for (int o = 0; o < kObjectives; ++o) {
            std::vector<Cell> order = cells;
            std::stable_sort(order.begin(), order.end(),
                             [o](const Cell& a, const Cell& b) { return a.best[o] > b.best[o]; });
            for (int k = 0; k < kKeptCells && k < static_cast<int>(order.size()) && order[k].best[o] >= 0; ++k) {
                const bool seen = std::any_of(kept.begin(), kept.end(), [&](const Cell& c) {
                    return c.lo == order[k].lo && c.hi == order[k].hi;
                });
                if (!seen) kept.push_back(order[k]);
            }
        }
        cells.clear();
        for (const Cell& cell : kept) {
            if (static_cast<double>(KeyOf(cell.hi) - KeyOf(cell.lo)) < kNarrowest * kSplit) continue;
            for (int p = 0; p < kSplit; ++p) {
                cells.push_back(
                    {cell.lo + (cell.hi - cell.lo) * p / kSplit, cell.lo + (cell.hi - cell.lo) * (p + 1) / kSplit});
            }
        }
    }
}

struct Climber {
    std::int64_t key;
    double error;
    int step;       // log2 of the distance tried next
    int objective;  // 0 every counted result, 1 normal exact results
};

// Stage 2: hill climbing over bit patterns until the budget is spent.
void Climb(Evaluator& evaluator, const Pool& pool, std::uint64_t& draw) {
    std::vector<Climber> climbers;
    for (int i = 0; i < kClimbers; ++i) {
        const int objective = i % kObjectives;
        const std::vector<Scored>& seeds = pool.Best(objective);
        if (seeds.empty()) continue;
        const Scored& seed = seeds[static_cast<std::size_t>(i / kObjectives) % seeds.size()];
        climbers.push_back({KeyOf(seed.x), seed.error[objective],
                            static_cast<int>(SplitMix64(draw++) % (kLargestStep + 1)), objective});
    }
    Scored best[kObjectives];
    for (int o = 0; o < kObjectives; ++o) {
        best[o] = pool.Best(o).empty() ? Scored{0.0, {kNotCounted, kNotCounted}} : pool.Best(o)[0];
    }
    constexpr std::int64_t kLargestKey = 0x7FEFFFFFFFFFFFFFll;  // the largest finite double
    while (!climbers.empty() && evaluator.Left() > 0) {
        std::vector<double> xs;
        for (const Climber& c : climbers) {
            const std::int64_t d = std::int64_t{1} << c.step;
            xs.push_back(FromKey(std::min(c.key + d, kLargestKey)));
            xs.push_back(FromKey(std::max(c.key - d, -kLargestKey - 1)));
        }
        const std::vector<Scored> scored = evaluator.Evaluate(xs);
        // Evaluate drops non-finite inputs (there are none: the keys stay finite) and stops at the
        // budget: pair the scores with their climbers by input.
        std::size_t next = 0;
        for (Climber& c : climbers) {
            const Scored* better = nullptr;
            for (int side = 0; side < 2 && next < scored.size(); ++side, ++next) {
                const Scored& s = scored[next];
                for (int o = 0; o < kObjectives; ++o) {
                    if (Pool::Before(s, best[o], o) && s.error[o] >= 0) best[o] = s;
                }
                if (s.error[c.objective] > (better ? better->error[c.objective] : c.error)) better = &s;
            }
            if (better != nullptr) {
                c.key = KeyOf(better->x);
                c.error = better->error[c.objective];
                c.step = std::min(c.step + 1, kLargestStep);
            } else if (--c.step < 0) {
                const Scored& from = best[c.objective];
                c.key = KeyOf(from.x);
                c.error = from.error[c.objective];
                c.step = static_cast<int>(SplitMix64(draw++) % (kLargestStep + 1));
            }
        }
    }
}

}  // namespace

UlpStats SearchDouble(EFunction f, TKernel<double> kernel, const UlpStats& sampled, std::uint64_t budget,
                      unsigned threads) {
    Evaluator evaluator(f, kernel, budget, threads);
    Pool pool(kClimbers / kObjectives);
    std::uint64_t draw = 0x5EA5C4ull + static_cast<std::uint64_t>(f);
    // The sample's worst inputs, scored again so that they carry both errors.
    std::vector<double> seeds;
    for (const auto& [has, bits] : {std::pair{sampled.hasWorst, sampled.worstInput},
                                    std::pair{sampled.hasWorstNormal, sampled.worstInputNormal}}) {
        if (!has) continue;
        double x;
        std::memcpy(&x, &bits, sizeof x);
        seeds.push_back(x);
    }
    for (const Scored& s : evaluator.Evaluate(seeds)) pool.Add(s);
    NarrowRegions(f, evaluator, pool, evaluator.Left() / 4, draw);
    Climb(evaluator, pool, draw);
    return evaluator.Stats();
}

}  // namespace NOrvexUlp
