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
#pragma once
#include <cstdint>

void write_act_mpi(int32_t my_id, int32_t irpt, double acpt, double actdif, double actsum1,
                   double actsum2);
void write_banner(int32_t my_id);
void write_act_call(int32_t my_id);
void write_equi_start(int32_t my_id);
void write_equi_done(int32_t my_id, double acpt, double a0prop);
void write_table_head(int32_t my_id);
void write_rpt_lines(int32_t my_id, int32_t irpt, double act, double actdif, double acpt);
