// Benchmarks of the SU(3) hot path: the three products, re-unitarisation and
// one subgroup heat-bath update. Built, not run in CI.
#include <benchmark/benchmark.h>

#include "base/constants.h"
#include "base/ranmar.h"
#include "su3/heatbath.h"
#include "su3/su3.h"

namespace {

// A fixed SU(3) matrix away from the identity, and a staple-sized matrix.
void sample_link(double* u) {
  for (int k = 0; k < su3_nel; ++k) u[k] = 0.1 * ((k * 7) % 11) - 0.5;
  su3reunit(u);
}

void sample_staple(double* s) {
  for (int k = 0; k < su3_nel; ++k) s[k] = 0.3 * ((k * 5) % 13) - 1.7;
}

using Product = void (*)(const double*, const double*, double*);

// One benchmark body for the three products: link times staple-like matrix.
template <Product product>
void BM_product(benchmark::State& state) {
  double a[su3_nel], b[su3_nel], c[su3_nel];
  sample_link(a);
  sample_staple(b);
  for (auto _ : state) {
    product(a, b, c);
    benchmark::DoNotOptimize(c);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_product<su3mult_m_m_m>)->Name("BM_su3mult_m_m_m");
BENCHMARK(BM_product<su3mult_m_mh_m>)->Name("BM_su3mult_m_mh_m");
BENCHMARK(BM_product<su3mult_mh_mh_m>)->Name("BM_su3mult_mh_mh_m");

void BM_su3reunit(benchmark::State& state) {
  double u[su3_nel], v[su3_nel];
  sample_staple(u);
  for (auto _ : state) {
    su3copy_m_m(u, v);
    su3reunit(v);
    benchmark::DoNotOptimize(v);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_su3reunit);

// Three subgroup updates of one link, as the sweep does them.
void BM_su3_b2nhitupdt(benchmark::State& state) {
  rmaset(-6, 11, iseed1, 0, "no file");
  double u[su3_nel], s[su3_nel];
  sample_link(u);
  sample_staple(s);
  int32_t nacc = 0;
  for (auto _ : state) {
    su3_b2nhitupdt(nhit, 1, 2, nacc, u, s);
    su3_b2nhitupdt(nhit, 2, 3, nacc, u, s);
    su3_b2nhitupdt(nhit, 3, 1, nacc, u, s);
    su3reunit(u);
    benchmark::DoNotOptimize(u);
  }
  state.counters["acceptance"] = benchmark::Counter(nacc / (3.0 * state.iterations()));
}
BENCHMARK(BM_su3_b2nhitupdt);

}  // namespace

BENCHMARK_MAIN();
