// Agreements of all processes where each one decides from its own files, so
// that no process goes on alone and none waits forever.
//   void tevak_status_recover(int32_t iunit, int32_t my_id)
//     finishes or undoes the status-file rewrite that a crash interrupted, on
//     every process alike (see status_plan); only in a job of 54 processes.
//     First every ".par" must be whole; when any is of a run with other build
//     parameters, nothing more is done (the continuation check stops the
//     start). Otherwise all of them must be credible (0..nrpt, within one of
//     each other), then every file that the recovery installs or the run
//     continues from must pass its check, and the processes must come out on
//     the same repetition; otherwise the job stops before any file changes,
//     process 0 naming the files
//   void stop_if_damaged(const Damage& own, int32_t my_id)
//     when any process found a damaged file (or a temporary of another run),
//     process 0 names every one and all processes stop; otherwise returns
//   void tevak_start_agree(bool lerror, bool lcont, int32_t irpt, int32_t my_id)
//     after the continuation decision: when any process's check failed, every
//     process takes the lerror stop (process 0 names the failing ranks when
//     not all failed); when the processes would start differently (fresh or
//     continued, last finished repetition), every process stops, process 0
//     naming the ".par" files out of line; otherwise returns
//   bool sentinel_seen()
//     true on every process when any process sees "SU3LGT.bak"
//   bool any_process(bool own)
//     true on every process when own is true on any
//   std::vector<int64_t> gather_all(std::initializer_list<int64_t> own)
//     every process's values, rank after rank, on every process
// Communicates (all-gather), collective over MPI_COMM_WORLD.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "run/runfiles.h"

void tevak_status_recover(int32_t iunit, int32_t my_id);
void stop_if_damaged(const Damage& own, int32_t my_id);
void tevak_start_agree(bool lerror, bool lcont, int32_t irpt, int32_t my_id);
bool sentinel_seen();
bool any_process(bool own);
std::vector<int64_t> gather_all(std::initializer_list<int64_t> own);
