// Output units (see units.h): unit 12 is the process's log file, every other
// unit the console. Every write is flushed at once, so console lines and the
// error stream interleave correctly on the fatal paths.
#include "base/units.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "base/constants.h"
#include "base/recfile.h"

namespace {

std::string log_name = "MPI0000.d";
std::FILE* log_file = nullptr;
bool log_created = false;  // the first open truncates, a reopen after log_close appends

void write_stream(std::FILE* f, int unit, const std::string& fname, std::string_view text) {
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size()) file_error("write", unit, fname);
  if (std::fflush(f) != 0) file_error("write", unit, fname);
}

}  // namespace

void write_text(int unit, std::string_view text) {
  if (unit == iulog) {
    if (log_file == nullptr) {
      errno = 0;
      log_file = std::fopen(log_name.c_str(), log_created ? "a" : "w");
      if (log_file == nullptr) file_error("open", unit, log_name);
      log_created = true;
    }
    write_stream(log_file, unit, log_name, text);
    return;
  }
  write_stream(stdout, unit, "stdout", text);
}

void write_fmt(int unit, std::string_view format, std::initializer_list<FVal> values) {
  write_text(unit, fmt_lines(format, values));
}

void write_fmt(int unit, std::string_view format, std::span<const FVal> values) {
  write_text(unit, fmt_lines(format, values));
}

void write_list(int unit, std::initializer_list<FVal> items) { write_text(unit, list_lines(items)); }

void write_list(int unit, std::span<const FVal> items) { write_text(unit, list_lines(items)); }

void log_set_rank(int my_id) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "MPI%04d.d", my_id);
  log_name = buf;
}

void log_close() {
  if (log_file == nullptr) return;
  std::FILE* f = log_file;
  log_file = nullptr;
  if (std::fclose(f) != 0) file_error("close", iulog, log_name);
}
