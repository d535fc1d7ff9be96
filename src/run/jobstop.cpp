// Ending the job from a running MPI program.
//   [[noreturn]] void stop_together(const char* text)
//     every process calls it at the same point: the stop text on the error
//     stream, MPI_Finalize, exit status 1
//   [[noreturn]] void stop_alone(const char* text)
//     a process that must end while the others go on: the stop text on the
//     error stream, then MPI_Abort of the whole job with status 1, so no
//     process waits for it in a collective call
// Communicates (MPI_Finalize, MPI_Abort).
#include "run/jobstop.h"

#include <mpi.h>

#include "base/stop.h"

// The text goes out before MPI_Finalize: the launcher ends the whole job as
// soon as the first process exits with status 1, so a process that wrote its
// text only after finalising could be killed first.
void stop_together(const char* text) {
  write_stop_text(text);
  MPI_Finalize();
  stop_run(nullptr);
}

void abort_job() {
  int finalized = 0;
  MPI_Finalized(&finalized);
  if (!finalized) MPI_Abort(MPI_COMM_WORLD, exit_fatal);
}

void stop_alone(const char* text) {
  set_job_abort(abort_job);
  stop_alone_run(text);
}
