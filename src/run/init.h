// Start-up of one process, fresh and continued.
//   void tevak_label(int32_t my_id, char* label)
//     the 20-character run label, e.g. 4d03f3d004x004t00007 for rank 7 (no terminator)
//   void tevak_2init_mpi()
//     fresh start: parameter summary, build checks, label, sentinel, seeded
//     generator and one draw, layout, coupling map, identity links, first action
//   void tevak_2init_mpi_bk()
//     continued start: the same, with the generator and the links restored from
//     the ".ran" and ".asu3" files; a missing file aborts the whole job
// Communicates (barrier, the exchanges of the coupling map and the first action).
#pragma once
#include <cstdint>

void tevak_label(int32_t my_id, char* label);
void tevak_2init_mpi();
void tevak_2init_mpi_bk();
