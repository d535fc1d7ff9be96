// Progress line and array helpers.
//   void write_progress(int32_t iunit, std::string_view text, int32_t i1, int32_t i2, double x)
//     rewrites "progress.d" with its one line
//   double sum_fun(int32_t n, const double* a)   strictly in index order
//   void razero(double* a, int32_t f, int32_t g)
// No communication.
#include "base/progress.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/format.h"
#include "base/recfile.h"

void write_progress(int32_t iunit, std::string_view text, int32_t i1, int32_t i2, double x) {
  static const std::string fname = "progress.d";
  const std::string line = fmt_lines("(A33,2I12,G15.5)", {text, i1, i2, x});
  // Opened whether or not it exists, rewound (truncated), one line, closed.
  int fd;
  do {
    fd = ::open(fname.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) file_error("open", iunit, fname);
  size_t done = 0;
  while (done < line.size()) {
    ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      file_error("write", iunit, fname);
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) file_error("close", iunit, fname);
}

double sum_fun(int32_t n, const double* a) {
  double s = 0.0;
  for (int32_t i = 0; i < n; ++i) s += a[i];
  return s;
}

void razero(double* a, int32_t f, int32_t g) {
  for (int32_t i = f; i <= g; ++i) a[i - f] = 0.0;
}
