// SU(2)-subgroup heat bath (Kennedy-Pendleton) for one SU(3) link.
//   void su2_a0nhit(int32_t nhit, double alpha, double& a0, bool& lacc)
//     nhit proposal trials of 4 draws each; a0 set by the last accepted one
//   void su3_b2nhitupdt(int32_t nhit, int32_t i, int32_t j, int32_t& nacc, double* u, const double* s)
//     u := X R u in the subgroup (i,j) (rows/columns from 1) for the weighted
//     staple sum s; 2 more draws and nacc+1 when accepted
// Draws from the process's RANMAR generator. No communication.
#pragma once
#include <cstdint>

void su2_a0nhit(int32_t nhit, double alpha, double& a0, bool& lacc);
void su3_b2nhitupdt(int32_t nhit, int32_t i, int32_t j, int32_t& nacc, double* u, const double* s);
