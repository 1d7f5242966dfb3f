// Every one of the 2^32 float inputs through every precise float kernel this processor can run
// (the AVX-512, AVX2, AVX and plain tiers, the public entry point and the C function), each result
// compared bit for bit with the correctly rounded value of the function.
//
//   orvex_exhaustive_precise [--write HEADER] [--hardest N] [name-filter]
//
// The correctly rounded value (tools/ulp/reference.h, where the margin is proved): the system
// library's double function gives a candidate, whose nearest float is the correctly rounded one
// unless the candidate lies within 2^-16 of a float spacing of a rounding boundary; MPFR decides
// those inputs, and also every input on which any kernel disagrees with the candidate, so that a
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
#include "reference.h"
#include "support/precise_kernels.h"

namespace {

using namespace NOrvexTest;
using namespace NOrvexUlp;

constexpr std::uint64_t kChunk = 1 << 16;

const char* Name(EFunction fn) {
    switch (fn) {
        case EFunction::Exp: return "exp";
        case EFunction::Log: return "log";
        case EFunction::Sigmoid: return "sigmoid";
        case EFunction::Tanh: break;
    }
    return "tanh";
}

std::uint32_t QuietNaN(std::uint32_t x) { return x | 0x00400000u; }

// The pinned results of NaN inputs and of ln x for x < 0, or false.
bool Special(EFunction fn, float x, std::uint32_t& out) {
    const std::uint32_t b = Bits(x);
    if (std::isnan(x)) {
        out = fn == EFunction::Sigmoid ? QuietNaN(b) ^ 0x80000000u : QuietNaN(b);
        return true;
    }
    if (fn == EFunction::Log && x < 0) {
        out = 0xFFC00000u;
        return true;
    }
    return false;
}

ExactFloat ByMpfr(EFunction fn, float x) {
    std::uint32_t special;
    if (Special(fn, x, special)) return {special, 0.5};
    return CorrectlyRoundedByMpfr(fn, x);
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
void CheckRange(EFunction fn, const std::vector<Row>& rows, std::uint64_t begin, std::uint64_t end, Shared& shared) {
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
            if (!Special(fn, in[j], want) && !NearestFloatIfFar(FloatReference(fn, in[j]), want)) {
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

std::vector<std::pair<std::uint32_t, std::uint32_t>> Known(EFunction fn) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> known;
    const auto add = [&](const auto& table) {
        for (const auto& e : table) known.emplace_back(e.input, e.result);
    };
    switch (fn) {
        case EFunction::Exp: add(NOrvex::NPrecise::kExpExceptions); break;
        case EFunction::Log: add(NOrvex::NPrecise::kLogExceptions); break;
        case EFunction::Sigmoid: add(NOrvex::NPrecise::kSigmoidExceptions); break;
        case EFunction::Tanh: add(NOrvex::NPrecise::kTanhExceptions); break;
    }
    return known;
}

void WriteHeader(const char* path, const std::map<EFunction, std::map<std::uint32_t, std::uint32_t>>& tables) {
    FILE* f = std::fopen(path, "w");
    if (!f) {
        std::fprintf(stderr, "cannot write %s\n", path);
        std::exit(1);
    }
    std::fprintf(
        f,
        "// Generated by tests/exhaustive/precise.cpp (orvex_exhaustive_precise --write); do not edit.\n"
        "// The inputs on which some tier's double evaluation of a precise float kernel (precise.h) rounds\n"
        "// to the wrong float, sorted, with their correctly rounded results (MPFR). Each table also holds\n"
        "// +0 with its correct result, so that none is empty.\n"
        "#ifndef ORVEX_SRC_PRECISE_EXCEPTIONS_H\n#define ORVEX_SRC_PRECISE_EXCEPTIONS_H\n\n#include <cstdint>\n\n"
        "namespace NOrvex {\nnamespace NPrecise {\n\nstruct PreciseException {\n"
        "    std::uint32_t input;\n    std::uint32_t result;\n};\n");
    const std::pair<EFunction, const char*> names[] = {{EFunction::Exp, "kExpExceptions"},
                                                       {EFunction::Log, "kLogExceptions"},
                                                       {EFunction::Sigmoid, "kSigmoidExceptions"},
                                                       {EFunction::Tanh, "kTanhExceptions"}};
    for (const auto& [fn, name] : names) {
        std::fprintf(f, "\nconstexpr PreciseException %s[] = {\n", name);
        for (const auto& [in, out] : tables.at(fn)) {
            std::fprintf(f, "    {0x%08" PRIX32 "u, 0x%08" PRIX32 "u},  // %s(%.9g) = %.9g\n", in, out, Name(fn),
                         F32(in), F32(out));
        }
        std::fprintf(f, "};\n");
    }
    std::fprintf(f,
                 "\n}  // namespace NPrecise\n}  // namespace NOrvex\n\n#endif  // ORVEX_SRC_PRECISE_EXCEPTIONS_H\n");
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
    std::map<EFunction, std::map<std::uint32_t, std::uint32_t>> tables;
    for (EFunction fn : {EFunction::Exp, EFunction::Log, EFunction::Sigmoid, EFunction::Tanh}) {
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
        std::vector<ExactFloat> exact(hard.size());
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
                        std::printf("  %s(0x%08" PRIX32 " = %.9g) = 0x%08" PRIX32 ", correctly rounded 0x%08" PRIX32
                                    "\n",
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
            return exact[a].distance < exact[b].distance ||
                   (exact[a].distance == exact[b].distance && hard[a] < hard[b]);
        });
        std::printf("%s: %zu inputs decided by MPFR, %.0f s for all kernels; nearest a rounding boundary:\n", Name(fn),
                    hard.size(), seconds);
        for (int i = 0; i < hardest && i < static_cast<int>(order.size()); ++i) {
            const std::size_t k = order[i];
            std::printf("  {0x%08" PRIX32 "u, 0x%08" PRIX32
                        "u},  // %s(%.9g) = %.9g, %.3g float spacings from a boundary\n",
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
