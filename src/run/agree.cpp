// Agreements of all processes where each one decides from its own files, so
// that no process goes on alone and none waits forever.
//   void tevak_status_recover(int32_t iunit, int32_t my_id)
//     finishes or undoes the status-file rewrite that a crash interrupted, on
//     every process alike (see status_recover_local); only in a job of 54
//     processes
//   void tevak_start_agree(bool lerror, bool lcont, int32_t irpt, int32_t my_id)
//     after the continuation decision: when any process's check failed, every
//     process takes the lerror stop; when the processes would start
//     differently (fresh or continued, last finished repetition), every
//     process stops with a message; otherwise returns
//   bool all_true(bool ok)
//     true on every process when ok is true on every process
// Communicates (all-reduce), collective over MPI_COMM_WORLD.
#include "run/agree.h"

#include <mpi.h>

#include "base/constants.h"
#include "base/units.h"
#include "run/jobstop.h"
#include "run/status.h"

void tevak_status_recover(int32_t iunit, int32_t my_id) {
  // A job of another size sees only part of the run's files and could undo a
  // commit that processes beyond it made; its start-up stops it anyway.
  int n_proc = 0;
  MPI_Comm_size(MPI_COMM_WORLD, &n_proc);
  if (n_proc != mstot) return;
  int32_t own = status_irpt(iunit, my_id);
  int32_t irpt_max = 0;
  MPI_Allreduce(&own, &irpt_max, 1, MPI_INT32_T, MPI_MAX, MPI_COMM_WORLD);
  status_recover_local(iunit, my_id, irpt_max);
}

void tevak_start_agree(bool lerror, bool lcont, int32_t irpt, int32_t my_id) {
  // Maxima of each value and of its negation give the extremes over all processes.
  const int32_t own[6] = {lerror, -int32_t{lerror}, lcont, -int32_t{lcont}, irpt, -irpt};
  int32_t top[6];
  MPI_Allreduce(own, top, 6, MPI_INT32_T, MPI_MAX, MPI_COMM_WORLD);
  const bool any_error = top[0] != 0;
  const bool all_error = top[1] != 0;
  if (any_error) {
    if (my_id == 0) {
      if (!all_error) write_fmt(iuo, "(/,'Continuation check failed on some processes only.',/)");
      write_fmt(iuo, "(/,'tevak_2init_mpi stop lerror.',/)");
    }
    stop_together("tevak_2init_mpi: lerror.");
  }
  const bool same_start = top[2] == -top[3] && top[4] == -top[5];
  if (!same_start) {
    if (my_id == 0)
      write_fmt(iuo, "(/,'Status files disagree: last finished repetition from',I6,' to',I6,/)",
                {-top[5], top[4]});
    stop_together("tevak_2mpib: status files disagree.");
  }
}

bool all_true(bool ok) {
  int32_t own = ok ? 1 : 0;
  int32_t all = 0;
  MPI_Allreduce(&own, &all, 1, MPI_INT32_T, MPI_MIN, MPI_COMM_WORLD);
  return all != 0;
}
