// The plain kernels' exponential table is a constant: no first call builds it. This program puts a
// counting pow in front of the system's (the table once came from pow at the first element inside
// the exponential's limits), and runs each first use in a child process of its own, forked from a
// parent that never calls a plain kernel, so that the child's calls really are the first of a
// process.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfenv>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#include "orvex/orvex.h"

namespace {
int powCalls = 0;
// Raised at the first pow of a child that asks for it: a signal in the middle of a first call
// that would build the table.
bool raiseInPow = false;
}  // namespace

extern "C" double pow(double x, double y) {
    using Pow = double (*)(double, double);
    static const Pow systemPow = reinterpret_cast<Pow>(dlsym(RTLD_NEXT, "pow"));
    ++powCalls;
    if (raiseInPow) {
        raiseInPow = false;
        raise(SIGUSR1);
    }
    return systemPow(x, y);
}

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

std::uint64_t Bits(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Runs body in a forked child and returns its exit status (128 + signal when a signal ended it).
int InChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 100;  // an exception, which must not reach the test framework of the child
        try {
            code = body();
        } catch (...) {
        }
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Memory that a child's writes reach the parent through.
template <class T> T* Shared(std::size_t n) {
    void* p = mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<T*>(p);
}

// Inputs across the exponential's whole range, every table entry reached.
std::vector<double> Inputs() {
    std::vector<double> x;
    for (int i = 0; i < 20000; ++i) x.push_back(-708.0 + 1417.5 * i / 20000.0 + 1e-7 * (i % 7));
    return x;
}

TEST(ExpTable, NoPlainKernelCallsPow) {
    const int status = InChild([] {
        double out[4] = {};
        const double beyondExp[4] = {-708.3964185322641, 709.782712893384, -kInf, kInf};
        NOrvex::ExpPlain(beyondExp, 4, out);
        if (out[0] != 0.0 || out[1] != kInf) return 2;
        const double inside[2] = {0.5, -3.0};
        NOrvex::ExpPlain(inside, 2, out);
        NOrvex::SigmoidPlain(inside, 2, out);
        NOrvex::TanhPlain(inside, 2, out);
        const float insideF[1] = {1.0f};
        float outF[1];
        NOrvex::ExpPlain(insideF, 1, outF);
        NOrvex::SigmoidPlain(insideF, 1, outF);
        NOrvex::TanhPlain(insideF, 1, outF);
        std::thread other([&] { NOrvex::ExpPlain(inside, 2, out); });
        other.join();
        return powCalls == 0 ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
}

// A first call under upward rounding must leave nothing behind: later results at round-to-nearest
// are those of a process whose first call was at round-to-nearest.
TEST(ExpTable, FirstCallUnderUpwardRoundingChangesNoLaterResult) {
    const std::vector<double> x = Inputs();
    double* nearestFirst = Shared<double>(x.size());
    double* upwardFirst = Shared<double>(x.size());
    ASSERT_NE(nearestFirst, nullptr);
    ASSERT_NE(upwardFirst, nullptr);
    for (const bool upward : {false, true}) {
        double* out = upward ? upwardFirst : nearestFirst;
        const int status = InChild([&] {
            const double first[1] = {0.5};
            double y[1];
            if (upward && std::fesetround(FE_UPWARD) != 0) return 2;
            NOrvex::ExpPlain(first, 1, y);
            std::fesetround(FE_TONEAREST);
            NOrvex::ExpPlain(x.data(), x.size(), out);
            return 0;
        });
        ASSERT_EQ(status, 0) << (upward ? "upward" : "nearest");
    }
    std::size_t differ = 0;
    for (std::size_t i = 0; i < x.size(); ++i) differ += Bits(nearestFirst[i]) != Bits(upwardFirst[i]);
    EXPECT_EQ(differ, 0u) << "of " << x.size() << " results";
    munmap(nearestFirst, x.size() * sizeof(double));
    munmap(upwardFirst, x.size() * sizeof(double));
}

// A signal handler that calls the plain kernels while the main code is inside the first plain
// call of the process: a signal raised from within pow, if the call used it, and a timer firing
// every 20 microseconds through a long first call. Every result of the handler must equal the
// main code's for the same input.
constexpr int kHandlerInputs = 3;
const double kHandlerX[kHandlerInputs] = {0.5, -3.0, 20.25};
volatile sig_atomic_t handlerRuns = 0;
volatile sig_atomic_t handlerWrong = 0;
double handlerExp[kHandlerInputs];

void Handler(int) {
    double exp[kHandlerInputs], sigm[kHandlerInputs], tanh[kHandlerInputs];
    NOrvex::ExpPlain(kHandlerX, kHandlerInputs, exp);
    NOrvex::SigmoidPlain(kHandlerX, kHandlerInputs, sigm);
    NOrvex::TanhPlain(kHandlerX, kHandlerInputs, tanh);
    if (handlerRuns == 0) {
        std::memcpy(handlerExp, exp, sizeof exp);
    } else if (std::memcmp(handlerExp, exp, sizeof exp) != 0) {
        handlerWrong = 1;
    }
    handlerRuns = handlerRuns + 1;
}

TEST(ExpTable, SignalHandlerDuringTheFirstCall) {
    const int status = InChild([] {
        struct sigaction action {};
        action.sa_handler = Handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        if (sigaction(SIGUSR1, &action, nullptr) != 0 || sigaction(SIGALRM, &action, nullptr) != 0) return 2;
        raiseInPow = true;
        std::vector<double> x(1 << 20);
        for (std::size_t i = 0; i < x.size(); ++i) x[i] = -700.0 + 1400.0 * static_cast<double>(i) / x.size();
        std::vector<double> y(x.size());
        const itimerval every20us{{0, 20}, {0, 20}};
        setitimer(ITIMER_REAL, &every20us, nullptr);
        NOrvex::ExpPlain(x.data(), x.size(), y.data());
        const itimerval off{};
        setitimer(ITIMER_REAL, &off, nullptr);
        if (handlerRuns == 0) return 3;  // the timer never fired during the call: nothing was tested
        double mine[kHandlerInputs];
        NOrvex::ExpPlain(kHandlerX, kHandlerInputs, mine);
        if (handlerWrong || std::memcmp(mine, handlerExp, sizeof mine) != 0) return 4;
        return 0;
    });
    EXPECT_EQ(status, 0) << "3: the handler never ran, 4: its results differ, 100: an exception, above 128: a signal";
}

}  // namespace
