// Record files (see recfile.h): every record is its payload between two copies
// of its length as a little-endian 32-bit integer. POSIX I/O; a record is
// written with one writev (the status records are 424 KB and 459 KB).
#include "base/recfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/stop.h"

// The length words are copied to and from the file as raw int32_t memory, so only a little-endian
// host produces the little-endian format that recfile.h promises.
static_assert(std::endian::native == std::endian::little,
              "record files are written in the machine's byte order, which must be little-endian");

namespace {

// Flushes stdout first so pending console text comes before the error line. The message reads
// "operation failed: unit N, file F: reason", and stop_alone_run also ends the rest of the job if
// a job abort is installed.
[[noreturn]] void die(const char* operation, int unit, const std::string& fname, const char* reason) {
  std::fflush(stdout);
  const std::string line = std::string(operation) + " failed: unit " + std::to_string(unit) +
                           ", file " + fname + ": " + reason;
  stop_alone_run(line.c_str());
}

// An open interrupted by a signal (EINTR) is retried. Mode 0666 matters only when O_CREAT creates
// the file, and the umask still reduces it. Any other failure ends the process in file_error.
int open_file(int unit, const std::string& fname, int flags) {
  int fd;
  do {
    fd = ::open(fname.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) file_error("open", unit, fname);
  return fd;
}

void close_file(int fd, int unit, const std::string& fname) {
  if (::close(fd) != 0) file_error("close", unit, fname);
}

// Transfers all bytes described by iov[0..cnt) (write or read), resuming
// after partial transfers. Returns false on end of file while reading.
bool transfer_all(int fd, struct iovec* iov, int cnt, bool writing, int unit, const std::string& fname) {
  // Leading empty entries are dropped so that a list of only empty entries makes no system call:
  // readv would return 0 and look like end of file.
  while (cnt > 0 && iov[0].iov_len == 0) {
    ++iov;
    --cnt;
  }
  while (cnt > 0) {
    // At most IOV_MAX entries go to one call, so a longer list is sent in several calls.
    int c = cnt < IOV_MAX ? cnt : IOV_MAX;
    ssize_t n = writing ? ::writev(fd, iov, c) : ::readv(fd, iov, c);
    if (n < 0) {
      if (errno == EINTR) continue;
      file_error(writing ? "write" : "read", unit, fname);
    }
    // A zero-byte write with bytes still pending is reported as EIO, so file_error has a reason to
    // print.
    if (n == 0) {
      if (!writing) return false;
      errno = EIO;
      file_error("write", unit, fname);
    }
    size_t left = static_cast<size_t>(n);
    // Skips every entry this call finished and trims the first unfinished one. Example: entries of
    // 4, 100 and 4 bytes with n = 50: the first is skipped (left 46), the second starts 46 bytes
    // later with 54 left.
    while (cnt > 0 && left >= iov[0].iov_len) {
      left -= iov[0].iov_len;
      ++iov;
      --cnt;
    }
    if (left > 0) {
      iov[0].iov_base = static_cast<char*>(iov[0].iov_base) + left;
      iov[0].iov_len -= left;
    }
    while (cnt > 0 && iov[0].iov_len == 0) {
      ++iov;
      --cnt;
    }
  }
  return true;
}

// The length word is a signed 32-bit integer, hence the INT32_MAX limit. Two entries beyond the
// items hold the leading and trailing length, both pointing at the same len. Up to 64 entries fit
// on the stack, more go to a vector. const_cast is only for iovec's non-const base.
void write_record(int fd, int unit, const std::string& fname, std::initializer_list<RecItem> items) {
  size_t total = 0;
  for (const RecItem& it : items) total += it.n;
  if (total > static_cast<size_t>(INT32_MAX)) die("write", unit, fname, "record longer than 2147483647 bytes");
  const int32_t len = static_cast<int32_t>(total);
  constexpr size_t small = 64;
  struct iovec stack_iov[small];
  std::vector<struct iovec> heap_iov;
  struct iovec* iov = stack_iov;
  const size_t cnt = items.size() + 2;
  if (cnt > small) {
    heap_iov.resize(cnt);
    iov = heap_iov.data();
  }
  size_t k = 0;
  iov[k++] = {const_cast<int32_t*>(&len), sizeof len};
  for (const RecItem& it : items) iov[k++] = {const_cast<void*>(it.p), it.n};
  iov[k++] = {const_cast<int32_t*>(&len), sizeof len};
  transfer_all(fd, iov, static_cast<int>(cnt), true, unit, fname);
}

}  // namespace

// errno is saved before the message is built, because building it may change errno. A zero errno
// prints "unknown error".
void file_error(const char* operation, int unit, const std::string& fname) {
  const int e = errno;
  die(operation, unit, fname, e != 0 ? std::strerror(e) : "unknown error");
}

// Any stat failure, not only a missing file, counts as absent.
bool file_exists(const std::string& fname) {
  struct stat st;
  return ::stat(fname.c_str(), &st) == 0;
}

void rec_rewrite(int unit, const std::string& fname, std::initializer_list<RecItem> items) {
  int fd = open_file(unit, fname, O_WRONLY | O_CREAT | O_TRUNC);
  write_record(fd, unit, fname, items);
  close_file(fd, unit, fname);
}

void rec_append(int unit, const std::string& fname, std::initializer_list<RecItem> items) {
  int fd = open_file(unit, fname, O_WRONLY | O_APPEND);
  write_record(fd, unit, fname, items);
  close_file(fd, unit, fname);
}

// Only the first record is read: its leading length, then the items, then the trailing length. A
// record longer than the items is allowed, and its unread payload is skipped.
void rec_read(int unit, const std::string& fname, std::initializer_list<RecSlot> items) {
  int fd = open_file(unit, fname, O_RDONLY);
  int32_t len = 0;
  struct iovec head = {&len, sizeof len};
  if (!transfer_all(fd, &head, 1, false, unit, fname)) die("read", unit, fname, "end of file, no record");
  if (len < 0) die("read", unit, fname, "record framing broken (negative length)");
  size_t total = 0;
  for (const RecSlot& it : items) total += it.n;
  if (total > static_cast<size_t>(len)) {
    char why[96];
    std::snprintf(why, sizeof why, "record of %d bytes is shorter than the %zu bytes requested", len, total);
    die("read", unit, fname, why);
  }
  constexpr size_t small = 64;
  struct iovec stack_iov[small];
  std::vector<struct iovec> heap_iov;
  struct iovec* iov = stack_iov;
  if (items.size() > small) {
    heap_iov.resize(items.size());
    iov = heap_iov.data();
  }
  size_t k = 0;
  for (const RecSlot& it : items) iov[k++] = {it.p, it.n};
  if (!transfer_all(fd, iov, static_cast<int>(k), false, unit, fname))
    die("read", unit, fname, "end of file within the record");
  // The closing length word must follow the payload and repeat its length.
  int32_t tail = 0;
  ssize_t n;
  do {
    // pread reads at offset 4 + len, past any payload the items did not cover, without depending
    // on the file offset. Example: len 808 puts the trailing word at byte 812.
    n = ::pread(fd, &tail, sizeof tail, static_cast<off_t>(sizeof len) + len);
  } while (n < 0 && errno == EINTR);
  if (n < 0) file_error("read", unit, fname);
  if (n != static_cast<ssize_t>(sizeof tail)) die("read", unit, fname, "end of file within the record");
  if (tail != len) die("read", unit, fname, "record framing broken (length words differ)");
  close_file(fd, unit, fname);
}
