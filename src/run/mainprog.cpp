// The main program of the run.
//   int tevak_2mpib()
//     the whole run of one process: start, fresh or continued start-up,
//     equilibration (fresh), repetitions with data records and status files,
//     final report; returns the exit status 0 (fatal paths do not return)
// Communicates: MPI_Init to MPI_Finalize.
#include "run/mainprog.h"

#include <mpi.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/constants.h"
#include "base/progress.h"
#include "base/recfile.h"
#include "base/stop.h"
#include "base/units.h"
#include "gauge/action.h"
#include "gauge/blocks.h"
#include "gauge/measure.h"
#include "gauge/sweep.h"
#include "layout/cblat.h"
#include "layout/global.h"
#include "run/agree.h"
#include "run/datafile.h"
#include "run/init.h"
#include "run/jobstop.h"
#include "run/report.h"
#include "run/runfiles.h"
#include "run/status.h"

namespace {

constexpr int32_t iudr = 13;       // passed to tevakrw_meas, which does not use it
constexpr double tsa_norm = 1.0 / mp;
constexpr int32_t ndimf = 3;        // the time slice of the Fourier component is 3-dimensional

// Results of the latest action check.
struct ActCheck {
  double actdif = 0.0;
  double actsum1 = 0.0;
  double actsum2 = 0.0;
};

void action_check(ActCheck& c, int32_t my_id) { tevak_actdif_mpi(c.actdif, c.actsum1, c.actsum2, my_id); }

void report(const ActCheck& c, int32_t my_id) {
  write_act_mpi(my_id, 0, tevak.acpt, c.actdif, c.actsum1, c.actsum2);
}

// Decides fresh or continued from the process's own ".par" and makes sure
// every process decided alike. Returns the last finished repetition.
int32_t start(int32_t my_id, bool& lcont) {
  tevak_status_recover(iunit, my_id);
  lcont = file_exists(pidname(my_id) + ".par");
  int32_t irpt = 0;
  bool lerror = false;
  if (lcont) lerror = tevak_contcheck(iunit, my_id, irpt);
  tevak_start_agree(lerror, lcont, irpt, my_id);
  return irpt;
}

void equilibrate(ActCheck& c, int32_t my_id) {
  write_equi_start(my_id);
  for (int32_t ireq = 1; ireq <= nreq; ++ireq) {
    if (my_id == 0) write_progress(iud1, "ireq,nreq,act:", ireq, nreq, tevak.act);
    for (int32_t isw = 1; isw <= nequi; ++isw) tevak_2hbnhit_mpi(my_id);
    action_check(c, my_id);
    tevak.acpt = tevak.acpt / tevak.a0prop;
  }
  report(c, my_id);
  write_equi_done(my_id, tevak.acpt, tevak.a0prop);
  MPI_Barrier(MPI_COMM_WORLD);
  tevakw_header(iud1);
}

void measure(int32_t imeas, ActCheck& c, int32_t my_id) {
  for (int32_t isw = 1; isw <= nsw; ++isw) tevak_2hbnhit_mpi(my_id);
  action_check(c, my_id);
  tevak.tsa(imeas) = tevak.act * tsa_norm;
  tevak_wloops_mpi(imeas, my_id);
  tevak_ploop_mpi(imeas, my_id);
  fourierk1mpi(iuo, true, cblat.nla_full.data(), ndimf, nslice, my_id, tevak.plre.data(),
               tevak.plim.data(), tevak.tsk1r(imeas), tevak.tsk1i(imeas));
}

// The repetition's data record, then its status files. The files are
// rewritten only when every process appended its record, so all processes
// record the same last finished repetition. The record goes to disk before
// the status files can name it, or a machine crash could lose it for good.
void end_rpt(int32_t irpt, int32_t my_id) {
  const bool appended = file_exists(data_name());
  if (appended) {
    tevakrw_meas(irpt, iud1, iudr, 1);
    fsync_file(iud1, data_name());
    tevakw_prepare(irpt, iunit, my_id);
  }
  const std::vector<int64_t> done = gather_all({appended});
  if (std::find(done.begin(), done.end(), 0) != done.end()) {
    tevakw_discard(iunit, my_id);
    if (my_id == 0) {
      for (size_t r = 0; r < done.size(); ++r)
        if (done[r] == 0)
          write_fmt(iuo, "(' Data file ',A,' missing: record',I6,' not appended.')",
                    {data_name_of(static_cast<int32_t>(r)), irpt});
      write_fmt(iuo, "(/,'tevakrw_meas: a data record is missing, status files kept.',/)");
    }
    stop_together("tevakrw_meas: data file append failed.");
  }
  tevakw_commit(iunit, my_id);
}

void repeat(int32_t irpt, ActCheck& c, int32_t my_id) {
  const int32_t iact = static_cast<int32_t>(std::lround(tevak.act));
  if (my_id == 0) write_progress(iud1, "irpt,iact,acpt:", irpt, iact, tevak.acpt);
  tevak.acpt = 0.0;
  tevak.amin = tevak.act;
  tevak.amax = tevak.act;
  for (int32_t imeas = 1; imeas <= nmeas; ++imeas) measure(imeas, c, my_id);
  tevak.acpt = tevak.acpt / tevak.a0prop;
  end_rpt(irpt, my_id);
  write_rpt_lines(my_id, irpt, tevak.act, c.actdif, tevak.acpt);
  MPI_Barrier(MPI_COMM_WORLD);
}

}  // namespace

int tevak_2mpib() {
  MPI_Init(nullptr, nullptr);
  set_job_abort(abort_job);  // a failed file operation ends the whole job
  int my_id = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &my_id);
  log_set_rank(my_id);
  if (my_id == 0) write_progress(iud1, "mpib: nreq,nequi,one:", nreq, nequi, 1.0);
  write_banner(my_id);

  bool lcont = false;
  const int32_t irpt_done = start(my_id, lcont);
  ActCheck c;
  if (lcont) {
    tevak_2init_mpi_bk();
    tevak_datacut(iud1, my_id, irpt_done);
  } else {
    tevak_2init_mpi();
  }
  action_check(c, my_id);
  write_act_call(my_id);
  report(c, my_id);
  MPI_Barrier(MPI_COMM_WORLD);
  if (!lcont) equilibrate(c, my_id);
  write_table_head(my_id);

  for (int32_t irpt = irpt_done + 1; irpt <= nrpt; ++irpt) repeat(irpt, c, my_id);

  report(c, my_id);
  MPI_Finalize();
  return 0;
}
