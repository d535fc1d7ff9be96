// Status files of the process (".par", ".ran", ".asu3", stem pidname(my_id))
// and the continuation check.
//   inline constexpr int32_t iunit       the status files' unit
//   struct ParRecord                      the 16 fields of the ".par" record
//   void tevakw_status(int32_t irpt, int32_t iunit, int32_t my_id)
//     rewrites the three files so that they record irpt as the last finished
//     repetition: tevakw_prepare, then tevakw_commit
//   void tevakw_prepare(int32_t irpt, int32_t iunit, int32_t my_id)
//     writes ".par", ".ran" and ".asu3" under their temporary names, each
//     flushed to disk, the ".par" on disk before the others are created; the
//     files in place are untouched
//   void tevakw_commit(int32_t iunit, int32_t my_id)
//     renames the prepared ".par" into place (the commit point), then the others
//   void tevakw_discard(int32_t iunit, int32_t my_id)
//     removes prepared files, the ".par" last
//   void status_recover_local(int32_t iunit, int32_t my_id, int32_t irpt_max)
//     finishes or undoes a rewrite that a crash interrupted, from the
//     repetitions that the ".par" and its temporary record; irpt_max is the
//     largest committed repetition of all processes (see agree.h)
//   int32_t status_irpt(int32_t iunit, int32_t my_id)
//     the repetition the ".par" in place records, 0 without a ".par"
//   void read_par(int32_t iunit, const std::string& fname, ParRecord& r)
//   bool tevak_contcheck(int32_t iunit, int32_t my_id, int32_t& irpt)
//     the five tests of a found ".par" against the build; process 0 writes the
//     lines of every failing test; returns lerror; irpt = the recorded value
// No communication.
#pragma once
#include <cstdint>
#include <string>

inline constexpr int32_t iunit = 14;

struct ParRecord {
  int32_t nd, nl1, nl2, nl3, nl4, nlat, ndmpi, mpifactor;
  double beta0, beta1;
  int32_t nreq, nequi, nrpt, nsw, nmeas, irpt;
};

void tevakw_status(int32_t irpt, int32_t iunit, int32_t my_id);
void tevakw_prepare(int32_t irpt, int32_t iunit, int32_t my_id);
void tevakw_commit(int32_t iunit, int32_t my_id);
void tevakw_discard(int32_t iunit, int32_t my_id);
void status_recover_local(int32_t iunit, int32_t my_id, int32_t irpt_max);
int32_t status_irpt(int32_t iunit, int32_t my_id);
void read_par(int32_t iunit, const std::string& fname, ParRecord& r);
bool tevak_contcheck(int32_t iunit, int32_t my_id, int32_t& irpt);
