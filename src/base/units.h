// Output units of the program.
//   void write_text(int unit, std::string_view text)
//     Writes already formatted lines: unit 6 (and any unit not named below) is
//     the console, flushed at once; unit 12 is the process's log file.
//   void write_fmt(int unit, std::string_view format, std::initializer_list<FVal> values)
//   void write_fmt(int unit, std::string_view format, std::span<const FVal> values)
//   void write_list(int unit, std::initializer_list<FVal> items)
//   void write_list(int unit, std::span<const FVal> items)
//     Format and write in one step.
//   void log_set_rank(int my_id)
//     Names the log file "MPI" + rank in four digits + ".d" (e.g. MPI0007.d).
//   void log_close()
//     Closes the log file if it is open. The log file is created (replacing an
//     older one) when first written in a process.
// No communication.
#pragma once
#include <initializer_list>
#include <span>
#include <string_view>
#include "base/format.h"

void write_text(int unit, std::string_view text);
void write_fmt(int unit, std::string_view format, std::initializer_list<FVal> values = {});
void write_fmt(int unit, std::string_view format, std::span<const FVal> values);
void write_list(int unit, std::initializer_list<FVal> items);
void write_list(int unit, std::span<const FVal> items);
void log_set_rank(int my_id);
void log_close();
