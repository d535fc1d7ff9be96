// Test fixture, loaded with LD_PRELOAD: makes chosen fsync calls fail.
//   extern "C" int fsync(int fd)
//     the real fsync, except
//     - SU3LGT_FAULT_DIRSYNC set: a directory's fsync fails with EINVAL (as on
//       file systems that cannot sync directories);
//     - SU3LGT_FAULT_EIO_FILE=NAME and SU3LGT_FAULT_EIO_AT=n: the n-th fsync in
//       this process of a file named NAME fails with EIO.
//     SU3LGT_FAULT_LOG=PATH: one line per injected failure is appended to PATH
//     (process name, pid, file, error), so a test can tell the library ran.
// No communication.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int real_fsync(int fd) {
  using Fn = int (*)(int);
  static Fn next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "fsync"));
  return next(fd);
}

// The descriptor's path, empty when unknown.
void fd_path(int fd, char* path, size_t size) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  ssize_t n = readlink(link, path, size - 1);
  path[n > 0 ? n : 0] = '\0';
}

bool ends_with_name(const char* path, const char* name) {
  const char* base = std::strrchr(path, '/');
  return std::strcmp(base ? base + 1 : path, name) == 0;
}

int inject(int fd, int err) {
  if (const char* log = std::getenv("SU3LGT_FAULT_LOG")) {
    char comm[64] = "";
    int c = open("/proc/self/comm", O_RDONLY);
    if (c >= 0) {
      ssize_t n = read(c, comm, sizeof comm - 1);
      comm[n > 0 ? n - 1 : 0] = '\0';  // drops the line end
      close(c);
    }
    char path[4096];
    fd_path(fd, path, sizeof path);
    char line[4300];  // room for the longest path and name
    int len = std::snprintf(line, sizeof line, "%s %d %s %s\n", comm, static_cast<int>(getpid()), path,
                            err == EIO ? "EIO" : "EINVAL");
    // One write per line: O_APPEND keeps the lines of many processes whole.
    int f = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (f >= 0) {
      ssize_t w = write(f, line, static_cast<size_t>(len));
      (void)w;
      close(f);
    }
  }
  errno = err;
  return -1;
}

}  // namespace

extern "C" int fsync(int fd) {
  struct stat st;
  if (std::getenv("SU3LGT_FAULT_DIRSYNC") && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) return inject(fd, EINVAL);
  const char* name = std::getenv("SU3LGT_FAULT_EIO_FILE");
  const char* at = std::getenv("SU3LGT_FAULT_EIO_AT");
  if (name && at) {
    static int seen = 0;
    char path[4096];
    fd_path(fd, path, sizeof path);
    if (ends_with_name(path, name) && ++seen == std::atoi(at)) return inject(fd, EIO);
  }
  return real_fsync(fd);
}
