// The process's instances of the gauge blocks.
#include "gauge/blocks.h"

Tevak tevak;
Tevak2 tevak2;
Su3boundaries su3boundaries;
Mpibuffer mpibuffer;
Acthw acthw;
For_mpi for_mpi;
