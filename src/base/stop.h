// Ending a process.
//   [[noreturn]] void stop_run(const char* text)
//     Fatal stop: flushes the console, writes text and a line end on the error
//     stream (nothing when text is null) and exits with status 1, so a batch
//     system sees the failure. Does not touch MPI: callers finalise or abort first.
// No communication.
#pragma once

inline constexpr int exit_fatal = 1;

[[noreturn]] void stop_run(const char* text);
