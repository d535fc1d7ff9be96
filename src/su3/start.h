// Start configuration of the link arrays.
//   void csu3_start(double* ua, double* ub, int32_t nel, int32_t nslot, int32_t ndir,
//                   int32_t nset, int32_t istart)
//     istart 1: slots 1..nset of every direction the identity; 2: random SU(3)
//     (draws alternate between ua and ub, one per double); else stops.
// No communication.
#pragma once
#include <cstdint>

void csu3_start(double* ua, double* ub, int32_t nel, int32_t nslot, int32_t ndir, int32_t nset,
                int32_t istart);
