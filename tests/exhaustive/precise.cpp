// Every one of the 2^32 float inputs through every precise float kernel this processor can run
// (the AVX-512, AVX2, AVX and plain tiers, the public entry point and the C function), each result
// compared bit for bit with the correctly rounded value of the function.
//
//   orvex_exhaustive_precise [--write HEADER] [--hardest N] [name-filter]
//
// The correctly rounded value. The system library's double function (the sigmoid as
// 1 / (1 + exp(-x)) in double) gives a candidate r. Let s be the float spacing at r (2^-149 below
// 2^-126) and m the float rounding boundary nearest r. Whenever |r - m| > 2^-16 s, the float
// nearest r is the correctly rounded value: glibc's exp and log are within 1 unit in the last place
// of the double and tanh within 2, and 1 / (1 + exp(-x)) adds the roundings of the sum and the
// quotient and exp's error scaled by e^-x / (1 + e^-x) < 1: within 3 units in all, that is
// 3 2^-52 |r| < 3 2^-52 2^24 s = 2^-26.4 s (below 2^-126, |r| < 2^23 s), 2^10 times less than the
// margin, so the exact value lies on r's side of m. (A power of two between r and the exact value
// changes nothing: the boundary next to it is s/4 or s/2 away.) MPFR decides every input within
// the margin, and also every input on which any kernel disagrees with the candidate, so that a
// reported mismatch is always MPFR's verdict. Specials (NaN inputs, ln of negatives) are pinned
// here as the kernels promise them.
//
// --write HEADER  writes the exception tables of src/precise_exceptions.h: the inputs on which
//                 some kernel is wrong, with their correctly rounded results, merged with the
//                 tables the kernels were built with (whose entries are correct by construction).
// --hardest N     prints the N inputs of each function whose exact value lies nearest a float
//                 rounding boundary (default 8), with that distance in units of the float spacing.
//
// Exits 1 on any mismatch.
#include <mpfr.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "precise_exceptions.h"
#include "support/precise_kernels.h"

namespace {

using namespace NOrvexTest;

constexpr std::uint64_t kChunk = 1 << 16;
constexpr double kMargin = 0x1p-16;

const char* Name(Func fn) {
    switch (fn) {
        case Func::Exp: return "exp";
        case Func::Log: return "log";
        case Func::Sigmoid: return "sigmoid";
        case Func::Tanh: break;
    }
    return "tanh";
}

std::uint32_t QuietNaN(std::uint32_t x) { return x | 0x00400000u; }

// The pinned results of NaN inputs and of ln x for x < 0, or false.
bool Special(Func fn, float x, std::uint32_t& out) {
    const std::uint32_t b = Bits(x);
    if (std::isnan(x)) {
        out = fn == Func::Sigmoid ? QuietNaN(b) ^ 0x80000000u : QuietNaN(b);
        return true;
    }
    if (fn == Func::Log && x < 0) {
        out = 0xFFC00000u;
        return true;
    }
    return false;
}

double Candidate(Func fn, float x) {
    const double d = x;
    switch (fn) {
        case Func::Exp: return std::exp(d);
        case Func::Log: return std::log(d);
        case Func::Sigmoid: return 1.0 / (1.0 + std::exp(-d));
        case Func::Tanh: break;
    }
    return std::tanh(d);
}

// The float nearest r, if r lies more than the margin from every float rounding boundary. For
// |r| >= 2^-126 the boundaries are where the low 29 significand bits of r are 2^28 (units of
// 2^-29 s); below, the low 29 bits of |r| + 2^-126 measure |r| in units of 2^-178 = 2^-29 s
// (the addition rounds by at most 2^-30 s). Off the margin, the conversion rounds to nearest.
bool RoundFar(double r, std::uint32_t& out) {
    const double a = std::fabs(r);
    if (a == 0 || !(a < 0x1p128)) {  // zeros, infinities (r is no NaN here)
        out = Bits(static_cast<float>(r));
        return true;
    }
    const std::uint64_t low = Bits(a < 0x1p-126 ? a + 0x1p-126 : a) & 0x1FFFFFFFu;
    const std::uint64_t distance = low > 0x10000000u ? low - 0x10000000u : 0x10000000u - low;
    if (distance <= static_cast<std::uint64_t>(kMargin * 0x1p29)) {
        return false;
    }
    out = Bits(static_cast<float>(r));
    return true;
}

// The correctly rounded value by MPFR, and the distance of the exact value to the nearest float
// rounding boundary in units of the float spacing there (0.5 where the value is a float).
struct Exact {
    std::uint32_t bits;
    double distance;
};

Exact ByMpfr(Func fn, float x) {
    std::uint32_t special;
    if (Special(fn, x, special)) {
        return {special, 0.5};
    }
    // A 200-bit value: far closer than any float input's value comes to a boundary (no exact
    // value but 0, 1/2 and +-1 is a float midpoint or a float, none of them close).
    mpfr_t v, t;
    mpfr_init2(v, 200);
    mpfr_init2(t, 200);
    mpfr_set_flt(t, x, MPFR_RNDN);
    switch (fn) {
        case Func::Exp: mpfr_exp(v, t, MPFR_RNDN); break;
        case Func::Log: mpfr_log(v, t, MPFR_RNDN); break;
        case Func::Tanh: mpfr_tanh(v, t, MPFR_RNDN); break;
        case Func::Sigmoid:
            mpfr_neg(t, t, MPFR_RNDN);
            mpfr_exp(t, t, MPFR_RNDN);
            mpfr_add_ui(t, t, 1, MPFR_RNDN);
            mpfr_ui_div(v, 1, t, MPFR_RNDN);
            break;
    }
    Exact result{0, 0.5};
    if (mpfr_inf_p(v) || mpfr_zero_p(v)) {
        result.bits = Bits(mpfr_get_flt(v, MPFR_RNDN));
    } else {
        // Round to a float: 24 bits, then to the subnormal grid, with overflow to infinity.
        const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
        mpfr_t y;
        mpfr_init2(y, 24);
        int inex = mpfr_set(y, v, MPFR_RNDN);
        mpfr_set_emin(-148);
        mpfr_set_emax(128);
        inex = mpfr_check_range(y, inex, MPFR_RNDN);
        inex = mpfr_subnormalize(y, inex, MPFR_RNDN);
        result.bits = Bits(mpfr_get_flt(y, MPFR_RNDN));
        mpfr_set_emin(emin);
        mpfr_set_emax(emax);
        mpfr_clear(y);
        // Distance: |v| / s - floor(|v| / s) - 1/2, s the float spacing at |v|.
        mpfr_abs(t, v, MPFR_RNDN);
        const long e = mpfr_get_exp(t);  // |v| in [2^(e-1), 2^e)
        const long sExp = e - 1 < -126 ? -149 : e - 1 - 23;
        mpfr_mul_2si(t, t, -sExp, MPFR_RNDN);
        mpfr_frac(t, t, MPFR_RNDN);
        mpfr_sub_d(t, t, 0.5, MPFR_RNDN);
        result.distance = std::fabs(mpfr_get_d(t, MPFR_RNDN));
    }
    mpfr_clear(v);
    mpfr_clear(t);
    return result;
}

struct Row {
    const PreciseRow* row;
    std::uint64_t mismatches = 0;
};

struct Shared {
    std::mutex lock;
    std::vector<std::uint32_t> undecided;  // inputs for MPFR
};

// Compares [begin, end) of the input space: decided inputs here, the rest into shared.undecided.
void CheckRange(Func fn, const std::vector<Row>& rows, std::uint64_t begin, std::uint64_t end, Shared& shared) {
    std::vector<float> in(kChunk);
    std::vector<std::vector<float>> out(rows.size(), std::vector<float>(kChunk));
    std::vector<std::uint32_t> undecided;
    for (std::uint64_t base = begin; base < end; base += kChunk) {
        for (std::uint64_t j = 0; j < kChunk; ++j) {
            in[j] = F32(static_cast<std::uint32_t>(base + j));
        }
        for (std::size_t k = 0; k < rows.size(); ++k) {
            rows[k].row->f32(in.data(), kChunk, out[k].data());
        }
        for (std::uint64_t j = 0; j < kChunk; ++j) {
            std::uint32_t want;
            if (!Special(fn, in[j], want) && !RoundFar(Candidate(fn, in[j]), want)) {
                undecided.push_back(Bits(in[j]));
                continue;
            }
            for (std::size_t k = 0; k < rows.size(); ++k) {
                if (Bits(out[k][j]) != want) {
                    undecided.push_back(Bits(in[j]));  // MPFR decides, once per input
                    break;
                }
            }
        }
    }
    std::lock_guard<std::mutex> guard(shared.lock);
    shared.undecided.insert(shared.undecided.end(), undecided.begin(), undecided.end());
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> Known(Func fn) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> known;
    const auto add = [&](const auto& table) {
        for (const auto& e : table) known.emplace_back(e.input, e.result);
    };
    switch (fn) {
        case Func::Exp: add(NOrvex::NPrecise::kExpExceptions); break;
        case Func::Log: add(NOrvex::NPrecise::kLogExceptions); break;
        case Func::Sigmoid: add(NOrvex::NPrecise::kSigmoidExceptions); break;
        case Func::Tanh: add(NOrvex::NPrecise::kTanhExceptions); break;
    }
    return known;
}

void WriteHeader(const char* path, const std::map<Func, std::map<std::uint32_t, std::uint32_t>>& tables) {
    FILE* f = std::fopen(path, "w");
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path);
        std::exit(1);
    }
    std::fprintf(f,
                 "// Generated by tests/exhaustive/precise.cpp (orvex_exhaustive_precise --write); do not edit.\n"
                 "// The inputs on which some tier's double evaluation of a precise float kernel (precise.h) rounds\n"
                 "// to the wrong float, sorted, with their correctly rounded results (MPFR). Each table also holds\n"
                 "// +0 with its correct result, so that none is empty.\n"
                 "#ifndef ORVEX_SRC_PRECISE_EXCEPTIONS_H\n#define ORVEX_SRC_PRECISE_EXCEPTIONS_H\n\n#include <cstdint>\n\n"
                 "namespace NOrvex {\nnamespace NPrecise {\n\nstruct PreciseException {\n"
                 "    std::uint32_t input;\n    std::uint32_t result;\n};\n");
    const std::pair<Func, const char*> names[] = {
        {Func::Exp, "kExpExceptions"}, {Func::Log, "kLogExceptions"},
        {Func::Sigmoid, "kSigmoidExceptions"}, {Func::Tanh, "kTanhExceptions"}};
    for (const auto& [fn, name] : names) {
        std::fprintf(f, "\nconstexpr PreciseException %s[] = {\n", name);
        for (const auto& [in, out] : tables.at(fn)) {
            std::fprintf(f, "    {0x%08" PRIX32 "u, 0x%08" PRIX32 "u},  // %s(%.9g) = %.9g\n", in, out, Name(fn),
                         F32(in), F32(out));
        }
        std::fprintf(f, "};\n");
    }
    std::fprintf(f, "\n}  // namespace NPrecise\n}  // namespace NOrvex\n\n#endif  // ORVEX_SRC_PRECISE_EXCEPTIONS_H\n");
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    const char* write = nullptr;
    int hardest = 8;
    std::string filter;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--write" && i + 1 < argc) {
            write = argv[++i];
        } else if (arg == "--hardest" && i + 1 < argc) {
            hardest = std::atoi(argv[++i]);
        } else if (!arg.empty() && arg[0] != '-') {
            filter = arg;
        } else {
            std::fprintf(stderr, "usage: %s [--write HEADER] [--hardest N] [name-filter]\n", argv[0]);
            return 2;
        }
    }
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::uint64_t total = 0;
    std::map<Func, std::map<std::uint32_t, std::uint32_t>> tables;
    for (Func fn : {Func::Exp, Func::Log, Func::Sigmoid, Func::Tanh}) {
        for (const auto& [in, out] : Known(fn)) tables[fn][in] = out;
        std::vector<Row> rows;
        for (const PreciseRow& row : PreciseKernels()) {
            if (row.fn != fn || std::string(row.name).find(filter) == std::string::npos) continue;
            if (!row.runnable()) {
                std::printf("%-26s skipped: this processor lacks its instruction set\n", row.name);
                continue;
            }
            rows.push_back(Row{&row});
        }
        if (rows.empty()) continue;
        const auto start = std::chrono::steady_clock::now();
        Shared shared;
        std::vector<std::thread> pool;
        const std::uint64_t span = (std::uint64_t{1} << 32) / threads;
        for (unsigned t = 0; t < threads; ++t) {
            const std::uint64_t begin = t * span;
            const std::uint64_t end = t + 1 == threads ? (std::uint64_t{1} << 32) : begin + span;
            pool.emplace_back([&, begin, end] { CheckRange(fn, rows, begin, end, shared); });
        }
        for (auto& t : pool) t.join();

        // MPFR decides the rest, one input at a time, and every kernel is run on those inputs.
        std::vector<std::uint32_t>& hard = shared.undecided;
        std::sort(hard.begin(), hard.end());
        std::vector<float> in(hard.size()), out(hard.size());
        for (std::size_t i = 0; i < hard.size(); ++i) in[i] = F32(hard[i]);
        std::vector<Exact> exact(hard.size());
        for (std::size_t i = 0; i < hard.size(); ++i) exact[i] = ByMpfr(fn, in[i]);
        for (Row& r : rows) {
            r.row->f32(in.data(), in.size(), out.data());
            for (std::size_t i = 0; i < hard.size(); ++i) {
                if (Bits(out[i]) != exact[i].bits) {
                    std::uint32_t pinned;
                    if (!Special(fn, in[i], pinned)) {  // a wrong special is a fault, not an exception
                        tables[fn][hard[i]] = exact[i].bits;
                    }
                    if (++r.mismatches <= 5) {
                        std::printf("  %s(0x%08" PRIX32 " = %.9g) = 0x%08" PRIX32 ", correctly rounded 0x%08" PRIX32 "\n",
                                    r.row->name, hard[i], in[i], Bits(out[i]), exact[i].bits);
                    }
                }
            }
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (const Row& r : rows) {
            std::printf("%-26s %s: %" PRIu64 " results in 2^32 not correctly rounded\n", r.row->name,
                        r.mismatches == 0 ? "ok" : "FAILED", r.mismatches);
            total += r.mismatches;
        }
        std::vector<std::size_t> order(hard.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return exact[a].distance < exact[b].distance || (exact[a].distance == exact[b].distance && hard[a] < hard[b]);
        });
        std::printf("%s: %zu inputs decided by MPFR, %.0f s for all kernels; nearest a rounding boundary:\n", Name(fn),
                    hard.size(), seconds);
        for (int i = 0; i < hardest && i < static_cast<int>(order.size()); ++i) {
            const std::size_t k = order[i];
            std::printf("  {0x%08" PRIX32 "u, 0x%08" PRIX32 "u},  // %s(%.9g) = %.9g, %.3g float spacings from a boundary\n",
                        hard[k], exact[k].bits, Name(fn), in[k], F32(exact[k].bits), exact[k].distance);
        }
        std::fflush(stdout);
    }
    if (write) {
        WriteHeader(write, tables);
        std::printf("wrote %s\n", write);
    }
    std::printf("%s\n", total == 0 ? "every precise kernel is correctly rounded on every input" : "MISMATCHES FOUND");
    return total == 0 ? 0 : 1;
}
