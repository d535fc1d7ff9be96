// Agreements of all processes where each one decides from its own files, so
// that no process goes on alone and none waits forever.
//   void tevak_status_recover(int32_t iunit, int32_t my_id)
//     finishes or undoes the status-file rewrite that a crash interrupted, on
//     every process alike (see status_recover_local); only in a job of 54
//     processes
//   void tevak_start_agree(bool lerror, bool lcont, int32_t irpt, int32_t my_id)
//     after the continuation decision: when any process's check failed, every
//     process takes the lerror stop (process 0 names the failing ranks when
//     not all failed); when the processes would start differently (fresh or
//     continued, last finished repetition), every process stops with a
//     message; otherwise returns
//   bool sentinel_seen()
//     true on every process when any process sees "SU3LGT.bak"
//   std::vector<int64_t> gather_all(std::initializer_list<int64_t> own)
//     every process's values, rank after rank, on every process
// Communicates (all-reduce, all-gather), collective over MPI_COMM_WORLD.
#include "run/agree.h"

#include <mpi.h>

#include <algorithm>

#include "base/constants.h"
#include "base/recfile.h"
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
  constexpr size_t nval = 3;
  const std::vector<int64_t> all = gather_all({lerror, lcont, irpt});
  const size_t n_proc = all.size() / nval;
  std::vector<FVal> failed;
  bool same_start = true;
  int64_t irpt_lo = all[2], irpt_hi = all[2];
  for (size_t r = 0; r < n_proc; ++r) {
    const int64_t* v = &all[nval * r];
    if (v[0] != 0) failed.emplace_back(static_cast<int>(r));
    same_start = same_start && v[1] == all[1];
    irpt_lo = std::min(irpt_lo, v[2]);
    irpt_hi = std::max(irpt_hi, v[2]);
  }
  if (!failed.empty()) {
    if (my_id == 0) {
      if (failed.size() < n_proc) {
        write_fmt(iuo, "(/,'Continuation check failed on some processes only, ranks:')");
        write_fmt(iuo, "(20I4)", failed);
      }
      write_fmt(iuo, "(/,'tevak_2init_mpi stop lerror.',/)");
    }
    stop_together("tevak_2init_mpi: lerror.");
  }
  if (!same_start || irpt_lo != irpt_hi) {
    if (my_id == 0)
      write_fmt(iuo, "(/,'Status files disagree: last finished repetition from',I6,' to',I6,/)",
                {irpt_lo, irpt_hi});
    stop_together("tevak_2mpib: status files disagree.");
  }
}

bool sentinel_seen() {
  // A file system's cache can show the file to some processes only.
  for (int64_t seen : gather_all({file_exists("SU3LGT.bak")}))
    if (seen != 0) return true;
  return false;
}

std::vector<int64_t> gather_all(std::initializer_list<int64_t> own) {
  int n_proc = 0;
  MPI_Comm_size(MPI_COMM_WORLD, &n_proc);
  const int nval = static_cast<int>(own.size());
  std::vector<int64_t> all(static_cast<size_t>(n_proc) * own.size());
  MPI_Allgather(own.begin(), nval, MPI_INT64_T, all.data(), nval, MPI_INT64_T, MPI_COMM_WORLD);
  return all;
}
