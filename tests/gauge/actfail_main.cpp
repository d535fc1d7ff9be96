// Driver of the action check's failure path, run as 54 processes by
// actfail.sh: identity start, PASSES passing checks (the first argument,
// default 1), then a corrupted act on rank 5 so that the next check must stop
// every process. Reaching the end means the check did not stop: the driver
// then exits 0, which the script treats as a failure.
#include <mpi.h>

#include <cstdlib>

#include "gauge/action.h"
#include "gauge/blocks.h"
#include "gauge/coupling.h"
#include "gauge_model.h"

int main(int argc, char** argv) {
  MPI_Init(&argc, &argv);
  const int my_id = test_rank();
  build_layout();
  tevak_iba_mpi(my_id);
  gmodel::ordered_start();
  tevak_act_mpi(true, my_id);
  double actdif = 0.0;
  double actsum1 = 0.0;
  double actsum2 = 0.0;
  const int passes = argc > 1 ? std::atoi(argv[1]) : 1;
  for (int n = 0; n < passes; ++n) tevak_actdif_mpi(actdif, actsum1, actsum2, my_id);
  constexpr int corrupted_rank = 5;
  if (my_id == corrupted_rank) tevak.act += 0.75;
  tevak_actdif_mpi(actdif, actsum1, actsum2, my_id);
  MPI_Finalize();
  return 0;
}
