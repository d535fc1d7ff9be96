// Start-up of one process, fresh and continued.
//   void tevak_label(int32_t my_id, char* label)
//     the 20-character run label, e.g. 4d03f3d004x004t00007 for rank 7 (no terminator)
//   void tevak_2init_mpi()
//     fresh start: parameter summary, build checks, label, sentinel, seeded
//     generator and one draw, layout, coupling map, identity links, first action
//   void tevak_2init_mpi_bk()
//     continued start: the same, with the generator and the links restored from
//     the ".ran" and ".asu3" files; a missing file aborts the whole job
// Communicates (barrier, the sentinel agreement, the exchanges of the coupling
// map and the first action).
#include "run/init.h"

#include <mpi.h>

#include <cstring>
#include <string>

#include "base/constants.h"
#include "base/ranmar.h"
#include "base/recfile.h"
#include "base/sites.h"
#include "base/units.h"
#include "gauge/action.h"
#include "gauge/blocks.h"
#include "gauge/coupling.h"
#include "layout/cblat.h"
#include "layout/checkerboard.h"
#include "layout/copyslots.h"
#include "layout/process_lattice.h"
#include "run/agree.h"
#include "run/jobstop.h"
#include "run/runfiles.h"
#include "su3/start.h"
#include "su3/su3.h"

namespace {

constexpr int32_t iuran = 15;   // the ".ran" file, read on a continued start
constexpr int32_t iuasu3 = 16;  // the ".asu3" file, read on a continued start
constexpr int32_t iuo_silent = -6;  // rmaset's message unit: no information lines

// Called only on process 0; lcont changes only the heading line.
void write_summary(bool lcont, int32_t n_proc) {
  if (lcont) {
    write_fmt(iuo, "(/,'tevak_2init_mpi_bk nlat lat2:',I4,L4)", {nlat, lat2});
  } else {
    write_fmt(iuo, "(/,' tevak_2init_mpi nlat, lat2:',I4,L4)", {nlat, lat2});
  }
  write_fmt(iuo, "(' nltau =',I8)", {nltau});
  write_fmt(iuo, "(3X,'boundary exchange lbcex =',L7)", {lbcex});
  write_fmt(iuo, "(3X,'seed2 with my_id lsd2mpi=',L7)", {lsd2mpi});
  write_fmt(iuo, "(3X,'ndmpi, mpifactor =  ',2I9)", {ndmpi, mpifactor});
  write_fmt(iuo, "(3X,'msmpi,n_proc =      ',2I9)", {msmpi, n_proc});
  write_fmt(iuo, "(3X,'ms sites =                    ',I8)", {ms});
  write_fmt(iuo, "(3X,'plaquettes mp,mptime,mpspace: ',3I8)", {mp, mptime, mpspace});
  write_fmt(iuo, "(3X,'msc checkerboard sites =      ',I8)", {msc});
  write_fmt(iuo, "(3X,'mscb sites on one boundary =  ',I8)", {mscb});
  write_fmt(iuo, "(3X,'mbcsh ipf1, ipf2  extensions =',I8)", {mbcsh});
  write_fmt(iuo, "(3X,'mbcs sites on all boundaries =',I8)", {mbcs});
  write_fmt(iuo, "(3X,'ns1fbb for corner plaquettes =',I8)", {ns1fbb});
  write_fmt(iuo, "(3X,'array size nmat =             ',I8)", {nmat});
  write_fmt(iuo, "(3X,'send array size mscb18 =      ',I8)", {mscb18});
  write_fmt(iuo, "(3X,'send array size ns1fbb18 =',4X,I8)", {ns1fbb18});
  // Only the first three process-lattice extents are printed.
  write_fmt(iuo, "(3X,'nla_mpi:',8I6)", {cblat.nla_mpi(1), cblat.nla_mpi(2), cblat.nla_mpi(3)});
  write_fmt(iuo, "('   parameters (lat.dat,latc.par):')");
  write_fmt(iuo, "('     lattice dimension:',I10)", {nd});
  write_fmt(iuo, "('     # lattice sites:  ',I10)", {ms});
  write_fmt(iuo, "('     sublattices nla; nltau: ',8I4)",
            {cblat.nla(1), cblat.nla(2), cblat.nla(3), cblat.nla(4), nltau});
  write_fmt(iuo, "('     full lattice:   ',8X,8I4)",
            {cblat.nla_full(1), cblat.nla_full(2), cblat.nla_full(3), cblat.nla_full(4)});
  write_fmt(iuo, "('     mlink,mp:',2I12)", {mlink, mp});
  write_fmt(iuo, "('   parameters (mc.par):')");
  write_fmt(iuo, "('     beta0, beta1:  ',2F15.8)", {beta0, beta1});
  write_fmt(iuo, "('     nreq,nequi:    ',3I10)", {nreq, nequi});
  write_fmt(iuo, "('     nrpt,nmeas,nsw:',3I10)", {nrpt, nmeas, nsw});
  write_fmt(iuo, "('     iuo,iud1,iseed1,iseed2:',2I4,2I7)", {iuo, iud1, iseed1, iseed2});
  write_fmt(iuo, "(5X,'ordered start istart =   ',I6)", {istart});
}

// Checks that depend only on the build and the number of processes; every
// process finds the same, process 0 reports.
bool build_checks(int32_t my_id, int32_t n_proc) {
  // Each check runs even after an earlier one fails, so process 0 reports every broken condition
  // in one pass before the single stop.
  bool lerror = false;
  const bool report = my_id == 0;
  if (cblat.nla(nd) % nltau != 0) {
    lerror = true;
    if (report) write_fmt(iuo, "(/,' nla(nd)/nltau STOP.',/)");
  }
  // The job must hold exactly nlat copies of the msmpi-process torus; the process-lattice builders
  // rely on this count.
  if (n_proc != nlat * msmpi) {
    lerror = true;
    if (report) write_fmt(iuo, "(/,'n_proc.ne.2*msmpi',/)");
  }
  if (nsfun(cblat.nla.data(), nd) != ms) {
    lerror = true;
    if (report) write_fmt(iuo, "('STOP: latmpi.par, .dat mismatch.')");
  }
  for (int32_t id = 1; id <= nd; ++id) {
    if (cblat.nla(id) % 2 != 0) {
      lerror = true;
      if (report) write_fmt(iuo, "(/,'STOP: nla(id) must be even.')");
    }
  }
  return lerror;
}

// Any process that reaches this writes the abort line itself, since only that process found its
// own file missing.
void stop_bk_alone(const char* text) {
  write_fmt(iuo, "(/,'tevak_2init_mpi_bk: Aborted!',/)");
  stop_alone(text);
}

// The ".ran" file is named after this process's rank, and it must exist before it is read.
void restore_generator(int32_t my_id) {
  const std::string fname = pidname(my_id) + ".ran";
  if (!file_exists(fname)) stop_bk_alone("Random number status cannot be recovered from *.ran file.");
  rmaread(iuran, fname);
}

void restore_links(int32_t my_id) {
  const std::string fname = pidname(my_id) + ".asu3";
  if (!file_exists(fname)) stop_bk_alone("SU3 arrays cannot be recovered from *.asu3 file.");
  rec_read(iuasu3, fname, {{tevak.U1.data(), sizeof tevak.U1}, {tevak.U2.data(), sizeof tevak.U2}});
}

// The order matters: lat_init fills the single process torus, lat2a_init copies it (it rejects
// entries outside 1..msmpi), and lat2b_init reroutes its wrap-around steps. cblat_init then fills
// the four PbcTable tables read by both cblgt routines. These tables live only for this call.
void build_layout(int32_t my_id) {
  int32_t ix[nd] = {};
  PbcTable ipf1pbc{}, ipf2pbc{}, ipb1pbc{}, ipb2pbc{};
  const bool report = my_id == 0;
  lat_init(msmpi, ndmpi, cblat.ipf_mpi.data(), cblat.ipb_mpi.data(), cblat.nla_mpi.data(), ix);
  if (report) write_fmt(iuo, "(3X,'lat_init for mpi done.')");
  lat2a_init(msmpi, ndmpi, cblat.ipf_mpi.data(), cblat.ipb_mpi.data());
  if (report) write_fmt(iuo, "(3X,'lat2a_init done.')");
  lat2b_init(iuo, my_id, msmpi, ndmpi, cblat.ipf_mpi.data(), cblat.ipb_mpi.data(),
             cblat.nla_mpi.data(), ix);
  if (report) write_fmt(iuo, "(3X,'lat2b_init done.')");
  cblat_init(ipf1pbc, ipf2pbc, ipb1pbc, ipb2pbc);
  if (report) write_fmt(iuo, "(3X,'cblat_init done.')");
  cblgtpointer(ipf1pbc, ipf2pbc, ipb1pbc, ipb2pbc, my_id);
  if (report) write_fmt(iuo, "(3X,'cblgtpointer done.')");
  cblgtpnt2(ipf1pbc, ipf2pbc, ipb1pbc, ipb2pbc, my_id);
  if (report) write_fmt(iuo, "(3X,'cblgtpnt2 done.')");
}

// The start-up steps; lcont selects the continued start where they differ.
void tevak_start(bool lcont) {
  int my_id = 0;
  int n_proc = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &my_id);
  MPI_Comm_size(MPI_COMM_WORLD, &n_proc);
  // Direction i's full extent is the local extent times mpifactor: with nla(1) = 4 and mpifactor
  // 3, nla_full(1) = 12. It is set before the summary because the summary prints it.
  for (int32_t i = 1; i <= ndmpi; ++i) cblat.nla_full(i) = mpifactor * cblat.nla(i);
  // Direction nd is not split across processes, so its full extent stays the local one, even if
  // the loop above scaled it.
  cblat.nla_full(nd) = cblat.nla(nd);
  if (my_id == 0) write_summary(lcont, n_proc);
  // The barrier makes every process wait until process 0 has written the summary, so the summary
  // appears before any check or stop message.
  MPI_Barrier(MPI_COMM_WORLD);

  // Every process gets the same result from build_checks, so all of them take this stop together
  // and none is left waiting in a later collective.
  if (build_checks(my_id, n_proc)) {
    if (my_id == 0) write_fmt(iuo, "(/,'tevak_2init_mpi stop lerror.',/)");
    stop_together("tevak_2init_mpi: lerror.");
  }
  // The label must be set before anything that derives the data file name from cblat.label.
  tevak_label(my_id, cblat.label);
  // sentinel_seen gathers from all processes, so every rank must reach this call, and all of them
  // stop alike.
  if (sentinel_seen()) {
    if (my_id == 0) write_fmt(iuo, "('tevak_2init_mpi stop see MPI*.d.')");
    stop_together("tevak_2init_mpi: Continuation not implemented.");
  }

  // On a continued start xr stays 0 and is never printed; on a fresh start it holds the single
  // draw made right after seeding.
  double xr = 0.0;
  if (lcont) {
    restore_generator(my_id);
  } else {
    rmaset(iuo_silent, iud1, iseed1, my_id, "no file");
    ranmar(xr);
  }
  // acpt restarts at 0 on both kinds of start; it is not restored from any file.
  tevak.acpt = 0.0;
  // Both starts rebuild the layout and the coupling map from the build parameters. Only the
  // generator and the links come from files.
  build_layout(my_id);
  tevak_iba_mpi(my_id);
  if (lcont) {
    restore_links(my_id);
  } else {
    csu3_start(tevak.U1.data(), tevak.U2.data(), su3_nel, nmat, nd, msc, istart);
  }
  if (my_id == 0) write_list(iuo, {"  tevak_start done."});
  // The first action is computed the same way after a fresh or a restored start. It then sets both
  // amin and amax, so later updates of those two values begin from it.
  tevak_act_mpi(true, my_id);
  if (my_id == 0) write_fmt(iuo, "(3X,'tevak_act_mpi done.')");
  tevak.amin = tevak.act;
  tevak.amax = tevak.act;

  // Process 0 writes the closing lines; the other ranks return here.
  if (my_id != 0) return;
  write_fmt(iuo, "('   Data filenames are listed in MPI*.d files.')");
  if (lcont) {
    write_fmt(iuo, "('   Continuation action node-0:  act =',G15.6)", {tevak.act});
    write_fmt(iuo, "(' tevak_2init_mpi_bk: initialization done.')");
  } else {
    write_fmt(iuo, "('   Initial randon number: xr =',F16.6)", {xr});
    write_fmt(iuo, "('   Initial action on node 0:  act =',G15.6)", {tevak.act});
    write_fmt(iuo, "(' tevak_2init_mpi: initialization done.')");
  }
}

}  // namespace

// The fields are 1+1+2+1+1+1+3+1+3+1+5 characters wide, 20 in all. Exactly label_len bytes are
// copied, so the label carries no terminator.
void tevak_label(int32_t my_id, char* label) {
  const std::string text = fmt_lines(
      "(A,'d',A,'f',A,'d',A,'x',A,'t',A)",
      {fmt_field("(I1.1)", nd), fmt_field("(I2.2)", mpifactor), fmt_field("(I1.1)", ndmpi),
       fmt_field("(I3.3)", cblat.nla(1)), fmt_field("(I3.3)", cblat.nla(nd)), fmt_field("(I5.5)", my_id)});
  std::memcpy(label, text.data(), label_len);
}

// Fresh start: seeds the generator and sets up the identity links.
void tevak_2init_mpi() { tevak_start(false); }

// Continued start: the generator state and the links come from this rank's ".ran" and ".asu3"
// files.
void tevak_2init_mpi_bk() { tevak_start(true); }
