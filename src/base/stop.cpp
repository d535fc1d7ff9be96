// Fatal stop of one process (see stop.h).
#include "base/stop.h"

#include <cstdio>
#include <cstdlib>

void stop_run(const char* text) {
  std::fflush(stdout);
  if (text != nullptr) {
    std::fputs(text, stderr);
    std::fputc('\n', stderr);
  }
  std::fflush(stderr);
  std::exit(exit_fatal);
}
