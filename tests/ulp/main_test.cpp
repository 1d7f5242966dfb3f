// The ulp program run as a child process: its option errors, its two report forms, and for every
// kernel a maximum that an independent evaluation at the reported worst input reproduces and that
// no sampled input exceeds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

#include "measure.h"
#include "support/test_util.h"
#include "orvex/orvex.h"
#include "orvex_kernels.h"
#include "report.h"
#include "support/run_program.h"
#include "ulp_paths.h"

namespace {

using namespace NOrvexUlp;
using NOrvexTest::ProgramRun;

// Without an emulator, runs ORVEX_ULP_PATH with "ulp" as argv[0]. With one, executes emulator[0]
// with the emulator's words, then the tool's path, then args. Each run gets 60 seconds.
ProgramRun Ulp(const std::vector<std::string>& args, std::vector<std::string> emulator = {}) {
    std::vector<std::string> argv = emulator;
    argv.push_back(emulator.empty() ? "ulp" : ORVEX_ULP_PATH);
    argv.insert(argv.end(), args.begin(), args.end());
    NOrvexTest::RunOptions options;
    options.timeoutSeconds = 60;
    return NOrvexTest::RunProgram(emulator.empty() ? ORVEX_ULP_PATH : emulator[0], argv, options);
}

// ---- Option errors ----

std::string ArchMessage() {
    // Every tier's arch, in the order Tiers() gives, joined by " || ". For tiers plain and avx
    // this gives: requirement arch == "plain" || arch == "avx" failed.
    std::string condition;
    for (const Tier& tier : Tiers())
        condition += (condition.empty() ? "" : " || ") + std::string("arch == \"") + tier.arch + "\"";
    return "requirement " + condition + " failed\n";
}
const std::string kFuncMessage =
    "requirement func == \"exp\" || func == \"log\" || func == \"sigm\" || func == \"tanh\" failed\n";
// The largest count, 2^64 - 1, is expected here, not a parse error: it parses, and it fails the
// range check.
const std::string kThreadsMessage = "requirement threads >= 1 && threads <= 1024 failed\n";

TEST(UlpTool, ValidationMessages) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // The order of the messages shows the order of the checks. Bad arch and bad func give the arch
    // message. Both --exact and --precise, with threads 0, give the exact/precise message ahead of
    // the threads one.
    const Case cases[] = {
        {{"--arch", "avx3", "--func", "cosh"}, ArchMessage()},  // arch first
        {{"--arch", "AVX2", "--func", "exp"}, ArchMessage()},
        {{"--arch", "", "--func", "exp", "--json"}, ArchMessage()},
        {{"--arch", "plain", "--func", "sigmoid"}, kFuncMessage},
        {{"--arch", "plain", "--func", "", "--double"}, kFuncMessage},
        {{"--arch", "plain", "--func", "exp", "--threads", "0"}, kThreadsMessage},
        {{"--arch", "plain", "--func", "exp", "--threads", "1025", "--samples", "1"}, kThreadsMessage},
        {{"--arch", "plain", "--func", "exp", "--threads", "18446744073709551615"}, kThreadsMessage},
        {{"--arch", "plain", "--func", "exp", "--exact", "--precise", "--threads", "0"},
         "requirement !(exact && precise) failed\n"},
        // No input measures nothing (it once reported a maximum of 0).
        {{"--arch", "plain", "--func", "exp", "--samples", "0", "--json"}, "requirement samples >= 1 failed\n"},
        {{"--arch", "plain", "--func", "log", "--samples", "0", "--double"}, "requirement samples >= 1 failed\n"},
        // Every float is measured, or a sample of them: the search is for doubles.
        {{"--arch", "plain", "--func", "exp", "--search", "100"}, "requirement --search with --double failed\n"},
    };
    // A failed validation exits with status 1, prints exactly its one message on stderr, and
    // writes nothing to stdout.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ProgramRun o = Ulp(c.args);
        EXPECT_TRUE(o.exited) << o;
        EXPECT_EQ(o.status, 1) << o;
        EXPECT_EQ(o.err, c.err) << o;
        EXPECT_EQ(o.out, "") << o;
    }
}

TEST(UlpTool, CommandLineSyntaxIsTclaps) {
    struct Case {
        std::vector<std::string> args;
        const char* errPart;
    };
    // Parse errors carry "PARSE ERROR" and the argument's name. A negative, empty, exponent-form
    // or over-large sample count fails here, not at validation.
    const Case cases[] = {
        {{}, "Required arguments missing: arch, func"},
        {{"--arch", "plain"}, "Required argument missing: func"},
        {{"--func", "exp"}, "Required argument missing: arch"},
        {{"--func", "exp", "--arch", "plain", "--samples", "-1"}, "samples"},
        {{"--func", "exp", "--arch", "plain", "--samples", ""}, "samples"},
        {{"--func", "exp", "--arch", "plain", "--samples", "1e6"}, "samples"},
        {{"--func", "exp", "--arch", "plain", "--samples", "99999999999999999999"}, "samples"},
        {{"--func", "exp", "--arch", "plain", "--threads", "two"}, "threads"},
        {{"--func", "exp", "--arch", "plain", "--threads", "-2"}, "threads"},
        {{"--func", "exp", "--arch", "plain", "--json", "--json"}, "json"},
        {{"--func", "exp", "--func", "log", "--arch", "plain"}, "func"},
        {{"--func", "exp", "--arch", "plain", "--bogus"}, "--bogus"},
        {{"--func", "exp", "--arch", "plain", "stray"}, "stray"},
        {{"--func", "exp", "--arch"}, "arch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ProgramRun o = Ulp(c.args);
        EXPECT_TRUE(o.exited) << o;
        EXPECT_EQ(o.status, 1) << o;
        EXPECT_NE(o.err.find("PARSE ERROR"), std::string::npos) << o;
        EXPECT_NE(o.err.find(c.errPart), std::string::npos) << o;
        EXPECT_EQ(o.out, "") << o;
    }
}

// Only parts of the usage are checked. The arch choice is matched up to "avx2", so more tiers may
// follow in the list.
TEST(UlpTool, Help) {
    const ProgramRun help = Ulp({"--help"});
    EXPECT_EQ(help.status, 0) << help;
    for (const char* part : {"--func <exp|log|sigm|tanh>", "--arch <plain|avx|avx2", "--exact", "--double",
                             "--samples <N>", "--threads <T>", "--json"}) {
        EXPECT_NE(help.out.find(part), std::string::npos) << part << "\n" << help;
    }
}

// ---- The reports ----

// The keys and values of the one-line JSON object, in order, values as their text (the tool's
// strings hold no commas).
std::vector<std::pair<std::string, std::string>> JsonFields(const std::string& line) {
    std::vector<std::pair<std::string, std::string>> fields;
    // Anything that is not one line in braces with a newline gives an empty list, and every key
    // then reads as "<missing>".
    if (line.size() < 3 || line.front() != '{' || line.substr(line.size() - 2) != "}\n") return fields;
    std::istringstream in(line.substr(1, line.size() - 3));
    // Splitting on commas works only while no value holds one.
    for (std::string field; std::getline(in, field, ',');) {
        const std::size_t colon = field.find(':');
        // One malformed field empties the whole result, not just that field.
        if (colon == std::string::npos || field.size() < 2 || field[0] != '"' || field[colon - 1] != '"') return {};
        // The key without its quotes and the value as raw text: a string keeps its quotes, e.g.
        // "\"log\"".
        fields.emplace_back(field.substr(1, colon - 2), field.substr(colon + 1));
    }
    return fields;
}

std::string JsonValue(const std::string& line, const std::string& key) {
    for (const auto& [k, v] : JsonFields(line)) {
        if (k == key) return v;
    }
    return "<missing>";
}

// True for a quoted, lower-case "0x" plus exactly digits hex digits: for a float, "\"0x3f800000\""
// is 8 + 4 characters, and the first character past the digits that is not a digit must be the
// closing quote.
bool IsHexPattern(const std::string& v, std::size_t digits) {
    if (v.size() != digits + 4 || v.compare(0, 3, "\"0x") != 0 || v.back() != '"') return false;
    return v.find_first_not_of("0123456789abcdef", 3) == v.size() - 1;
}

// strtod must consume the whole text; empty text or trailing characters fail.
bool IsNumber(const std::string& v) {
    char* end = nullptr;
    std::strtod(v.c_str(), &end);
    return !v.empty() && end == v.c_str() + v.size();
}

TEST(UlpTool, JsonKeysInOrder) {
    const std::vector<std::string> keys = {"func",
                                           "type",
                                           "arch",
                                           "exact",
                                           "inputs",
                                           "max_ulp",
                                           "worst_input",
                                           "max_ulp_normal",
                                           "worst_input_normal",
                                           "max_abs",
                                           "nonfinite_mismatches"};
    for (bool isDouble : {false, true}) {
        std::vector<std::string> args = {"--func", "log", "--arch", "plain", "--samples", "1000", "--json"};
        if (isDouble) args.push_back("--double");
        const ProgramRun o = Ulp(args);
        ASSERT_EQ(o.status, 0) << o;
        EXPECT_EQ(o.err, "");
        const auto fields = JsonFields(o.out);
        std::vector<std::string> seen;
        for (const auto& field : fields) seen.push_back(field.first);
        // Doubles are sampled, and the search's figures follow.
        std::vector<std::string> expected = keys;
        if (isDouble) {
            expected.insert(expected.end(), {"search_inputs", "search_max_ulp", "search_worst_input",
                                             "search_max_ulp_normal", "search_worst_input_normal"});
        }
        EXPECT_EQ(seen, expected) << o;
        EXPECT_EQ(JsonValue(o.out, "func"), "\"log\"");
        EXPECT_EQ(JsonValue(o.out, "type"), isDouble ? "\"double\"" : "\"float\"");
        EXPECT_EQ(JsonValue(o.out, "arch"), "\"plain\"");
        EXPECT_EQ(JsonValue(o.out, "exact"), "false");
        EXPECT_EQ(JsonValue(o.out, "inputs"), "1000");
        for (const char* key : {"max_ulp", "max_ulp_normal", "max_abs", "nonfinite_mismatches"}) {
            EXPECT_TRUE(IsNumber(JsonValue(o.out, key))) << key << "\n" << o;
        }
        for (const char* key : {"worst_input", "worst_input_normal"}) {
            EXPECT_TRUE(IsHexPattern(JsonValue(o.out, key), isDouble ? 16 : 8)) << key << "\n" << o;
        }
        if (isDouble) {
            // 1000 samples give 250 search inputs.
            EXPECT_EQ(JsonValue(o.out, "search_inputs"), "250");  // a quarter of the samples by default
            for (const char* key : {"max_ulp", "max_ulp_normal"}) {
                // The searched maximum must never be below the sampled one.
                const double sampled = std::strtod(JsonValue(o.out, key).c_str(), nullptr);
                const double searched = std::strtod(JsonValue(o.out, std::string("search_") + key).c_str(), nullptr);
                EXPECT_GE(searched, sampled) << key << "\n" << o;
            }
        }
    }
    // --search 0: no search, no search keys.
    const ProgramRun unsearched =
        Ulp({"--func", "log", "--arch", "plain", "--samples", "1000", "--json", "--double", "--search", "0"});
    EXPECT_EQ(unsearched.status, 0) << unsearched;
    // No "search" anywhere in the output, neither as a key nor as a value.
    EXPECT_EQ(unsearched.out.find("search"), std::string::npos) << unsearched;

    const ProgramRun exact = Ulp({"--func", "sigm", "--arch", "plain", "--exact", "--samples", "10", "--json"});
    EXPECT_EQ(JsonValue(exact.out, "exact"), "true") << exact;

    // No input counted (the one input, +inf, has an infinite exact result): the worst inputs are null.
    const ProgramRun none = Ulp({"--func", "exp", "--arch", "plain", "--samples", "1", "--json"});
    // The whole line is compared byte for byte, so key order, the 0 maxima and the null worst
    // inputs are all fixed.
    EXPECT_EQ(none.out,
              "{\"func\":\"exp\",\"type\":\"float\",\"arch\":\"plain\",\"exact\":false,\"inputs\":1,\"max_ulp\":0,"
              "\"worst_input\":null,\"max_ulp_normal\":0,\"worst_input_normal\":null,\"max_abs\":0,"
              "\"nonfinite_mismatches\":0}\n")
        << none;
}

// --precise measures the precise class, --rounding counts the results that are not correctly
// rounded: none for the precise kernels, many for the fast ones; both keys are added, in place.
// Doubles are sampled, with the search: the search measures the precise kernel too.
TEST(UlpTool, PreciseClassAndCorrectRounding) {
    for (const bool isDouble : {false, true}) {
        SCOPED_TRACE(isDouble ? "double" : "float");
        std::vector<std::string> args = {"--func", "sigm", "--arch", "plain", "--samples", "100000"};
        if (isDouble) args.push_back("--double");
        std::vector<std::string> preciseArgs = args;
        for (const char* a : {"--precise", "--rounding", "--json"}) preciseArgs.push_back(a);
        const ProgramRun precise = Ulp(preciseArgs);
        ASSERT_EQ(precise.status, 0) << precise;
        std::vector<std::string> seen;
        for (const auto& field : JsonFields(precise.out)) seen.push_back(field.first);
        std::vector<std::string> keys = {"func",           "type",
                                         "arch",           "exact",
                                         "precise",        "inputs",
                                         "max_ulp",        "worst_input",
                                         "max_ulp_normal", "worst_input_normal",
                                         "max_abs",        "nonfinite_mismatches"};
        if (isDouble) {
            for (const char* k : {"search_inputs", "search_max_ulp", "search_worst_input", "search_max_ulp_normal",
                                  "search_worst_input_normal"}) {
                keys.push_back(k);
            }
        }
        // not_correctly_rounded comes last, after the search keys of a double run.
        keys.push_back("not_correctly_rounded");
        EXPECT_EQ(seen, keys) << precise;
        EXPECT_EQ(JsonValue(precise.out, "precise"), "true");
        EXPECT_EQ(JsonValue(precise.out, "not_correctly_rounded"), "0") << precise;
        // A correctly rounded result is at most half an ulp from the exact value.
        EXPECT_LE(std::stod(JsonValue(precise.out, "max_ulp")), 0.5) << precise;
        if (isDouble) {
            EXPECT_LE(std::stod(JsonValue(precise.out, "search_max_ulp")), 0.5) << precise;
        }

        std::vector<std::string> fastArgs = args;
        fastArgs.push_back("--rounding");
        const ProgramRun fast = Ulp(fastArgs);
        ASSERT_EQ(fast.status, 0) << fast;
        const std::string prefix = "results not correctly rounded: ";
        const auto at = fast.out.find(prefix);
        ASSERT_NE(at, std::string::npos) << fast;
        // stoull reads the count up to the space before "of"; a fast kernel must miss correct
        // rounding on more than 1000 of the 100000 inputs.
        EXPECT_GT(std::stoull(fast.out.substr(at + prefix.size())), 1000u) << fast;
        EXPECT_NE(fast.out.find(" of 100000\n"), std::string::npos) << fast;
    }
}

// Splits on '\n'; a final newline adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The report for people carries the same figures: each maximum with its input's bit pattern. A
// sample's maximum is the largest found over its inputs, and says so; a double run adds the
// search's figures.
TEST(UlpTool, ReadableReport) {
    const std::string sampled = "largest found over 5000 inputs:";
    // The search adds 1250 inputs, a quarter of the 5000 samples.
    const std::string searched = "largest found with a search of 1250 more inputs:";
    const std::string searchedNormal = "normal results, with the search:";
    for (bool isDouble : {false, true}) {
        SCOPED_TRACE(isDouble ? "double" : "float");
        std::vector<std::string> args = {"--func", "exp", "--arch", "plain", "--samples", "5000"};
        if (isDouble) args.push_back("--double");
        const ProgramRun text = Ulp(args);
        std::vector<std::string> withJson = args;
        withJson.push_back("--json");
        const ProgramRun json = Ulp(withJson);
        ASSERT_EQ(text.status, 0) << text;
        EXPECT_EQ(text.err, "");
        const std::vector<std::string> lines = Lines(text.out);
        // Five lines for a float; a double adds the two search lines, at indexes 5 and 6.
        ASSERT_EQ(lines.size(), isDouble ? 7u : 5u) << text;
        EXPECT_EQ(lines[0], std::string("exp ") + (isDouble ? "double" : "float") + " plain fast, 5000 inputs");
        const auto unquote = [](const std::string& v) { return v.substr(1, v.size() - 2); };
        struct Maximum {
            std::size_t line;
            std::string label;
            const char* value;
            const char* input;
        };
        std::vector<Maximum> maxima = {{1, sampled, "max_ulp", "worst_input"},
                                       {2, "normal results:", "max_ulp_normal", "worst_input_normal"}};
        if (isDouble) {
            maxima.push_back({5, searched, "search_max_ulp", "search_worst_input"});
            maxima.push_back({6, searchedNormal, "search_max_ulp_normal", "search_worst_input_normal"});
        }
        for (const Maximum& m : maxima) {
            const std::string& line = lines[m.line];
            EXPECT_EQ(line.rfind(m.label, 0), 0u) << line;
            // The number follows the label; strtod skips the spaces between them.
            const double value = std::strtod(line.c_str() + m.label.size(), nullptr);
            const double reported = std::strtod(JsonValue(json.out, m.value).c_str(), nullptr);
            // A relative tolerance for the printed digits; when the JSON value is 0, the two must
            // be equal.
            EXPECT_NEAR(value, reported, 1e-6 * reported) << line;
            EXPECT_NE(line.find(" ulp at x = "), std::string::npos) << line;
            const std::string pattern = "(" + unquote(JsonValue(json.out, m.input)) + ")";
            // The line ends with the same bit pattern as the JSON worst input, without its quotes,
            // in parentheses.
            EXPECT_EQ(line.substr(line.size() - pattern.size()), pattern) << line;
        }
        EXPECT_EQ(lines[3].rfind("largest abs. error:  ", 0), 0u);
        EXPECT_EQ(lines[4],
                  "non-finite results where the exact one is finite: " + JsonValue(json.out, "nonfinite_mismatches"));
    }
    // Every float is no sample: its maximum is the maximum.
    RunLabel every;
    every.func = "exp";
    every.arch = "plain";
    UlpStats stats;
    stats.inputs = std::uint64_t{1} << 32;
    EXPECT_EQ(Lines(Readable(every, stats)).at(1).rfind("maximum error:       ", 0), 0u);
}

// The largest sample count is measured, not wrapped to no input and a report of 0 at once: after
// two seconds the program is still at work.
TEST(UlpTool, LargestSampleCountIsMeasured) {
    NOrvexTest::RunOptions options;
    options.timeoutSeconds = 2;
    // 2^64 - 1 samples on one thread: the tool must still be running after two seconds and be
    // killed with nothing written.
    const ProgramRun o = NOrvexTest::RunProgram(
        ORVEX_ULP_PATH,
        {"ulp", "--func", "exp", "--arch", "plain", "--samples", "18446744073709551615", "--json", "--threads", "1"},
        options);
    EXPECT_TRUE(o.timedOut) << o;
    EXPECT_EQ(o.out, "") << o;
}

// A report that cannot be written is a failure, not status 0 with nothing written.
TEST(UlpTool, OutputThatCannotBeWritten) {
    // /dev/full makes every write fail, and ">&-" closes standard output. exec replaces the shell,
    // so the status and stderr are the tool's own. "$0" is the tool's path and "$@" the rest.
    for (const char* redirection : {">/dev/full", ">&-"}) {
        // --json gives the JSON report and --double the readable one, so both writers are tested.
        for (const char* form : {"--json", "--double"}) {
            SCOPED_TRACE(std::string(redirection) + " " + form);
            const ProgramRun o = NOrvexTest::RunProgram(
                "/bin/sh", {"sh", "-c", std::string("exec \"$0\" \"$@\" ") + redirection, ORVEX_ULP_PATH, "--func",
                            "exp", "--arch", "plain", "--samples", "100", form});
            EXPECT_TRUE(o.exited) << o;
            EXPECT_EQ(o.status, 1) << o;
            EXPECT_EQ(o.err, "ulp: cannot write to standard output\n") << o;
        }
    }
}

TEST(UlpTool, SameAnswerWithAnyNumberOfThreads) {
    const std::vector<std::string> args = {"--func", "tanh", "--arch", "plain", "--samples", "70000", "--json"};
    std::vector<std::string> one = args, five = args;
    one.insert(one.end(), {"--threads", "1"});
    five.insert(five.end(), {"--threads", "5"});
    const ProgramRun a = Ulp(one);
    const ProgramRun b = Ulp(five);
    EXPECT_EQ(a.status, 0) << a;
    // The JSON report must not differ with the thread count; 70000 samples give work to split
    // across five threads.
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.err, "");  // a short run draws no progress bar
}

// ---- Every kernel, checked independently ----

// The exact value in long double (64-bit significand): 2^-40 of a float ulp, 2^-11 of a double ulp
// away at most, computed apart from the tool's references.
long double Exact(EFunction f, long double x) {
    // Tanh leaves the switch and falls to the last return, as does any value the switch does not
    // list.
    switch (f) {
        case EFunction::Exp: return std::exp(x);
        case EFunction::Log: return std::log(x);
        case EFunction::Sigmoid: return 1.0L / (1.0L + std::exp(-x));
        case EFunction::Tanh: break;
    }
    return std::tanh(x);
}

// The error by the definition, or NaN where the input is left out or is a non-finite mismatch.
template <class T> double IndependentError(EFunction f, T x, T y) {
    const long double r = Exact(f, x);
    // No error is computed for a NaN input, a NaN exact value, an exact value that overflows T, or
    // a non-finite kernel result. CheckKernel counts the last case as a mismatch.
    if (std::isnan(x) || std::isnan(r) || std::isinf(static_cast<T>(r)) || !std::isfinite(y)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    // The ulp at r is 2^(e - p + 1), with r's exponent clamped at the smallest normal one. For a
    // float, p is 24 and emin is -126. r = 1.5 has frexp exponent 1, so e is 0 and the ulp is
    // 2^-23. Every subnormal gets the ulp 2^-149.
    const int p = std::numeric_limits<T>::digits;
    const int emin = std::numeric_limits<T>::min_exponent - 1;
    int e = emin;
    // A zero exact value takes the smallest normal exponent, since frexp gives it no useful one.
    if (r != 0) {
        int exponent;
        std::frexp(r, &exponent);
        e = std::max(exponent - 1, emin);
    }
    // The distance from the exact value, divided by the ulp, computed in long double before
    // narrowing to double.
    return static_cast<double>(std::fabs(static_cast<long double>(y) - r) / std::ldexp(1.0L, e - p + 1));
}

// Strips the quotes; strtoull in base 16 accepts the leading "0x".
template <class T> T FromHex(const std::string& quoted) {
    const unsigned long long bits = std::strtoull(quoted.substr(1, quoted.size() - 2).c_str(), nullptr, 16);
    return NOrvexTest::FromBits<T>(static_cast<typename NOrvexTest::BitsOf<T>::Type>(bits));
}

bool Close(double a, double b, bool isDouble) {
    // The long double reference is itself 2^-11 double ulp from the exact value.
    const double slack = isDouble ? 2e-3 : 1e-6;
    // An absolute slack for the reference's own error, plus a tiny relative term for large maxima.
    return std::fabs(a - b) <= slack + 1e-9 * std::fabs(b);
}

template <class T> void CheckKernel(const Tier& tier, EFunction f, bool exact, std::uint64_t samples) {
    const bool isDouble = sizeof(T) == 8;
    std::vector<std::string> args = {"--func",    FunctionName(f),         "--arch", tier.arch,
                                     "--samples", std::to_string(samples), "--json"};
    if (exact) args.push_back("--exact");
    if (isDouble) args.push_back("--double");
    const ProgramRun o = Ulp(args);
    ASSERT_EQ(o.status, 0) << o;
    const double maxUlp = std::strtod(JsonValue(o.out, "max_ulp").c_str(), nullptr);
    const T worst = FromHex<T>(JsonValue(o.out, "worst_input"));
    // The same kernel the tool measured for this tier, function and variant.
    const TKernel<T> kernel = tier.Kernel<T>(f, exact);

    // The worst input, evaluated on its own, has the reported error.
    T y;
    kernel(&worst, 1, &y);
    EXPECT_TRUE(Close(IndependentError(f, worst, y), maxUlp, isDouble))
        << IndependentError(f, worst, y) << " at the worst input, reported " << o.out;

    // No sampled input has a larger one, and the first with an error as large is the worst.
    std::vector<T> inputs(samples), results(samples);
    // Fills the inputs with the sample set Samples builds for f and this count; the kernel then
    // runs over them all at once.
    Samples<T>(f, samples).fill(0, samples, inputs.data());
    kernel(inputs.data(), samples, results.data());
    std::uint64_t mismatches = 0;
    for (std::size_t i = 0; i < samples; ++i) {
        const double e = IndependentError(f, inputs[i], results[i]);
        // A NaN error counts as a mismatch only for a non-NaN input whose exact value is finite in
        // T, i.e. where the kernel alone gave a non-finite result.
        if (std::isnan(e)) {
            const long double r = Exact(f, inputs[i]);
            mismatches += !std::isnan(inputs[i]) && !std::isnan(r) && !std::isinf(static_cast<T>(r));
            continue;
        }
        // Either strictly within the reported maximum or within Close's tolerance of it.
        ASSERT_TRUE(e <= maxUlp || Close(e, maxUlp, isDouble))
            << e << " at x = " << inputs[i] << ", reported " << o.out;
    }
    // The mismatch count found here must equal the tool's, compared as text.
    EXPECT_EQ(JsonValue(o.out, "nonfinite_mismatches"), std::to_string(mismatches)) << o.out;
}

// Unsupported tiers are skipped. The exact variant is checked only where the tier has variants:
// 10000 floats and 3000 doubles per case.
TEST(UlpTool, EveryKernelsMaximumIsReproduced) {
    for (const Tier& tier : Tiers()) {
        if (!tier.supported()) continue;
        for (EFunction f : {EFunction::Exp, EFunction::Log, EFunction::Sigmoid, EFunction::Tanh}) {
            for (bool exact : {false, true}) {
                if (exact && !tier.hasVariants) continue;
                SCOPED_TRACE(std::string(tier.arch) + " " + FunctionName(f) + (exact ? " exact" : " fast"));
                CheckKernel<float>(tier, f, exact, 10000);
                CheckKernel<double>(tier, f, exact, 3000);
            }
        }
    }
}

// ---- Emulated processors ----

#if defined(ORVEX_QEMU_SANDYBRIDGE_ARGV) || defined(ORVEX_QEMU_NEHALEM_ARGV)

// A tier the processor lacks is refused after the validations; the plain tier runs.
void CheckEmulated(const std::vector<std::string>& qemu, bool hasAvx) {
    // The AVX2 refusal comes after option validation, and prints nothing on stdout.
    const ProgramRun avx2 = Ulp({"--func", "exp", "--arch", "avx2", "--samples", "10"}, qemu);
    EXPECT_EQ(avx2.status, 1) << avx2;
    EXPECT_EQ(avx2.err, "requirement AVX2 and FMA3 supported by this processor failed\n") << avx2;
    EXPECT_EQ(avx2.out, "") << avx2;

    const ProgramRun avx = Ulp({"--func", "exp", "--arch", "avx", "--samples", "10", "--json"}, qemu);
    if (hasAvx) {
        EXPECT_EQ(avx.status, 0) << avx;
        // Under emulation, the AVX report must equal the host's report for the same options.
        EXPECT_EQ(avx.out, Ulp({"--func", "exp", "--arch", "avx", "--samples", "10", "--json"}).out);
    } else {
        EXPECT_EQ(avx.status, 1) << avx;
        EXPECT_EQ(avx.err, "requirement AVX supported by this processor failed\n") << avx;
    }

    const std::vector<std::string> plain = {"--func",   "tanh",      "--arch", "plain",
                                            "--double", "--samples", "50",     "--json"};
    const ProgramRun emulated = Ulp(plain, qemu);
    EXPECT_EQ(emulated.status, 0) << emulated;
    // The plain tier must give the same double report emulated as on the host.
    EXPECT_EQ(emulated.out, Ulp(plain).out);
}

#ifdef ORVEX_QEMU_SANDYBRIDGE_ARGV
TEST(UlpEmulated, SandyBridge) {
    // The host's own AVX run is the expected output, so a host without AVX cannot serve as
    // reference.
    if (!NOrvex::HaveAvx()) GTEST_SKIP() << "this host cannot predict the AVX kernel";
    CheckEmulated({ORVEX_QEMU_SANDYBRIDGE_ARGV}, true);
}
#endif

#ifdef ORVEX_QEMU_NEHALEM_ARGV
// The Nehalem emulation has no AVX, so both the AVX and AVX2 tiers are refused.
TEST(UlpEmulated, Nehalem) { CheckEmulated({ORVEX_QEMU_NEHALEM_ARGV}, false); }
#endif

#endif

}  // namespace
