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
//
// A rewrite must survive a crash of the machine at any moment. The three
// files are first written under temporary names and flushed, the ".par" first
// and its name synced before the others exist; renaming the ".par" into place
// commits the repetition, the other two follow. Removal runs the other way
// round. So a ".ran" or ".asu3" temporary exists only beside the temporary
// ".par" of its repetition, or after that one became the ".par" in place.
#include "run/status.h"

#include <vector>

#include "base/constants.h"
#include "base/ranmar.h"
#include "base/recfile.h"
#include "base/units.h"
#include "gauge/blocks.h"
#include "run/datafile.h"
#include "run/runfiles.h"
#include "su3/su3.h"

namespace {

constexpr int32_t par_payload = 8 * 4 + 2 * 8 + 6 * 4;
constexpr int32_t ran_payload = sizeof(Raset1);
constexpr int32_t asu3_payload = sizeof tevak.U1 + sizeof tevak.U2;

// The links are re-unitarised at every update, which leaves them about 1e-15
// from SU(3); any damage that moves an element by more than about 1e-10 is
// caught, and no link the program wrote comes near this bound.
constexpr double link_tol = 1.0e-10;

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

// The message formats of the continuation check's parameter tests that the
// record fails, in the check's order; none for a record of this build's run.
std::vector<const char*> par_mismatches(const ParRecord& r) {
  std::vector<const char*> failed;
  if (r.nd != nd || r.nl1 != nlx || r.nl2 != nlx || r.nl3 != nlx || r.nl4 != nlx)
    failed.push_back("(/,'nd nl1 nl2 nl3 nl4: NOT MATCH! ',/)");
  if (r.nlat != nlat || r.ndmpi != ndmpi || r.mpifactor != mpifactor)
    failed.push_back("(/,'nlat ndmpi mpifactor: NOT MATCH! ',/)");
  // Exact comparison: a value that differs in its last bit, or is not a number, fails.
  if (!(r.beta0 == beta0 && r.beta1 == beta1)) failed.push_back("(/,'beta0 beta1: NOT MATCH! ',/)");
  if (r.nreq != nreq || r.nequi != nequi || r.nrpt != nrpt || r.nsw != nsw || r.nmeas != nmeas)
    failed.push_back("(/,'nreq nequi nrpt nsw nmeas: NOT MATCH! ',/)");
  return failed;
}

// What a ".par" file holds: not one whole record, a whole record of a run
// with other build parameters, or a record of this build's run.
enum class ParKind { torn, foreign, own };

ParKind par_kind(int32_t unit, const std::string& fname, int32_t& irpt) {
  irpt = 0;
  if (!rec_whole(unit, fname, par_payload)) return ParKind::torn;
  ParRecord r;
  read_par(unit, fname, r);
  irpt = r.irpt;
  return par_mismatches(r).empty() ? ParKind::own : ParKind::foreign;
}

// Moves a prepared file into place when there is one.
bool install(int32_t unit, const std::string& fname) {
  const std::string tmp = temp_name(fname);
  if (!file_exists(tmp)) return false;
  rename_file(unit, tmp, fname);
  return true;
}

void install_both(int32_t unit, const StatusNames& f) {
  bool moved = install(unit, f.ran);
  moved = install(unit, f.asu3) || moved;
  if (moved) fsync_dir();
}

Damage ran_damage(int32_t unit, const std::string& fname, RunFile which) {
  if (!rec_whole(unit, fname, ran_payload)) return {which, Fault::not_whole};
  Raset1 s;
  rec_read(unit, fname, {{&s, sizeof s}});
  if (!rmastate_ok(s)) return {which, Fault::state};
  return {};
}

Damage asu3_damage(int32_t unit, const std::string& fname, RunFile which) {
  if (!rec_whole(unit, fname, asu3_payload)) return {which, Fault::not_whole};
  rec_read(unit, fname, {{tevak.U1.data(), sizeof tevak.U1}, {tevak.U2.data(), sizeof tevak.U2}});
  for (const LinkArray* u : {&tevak.U1, &tevak.U2})
    for (int k = 0; k < LinkArray::size; k += su3_nel)
      if (!(su3dist_fun(u->data() + k) <= link_tol)) return {which, Fault::link};  // NaN fails
  return {};
}

// The temporaries that the plan puts in place. A commit of a repetition
// newer than the one in place needs both: they were on disk before any
// process could commit.
Damage temps_damage(int32_t unit, const StatusNames& f, const StatusPlan& plan, int32_t irpt_par) {
  if (plan.action != Recovery::commit && plan.action != Recovery::install) return {};
  const bool needed = plan.action == Recovery::commit && plan.irpt > irpt_par;
  const std::string ran = temp_name(f.ran);
  const std::string asu3 = temp_name(f.asu3);
  if (file_exists(ran)) {
    if (Damage d = ran_damage(unit, ran, RunFile::ran_new); d.file != RunFile::none) return d;
  } else if (needed) {
    return {RunFile::ran_new, Fault::missing};
  }
  if (file_exists(asu3)) return asu3_damage(unit, asu3, RunFile::asu3_new);
  if (needed) return {RunFile::asu3_new, Fault::missing};
  return {};
}

// The files in place that a continued run would start from and the
// temporaries do not replace. A missing one is left to the start-up and to
// the first append, which report it.
Damage in_place_damage(int32_t unit, int32_t my_id, const StatusNames& f, const StatusPlan& plan) {
  const bool installs = plan.action == Recovery::commit || plan.action == Recovery::install;
  if (!(installs && file_exists(temp_name(f.ran))) && file_exists(f.ran))
    if (Damage d = ran_damage(unit, f.ran, RunFile::ran); d.file != RunFile::none) return d;
  if (!(installs && file_exists(temp_name(f.asu3))) && file_exists(f.asu3))
    if (Damage d = asu3_damage(unit, f.asu3, RunFile::asu3); d.file != RunFile::none) return d;
  int64_t keep = 0;
  return data_damage(unit, data_name_of(my_id), plan.irpt, keep);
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
  install_both(iunit, f);
}

void tevakw_discard(int32_t iunit, int32_t my_id) {
  const StatusNames f = status_names(my_id);
  remove_file(iunit, temp_name(f.ran));
  remove_file(iunit, temp_name(f.asu3));
  fsync_dir();
  remove_file(iunit, temp_name(f.par));
  fsync_dir();
}

ParState par_state(int32_t iunit, int32_t my_id) {
  const std::string fname = status_names(my_id).par;
  ParState st;
  st.present = file_exists(fname);
  if (!st.present) return st;
  // Another run's repetitions are not this build's to judge; the continuation
  // check names the parameters that differ.
  switch (par_kind(iunit, fname, st.irpt)) {
    case ParKind::torn:
      st.damage = {RunFile::par, Fault::not_whole};
      break;
    case ParKind::foreign:
      st.foreign = true;
      break;
    case ParKind::own:
      if (st.irpt < 0 || st.irpt > nrpt) st.damage = {RunFile::par, Fault::range, st.irpt};
      break;
  }
  return st;
}

// The plan from what the files record: P = irpt_par, the repetition of the
// ".par" in place (0 without one); N that of the temporary ".par" when it is
// whole and of the same run; M = irpt_max, the largest P of all processes,
// at most P + 1 (checked before). Every process prepared before any
// committed, so when another process committed (P < M) this one must too.
//   temporary ".par"   P < M                         P = M
//   none               nothing (the processes        install the other temporaries
//                      disagree, reported later)     (renamed by the commit of P)
//   N = M              commit                        -
//   N = P              -                             commit (the old name outlived the rename)
//   other N            nothing (disagree)            discard: stale, or committed nowhere
//   torn               damage: the commit is lost    discard: committed nowhere
//   of another run     damage, named as such         discard: committed nowhere
StatusPlan status_plan(int32_t iunit, int32_t my_id, int32_t irpt_par, int32_t irpt_max) {
  const StatusNames f = status_names(my_id);
  StatusPlan plan;
  plan.irpt = irpt_par;
  plan.lpar = file_exists(f.par);
  const std::string par_tmp = temp_name(f.par);
  if (file_exists(par_tmp)) {
    int32_t n = 0;
    const ParKind kind = par_kind(iunit, par_tmp, n);
    if (irpt_par < irpt_max) {
      if (kind == ParKind::torn) plan.damage = {RunFile::par_new, Fault::not_whole};
      if (kind == ParKind::foreign) plan.damage = {RunFile::par_new, Fault::foreign};
      if (kind == ParKind::own && n == irpt_max) plan.action = Recovery::commit;
    } else {
      plan.action = kind == ParKind::own && n == irpt_par ? Recovery::commit : Recovery::discard;
    }
    if (plan.action == Recovery::commit) {
      plan.irpt = n;
      plan.lpar = true;
    }
  } else if (file_exists(temp_name(f.ran)) || file_exists(temp_name(f.asu3))) {
    plan.action = Recovery::install;
  }
  if (plan.damage.file == RunFile::none) plan.damage = temps_damage(iunit, f, plan, irpt_par);
  // A start that the continuation check stops reads nothing more; its own
  // lines say why.
  const bool continues = plan.irpt >= 1 && plan.irpt < nrpt;
  if (plan.damage.file == RunFile::none && continues) plan.damage = in_place_damage(iunit, my_id, f, plan);
  return plan;
}

void status_recover_local(int32_t iunit, int32_t my_id, const StatusPlan& plan) {
  switch (plan.action) {
    case Recovery::none:
      return;
    case Recovery::install:
      install_both(iunit, status_names(my_id));
      return;
    case Recovery::commit:
      tevakw_commit(iunit, my_id);
      return;
    case Recovery::discard:
      tevakw_discard(iunit, my_id);
      return;
  }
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
  const std::vector<const char*> failed = par_mismatches(r);
  bool lerror = !failed.empty();
  for (const char* format : failed) report_mismatch(my_id, format);
  if (r.irpt == nrpt) {
    lerror = true;
    report_mismatch(my_id, "(/,'Runs finished, no more to continue.',/)");
    report_mismatch(my_id, "(/,'To start over, remove all status files.',/)");
  }
  irpt = r.irpt;
  return lerror;
}
