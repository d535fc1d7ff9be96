// Ending the job from a running MPI program.
//   [[noreturn]] void stop_together(const char* text)
//     every process calls it at the same point: the stop text on the error
//     stream, MPI_Finalize, exit status 1
//   [[noreturn]] void stop_alone(const char* text)
//     a process that must end while the others go on: the stop text on the
//     error stream, then MPI_Abort of the whole job with status 1, so no
//     process waits for it in a collective call
//   void abort_job()
//     MPI_Abort of the whole job with status 1 (unless MPI is finalised); the
//     main program installs it for failed file operations (base/stop.h)
// Communicates (MPI_Finalize, MPI_Abort).
#pragma once

[[noreturn]] void stop_together(const char* text);
[[noreturn]] void stop_alone(const char* text);
void abort_job();
