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
//   struct Damage
//     a damaged file that a start found: which of the process's run files
//     (RunFile), what is wrong with it (Fault) and the repetition concerned
// A failed operation ends the process like a failed record-file operation
// (base/recfile.h): message naming operation, unit and file, exit status 1.
// No communication.
#pragma once
#include <cstdint>
#include <string>

std::string pidname(int32_t my_id);
std::string temp_name(const std::string& fname);
void fsync_file(int unit, const std::string& fname);
void fsync_dir();
void rename_file(int unit, const std::string& from, const std::string& to);
void remove_file(int unit, const std::string& fname);
int64_t rec_fitting_end(int unit, const std::string& fname, int32_t first_len, int32_t next_len);
bool rec_whole(int unit, const std::string& fname, int32_t len);
int32_t read_int32(int unit, const std::string& fname, int64_t offset);
int64_t file_size(int unit, const std::string& fname);
void truncate_file(int unit, const std::string& fname, int64_t length);

enum class RunFile : int32_t { none, par, par_new, ran, ran_new, asu3, asu3_new, data };
// foreign: a whole record of a run with other build parameters, found where
// only this run's record can stand.
enum class Fault : int32_t { not_whole, range, missing, state, link, header, record, foreign };
struct Damage {
  RunFile file = RunFile::none;
  Fault fault = Fault::not_whole;
  int32_t irpt = 0;  // range: the repetition recorded; record: the one whose record is lost
};
