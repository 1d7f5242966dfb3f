// ulp_all: the ulp figures of every orvex kernel this processor runs and of every peer library
// built in (tools/peers), for one function and precision, over one pass of the same inputs as
// `ulp`, one line of JSON per implementation. The figures script runs it; the reference is
// evaluated once per input for all of them.
#include <tclap/CmdLine.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "measure.h"
#include "option_values.h"
#include "output_check.h"
#include "orvex/orvex.h"
#include "orvex_kernels.h"
#include "progress.h"
#include "report.h"
#include "search.h"
#ifdef ORVEX_ULP_PEERS
#include "peers.h"
#endif

namespace {

using namespace NOrvexUlp;
using NOrvexTools::CountValue;

// Double runs use this when --samples is absent, and main's default search size is a quarter of
// it, 1000000.
constexpr std::uint64_t kDefaultDoubleSamples = 4000000;  // as ulp's
// The upper bound that main checks --threads against; it is compared before the value is narrowed
// to unsigned.
constexpr std::uint64_t kMaxThreads = 1024;

// One implementation: its name in the peer benchmark, the instruction set it is built for, and
// its array function per function and precision (null where it has none).
struct Implementation {
    std::string impl;
    std::string arch;
    // True only for the _exact rows of tiers with variants; it is copied into each JSON line's
    // label.
    bool exact;
    // Run asks this before measuring a row, so a row built for an instruction set the processor
    // lacks is skipped, not run.
    bool (*supported)();
    // Run picks a kernel with Of(f); a null entry leaves the row out for that function and
    // precision.
    FunctionKernels<float> f;
    FunctionKernels<double> d;
    // Set only by the second tier loop below, as the aggregate's last member; every other row
    // keeps the default.
    bool precise = false;  // the precise class
};

// The order of rows is the order of the output lines: each tier's fast and exact rows first, then
// each tier's precise row, then the peers whose macros were defined.
std::vector<Implementation> Implementations() {
    std::vector<Implementation> rows;
    for (const Tier& tier : Tiers()) {
        const std::string arch = tier.arch;
        if (!tier.hasVariants) {
            // A tier without variants gives a single row, named orvex_<arch> with no suffix,
            // holding its fast kernels.
            rows.push_back({"orvex_" + arch, arch, false, tier.supported, tier.floatFast, tier.doubleFast});
            continue;
        }
        // With variants, arch "avx2", for example, yields orvex_avx2_fast and then
        // orvex_avx2_exact.
        rows.push_back({"orvex_" + arch + "_fast", arch, false, tier.supported, tier.floatFast, tier.doubleFast});
        rows.push_back({"orvex_" + arch + "_exact", arch, true, tier.supported, tier.floatExact, tier.doubleExact});
    }
    // A second pass, so that all precise rows follow every fast and exact row instead of sitting
    // between tiers.
    for (const Tier& tier : Tiers()) {
        const std::string arch = tier.arch;
        rows.push_back(
            {"orvex_" + arch + "_precise", arch, false, tier.supported, tier.floatPrecise, tier.doublePrecise, true});
    }
#ifdef ORVEX_ULP_PEERS
    using namespace NPeers;
    // The lambda captures nothing, so the unary + below turns it into a plain function pointer
    // that fits the supported field.
    const auto Always = [] { return true; };
    using NOrvex::HaveAvx2;
    using NOrvex::HaveAvx512;
    rows.push_back({"glibc_scalar",
                    "plain",
                    false,
                    +Always,
                    {GlibcExp, GlibcLog, GlibcSigmoid, GlibcTanh},
                    {GlibcExp, GlibcLog, GlibcSigmoid, GlibcTanh}});
#ifdef ORVEX_PEERS_HWY
    rows.push_back(
        {"hwy", "avx2", false, HaveAvx2, {HwyExp, HwyLog, HwySigmoid, HwyTanh}, {HwyExp, HwyLog, HwySigmoid, HwyTanh}});
#endif
#ifdef ORVEX_PEERS_HWY_AVX512
    rows.push_back({"hwy_avx512",
                    "avx512",
                    false,
                    HaveAvx512,
                    {HwyAvx512Exp, HwyAvx512Log, HwyAvx512Sigmoid, HwyAvx512Tanh},
                    {HwyAvx512Exp, HwyAvx512Log, HwyAvx512Sigmoid, HwyAvx512Tanh}});
#endif
#ifdef ORVEX_PEERS_EIGEN
    rows.push_back({"eigen",
                    "avx2",
                    false,
                    HaveAvx2,
                    {EigenExp, EigenLog, EigenSigmoid, EigenTanh},
                    {EigenExp, EigenLog, EigenSigmoid, EigenTanh}});
#endif
#ifdef ORVEX_PEERS_EIGEN_AVX512
    rows.push_back({"eigen_avx512",
                    "avx512",
                    false,
                    HaveAvx512,
                    {EigenAvx512Exp, EigenAvx512Log, EigenAvx512Sigmoid, EigenAvx512Tanh},
                    {EigenAvx512Exp, EigenAvx512Log, EigenAvx512Sigmoid, EigenAvx512Tanh}});
#endif
#ifdef ORVEX_PEERS_MVEC
    rows.push_back({"libmvec_avx2",
                    "avx2",
                    false,
                    HaveAvx2,
                    {MvecExp, MvecLog, MvecSigmoid, nullptr},
                    {MvecExp, MvecLog, MvecSigmoid, nullptr}});
#ifdef ORVEX_PEERS_MVEC_TANH
    // rows.back() is the libmvec row just pushed; without ORVEX_PEERS_MVEC_TANH its tanh slots
    // stay null and a tanh run skips it.
    rows.back().f.tanh = MvecTanh;
    rows.back().d.tanh = MvecTanh;
#endif
#endif
#ifdef ORVEX_PEERS_MVEC_AVX512
    rows.push_back({"libmvec_avx512",
                    "avx512",
                    false,
                    HaveAvx512,
                    {MvecAvx512Exp, MvecAvx512Log, MvecAvx512Sigmoid, nullptr},
                    {MvecAvx512Exp, MvecAvx512Log, MvecAvx512Sigmoid, nullptr}});
#ifdef ORVEX_PEERS_MVEC_TANH
    rows.back().f.tanh = MvecAvx512Tanh;
    rows.back().d.tanh = MvecAvx512Tanh;
#endif
#endif
#ifdef ORVEX_PEERS_SLEEF
    rows.push_back({"sleef_u10",
                    "avx2",
                    false,
                    HaveAvx2,
                    {SleefExp, SleefLog, SleefSigmoid, SleefTanh},
                    {SleefExp, SleefLog, SleefSigmoid, SleefTanh}});
    // Exp and sigmoid slots are null, so for those two functions this row is never measured.
    rows.push_back({"sleef_u35",
                    "avx2",
                    false,
                    HaveAvx2,
                    {nullptr, SleefU35Log, nullptr, SleefU35Tanh},
                    {nullptr, SleefU35Log, nullptr, SleefU35Tanh}});
#endif
#ifdef ORVEX_PEERS_SLEEF_AVX512
    rows.push_back({"sleef_u10_avx512",
                    "avx512",
                    false,
                    HaveAvx512,
                    {SleefAvx512Exp, SleefAvx512Log, SleefAvx512Sigmoid, SleefAvx512Tanh},
                    {SleefAvx512Exp, SleefAvx512Log, SleefAvx512Sigmoid, SleefAvx512Tanh}});
    rows.push_back({"sleef_u35_avx512",
                    "avx512",
                    false,
                    HaveAvx512,
                    {nullptr, SleefU35Avx512Log, nullptr, SleefU35Avx512Tanh},
                    {nullptr, SleefU35Avx512Log, nullptr, SleefU35Avx512Tanh}});
#endif
    // The machine-learning libraries, f32 only; each chooses its own code for the processor at run
    // time ("auto"), oneDNN's is named in the peer benchmark's context.
#ifdef ORVEX_PEERS_ONEDNN
    rows.push_back({"onednn", "auto", false, +Always, {OnednnExp, OnednnLog, OnednnSigmoid, OnednnTanh}, {}});
#endif
#ifdef ORVEX_PEERS_XNNPACK
    // Only the sigmoid slot is filled, and the double set is given as {}, so exp, log, tanh and
    // every double run skip both XNNPACK rows.
    rows.push_back({"xnnpack", "auto", false, +Always, {nullptr, nullptr, XnnpackSigmoid, nullptr}, {}});
    // Identical to the previous row except that its kernel sets the operator up on every call.
    rows.push_back({"xnnpack_setup", "auto", false, +Always, {nullptr, nullptr, XnnpackSetupSigmoid, nullptr}, {}});
#endif
#endif
    return rows;
}

// Returns 1 so that main can hand it back directly as the exit status.
int Fail(const std::string& condition) {
    std::cerr << "requirement " << condition << " failed" << std::endl;
    return 1;
}

// Whether a row is measured: --orvex keeps orvex's own kernels, --impl (when given) the named ones.
bool Selected(const Implementation& row, bool orvexOnly, const std::vector<std::string>& only) {
    // rfind with position 0 tests for a prefix, so "hwy" fails under --orvex while
    // "orvex_avx2_fast" passes; a row must pass both filters.
    if (orvexOnly && row.impl.rfind("orvex_", 0) != 0) return false;
    // An empty --impl list keeps every row that the --orvex filter let through.
    return only.empty() || std::find(only.begin(), only.end(), row.impl) != only.end();
}

// search: the inputs of the search for larger errors of each double kernel (0 for none).
template <class T>
void Run(EFunction f, bool sampled, std::uint64_t samples, std::uint64_t search, unsigned threads, bool orvexOnly,
         const std::vector<std::string>& only) {
    constexpr bool isDouble = std::is_same_v<T, double>;
    std::vector<const Implementation*> measured;
    std::vector<TKernel<T>> kernels;
    // Built once per instantiation of Run, on first call; measured holds pointers into it, which
    // stay valid because it is never changed afterwards.
    static const std::vector<Implementation> rows = Implementations();
    for (const Implementation& row : rows) {
        TKernel<T> kernel;
        if constexpr (isDouble) {
            kernel = row.d.Of(f);
        } else {
            kernel = row.f.Of(f);
        }
        // A row is skipped when it has no kernel for this function, or when the processor cannot
        // run it; names are checked only after that.
        if (kernel == nullptr || !row.supported()) continue;
        if (!Selected(row, orvexOnly, only)) continue;
        measured.push_back(&row);
        // kernels and measured grow together, so kernels[k], stats[k] and measured[k] always
        // describe the same row.
        kernels.push_back(kernel);
    }
    InputSet<T> inputs;
    if constexpr (isDouble) {
        // Double inputs are always sampled: the --samples count when given, otherwise 4000000.
        inputs = Samples<double>(f, sampled ? samples : kDefaultDoubleSamples);
    } else {
        // Without --samples a float run covers every float; with it, the float inputs are sampled
        // too.
        inputs = sampled ? Samples<float>(f, samples) : AllFloats();
    }
    ProgressBar bar(std::string("ulp_all ") + FunctionName(f) + (isDouble ? " double" : " float"));
    // The callback reports progress as done out of total and drives the bar; stats comes back in
    // the order of kernels.
    const std::vector<UlpStats> stats = Measure<T>(
        f, inputs, kernels, threads, [&bar](std::uint64_t done, std::uint64_t total) { bar.Update(done, total); });
    bar.Finish();
    for (std::size_t k = 0; k < measured.size(); ++k) {
        RunLabel label;
        label.impl = measured[k]->impl;
        label.func = FunctionName(f);
        label.isDouble = isDouble;
        label.arch = measured[k]->arch;
        label.exact = measured[k]->exact;
        label.precise = measured[k]->precise;
        label.rounding = true;  // how many results of each implementation are not correctly rounded
        // True for every double run, since doubles never come from an exhaustive set.
        label.sampled = isDouble || sampled;
        if constexpr (isDouble) {
            // The search is made only for doubles and only when search is positive; it starts from
            // the kernel's sampled stats.
            if (search > 0) {
                const UlpStats searched = SearchDouble(f, kernels[k], stats[k], search, threads);
                std::cout << JsonLine(label, stats[k], &searched);
                // Skips the plain line below, so a searched row prints exactly one line.
                continue;
            }
        }
        std::cout << JsonLine(label, stats[k]);
    }
    // Flushes the JSON lines before Run returns.
    std::cout << std::flush;
}

}  // namespace

int main(int argc, char** argv) {
    NOrvexTools::CheckOutputAtExit("ulp_all");
    TCLAP::CmdLine cmd("ulp figures of every orvex kernel and every peer built in, one JSON line each", ' ', "none");
    TCLAP::ValueArg<std::string> func("", "func", "exp or log or sigm or tanh", true, "exp", "exp|log|sigm|tanh", cmd);
    TCLAP::SwitchArg isDouble("", "double", "Double precision (sampled inputs); single precision by default", cmd,
                              false);
    TCLAP::ValueArg<CountValue> samples("", "samples", "Number of inputs as ulp takes them; default every float", false,
                                        0, "N", cmd);
    TCLAP::ValueArg<CountValue> search("", "search",
                                       "Double precision: inputs of the search for larger errors of each "
                                       "implementation, as ulp's; 0 for none; default a quarter of the samples",
                                       false, 0, "N", cmd);
    // hardware_concurrency may return 0 when the count is unknown, and the default then falls back
    // to 1.
    const unsigned hardware = std::thread::hardware_concurrency();
    TCLAP::ValueArg<CountValue> threads("", "threads", "Worker threads; default the number of hardware threads", false,
                                        hardware == 0 ? 1 : hardware, "T", cmd);
    TCLAP::SwitchArg orvexOnly("", "orvex", "orvex's kernels only, no peers", cmd, false);
    TCLAP::MultiArg<std::string> only("", "impl", "Only this implementation (its name in the output); may be repeated",
                                      false, "NAME", cmd);
    cmd.parse(argc, argv);

    EFunction f;
    if (!FunctionOf(func.getValue(), f)) {
        return Fail("func == \"exp\" || func == \"log\" || func == \"sigm\" || func == \"tanh\"");
    }
    // No input at all would report a maximum of 0 for nothing measured.
    if (samples.isSet() && samples.getValue().value < 1) return Fail("samples >= 1");
    // --search with a float run is an error; float runs always pass 0 searches to Run.
    if (search.isSet() && !isDouble.getValue()) return Fail("--search with --double");
    // If --samples 1000 is given, the default is 250 searches; with neither option it is 1000000.
    // An explicit --search 0 turns the search off.
    const std::uint64_t searchInputs = search.isSet()
                                           ? search.getValue().value
                                           : (samples.isSet() ? samples.getValue().value : kDefaultDoubleSamples) / 4;
    const std::uint64_t t = threads.getValue().value;
    // Also rejects 0, which a worker pool could not run with.
    if (t < 1 || t > kMaxThreads) return Fail("threads >= 1 && threads <= " + std::to_string(kMaxThreads));
    // A misspelt name would measure nothing, silently.
    for (const std::string& name : only.getValue()) {
        // Every row built into the binary counts here, so a name whose processor check fails is
        // accepted and then measures nothing.
        const std::vector<Implementation> rows = Implementations();
        if (std::none_of(rows.begin(), rows.end(), [&](const Implementation& r) { return r.impl == name; })) {
            return Fail("impl \"" + name + "\" is an implementation built into ulp_all");
        }
    }
    // Exceptions from measuring, such as a failed allocation, end the program with a message and
    // status 1 instead of terminate.
    try {
        if (isDouble.getValue()) {
            Run<double>(f, samples.isSet(), samples.getValue().value, searchInputs, static_cast<unsigned>(t),
                        orvexOnly.getValue(), only.getValue());
        } else {
            Run<float>(f, samples.isSet(), samples.getValue().value, 0, static_cast<unsigned>(t), orvexOnly.getValue(),
                       only.getValue());
        }
    } catch (const std::exception& e) {
        std::cerr << "ulp_all: cannot run the measurement: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
