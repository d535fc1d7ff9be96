// Global site numbers and the lowest-momentum Fourier component.
//   int32_t isglobal(int32_t is, int32_t my_id)
//     site number over nla_full (12,12,12,4); copy 2 continues copy 1's numbers
//   void fourierk1mpi(int32_t iuo, bool lglob, const int32_t* nla_full, int32_t ndimf,
//                     int32_t mxs, int32_t my_id, const double* fr, const double* fi,
//                     double& sumr, double& sumi)
//     (1/mxs) sum (fr + i fi) exp(+i 2 pi X3/12); ndimf != 3 finalises MPI and stops
// No messages.
#pragma once
#include <cstdint>

int32_t isglobal(int32_t is, int32_t my_id);
void fourierk1mpi(int32_t iuo, bool lglob, const int32_t* nla_full, int32_t ndimf, int32_t mxs,
                  int32_t my_id, const double* fr, const double* fi, double& sumr, double& sumi);
