// Fatal stop of one process (see stop.h).
#include "base/stop.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Both streams are flushed before the raw write, so text still buffered in stdout or stderr lands
// ahead of the stop line.
void write_stop_text(const char* text) {
  std::fflush(stdout);
  const std::string line = std::string(text) + "\n";
  std::fflush(stderr);
  ssize_t rc = ::write(STDERR_FILENO, line.data(), line.size());
  (void)rc;  // nothing left to report a failure to
}

namespace {
void (*installed_job_abort)() = nullptr;
}

void set_job_abort(void (*job_abort)()) { installed_job_abort = job_abort; }

void stop_alone_run(const char* text) {
  if (text != nullptr) write_stop_text(text);
  // If the installed abort returns, stop_run still ends this process with status 1.
  if (installed_job_abort != nullptr) installed_job_abort();
  stop_run(nullptr);
}

void stop_run(const char* text) {
  if (text != nullptr) write_stop_text(text);
  std::fflush(stdout);
  std::exit(exit_fatal);
}
