// Console report of the main program; every routine writes on process 0 only.
//   void write_act_mpi(int32_t my_id, int32_t irpt, double acpt, double actdif,
//                      double actsum1, double actsum2)
//     the report of the latest action check (lines W1, W2), with acthw(1..2)
//   void write_banner(int32_t my_id)              B1: nlat, nhit and the couplings
//   void write_act_call(int32_t my_id)            R0, before a start's first report
//   void write_equi_start(int32_t my_id)          E1
//   void write_equi_done(int32_t my_id, double acpt, double a0prop)   E2
//   void write_table_head(int32_t my_id)          T1
//   void write_rpt_lines(int32_t my_id, int32_t irpt, double act, double actdif,
//                        double acpt)             L1, L2: values of the first measurement
// No communication.
#include "run/report.h"

#include "base/constants.h"
#include "base/units.h"
#include "gauge/blocks.h"

void write_act_mpi(int32_t my_id, int32_t irpt, double acpt, double actdif, double actsum1,
                   double actsum2) {
  (void)irpt;  // the caller passes 0; the lines do not show it
  if (my_id != 0) return;
  write_fmt(iuo, "(/,2X,'ACPT,  ACTDIF,',4X,'ACTSUM1,',3X,'ACTSUM2,',5X,'acthw1,',5X,'acthw2:')");
  write_fmt(iuo, "(F7.3,5G12.4)",
            {acpt, actdif, actsum1, actsum2, acthw.acthw(1), acthw.acthw(2)});
}

void write_banner(int32_t my_id) {
  if (my_id != 0) return;
  write_fmt(iuo, "(/,'MPI tevak_2mpi: ','nlat,nhit,beta0,beta1 =',I2,I3,2F12.8)",
            {nlat, nhit, beta0, beta1});
}

void write_act_call(int32_t my_id) {
  if (my_id == 0) write_fmt(iuo, "(/,'  call write_act_mpi:')");
}

void write_equi_start(int32_t my_id) {
  if (my_id == 0) write_fmt(iuo, "(/,' Equilibration started...')");
}

void write_equi_done(int32_t my_id, double acpt, double a0prop) {
  if (my_id != 0) return;
  write_fmt(iuo, "(/,' Equilibration, actdif done,',' acpt, a0prop =',F10.4,G15.6)", {acpt, a0prop});
}

void write_table_head(int32_t my_id) {
  if (my_id != 0) return;
  write_fmt(iuo, "(/,1X,'irpt,act,actdif,acpt,tsa(1),','tspr(1),tspi(1),tsk1r(1),tsk1i(1):',/)");
}

void write_rpt_lines(int32_t my_id, int32_t irpt, double act, double actdif, double acpt) {
  if (my_id != 0) return;
  write_fmt(iuo, "(I6,4G15.6)", {irpt, act, actdif, acpt, tevak.tsa(1)});
  write_fmt(iuo, "(6X,4G15.6)", {tevak.tspr(1), tevak.tspi(1), tevak.tsk1r(1), tevak.tsk1i(1)});
}
