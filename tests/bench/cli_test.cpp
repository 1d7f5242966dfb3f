// Runs the built bench program and checks its exact standard error and exit status: the data
// line, "Running", every row label in order (times by pattern), the rows left out by their
// conditions, the validation and allocation messages, and TCLAP's own answers. The emulated
// cases run it under qemu as an AVX-only and as a baseline processor.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "orvex/orvex.h"
#include "orvex/orvex_c.h"
#include "support/run_program.h"
#include "text_match.h"

namespace {

// ---- running the program ----

using NOrvexTest::ProgramRun;

// Splits on whitespace. This turns a wrapper command string into argument words, and an empty
// string gives an empty vector, which the emulated tests use to skip.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

// Runs wrapper + bench + args.
ProgramRun RunBench(const std::vector<std::string>& wrapper, const std::vector<std::string>& args,
                    int timeoutSeconds = 120) {
    // With a wrapper, command[0] is the wrapper's program and the bench path becomes one of its
    // arguments. With no wrapper, command[0] is the bench itself.
    std::vector<std::string> command = wrapper;
    command.push_back(ORVEX_BENCH_PATH);
    command.insert(command.end(), args.begin(), args.end());
    NOrvexTest::RunOptions options;
    options.timeoutSeconds = timeoutSeconds;
    const ProgramRun run = NOrvexTest::RunProgram(command[0], command, options);
    // A run that failed to start is recorded as a failure but still returned, so the caller's
    // checks print what happened.
    if (!run.started) {
        ADD_FAILURE() << run;
    }
    return run;
}

// Splits at each newline. Text ending in a newline gives no empty last element, so "a\nb\n" gives
// {"a", "b"}, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));  // an unterminated last line
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// ---- what the report must hold ----

enum class ECond { Always, FmathExp, FmathLog, Avx2 };

struct RowSpec {
    const char* label;
    ECond cond;
};

// For each --func value, the row labels in the exact order the report prints them, each with the
// condition under which it appears. The log order puts "dispatched" before "avx fast exact",
// unlike exp.
const std::map<std::string, std::vector<RowSpec>>& RowTables() {
    static const std::map<std::string, std::vector<RowSpec>> tables = {
        {"exp",
         {{"slow exp", ECond::Always},
          {"plain fast exp", ECond::Always},
          {"fmath exp", ECond::FmathExp},
          {"avx fast exp", ECond::Always},
          {"avx fast exact exp", ECond::Always},
          {"dispatched fast exp", ECond::Always},
          {"avx2 fast exp", ECond::Avx2},
          {"avx2 fast exact exp", ECond::Avx2}}},
        {"log",
         {{"slow log", ECond::Always},
          {"plain fast log", ECond::Always},
          {"fmath log", ECond::FmathLog},
          {"avx fast log", ECond::Always},
          {"dispatched fast log", ECond::Always},
          {"avx fast exact log", ECond::Always},
          {"avx2 fast log", ECond::Avx2},
          {"avx2 fast exact log", ECond::Avx2}}},
        {"sigm",
         {{"slow sigmoid", ECond::Always},
          {"plain fast sigmoid", ECond::Always},
          {"avx fast sigmoid", ECond::Always},
          {"avx fast exact sigmoid", ECond::Always},
          {"dispatched fast sigmoid", ECond::Always},
          {"avx2 fast sigmoid", ECond::Avx2},
          {"avx2 fast exact sigmoid", ECond::Avx2}}},
        {"tanh",
         {{"slow tanh", ECond::Always},
          {"plain fast tanh", ECond::Always},
          {"avx fast tanh", ECond::Always},
          {"avx fast exact tanh", ECond::Always},
          {"dispatched fast tanh", ECond::Always},
          {"avx2 fast tanh", ECond::Avx2},
          {"avx2 fast exact tanh", ECond::Avx2}}},
    };
    return tables;
}

struct Request {
    std::string func = "exp";
    bool isDouble = false;
    std::uint64_t vecs = 3;
    std::uint64_t iters = 2;
    std::uint64_t size = 160;
    std::uint64_t alignment = 0;
    std::vector<std::string> extra;

    // All five options are always passed explicitly, so the program's own defaults never affect
    // these runs. --double is added only when set, and extra arguments come last.
    std::vector<std::string> Args() const {
        std::vector<std::string> args = {"--func",      func,
                                         "--vecs",      std::to_string(vecs),
                                         "--iters",     std::to_string(iters),
                                         "--size",      std::to_string(size),
                                         "--alignment", std::to_string(alignment)};
        if (isDouble) {
            args.push_back("--double");
        }
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
};

// Fields are tab-separated, and the line is compared exactly.
std::string DataLine(std::uint64_t size, std::uint64_t vecs, std::uint64_t iters) {
    return "Preparing data. Vector size: " + std::to_string(size) + "\tnumber of vectors: " + std::to_string(vecs) +
           "\tnumber of tries: " + std::to_string(iters);
}

struct ExpectedRow {
    std::string label;
    bool timed;  // false: "no tries"
};

// Precision plays no part in which rows appear. fmath exp needs size % 4 == 0 and alignment 0 or
// 16, fmath log only the size, and the avx2 rows need AVX2. The first shown row is the reference
// and always has a time. With iters 0, "slow exp" is timed and every later row reads "no tries".
std::vector<ExpectedRow> ExpectedRows(const Request& r, bool avx2) {
    std::vector<ExpectedRow> rows;
    for (const RowSpec& wanted : RowTables().at(r.func)) {
        const bool shown =
            wanted.cond == ECond::Always ||
            (wanted.cond == ECond::FmathExp && r.size % 4 == 0 && (r.alignment == 0 || r.alignment == 16)) ||
            (wanted.cond == ECond::FmathLog && r.size % 4 == 0) || (wanted.cond == ECond::Avx2 && avx2);
        if (!shown) {
            continue;
        }
        const bool reference = rows.empty();
        rows.push_back({wanted.label, reference || r.iters > 0});
    }
    return rows;
}

// Checks the whole standard error of a completed run: the head lines exactly, then one line
// per row with its label and a time or "no tries".
void ExpectReport(const ProgramRun& outcome, const std::vector<std::string>& head,
                  const std::vector<ExpectedRow>& rows) {
    // A timeout is fatal, because the status and output of a killed run mean nothing.
    ASSERT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    ASSERT_FALSE(outcome.err.empty());
    EXPECT_EQ(outcome.err.back(), '\n');
    const std::vector<std::string> lines = Lines(outcome.err);
    // The exact line count makes any extra or missing row fail before labels are compared.
    ASSERT_EQ(lines.size(), head.size() + rows.size()) << outcome.err;
    for (size_t i = 0; i < head.size(); ++i) {
        EXPECT_EQ(lines[i], head[i]) << "line " << i;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string& line = lines[head.size() + i];
        const std::string prefix = rows[i].label + ": ";
        // ASSERT stops at the first wrong label, because every later line would be misaligned too.
        ASSERT_EQ(line.substr(0, prefix.size()), prefix) << outcome.err;
        const std::string rest = line.substr(prefix.size());
        if (rows[i].timed) {
            EXPECT_TRUE(NOrvexBenchTest::IsTimeText(rest)) << line;
        } else {
            EXPECT_EQ(rest, "no tries") << line;
        }
    }
}

const char kAvx2Message[] = "AVX2 versions won't run: no HW support";
const char kAvxMessage[] = "At least AVX support is required to run this code. Exiting.";

// The lines the program prints on this processor before anything else.
std::vector<std::string> NativeHead() {
    // The AVX2 message is the only line printed before the report, and only on a processor without
    // AVX2.
    std::vector<std::string> head;
    if (!NOrvex::HaveAvx2()) {
        head.push_back(kAvx2Message);
    }
    return head;
}

void ExpectRun(const std::vector<std::string>& wrapper, bool avx2, const Request& r) {
    SCOPED_TRACE(::testing::PrintToString(r.Args()));
    // The head follows the avx2 argument, not the host, so emulated runs can demand the AVX-only
    // output.
    std::vector<std::string> head = avx2 ? std::vector<std::string>{} : std::vector<std::string>{kAvx2Message};
    head.push_back(DataLine(r.size, r.vecs, r.iters));
    head.push_back("Running");
    ExpectReport(RunBench(wrapper, r.Args()), head, ExpectedRows(r, avx2));
}

class BenchProgram : public ::testing::Test {
protected:
    // Without AVX the program prints only its AVX message and exits, as the Nehalem test checks,
    // so no report could match.
    void SetUp() override {
        if (!NOrvex::HaveAvx()) {
            GTEST_SKIP() << "this processor cannot run bench";
        }
    }
    static bool Avx2() { return NOrvex::HaveAvx2(); }
};

// ---- reports ----

TEST_F(BenchProgram, EveryFunctionInBothPrecisions) {
    for (const char* func : {"exp", "log", "sigm", "tanh"}) {
        for (bool isDouble : {false, true}) {
            Request r;
            r.func = func;
            r.isDouble = isDouble;
            ExpectRun({}, Avx2(), r);
        }
    }
}

// Only --vecs is passed, so the data line shows the program's defaults: size 160 and 5 tries.
// Request r mirrors those defaults with iters 5 only to work out the rows. --nodenorm must leave
// the report unchanged.
TEST_F(BenchProgram, DefaultsAreSinglePrecisionExp) {
    std::vector<std::string> head = NativeHead();
    head.push_back(DataLine(160, 2, 5));
    head.push_back("Running");
    Request r;
    r.iters = 5;
    ExpectReport(RunBench({}, {"--vecs", "2"}), head, ExpectedRows(r, Avx2()));
    ExpectReport(RunBench({}, {"--vecs", "2", "--nodenorm"}), head, ExpectedRows(r, Avx2()));
}

TEST_F(BenchProgram, RowsLeftOutByTheirConditions) {
    // fmath exp needs a size that is a multiple of 4 and an offset of 0 or 16; fmath log only
    // the size.
    const struct {
        const char* func;
        bool isDouble;
        std::uint64_t size;
        std::uint64_t alignment;
    } cases[] = {
        {"exp", false, 160, 4}, {"exp", false, 8, 16}, {"exp", false, 160, 8}, {"exp", false, 162, 0},
        {"exp", true, 160, 16}, {"exp", true, 160, 8}, {"exp", true, 6, 0},    {"log", false, 162, 0},
        {"log", false, 160, 4}, {"log", true, 6, 24},  {"log", true, 12, 8},   {"sigm", false, 5, 12},
        {"tanh", true, 7, 16},
    };
    // For example, {"exp", false, 160, 4} has a suitable size but offset 4, so fmath exp is left
    // out. {"log", false, 160, 4} keeps fmath log, since log checks only the size.
    for (const auto& c : cases) {
        Request r;
        r.func = c.func;
        r.isDouble = c.isDouble;
        r.size = c.size;
        r.alignment = c.alignment;
        ExpectRun({}, Avx2(), r);
    }
}

TEST_F(BenchProgram, NoVectorsAndEmptyVectors) {
    // With --size 0 the check reads the first element in the spare bytes, at the largest offsets.
    for (const char* func : {"exp", "log", "sigm", "tanh"}) {
        for (bool isDouble : {false, true}) {
            Request none;
            none.func = func;
            none.isDouble = isDouble;
            // Zero vectors still prints every row, each with a time, because iters stays 2.
            none.vecs = 0;
            ExpectRun({}, Avx2(), none);
            Request empty = none;
            empty.vecs = 3;
            empty.size = 0;
            // 24 and 28 are the largest offsets under 32 that are multiples of 8 and 4, the
            // natural alignments of double and float.
            empty.alignment = isDouble ? 24 : 28;
            ExpectRun({}, Avx2(), empty);
        }
    }
}

TEST_F(BenchProgram, ZeroAndOneTries) {
    for (const char* func : {"exp", "log", "sigm", "tanh"}) {
        Request r;
        r.func = func;
        r.iters = 0;
        // A second request with iters 1 and double precision follows, checked by the same
        // comparison.
        ExpectRun({}, Avx2(), r);  // only the reference row has a time
        r.iters = 1;
        r.isDouble = true;
        ExpectRun({}, Avx2(), r);
    }
}

// ---- failures ----

struct FailureCase {
    std::vector<std::string> args;
    std::vector<std::string> lines;  // after the processor lines; '#' stands for a number
    int status;
};

// The expected lines are the head followed by the case's lines, matched one by one with '#'
// accepting any number. The 60-second timeout only bounds a hang, since a failure must finish
// within 20 seconds.
void ExpectFailure(const std::vector<std::string>& wrapper, const std::vector<std::string>& head,
                   const FailureCase& c) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun outcome = RunBench(wrapper, c.args, 60);
    ASSERT_FALSE(outcome.timedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << "a failure should be quick";
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, "");
    std::vector<std::string> expected = head;
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    const std::vector<std::string> lines = Lines(outcome.err);
    ASSERT_EQ(lines.size(), expected.size()) << outcome.err;
    EXPECT_EQ(outcome.err.back(), '\n');
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(NOrvexBenchTest::MatchesWithNumbers(lines[i], expected[i]))
            << "got      " << lines[i] << "\nexpected " << expected[i];
    }
}

// A bad --func fails before the data line is printed, even with a bad alignment as well, so the
// function check comes first. The alignment checks print after the data line. Offsets of 32 and
// above fail the limit, and offsets below it fail if they are not a multiple of 8 for double or 4
// for float. Every failure exits with status 1.
TEST_F(BenchProgram, ValidationMessagesAndStatus) {
    const std::string func = "requirement isExp || isLog || isSigm || isTanh failed";
    const std::string below32 = "requirement alignment < 32 failed";
    const std::string natural = "requirement on natural alignment failed: alignment should be multiple of ";
    const FailureCase cases[] = {
        {{"--func", "cosh"}, {func}, 1},
        {{"--func", "EXP"}, {func}, 1},
        {{"--func", ""}, {func}, 1},
        {{"--func", "cosh", "--alignment", "40"}, {func}, 1},
        {{"--alignment", "40", "--vecs", "2"}, {DataLine(160, 2, 5), below32}, 1},
        {{"--alignment", "32", "--vecs", "2", "--func", "log"}, {DataLine(160, 2, 5), below32}, 1},
        {{"--alignment", "33", "--double", "--vecs", "2"}, {DataLine(160, 2, 5), below32}, 1},
        {{"--alignment", "4", "--double", "--vecs", "2"}, {DataLine(160, 2, 5), natural + "8"}, 1},
        {{"--alignment", "12", "--double", "--func", "tanh"}, {DataLine(160, 500000, 5), natural + "8"}, 1},
        {{"--alignment", "2", "--iters", "7"}, {DataLine(160, 500000, 7), natural + "4"}, 1},
    };
    for (const FailureCase& c : cases) {
        ExpectFailure({}, NativeHead(), c);
    }
}

TEST_F(BenchProgram, BuffersThatCannotExistAreRefusedBeforeAnyTiming) {
    const std::string overflow = " elements overflow a 64-bit byte count";
    const std::string tooMuch = "cannot allocate the buffers: # bytes needed, more than the # bytes of memory and swap";
    // 2 x 1 buffers of 2^61 floats at 4 bytes need 2^64 bytes, one past any 64-bit count, and 2^62
    // doubles at 8 bytes overflow likewise. 2^60 floats need 2^63 bytes: this fits in the count
    // but is expected to exceed memory and swap, whose sizes '#' accepts.
    const FailureCase cases[] = {
        {{"--vecs", "4000000000", "--size", "4000000000"},
         {DataLine(4000000000, 4000000000, 5),
          "cannot allocate the buffers: 2 x 4000000000 buffers of 4000000000" + overflow},
         1},
        {{"--vecs", "1", "--size", "2305843009213693952"},
         {DataLine(2305843009213693952, 1, 5),
          "cannot allocate the buffers: 2 x 1 buffers of 2305843009213693952" + overflow},
         1},
        {{"--vecs", "1", "--size", "4611686018427387904", "--double"},
         {DataLine(4611686018427387904, 1, 5),
          "cannot allocate the buffers: 2 x 1 buffers of 4611686018427387904" + overflow},
         1},
        {{"--vecs", "18446744073709551615"},
         {DataLine(160, 18446744073709551615u, 5),
          "cannot allocate the buffers: 2 x 18446744073709551615 buffers of 160" + overflow},
         1},
        {{"--vecs", "1", "--size", "1152921504606846976"}, {DataLine(1152921504606846976, 1, 5), tooMuch}, 1},
        {{"--vecs", "100000000000", "--size", "1", "--func", "log"}, {DataLine(1, 100000000000, 5), tooMuch}, 1},
    };
    for (const FailureCase& c : cases) {
        ExpectFailure({}, NativeHead(), c);
    }
}

TEST_F(BenchProgram, CommandLineAnswersAreTclaps) {
    // --help writes TCLAP's text to standard output and exits 0. Standard error holds only the
    // processor line, if any.
    const ProgramRun help = RunBench({}, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(Lines(help.err), NativeHead());
    for (const char* text : {"orvex library benchmark: compare various implementations of a <func>",
                             "--func <exp|log|sigm|tanh>", "The function to test, default is exp", "--vecs <N>",
                             "Number of vectors in the test, default 500000", "--iters <N>", "--size <N>",
                             "--alignment <Offset>", "--nodenorm", "--double", "dafault is single precision"}) {
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
    }
    const ProgramRun version = RunBench({}, {"--version"});
    EXPECT_EQ(version.status, 0);
    // TCLAP names the program by its path; the version is the library's.
    const std::string versionLine = std::string("  version: ") + orvex_version() + "\n\n";
    ASSERT_GE(version.out.size(), versionLine.size()) << version.out;
    // The version output must end with the library's version line followed by a blank line.
    EXPECT_EQ(version.out.substr(version.out.size() - versionLine.size()), versionLine) << version.out;

    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--vecs", "abc"}, {"--bogus"}, {"--size"}, {"-x"}, {"extra"}}) {
        SCOPED_TRACE(::testing::PrintToString(bad));
        const ProgramRun outcome = RunBench({}, bad);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, "");
        std::string afterHead = outcome.err;
        if (!NOrvex::HaveAvx2()) {
            // Drops the AVX2 message and its newline, so the PARSE ERROR prefix is checked at the
            // very start of TCLAP's text.
            afterHead = afterHead.substr(std::string(kAvx2Message).size() + 1);
        }
        // rfind with position 0 succeeds only when the text starts with the prefix.
        EXPECT_EQ(afterHead.rfind("PARSE ERROR:", 0), 0u) << outcome.err;
        // A parse error must stop the program before any benchmark runs.
        EXPECT_EQ(outcome.err.find("Running"), std::string::npos);
    }
}

// ---- emulated processors ----

std::vector<std::string> Wrapper(const char* command) { return Words(command); }

TEST(BenchEmulated, AvxOnlyProcessorLeavesOutTheAvx2Rows) {
    // The wrapper string names a qemu command for an AVX-only processor. An empty string means
    // this build has none.
    const std::vector<std::string> qemu = Wrapper(ORVEX_BENCH_QEMU_SANDYBRIDGE);
    if (qemu.empty()) {
        GTEST_SKIP() << "no qemu-x86_64 in this build";
    }
    for (const char* func : {"exp", "log", "sigm", "tanh"}) {
        for (bool isDouble : {false, true}) {
            Request r;
            r.func = func;
            r.isDouble = isDouble;
            r.vecs = 2;
            r.iters = 1;
            r.size = 20;
            // avx2 is passed as false so the AVX2 message and the absence of AVX2 rows are
            // expected. Small sizes keep the emulated runs short.
            ExpectRun(qemu, false, r);
        }
    }
    ExpectFailure(qemu, {kAvx2Message},
                  {{"--func", "cosh"}, {"requirement isExp || isLog || isSigm || isTanh failed"}, 1});
    const ProgramRun help = RunBench(qemu, {"--help"});
    EXPECT_EQ(help.status, 0);
    // Standard error holds only the AVX2 message, so it is printed before TCLAP handles --help.
    EXPECT_EQ(help.err, std::string(kAvx2Message) + "\n") << "the message comes before TCLAP's text";
    EXPECT_NE(help.out.find("--func <exp|log|sigm|tanh>"), std::string::npos);
}

TEST(BenchEmulated, ProcessorWithoutAvxOnlyGetsTheMessage) {
    const std::vector<std::string> qemu = Wrapper(ORVEX_BENCH_QEMU_NEHALEM);
    if (qemu.empty()) {
        GTEST_SKIP() << "no qemu-x86_64 in this build";
    }
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"--help"},
                                                 {"--version"},
                                                 {"--func", "log", "--vecs", "2"},
                                                 {"--bogus"},
                                                 {"--func", "cosh"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const ProgramRun outcome = RunBench(qemu, args);
        // Every argument set, even --help, --version and invalid ones, gives only the AVX message
        // and status 255. The AVX check therefore comes before any parsing or validation.
        EXPECT_EQ(outcome.status, 255);
        EXPECT_EQ(outcome.err, std::string(kAvxMessage) + "\n");
        EXPECT_EQ(outcome.out, "");
    }
}

}  // namespace
