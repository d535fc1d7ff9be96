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
#pragma once
#include <cstdint>

void tevak_status_recover(int32_t iunit, int32_t my_id);
void tevak_start_agree(bool lerror, bool lcont, int32_t irpt, int32_t my_id);
bool all_true(bool ok);
