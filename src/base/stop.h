// Ending a process.
//   void write_stop_text(const char* text)
//     flushes the console, then writes text and its line end on the error
//     stream in one write, so the texts of many processes do not interleave
//   [[noreturn]] void stop_run(const char* text)
//     Fatal stop: write_stop_text (nothing when text is null), then exit with
//     status 1, so a batch system sees the failure.
//   void set_job_abort(void (*job_abort)())
//     names the routine that ends every process of the job; the main program
//     installs one once MPI is up
//   [[noreturn]] void stop_alone_run(const char* text)
//     a process that must stop while the others go on (a failed file
//     operation, a missing status file): the stop text, then the job abort if
//     one is installed, so no other process waits for it; exit status 1
// MPI is not touched here. A routine that finalises MPI on a fatal path
// writes its stop text first: the launcher ends the whole job as soon as the
// first process exits with status 1, and a text written after finalising
// could be lost. No communication.
#pragma once

inline constexpr int exit_fatal = 1;

void write_stop_text(const char* text);
[[noreturn]] void stop_run(const char* text);
void set_job_abort(void (*job_abort)());
[[noreturn]] void stop_alone_run(const char* text);
