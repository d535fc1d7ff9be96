// Action of the process and its global check.
//   void tevak_act_mpi(bool lcollect, int32_t my_id)
//     act := own plaquette sum; full exchange first when lcollect
//   void tevak_actdif_mpi(double& actdif, double& actsum1, double& actsum2, int32_t my_id)
//     gathers act, recomputes, gathers again; all processes stop together
//     with a report when the totals differ by more than eps
// Communicates (all-gathers; the exchange when lcollect).
#pragma once
#include <cstdint>

void tevak_act_mpi(bool lcollect, int32_t my_id);
void tevak_actdif_mpi(double& actdif, double& actsum1, double& actsum2, int32_t my_id);
