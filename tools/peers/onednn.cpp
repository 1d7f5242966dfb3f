// oneDNN's eltwise primitive (exp, log, logistic, tanh) in f32, the way an inference engine uses
// it: the primitive and its memory objects are created once per array size and thread, and each
// call points the memory objects at the caller's arrays and executes the primitive on a stream.
// oneDNN picks its own JIT code for the processor at run time, so this unit is built for the x86-64
// baseline.
//
// Single-threaded: Debian's oneDNN runs its primitives on OpenMP, with as many threads as the
// calling thread's OpenMP limit allows (omp_get_max_threads), which starts at the number of
// processors. Every calling thread sets its own limit to 1 (omp_set_num_threads) before its first
// primitive is created, so every execution stays on the calling thread and OpenMP starts no
// worker; the limit is an attribute of the calling thread only and changes nothing elsewhere.
#include <omp.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include <oneapi/dnnl/dnnl.hpp>

#include "peers.h"

namespace NPeers {
namespace {

struct TPrimitive {
    dnnl::eltwise_forward Primitive;
    dnnl::memory Src;
    dnnl::memory Dst;
};

// One engine and one stream per thread: a stream may not be shared between threads that execute
// at once, and the memory objects, whose data handles each call changes, neither.
struct TThreadState {
    dnnl::engine Engine;
    dnnl::stream Stream;
    std::map<std::pair<dnnl::algorithm, size_t>, TPrimitive> Primitives;

    TThreadState() {
        omp_set_num_threads(1);
        Engine = dnnl::engine(dnnl::engine::kind::cpu, 0);
        Stream = dnnl::stream(Engine);
    }
};

[[noreturn]] void Fail(const char* what, const dnnl::error& e) {
    std::fprintf(stderr, "peers: oneDNN cannot %s: %s\n", what, e.what());
    std::_Exit(1);
}

TThreadState& ThreadState() {
    try {
        thread_local TThreadState state;
        return state;
    } catch (const dnnl::error& e) {
        Fail("create its CPU engine and stream", e);
    }
}

// The description of an eltwise primitive over `count` contiguous floats; throws dnnl::error.
dnnl::eltwise_forward::primitive_desc Describe(const dnnl::engine& engine, dnnl::algorithm algorithm, size_t count) {
    const dnnl::memory::desc md({static_cast<dnnl::memory::dim>(count)}, dnnl::memory::data_type::f32,
                                dnnl::memory::format_tag::a);
    const dnnl::eltwise_forward::desc desc(dnnl::prop_kind::forward_inference, algorithm, md, 0.0f, 0.0f);
    return dnnl::eltwise_forward::primitive_desc(desc, engine);
}

TPrimitive& PrimitiveFor(TThreadState& state, dnnl::algorithm algorithm, size_t count) {
    const auto key = std::make_pair(algorithm, count);
    auto found = state.Primitives.find(key);
    if (found != state.Primitives.end()) return found->second;
    try {
        const dnnl::eltwise_forward::primitive_desc pd = Describe(state.Engine, algorithm, count);
        TPrimitive p{dnnl::eltwise_forward(pd), dnnl::memory(pd.src_desc(), state.Engine, DNNL_MEMORY_NONE),
                     dnnl::memory(pd.dst_desc(), state.Engine, DNNL_MEMORY_NONE)};
        return state.Primitives.emplace(key, std::move(p)).first->second;
    } catch (const dnnl::error& e) {
        Fail("create an eltwise primitive", e);
    }
}

void Run(dnnl::algorithm algorithm, const float* src, size_t count, float* dst) {
    if (count == 0) return;
    TThreadState& state = ThreadState();
    TPrimitive& p = PrimitiveFor(state, algorithm, count);
    try {
        // The primitive only reads its source; oneDNN's handles are not const.
        p.Src.set_data_handle(const_cast<float*>(src));
        p.Dst.set_data_handle(dst);
        p.Primitive.execute(state.Stream, {{DNNL_ARG_SRC, p.Src}, {DNNL_ARG_DST, p.Dst}});
        state.Stream.wait();
    } catch (const dnnl::error& e) {
        Fail("execute an eltwise primitive", e);
    }
}

}  // namespace

void OnednnExp(const float* src, size_t count, float* dst) { Run(dnnl::algorithm::eltwise_exp, src, count, dst); }
void OnednnLog(const float* src, size_t count, float* dst) { Run(dnnl::algorithm::eltwise_log, src, count, dst); }
void OnednnSigmoid(const float* src, size_t count, float* dst) {
    Run(dnnl::algorithm::eltwise_logistic, src, count, dst);
}
void OnednnTanh(const float* src, size_t count, float* dst) { Run(dnnl::algorithm::eltwise_tanh, src, count, dst); }

std::string OnednnImplementation() {
    TThreadState& state = ThreadState();
    try {
        return Describe(state.Engine, dnnl::algorithm::eltwise_exp, 1024).impl_info_str();
    } catch (const dnnl::error& e) {
        Fail("create an eltwise primitive", e);
    }
}

}  // namespace NPeers
