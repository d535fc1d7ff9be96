// The layout as the start-up builds it, for the layout and gauge tests and the
// gauge benchmark.
//   int test_rank()
//     the MPI rank of this process
//   void build_process_lattice()
//     fresh cblat, then the three process-lattice calls of the start-up
//   void build_checkerboard(PbcTable (&pbc)[4])
//     the checkerboard numbering alone, on top of the process lattice
//   void build_layout()
//     the whole start-up sequence of the layout on a fresh cblat, nla_full included
// No communication; the rank is asked from MPI (0 in the one-process binary).
#pragma once
#include <mpi.h>

#include "base/sites.h"
#include "layout/cblat.h"
#include "layout/checkerboard.h"
#include "layout/copyslots.h"
#include "layout/process_lattice.h"

inline int test_rank() {
  int rank = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  return rank;
}

inline void build_process_lattice() {
  cblat = Cblat{};
  for (int32_t i = 1; i <= ndmpi; ++i) cblat.nla_full(i) = mpifactor * cblat.nla(i);
  cblat.nla_full(nd) = cblat.nla(nd);
  int32_t ix[ndmpi];
  lat_init(msmpi, ndmpi, cblat.ipf_mpi.data(), cblat.ipb_mpi.data(), cblat.nla_mpi.data(), ix);
  lat2a_init(msmpi, ndmpi, cblat.ipf_mpi.data(), cblat.ipb_mpi.data());
  lat2b_init(iuo, test_rank(), msmpi, ndmpi, cblat.ipf_mpi.data(), cblat.ipb_mpi.data(),
             cblat.nla_mpi.data(), ix);
}

inline void build_checkerboard(PbcTable (&pbc)[4]) {
  build_process_lattice();
  cblat_init(pbc[0], pbc[1], pbc[2], pbc[3]);
}

inline void build_layout() {
  PbcTable pbc[4];
  build_checkerboard(pbc);
  cblgtpointer(pbc[0], pbc[1], pbc[2], pbc[3], test_rank());
  cblgtpnt2(pbc[0], pbc[1], pbc[2], pbc[3], test_rank());
}
