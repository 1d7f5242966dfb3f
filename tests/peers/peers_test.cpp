// The oneDNN and XNNPACK wrappers of the peer benchmark. These are measurement tools: the tests
// check only that a wrapper hands back the peer's results (for inputs whose values are known, to
// the peer's accuracy), that it follows a change of array size or of pointers (the wrappers keep
// per-thread state made for one size and one pair of arrays), and that the peer computes on the
// calling thread alone.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cmath>
#include <cstddef>
#include <thread>
#include <vector>

#include "peers.h"

namespace {

using TKernel = void (*)(const float*, size_t, float*);

struct TWrapper {
    const char* Name;
    TKernel Kernel;
    double (*Exact)(double);
};

double Sigmoid(double x) { return 1.0 / (1.0 + std::exp(-x)); }
double Exp(double x) { return std::exp(x); }
double Log(double x) { return std::log(x); }
double Tanh(double x) { return std::tanh(x); }

const std::vector<TWrapper>& Wrappers() {
    static const std::vector<TWrapper> wrappers = {
#ifdef ORVEX_PEERS_ONEDNN
        {"onednn exp", &NPeers::OnednnExp, &Exp},
        {"onednn log", &NPeers::OnednnLog, &Log},
        {"onednn sigmoid", &NPeers::OnednnSigmoid, &Sigmoid},
        {"onednn tanh", &NPeers::OnednnTanh, &Tanh},
#endif
#ifdef ORVEX_PEERS_XNNPACK
        {"xnnpack sigmoid", &NPeers::XnnpackSigmoid, &Sigmoid},
        {"xnnpack_setup sigmoid", &NPeers::XnnpackSetupSigmoid, &Sigmoid},
#endif
    };
    return wrappers;
}

// Inputs of known value for each function, spread over a vector body and its tail: 21 elements.
std::vector<float> Inputs(const TWrapper& w) {
    if (w.Exact == &Log) {
        return {1.0f,    2.0f, 0.5f, 2.718281828f, 10.0f, 1e-30f, 1e30f, 3.0f,   0.1f, 7.5f, 1e-3f,
                123.25f, 0.9f, 1.1f, 4096.0f,      0.25f, 64.0f,  1e10f, 1e-10f, 5.0f, 0.75f};
    }
    return {0.0f,   1.0f,    -1.0f, 0.5f,   -0.5f, 2.0f,  -2.0f, 3.0f,  -3.0f, 5.0f,  -5.0f,
            0.125f, -0.125f, 10.0f, -10.0f, 1.5f,  -1.5f, 7.0f,  -7.0f, 0.75f, -0.75f};
}

// The peers' documented accuracy is a few ulps, and oneDNN's log(1) is -1.43e-6, not 0.
bool Close(double got, double want) { return std::fabs(got - want) <= 1e-5 * std::fabs(want) + 2e-6; }

void ExpectKnownValues(const TWrapper& w, const float* dst, const std::vector<float>& src) {
    for (size_t i = 0; i < src.size(); ++i) {
        const double want = w.Exact(src[i]);
        EXPECT_TRUE(Close(dst[i], want)) << w.Name << "(" << src[i] << ") = " << dst[i] << ", expected " << want;
    }
}

TEST(MlPeers, GiveThePeersResultsForKnownInputs) {
    ASSERT_FALSE(Wrappers().empty());
    for (const TWrapper& w : Wrappers()) {
        const std::vector<float> src = Inputs(w);
        std::vector<float> dst(src.size(), -42.0f);
        w.Kernel(src.data(), src.size(), dst.data());
        ExpectKnownValues(w, dst.data(), src);
    }
}

// A wrapper that kept the size or the arrays of its first call would compute the wrong count or
// write into the first destination on the later calls.
TEST(MlPeers, FollowChangesOfSizeAndArrays) {
    for (const TWrapper& w : Wrappers()) {
        const std::vector<float> src = Inputs(w);
        const std::vector<float> srcCopy = src;
        const size_t n = src.size();
        std::vector<float> first(n, -42.0f), second(n + 1, -42.0f);
        w.Kernel(src.data(), n, first.data());
        const std::vector<float> firstResults = first;
        // Another destination, then another source of the same values, then a smaller count.
        w.Kernel(src.data(), n, second.data());
        ExpectKnownValues(w, second.data(), src);
        EXPECT_EQ(second[n], -42.0f) << w.Name << " wrote past the count";
        std::fill(second.begin(), second.end(), -42.0f);
        w.Kernel(srcCopy.data(), n, second.data());
        ExpectKnownValues(w, second.data(), src);
        std::fill(second.begin(), second.end(), -42.0f);
        w.Kernel(src.data(), 5, second.data());
        ExpectKnownValues(w, second.data(), std::vector<float>(src.begin(), src.begin() + 5));
        for (size_t i = 5; i <= n; ++i) EXPECT_EQ(second[i], -42.0f) << w.Name << " wrote element " << i;
        EXPECT_EQ(first, firstResults) << w.Name << " wrote into the first destination again";
    }
}

size_t ThreadsOfThisProcess() {
    size_t count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (const dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
        closedir(dir);
    }
    return count;
}

// oneDNN on OpenMP would start a worker per processor, once and for good, on its first large
// array; a thread pool of XNNPACK likewise. Checked on the main thread and on a thread started
// afterwards, whose OpenMP limit is its own. Meant to run in a process of its own, as ctest runs
// each test, so that no earlier test has started a worker already.
TEST(MlPeers, ComputeOnTheCallingThreadOnly) {
    const size_t before = ThreadsOfThisProcess();
    ASSERT_GT(before, 0u) << "/proc/self/task is not readable";
    std::vector<float> src(1 << 20), dst(1 << 20);
    for (size_t i = 0; i < src.size(); ++i) src[i] = 0.5f + static_cast<float>(i % 1000) * 0.01f;
    for (const TWrapper& w : Wrappers()) {
        w.Kernel(src.data(), src.size(), dst.data());
        EXPECT_EQ(ThreadsOfThisProcess(), before) << w.Name << " started threads";
    }
    std::thread other([&] {
        for (const TWrapper& w : Wrappers()) {
            w.Kernel(src.data(), src.size(), dst.data());
            EXPECT_EQ(ThreadsOfThisProcess(), before + 1) << w.Name << " started threads from a second thread";
        }
    });
    other.join();
}

}  // namespace
