// Searches random inputs for those whose sigmoid (or tanh) value lies closest to a rounding
// boundary (the midpoint between two doubles), measured with MPFR at 256 bits in units of the
// result's ulp, and prints the hardest as C hex floats: the hard cases of the tests.
//   build: g++ -O2 -std=c++17 tools/gen_precise/search_hard.cpp -lmpfr -lgmp -o search_hard
//   run:   ./search_hard sigmoid|tanh MILLIONS SEED
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    const bool tanh = argc > 1 && std::string(argv[1]) == "tanh";
    const long millions = argc > 2 ? std::atol(argv[2]) : 1;
    std::mt19937_64 rng(argc > 3 ? std::atol(argv[3]) : 1);
    std::uniform_real_distribution<double> useful(-38.0, 38.0), low(-745.0, -38.0), unit(-1.0, 1.0);
    mpfr_t t, u;
    mpfr_inits2(256, t, u, (mpfr_ptr)0);
    std::vector<std::pair<double, double>> best;  // (distance to a midpoint in ulps, x)
    for (long i = 0; i < millions * 1000000; ++i) {
        double x;
        if (tanh) {
            x = i % 2 == 0 ? useful(rng) / 2 : std::ldexp(unit(rng), -static_cast<int>(rng() % 28));
            mpfr_set_d(t, x, MPFR_RNDN);
            mpfr_tanh(t, t, MPFR_RNDN);
            mpfr_abs(t, t, MPFR_RNDN);
        } else {
            x = i % 4 == 0 ? low(rng) : useful(rng);
            mpfr_set_d(t, -x, MPFR_RNDN);
            mpfr_exp(t, t, MPFR_RNDN);
            mpfr_add_ui(t, t, 1, MPFR_RNDN);
            mpfr_ui_div(t, 1, t, MPFR_RNDN);
        }
        // ulp of the result (subnormal below 2^-1022): scale so that the ulp is 1, take the
        // fractional part's distance from 1/2.
        const long e = mpfr_get_exp(t);  // t in [2^(e-1), 2^e)
        const long ulpExp = std::max(e - 53, -1074L);
        mpfr_mul_2si(u, t, -ulpExp, MPFR_RNDN);
        mpfr_frac(u, u, MPFR_RNDN);
        mpfr_sub_d(u, u, 0.5, MPFR_RNDN);
        const double d = std::fabs(mpfr_get_d(u, MPFR_RNDN));
        best.push_back({d, x});
        if (best.size() > 4096) {
            std::sort(best.begin(), best.end());
            best.resize(64);
        }
    }
    std::sort(best.begin(), best.end());
    for (size_t i = 0; i < 24 && i < best.size(); ++i) {
        std::printf("%a  // %.3g ulp from a midpoint (2^%.1f)\n", best[i].second, best[i].first,
                    std::log2(best[i].first));
    }
    mpfr_clears(t, u, (mpfr_ptr)0);
    return 0;
}
