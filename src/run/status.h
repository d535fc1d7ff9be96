// Status files of the process (".par", ".ran", ".asu3", stem pidname(my_id))
// and the continuation check.
//   inline constexpr int32_t iunit       the status files' unit
//   struct ParRecord                      the 16 fields of the ".par" record
//   enum class Recovery, struct StatusPlan  a start's decision on a rewrite
//                                         that a crash cut off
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
//   ParState par_state(int32_t iunit, int32_t my_id)
//     the ".par" in place: whether it exists, whether it is a record of
//     another run (build parameters that the continuation check rejects) and
//     the repetition it records (0 without one); damage when it is not one
//     whole record, or is this run's and records a repetition outside 0..nrpt
//   StatusPlan status_plan(int32_t iunit, int32_t my_id, int32_t irpt_par, int32_t irpt_max)
//     how to finish or undo a rewrite that a crash interrupted, decided from
//     the repetitions that the ".par" in place (irpt_par, which must be of
//     this run when it exists) and its temporary record and from the largest
//     committed repetition of all processes (irpt_max); reads only. Its
//     damage names the first file found damaged
//     among those the plan installs and, when the run would continue, the
//     generator state, configuration and data file it would continue from
//     (links are read into U1 and U2 for their check)
//   void status_recover_local(int32_t iunit, int32_t my_id, const StatusPlan& plan)
//     carries the plan out
//   void read_par(int32_t iunit, const std::string& fname, ParRecord& r)
//   bool tevak_contcheck(int32_t iunit, int32_t my_id, int32_t& irpt)
//     the five tests of a found ".par" against the build; process 0 writes the
//     lines of every failing test; returns lerror; irpt = the recorded value
// No communication.
#pragma once
#include <cstdint>
#include <string>

#include "run/runfiles.h"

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

// none: nothing left over; install: put the ".ran" and ".asu3" temporaries
// in place (the ".par" was renamed); commit: finish the rewrite; discard:
// remove the temporaries.
enum class Recovery : int32_t { none, install, commit, discard };
struct StatusPlan {
  Recovery action = Recovery::none;
  int32_t irpt = 0;      // the last finished repetition once the plan is carried out
  bool lpar = false;     // a ".par" in place once the plan is carried out
  Damage damage;
};

struct ParState {
  bool present = false;  // a ".par" in place
  bool foreign = false;  // a whole record of a run with other build parameters
  int32_t irpt = 0;      // the repetition it records
  Damage damage;
};

ParState par_state(int32_t iunit, int32_t my_id);
StatusPlan status_plan(int32_t iunit, int32_t my_id, int32_t irpt_par, int32_t irpt_max);
void status_recover_local(int32_t iunit, int32_t my_id, const StatusPlan& plan);
void read_par(int32_t iunit, const std::string& fname, ParRecord& r);
bool tevak_contcheck(int32_t iunit, int32_t my_id, int32_t& irpt);
