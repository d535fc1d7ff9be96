// Coupling map.
//   void tevak_iba_mpi(int32_t my_id)
//     ba(0) = beta0, ba(1..4) = beta1; iba = owner's copy mark of every slot,
//     carried into the copy slots by one full exchange through U1/U2 (which it
//     overwrites). Communicates.
#pragma once
#include <cstdint>

void tevak_iba_mpi(int32_t my_id);
