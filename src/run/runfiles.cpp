// Names and file operations of the process's own run files.
//   std::string pidname(int32_t my_id)
//     the status files' stem: "pid" + rank as I4.4 (pid0007)
//   std::string temp_name(const std::string& fname)
//     fname + ".new": where a status file is prepared before it replaces fname
//   void fsync_file(int unit, const std::string& fname)
//     forces a closed file's contents to disk
//   void fsync_dir()
//     forces the working directory's entries (creations, renames, removals) to
//     disk; a file system that cannot sync a directory counts it as done
//   void rename_file(int unit, const std::string& from, const std::string& to)
//     atomic replacement of `to`
//   void remove_file(int unit, const std::string& fname)
//     removes fname if present
//   int64_t rec_fitting_end(int unit, const std::string& fname, int32_t first_len, int32_t next_len)
//     where the first record that does not fit begins (the file size when all
//     fit, 0 when the file is missing): read from the start, the first record
//     must hold first_len bytes, every later one next_len, each between two
//     copies of its length
//   bool rec_whole(int unit, const std::string& fname, int32_t len)
//     whether the file is exactly one record of len bytes, framed
//   int32_t read_int32(int unit, const std::string& fname, int64_t offset)
//     the little-endian 32-bit integer at offset
//   int64_t file_size(int unit, const std::string& fname)
//   void truncate_file(int unit, const std::string& fname, int64_t length)
// A failed operation ends the process like a failed record-file operation
// (base/recfile.h): message naming operation, unit and file, exit status 1.
// No communication.
#include "run/runfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/format.h"
#include "base/recfile.h"

namespace {

int open_or_die(int unit, const std::string& fname, int flags) {
  int fd;
  do {
    fd = ::open(fname.c_str(), flags | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) file_error("open", unit, fname);
  return fd;
}

// Reads exactly 4 bytes at offset; false at end of file.
bool read_word(int fd, int64_t offset, int32_t& word, int unit, const std::string& fname) {
  ssize_t n;
  do {
    n = ::pread(fd, &word, sizeof word, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  if (n < 0) file_error("read", unit, fname);
  return n == static_cast<ssize_t>(sizeof word);
}

}  // namespace

std::string pidname(int32_t my_id) { return fmt_field("('pid',I4.4)", my_id); }

std::string temp_name(const std::string& fname) { return fname + ".new"; }

void fsync_file(int unit, const std::string& fname) {
  int fd = open_or_die(unit, fname, O_RDONLY);
  if (::fsync(fd) != 0) file_error("fsync", unit, fname);
  if (::close(fd) != 0) file_error("close", unit, fname);
}

void fsync_dir() {
  int fd = open_or_die(0, ".", O_RDONLY | O_DIRECTORY);
  // Some network and user-space file systems do not sync directories; their
  // entries are as durable as they will get.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) file_error("fsync", 0, ".");
  ::close(fd);
}

void rename_file(int unit, const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) file_error("rename", unit, from);
}

void remove_file(int unit, const std::string& fname) {
  if (::unlink(fname.c_str()) != 0 && errno != ENOENT) file_error("remove", unit, fname);
}

int64_t rec_fitting_end(int unit, const std::string& fname, int32_t first_len, int32_t next_len) {
  if (!file_exists(fname)) return 0;
  int fd = open_or_die(unit, fname, O_RDONLY);
  const int64_t size = file_size(unit, fname);
  int64_t end = 0;
  int32_t len = first_len;
  int32_t head = 0;
  int32_t tail = 0;
  // Only the expected length is trusted: a zero-filled or garbage tail (data
  // that never reached the disk) can still look like framed records.
  while (end + 8 + len <= size && read_word(fd, end, head, unit, fname) && head == len &&
         read_word(fd, end + 4 + len, tail, unit, fname) && tail == len) {
    end += 8 + len;
    len = next_len;
  }
  if (::close(fd) != 0) file_error("close", unit, fname);
  return end;
}

bool rec_whole(int unit, const std::string& fname, int32_t len) {
  const int64_t bytes = int64_t{len} + 8;
  return file_exists(fname) && file_size(unit, fname) == bytes &&
         rec_fitting_end(unit, fname, len, len) == bytes;
}

int32_t read_int32(int unit, const std::string& fname, int64_t offset) {
  int fd = open_or_die(unit, fname, O_RDONLY);
  int32_t word = 0;
  if (!read_word(fd, offset, word, unit, fname)) {
    errno = 0;  // end of file
    file_error("read", unit, fname);
  }
  if (::close(fd) != 0) file_error("close", unit, fname);
  return word;
}

int64_t file_size(int unit, const std::string& fname) {
  struct stat st;
  if (::stat(fname.c_str(), &st) != 0) file_error("stat", unit, fname);
  return static_cast<int64_t>(st.st_size);
}

void truncate_file(int unit, const std::string& fname, int64_t length) {
  if (::truncate(fname.c_str(), static_cast<off_t>(length)) != 0) file_error("truncate", unit, fname);
}
