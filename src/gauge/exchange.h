// Boundary-link exchange: the only point-to-point messages of the program.
//   void tevak_bnd1a_mpi(int32_t idg, int32_t my_id)   faces, parity 1, direction idg
//   void tevak_bnd2a_mpi(int32_t idg, int32_t my_id)   faces, parity 2
//   void tevak_bnd1b_mpi(int32_t idg, int32_t my_id)   corners, parity 1
//   void tevak_bnd2b_mpi(int32_t idg, int32_t my_id)   corners, parity 2
//   void tevak_bnd_mpi(int32_t my_id)                  every copy slot, all directions
// Communicates: buffered send, blocking receive into the copy slots; collective
// in the sense that all 54 processes must make the same calls.
#pragma once
#include <cstdint>

void tevak_bnd1a_mpi(int32_t idg, int32_t my_id);
void tevak_bnd2a_mpi(int32_t idg, int32_t my_id);
void tevak_bnd1b_mpi(int32_t idg, int32_t my_id);
void tevak_bnd2b_mpi(int32_t idg, int32_t my_id);
void tevak_bnd_mpi(int32_t my_id);
