// ulp: the largest error of one orvex kernel in units in the last place, over every float input
// or over sampled double inputs, against a correctly rounded (double: MPFR) or far more precise
// (float: the system library in double precision) reference.
#include <tclap/CmdLine.h>

#include <cstdint>
#include <exception>
#include <iostream>
#include <string>
#include <thread>

#include "measure.h"
#include "option_values.h"
#include "output_check.h"
#include "orvex_kernels.h"
#include "progress.h"
#include "report.h"
#include "search.h"

namespace {

using namespace NOrvexUlp;
using NOrvexTools::CountValue;

// Sampled double inputs unless --samples says otherwise.
constexpr std::uint64_t kDefaultDoubleSamples = 4000000;
// Upper bound of --threads, checked in main before the value is narrowed to unsigned.
constexpr std::uint64_t kMaxThreads = 1024;

// The parsed options, copied out of the TCLAP objects. The *Set flags and sampled tell an option
// given as 0 apart from an absent one, since both read 0.
struct UlpOptions {
    std::string func;
    std::string arch;
    bool exact = false;
    bool precise = false;
    bool rounding = false;
    bool isDouble = false;
    bool sampled = false;  // --samples given
    std::uint64_t samples = 0;
    bool searchSet = false;  // --search given
    std::uint64_t search = 0;
    std::uint64_t threads = 1;
    bool json = false;
};

// The search's inputs unless --search says otherwise: a quarter of the sample's.
std::uint64_t SearchInputs(const UlpOptions& options) {
    // An explicit --search 0 turns the search off. Example: without --samples, 4000000 / 4 =
    // 1000000; with --samples 10, 10 / 4 = 2.
    if (options.searchSet) return options.search;
    return (options.sampled ? options.samples : kDefaultDoubleSamples) / 4;
}

std::string ArchList(const char* separator) {
    std::string list;
    // The separator goes only between names, in the order of Tiers().
    for (const Tier& tier : Tiers()) list += (list.empty() ? "" : separator) + std::string(tier.arch);
    return list;
}

UlpOptions ParseCommandLine(int argc, char** argv) {
    TCLAP::CmdLine cmd(
        "Largest error in units in the last place of one kernel: every float input, or sampled "
        "double inputs",
        ' ', "none");
    // The last string is only the type shown in the help. An unknown name is rejected in main
    // through FunctionOf. The argument is required, so its default is never used.
    TCLAP::ValueArg<std::string> func("", "func", "exp or log or sigm or tanh", true, "exp", "exp|log|sigm|tanh", cmd);
    const std::string archs = ArchList("|");
    // archs is likewise only displayed; FindTier does the check.
    TCLAP::ValueArg<std::string> arch("", "arch", "Kernel tier: " + ArchList(" or "), true, "avx2", archs, cmd);
    TCLAP::SwitchArg exact("", "exact", "Use the exact variant", cmd, false);
    TCLAP::SwitchArg precise("", "precise", "Use the precise (correctly rounded) class", cmd, false);
    TCLAP::SwitchArg rounding("", "rounding", "Also report how many results are not the correctly rounded value", cmd,
                              false);
    TCLAP::SwitchArg isDouble("", "double", "Double precision (sampled inputs); single precision by default", cmd,
                              false);
    TCLAP::ValueArg<CountValue> samples(
        "", "samples",
        "Number of inputs: special and boundary values, then uniform bit patterns and uniform values of the useful "
        "range; default all 2^32 floats, or " +
            std::to_string(kDefaultDoubleSamples) + " doubles",
        false, 0, "N", cmd);
    TCLAP::ValueArg<CountValue> search(
        "", "search",
        "Double precision: inputs of a search for larger errors than the sample's, near its worst inputs and "
        "where the error grows; 0 for none; default a quarter of the samples",
        false, 0, "N", cmd);
    // hardware_concurrency() returns 0 when the count is unknown, and the default then falls back
    // to 1.
    const unsigned hardware = std::thread::hardware_concurrency();
    TCLAP::ValueArg<CountValue> threads(
        "", "threads",
        "Worker threads, 1 to " + std::to_string(kMaxThreads) + "; default the number of hardware threads", false,
        hardware == 0 ? 1 : hardware, "T", cmd);
    TCLAP::SwitchArg json("", "json", "One line of JSON instead of the report", cmd, false);
    // Syntax errors, --help and --version are reported by TCLAP, which ends the process.
    cmd.parse(argc, argv);

    UlpOptions options;
    options.func = func.getValue();
    options.arch = arch.getValue();
    options.exact = exact.getValue();
    options.precise = precise.getValue();
    options.rounding = rounding.getValue();
    options.isDouble = isDouble.getValue();
    options.sampled = samples.isSet();
    options.samples = samples.getValue().value;
    options.searchSet = search.isSet();
    options.search = search.getValue().value;
    options.threads = threads.getValue().value;
    options.json = json.getValue();
    return options;
}

// A validation failure: one line on stderr, status 1.
int Fail(const std::string& condition) {
    std::cerr << "requirement " << condition << " failed" << std::endl;
    return 1;
}

// The precise class overrides the exact and fast choice. main rejects asking for both.
template <class T> TKernel<T> Kernel(const UlpOptions& options, EFunction f, const Tier& tier) {
    return options.precise ? tier.Precise<T>(f) : tier.Kernel<T>(f, options.exact);
}

template <class T> int Run(const UlpOptions& options, EFunction f, const Tier& tier) {
    InputSet<T> inputs;
    if constexpr (std::is_same_v<T, float>) {
        // Floats cover every bit pattern unless --samples is given. Doubles are always sampled.
        inputs = options.sampled ? Samples<float>(f, options.samples) : AllFloats();
    } else {
        inputs = Samples<double>(f, options.sampled ? options.samples : kDefaultDoubleSamples);
    }
    ProgressBar bar("ulp");
    // A single kernel is measured, so the result has one entry, stats[0]. The progress callback
    // runs on this thread, so the bar needs no locking.
    const std::vector<UlpStats> stats =
        Measure<T>(f, inputs, {Kernel<T>(options, f, tier)}, static_cast<unsigned>(options.threads),
                   [&bar](std::uint64_t done, std::uint64_t total) { bar.Update(done, total); });
    bar.Finish();
    RunLabel label;
    label.func = options.func;
    label.isDouble = options.isDouble;
    label.arch = options.arch;
    label.exact = options.exact;
    label.precise = options.precise;
    label.rounding = options.rounding;
    // Double runs always count as sampled, since they never cover every input.
    label.sampled = options.isDouble || options.sampled;
    UlpStats searched;
    const UlpStats* search = nullptr;
    // main rejects --search without --double, so a float run never has a search.
    if constexpr (std::is_same_v<T, double>) {
        if (SearchInputs(options) > 0) {
            searched = SearchDouble(f, Kernel<double>(options, f, tier), stats[0], SearchInputs(options),
                                    static_cast<unsigned>(options.threads));
            // Stays null when no search ran.
            search = &searched;
        }
    }
    std::cout << (options.json ? JsonLine(label, stats[0], search) : Readable(label, stats[0], search)) << std::flush;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    NOrvexTools::CheckOutputAtExit("ulp");
    const UlpOptions options = ParseCommandLine(argc, argv);

    // On failure the message lists every valid value, e.g. arch == "x" || arch == "y", in the
    // order of Tiers().
    const Tier* tier = FindTier(options.arch);
    if (tier == nullptr) {
        std::string condition;
        for (const Tier& t : Tiers())
            condition += (condition.empty() ? "" : " || ") + std::string("arch == \"") + t.arch + "\"";
        return Fail(condition);
    }
    EFunction f;
    if (!FunctionOf(options.func, f)) {
        return Fail("func == \"exp\" || func == \"log\" || func == \"sigm\" || func == \"tanh\"");
    }
    // The precise class has no exact variant, so the two switches are exclusive.
    if (options.precise && options.exact) return Fail("!(exact && precise)");
    // No input at all would report a maximum of 0 for nothing measured.
    if (options.sampled && options.samples < 1) {
        return Fail("samples >= 1");
    }
    // A --search given as 0 still fails here for floats, because isSet is checked and not the
    // value.
    if (options.searchSet && !options.isDouble) {
        return Fail("--search with --double");
    }
    // The upper bound also makes the later cast to unsigned exact.
    if (options.threads < 1 || options.threads > kMaxThreads) {
        return Fail("threads >= 1 && threads <= " + std::to_string(kMaxThreads));
    }
    // A vector kernel on a processor without its instruction set would die of SIGILL.
    if (!tier->supported()) return Fail(tier->requirement);

    // Measure throws std::system_error or std::bad_alloc after its own cleanup. The exception
    // becomes one line on stderr and status 1.
    try {
        return options.isDouble ? Run<double>(options, f, *tier) : Run<float>(options, f, *tier);
    } catch (const std::exception& e) {
        std::cerr << "ulp: cannot run the measurement: " << e.what() << std::endl;
        return 1;
    }
}
