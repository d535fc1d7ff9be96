// Checkerboard heat-bath sweep.
//   void tevak_2hbnhit_mpi(int32_t my_id)
//     every own link once, class by class (parity, direction), with the face and
//     corner exchange after each class; keeps act, acpt, a0prop, amin/amax.
// Communicates.
#pragma once
#include <cstdint>

void tevak_2hbnhit_mpi(int32_t my_id);
