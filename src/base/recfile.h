// Record files: each record is its bytes between two copies of its length as
// a little-endian 32-bit integer; items follow each other without gaps.
//   struct RecItem { const void* p; size_t n; }     one item to write
//   struct RecSlot { void* p; size_t n; }           one item to read into
//   void rec_rewrite(int unit, const std::string& fname, std::initializer_list<RecItem> items)
//     Creates or replaces the file so that it holds exactly this one record.
//   void rec_append(int unit, const std::string& fname, std::initializer_list<RecItem> items)
//     Appends one record to an existing file.
//   void rec_read(int unit, const std::string& fname, std::initializer_list<RecSlot> items)
//     Reads the items from the first record; a record shorter than the items fails.
//   bool file_exists(const std::string& fname)
// A failed open, read, write or close ends the process (status 1) with a line
// on the error stream naming the operation, the unit and the file; in a
// running job it ends the whole job (stop_alone_run in stop.h).
// No communication.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>

struct RecItem {
  const void* p;
  size_t n;
};
struct RecSlot {
  void* p;
  size_t n;
};

void rec_rewrite(int unit, const std::string& fname, std::initializer_list<RecItem> items);
void rec_append(int unit, const std::string& fname, std::initializer_list<RecItem> items);
void rec_read(int unit, const std::string& fname, std::initializer_list<RecSlot> items);
bool file_exists(const std::string& fname);
[[noreturn]] void file_error(const char* operation, int unit, const std::string& fname);
