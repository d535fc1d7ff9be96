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
#include "gauge/staples.h"
#include "gauge/sweep.h"
#include "layout/layout_fixture.h"
#include "su3/start.h"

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

void BM_LinkUpdate(benchmark::State& state) {
  prepare(static_cast<int32_t>(state.range(0)));
  static ClassStaples cs;
  int32_t nacc = 0;
  int32_t cls = -1;  // 0..7: parity 1 + cls / nd, direction 1 + cls % nd
  int32_t isc = msc;
  for (auto _ : state) {
    // The sweep's order: a class's staples together, then its links.
    if (isc == msc) {
      cls = (cls + 1) % (2 * nd);
      tevak_bstaple_class(my_id, 1 + cls / nd, 1 + cls % nd, cs);
      isc = 0;
    }
    ++isc;
    tevak_link_update(1 + cls / nd, 1 + cls % nd, isc, nacc, cs.staple[isc - 1],
                      cs.bstaple[isc - 1]);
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
        tevak_class_update(p, idg, nacc, my_id);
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
