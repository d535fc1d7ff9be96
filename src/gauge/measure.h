// Measurements of one process's block.
//   void tevak_wloops_mpi(int32_t imeas, int32_t my_id)   tsw1, tsw2 (imeas)
//   void tevak_ploop_mpi(int32_t imeas, int32_t my_id)    plre, plim, tspr, tspi (imeas)
// No communication.
#pragma once
#include <cstdint>

void tevak_wloops_mpi(int32_t imeas, int32_t my_id);
void tevak_ploop_mpi(int32_t imeas, int32_t my_id);
