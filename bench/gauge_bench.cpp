// Baselines of the sweep's hot path on one process (not run in CI):
//   BM_LinkUpdate/start   one link update: staples, three subgroup heat-bath
//                         steps, re-unitarisation and the action bookkeeping
//   BM_SweepNoMessages/start   the 1024 updates of a sweep in the sweep's
//                         order, with the exchanges left out
// start 1: every link the identity; 2: random SU(3) links. The copy slots are
// set like the own slots, since no exchange runs here.
#include <benchmark/benchmark.h>
#include <mpi.h>

#include "base/ranmar.h"
#include "gauge/blocks.h"
#include "gauge/plaquette.h"
#include "gauge/staples.h"
#include "layout/layout_fixture.h"
#include "su3/heatbath.h"
#include "su3/start.h"
#include "su3/su3.h"

namespace {

constexpr int32_t my_id = 0;

void prepare(int32_t start) {
  build_layout();
  tevak2.ba[0] = beta0;
  for (int k = 1; k <= 4; ++k) tevak2.ba[k] = beta1;
  tevak2.iba.fill(0);
  rmaset(-6, 11, 1, my_id, "no file");
  csu3_start(tevak.U1.data(), tevak.U2.data(), 18, nmat, nd, nmat, start);
  tevak.act = 0.0;
}

// The sweep's update of one own link, as tevak_2hbnhit_mpi performs it.
void update_link(int32_t p, int32_t idg, int32_t isc, int32_t& nacc) {
  double staple[18];
  double bstaple[18];
  double t[18];
  const int32_t k0 = tevak2.iba(isc, idg, p);
  double* u = p == 1 ? u1(isc, idg) : u2(isc, idg);
  if (p == 1) tevak_bstaple1(my_id, k0, idg, isc, staple, bstaple);
  else tevak_bstaple2(my_id, k0, idg, isc, staple, bstaple);
  su3mult_m_m_m(staple, u, t);
  tevak.act -= retrace(t) * third;
  su3_b2nhitupdt(nhit, 1, 2, nacc, u, bstaple);
  su3_b2nhitupdt(nhit, 2, 3, nacc, u, bstaple);
  su3_b2nhitupdt(nhit, 3, 1, nacc, u, bstaple);
  su3mult_m_m_m(staple, u, t);
  su3reunit(u);
  tevak.act += retrace(t) * third;
}

void BM_LinkUpdate(benchmark::State& state) {
  prepare(static_cast<int32_t>(state.range(0)));
  int32_t nacc = 0;
  int32_t isc = 0;
  for (auto _ : state) {
    isc = isc % msc + 1;
    update_link(1 + isc % 2, 1 + isc % nd, isc, nacc);
  }
  benchmark::DoNotOptimize(tevak.act);
  state.counters["accepted"] = benchmark::Counter(nacc, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LinkUpdate)->Arg(1)->Arg(2);

void BM_SweepNoMessages(benchmark::State& state) {
  prepare(static_cast<int32_t>(state.range(0)));
  int32_t nacc = 0;
  for (auto _ : state) {
    for (int32_t p = 1; p <= 2; ++p)
      for (int32_t idg = 1; idg <= nd; ++idg)
        for (int32_t isc = 1; isc <= msc; ++isc) update_link(p, idg, isc, nacc);
  }
  benchmark::DoNotOptimize(tevak.act);
  state.SetItemsProcessed(state.iterations() * mlink);
}
BENCHMARK(BM_SweepNoMessages)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  MPI_Init(&argc, &argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  MPI_Finalize();
  return 0;
}
