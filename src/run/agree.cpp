// Agreements of all processes where each one decides from its own files, so
// that no process goes on alone and none waits forever.
//   void tevak_status_recover(int32_t iunit, int32_t my_id)
//     finishes or undoes the status-file rewrite that a crash interrupted, on
//     every process alike (see status_plan); only in a job of 54 processes.
//     First every ".par" must be whole; when any is of a run with other build
//     parameters, nothing more is done (the continuation check stops the
//     start). Otherwise all of them must be credible (0..nrpt, within one of
//     each other), then every file that the recovery installs or the run
//     continues from must pass its check, and the processes must come out on
//     the same repetition; otherwise the job stops before any file changes,
//     process 0 naming the files
//   void stop_if_damaged(const Damage& own, int32_t my_id)
//     when any process found a damaged file (or a temporary of another run),
//     process 0 names every one and all processes stop; otherwise returns
//   void tevak_start_agree(bool lerror, bool lcont, int32_t irpt, int32_t my_id)
//     after the continuation decision: when any process's check failed, every
//     process takes the lerror stop (process 0 names the failing ranks when
//     not all failed); when the processes would start differently (fresh or
//     continued, last finished repetition), every process stops, process 0
//     naming the ".par" files out of line; otherwise returns
//   bool sentinel_seen()
//     true on every process when any process sees "SU3LGT.bak"
//   bool any_process(bool own)
//     true on every process when own is true on any
//   std::vector<int64_t> gather_all(std::initializer_list<int64_t> own)
//     every process's values, rank after rank, on every process
// Communicates (all-gather), collective over MPI_COMM_WORLD.
#include "run/agree.h"

#include <mpi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "base/constants.h"
#include "base/recfile.h"
#include "base/units.h"
#include "run/datafile.h"
#include "run/jobstop.h"
#include "run/status.h"

namespace {

// The last finished repetition of every process and whether its ".par"
// exists (two values per process, as gathered).
struct Finished {
  std::vector<int64_t> v;
  size_t size() const { return v.size() / 2; }
  bool present(size_t r) const { return v[2 * r] != 0; }
  int64_t irpt(size_t r) const { return v[2 * r + 1]; }
};

// The repetition most processes record (the later one on a tie).
int64_t most_common(const Finished& f) {
  std::map<int64_t, size_t> count;
  for (size_t r = 0; r < f.size(); ++r) ++count[f.irpt(r)];
  int64_t best = f.irpt(0);
  for (const auto& [irpt, n] : count)
    if (n >= count[best]) best = irpt;
  return best;
}

// Stops every process unless all records lie within spread of each other (a
// missing ".par" counts as 0 and, with spread 0, differs from any ".par").
// Process 0 names the files out of line: further than spread from the most
// common repetition, or else not on it.
void stop_if_out_of_line(const Finished& f, int64_t spread, int32_t my_id) {
  int64_t lo = f.irpt(0), hi = f.irpt(0);
  bool same = true;
  for (size_t r = 0; r < f.size(); ++r) {
    lo = std::min(lo, f.irpt(r));
    hi = std::max(hi, f.irpt(r));
    same = same && f.present(r) == f.present(0);
  }
  if (hi - lo <= spread && (spread > 0 || same)) return;
  if (my_id == 0) {
    write_fmt(iuo, "(/,'Status files disagree: last finished repetition from',I6,' to',I6,/)", {lo, hi});
    const int64_t common = most_common(f);
    std::vector<size_t> out;
    for (size_t r = 0; r < f.size(); ++r)
      if (std::abs(f.irpt(r) - common) > spread) out.push_back(r);
    for (size_t r = 0; r < f.size() && out.empty(); ++r)
      if (f.irpt(r) != common || f.present(r) != f.present(0)) out.push_back(r);
    for (size_t r : out) {
      const std::string name = pidname(static_cast<int32_t>(r)) + ".par";
      if (f.present(r)) {
        write_fmt(iuo, "(' Status file ',A,': last finished repetition',I6,', out of line.')", {name, f.irpt(r)});
      } else {
        write_fmt(iuo, "(' Status file ',A,': missing, out of line.')", {name});
      }
    }
  }
  stop_together("tevak_2mpib: status files disagree.");
}

std::string damaged_name(int32_t rank, RunFile file) {
  const std::string stem = pidname(rank);
  switch (file) {
    case RunFile::par: return stem + ".par";
    case RunFile::par_new: return temp_name(stem + ".par");
    case RunFile::ran: return stem + ".ran";
    case RunFile::ran_new: return temp_name(stem + ".ran");
    case RunFile::asu3: return stem + ".asu3";
    case RunFile::asu3_new: return temp_name(stem + ".asu3");
    case RunFile::data: return data_name_of(rank);
    case RunFile::none: break;
  }
  return {};
}

std::string damage_reason(Fault fault, int64_t irpt) {
  switch (fault) {
    case Fault::not_whole: return "not one whole record";
    case Fault::range: return fmt_field("('last finished repetition ',I0,' out of range')", irpt);
    case Fault::missing: return "missing";
    case Fault::state: return "impossible generator state";
    case Fault::link: return "a link that is not an SU(3) matrix";
    case Fault::header: return "no whole header record";
    case Fault::record: return fmt_field("('no whole record of the last finished repetition ',I0)", irpt);
    case Fault::foreign: return "a record of another run";
  }
  return {};
}

}  // namespace

void tevak_status_recover(int32_t iunit, int32_t my_id) {
  // A job of another size sees only part of the run's files and could undo a
  // commit that processes beyond it made; its start-up stops it anyway.
  int n_proc = 0;
  MPI_Comm_size(MPI_COMM_WORLD, &n_proc);
  if (n_proc != mstot) return;
  const ParState par = par_state(iunit, my_id);
  stop_if_damaged(par.damage, my_id);
  // The files of a run with other build parameters are not this build's to
  // repair: the continuation check stops the start, naming the parameters
  // that differ, and they stay as they are for the build that wrote them.
  if (any_process(par.foreign)) return;
  // A commit never leaves the processes further apart: each prepared before any committed.
  const Finished pars{gather_all({par.present, par.irpt})};
  stop_if_out_of_line(pars, 1, my_id);
  int64_t irpt_max = 0;
  for (size_t r = 0; r < pars.size(); ++r) irpt_max = std::max(irpt_max, pars.irpt(r));
  const StatusPlan plan = status_plan(iunit, my_id, par.irpt, static_cast<int32_t>(irpt_max));
  stop_if_damaged(plan.damage, my_id);
  stop_if_out_of_line(Finished{gather_all({plan.lpar, plan.irpt})}, 0, my_id);
  status_recover_local(iunit, my_id, plan);
}

void stop_if_damaged(const Damage& own, int32_t my_id) {
  const std::vector<int64_t> all =
      gather_all({static_cast<int64_t>(own.file), static_cast<int64_t>(own.fault), own.irpt});
  bool any = false, damaged = false;
  for (size_t r = 0; 3 * r < all.size(); ++r) {
    const RunFile file = static_cast<RunFile>(all[3 * r]);
    if (file == RunFile::none) continue;
    const Fault fault = static_cast<Fault>(all[3 * r + 1]);
    any = true;
    damaged = damaged || fault != Fault::foreign;
    if (my_id == 0)
      write_fmt(iuo, "(' ',A,' ',A,': ',A,', the run cannot continue.')",
                {file == RunFile::data ? "Data file" : "Status file", damaged_name(static_cast<int32_t>(r), file),
                 damage_reason(fault, all[3 * r + 2])});
  }
  if (damaged) stop_together("tevak_2mpib: damaged files, nothing changed.");
  if (any) stop_together("tevak_2mpib: files of another run, nothing changed.");
}

void tevak_start_agree(bool lerror, bool lcont, int32_t irpt, int32_t my_id) {
  constexpr size_t nval = 3;
  const std::vector<int64_t> all = gather_all({lerror, lcont, irpt});
  const size_t n_proc = all.size() / nval;
  std::vector<FVal> failed;
  Finished finished;
  for (size_t r = 0; r < n_proc; ++r) {
    const int64_t* v = &all[nval * r];
    if (v[0] != 0) failed.emplace_back(static_cast<int>(r));
    finished.v.insert(finished.v.end(), {v[1], v[2]});
  }
  if (!failed.empty()) {
    if (my_id == 0) {
      if (failed.size() < n_proc) {
        write_fmt(iuo, "(/,'Continuation check failed on some processes only, ranks:')");
        write_fmt(iuo, "(20I4)", failed);
      }
      write_fmt(iuo, "(/,'tevak_2init_mpi stop lerror.',/)");
    }
    stop_together("tevak_2init_mpi: lerror.");
  }
  stop_if_out_of_line(finished, 0, my_id);
}

bool sentinel_seen() {
  // A file system's cache can show the file to some processes only.
  return any_process(file_exists("SU3LGT.bak"));
}

bool any_process(bool own) {
  for (int64_t v : gather_all({own}))
    if (v != 0) return true;
  return false;
}

std::vector<int64_t> gather_all(std::initializer_list<int64_t> own) {
  int n_proc = 0;
  MPI_Comm_size(MPI_COMM_WORLD, &n_proc);
  const int nval = static_cast<int>(own.size());
  std::vector<int64_t> all(static_cast<size_t>(n_proc) * own.size());
  MPI_Allgather(own.begin(), nval, MPI_INT64_T, all.data(), nval, MPI_INT64_T, MPI_COMM_WORLD);
  return all;
}
