// Fatal stop of one process (see stop.h).
#include "base/stop.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

void write_stop_text(const char* text) {
  std::fflush(stdout);
  const std::string line = std::string(text) + "\n";
  std::fflush(stderr);
  ssize_t rc = ::write(STDERR_FILENO, line.data(), line.size());
  (void)rc;  // nothing left to report a failure to
}

void stop_run(const char* text) {
  if (text != nullptr) write_stop_text(text);
  std::fflush(stdout);
  std::exit(exit_fatal);
}
