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
//
// A rewrite must survive a crash of the machine at any moment. The three
// files are first written under temporary names and flushed, the ".par" first
// and its name synced before the others exist; renaming the ".par" into place
// commits the repetition, the other two follow. Removal runs the other way
// round. So a ".ran" or ".asu3" temporary exists only beside the temporary
// ".par" of its repetition, or after that one became the ".par" in place.
#include "run/status.h"

#include "base/constants.h"
#include "base/ranmar.h"
#include "base/recfile.h"
#include "base/units.h"
#include "gauge/blocks.h"
#include "run/runfiles.h"

namespace {

constexpr int32_t par_payload = 8 * 4 + 2 * 8 + 6 * 4;
constexpr int64_t par_file_bytes = par_payload + 8;

struct StatusNames {
  std::string par, ran, asu3;
};

StatusNames status_names(int32_t my_id) {
  const std::string stem = pidname(my_id);
  return {stem + ".par", stem + ".ran", stem + ".asu3"};
}

void write_par(int32_t unit, const std::string& fname, int32_t irpt) {
  rec_rewrite(unit, fname,
              {{&nd, 4}, {&nlx, 4}, {&nlx, 4}, {&nlx, 4}, {&nlx, 4}, {&nlat, 4}, {&ndmpi, 4},
               {&mpifactor, 4}, {&beta0, 8}, {&beta1, 8}, {&nreq, 4}, {&nequi, 4}, {&nrpt, 4},
               {&nsw, 4}, {&nmeas, 4}, {&irpt, 4}});
}

void write_asu3(int32_t unit, const std::string& fname) {
  rec_rewrite(unit, fname,
              {{tevak.U1.data(), sizeof tevak.U1}, {tevak.U2.data(), sizeof tevak.U2}});
}

// Moves a prepared file into place when there is one.
bool install(int32_t unit, const std::string& fname) {
  const std::string tmp = temp_name(fname);
  if (!file_exists(tmp)) return false;
  rename_file(unit, tmp, fname);
  return true;
}

// The repetition that a whole ".par" record names; false for a torn file.
bool par_whole(int32_t unit, const std::string& fname, int32_t& irpt) {
  if (file_size(unit, fname) != par_file_bytes ||
      rec_fitting_end(unit, fname, par_payload, par_payload) != par_file_bytes)
    return false;
  ParRecord r;
  read_par(unit, fname, r);
  irpt = r.irpt;
  return true;
}

void report_mismatch(int32_t my_id, const char* format) {
  if (my_id == 0) write_fmt(iuo, format);
}

}  // namespace

void tevakw_status(int32_t irpt, int32_t iunit, int32_t my_id) {
  tevakw_prepare(irpt, iunit, my_id);
  tevakw_commit(iunit, my_id);
}

void tevakw_prepare(int32_t irpt, int32_t iunit, int32_t my_id) {
  const StatusNames f = status_names(my_id);
  write_par(iunit, temp_name(f.par), irpt);
  fsync_file(iunit, temp_name(f.par));
  fsync_dir();
  rmasave(iunit, temp_name(f.ran));
  fsync_file(iunit, temp_name(f.ran));
  write_asu3(iunit, temp_name(f.asu3));
  fsync_file(iunit, temp_name(f.asu3));
  fsync_dir();
}

void tevakw_commit(int32_t iunit, int32_t my_id) {
  const StatusNames f = status_names(my_id);
  install(iunit, f.par);
  fsync_dir();
  install(iunit, f.ran);
  install(iunit, f.asu3);
  fsync_dir();
}

void tevakw_discard(int32_t iunit, int32_t my_id) {
  const StatusNames f = status_names(my_id);
  remove_file(iunit, temp_name(f.ran));
  remove_file(iunit, temp_name(f.asu3));
  fsync_dir();
  remove_file(iunit, temp_name(f.par));
  fsync_dir();
}

// Recovery from what the files record: P is the repetition of the ".par" in
// place (0 without one), N that of the temporary ".par" when it is whole, M
// = irpt_max, the largest P of all processes.
//   temporary ".par"  meaning                                 decision
//   none              renamed by the commit of P              install the other temporaries
//   torn              cut by the crash: committed nowhere     remove the temporaries
//   N < P             stale                                   remove the temporaries
//   P <= N <= M       committed here (N = P: the old name     commit; every process prepared
//                     outlived the rename) or elsewhere       before any committed
//   N > M             committed nowhere                       remove the temporaries
void status_recover_local(int32_t iunit, int32_t my_id, int32_t irpt_max) {
  const StatusNames f = status_names(my_id);
  const std::string par_tmp = temp_name(f.par);
  if (!file_exists(par_tmp)) {
    bool moved = install(iunit, f.ran);
    moved = install(iunit, f.asu3) || moved;
    if (moved) fsync_dir();
    return;
  }
  int32_t n = 0;
  const bool whole = par_whole(iunit, par_tmp, n);
  if (whole && status_irpt(iunit, my_id) <= n && n <= irpt_max) {
    tevakw_commit(iunit, my_id);
  } else {
    tevakw_discard(iunit, my_id);
  }
}

int32_t status_irpt(int32_t iunit, int32_t my_id) {
  const StatusNames f = status_names(my_id);
  if (!file_exists(f.par)) return 0;
  ParRecord r;
  read_par(iunit, f.par, r);
  return r.irpt;
}

void read_par(int32_t iunit, const std::string& fname, ParRecord& r) {
  rec_read(iunit, fname,
           {{&r.nd, 4}, {&r.nl1, 4}, {&r.nl2, 4}, {&r.nl3, 4}, {&r.nl4, 4}, {&r.nlat, 4},
            {&r.ndmpi, 4}, {&r.mpifactor, 4}, {&r.beta0, 8}, {&r.beta1, 8}, {&r.nreq, 4},
            {&r.nequi, 4}, {&r.nrpt, 4}, {&r.nsw, 4}, {&r.nmeas, 4}, {&r.irpt, 4}});
}

bool tevak_contcheck(int32_t iunit, int32_t my_id, int32_t& irpt) {
  ParRecord r;
  read_par(iunit, status_names(my_id).par, r);
  bool lerror = false;
  if (r.nd != nd || r.nl1 != nlx || r.nl2 != nlx || r.nl3 != nlx || r.nl4 != nlx) {
    lerror = true;
    report_mismatch(my_id, "(/,'nd nl1 nl2 nl3 nl4: NOT MATCH! ',/)");
  }
  if (r.nlat != nlat || r.ndmpi != ndmpi || r.mpifactor != mpifactor) {
    lerror = true;
    report_mismatch(my_id, "(/,'nlat ndmpi mpifactor: NOT MATCH! ',/)");
  }
  // Exact comparison: a value that differs in its last bit, or is not a number, fails.
  if (!(r.beta0 == beta0 && r.beta1 == beta1)) {
    lerror = true;
    report_mismatch(my_id, "(/,'beta0 beta1: NOT MATCH! ',/)");
  }
  if (r.nreq != nreq || r.nequi != nequi || r.nrpt != nrpt || r.nsw != nsw || r.nmeas != nmeas) {
    lerror = true;
    report_mismatch(my_id, "(/,'nreq nequi nrpt nsw nmeas: NOT MATCH! ',/)");
  }
  if (r.irpt == nrpt) {
    lerror = true;
    report_mismatch(my_id, "(/,'Runs finished, no more to continue.',/)");
    report_mismatch(my_id, "(/,'To start over, remove all status files.',/)");
  }
  irpt = r.irpt;
  return lerror;
}
