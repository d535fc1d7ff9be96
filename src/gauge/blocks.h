// Process-wide blocks of the gauge update: links and run bookkeeping (tevak),
// coupling map (tevak2), exchange buffers (su3boundaries, mpibuffer, for_mpi)
// and the action halves (acthw). Zero at start; every field is written before
// it is read.
//   double* u1(int32_t s, int32_t mu), double* u2(...)   matrix of slot s, direction mu
#pragma once
#include <mpi.h>
#include <cstdint>
#include "base/constants.h"
#include "base/farray.h"

using LinkArray = F3<double, 18, nmat, nd>;   // (matrix element, slot, direction)
using Series = F1<double, nmeas>;             // (measurement)

struct Tevak {
  LinkArray U1;
  LinkArray U2;
  double act;
  double aminsw;
  double amaxsw;
  double acpt;
  double a0prop;
  Series tsa;
  double amin;
  double amax;
  Series tsw1;
  Series tsw2;
  F1<double, nslice> plre;
  F1<double, nslice> plim;
  Series tspr;
  Series tspi;
  Series tsk1r;
  Series tsk1i;
};

struct Tevak2 {
  double ba[5];                      // indexed 0..4 by the number of marked links
  F3<int32_t, nmat, nd, 2> iba;      // (slot, direction, parity)
};

struct Su3boundaries {
  F4<double, 18, mscb, 2, 2> sndface;  // (element, position, parity, exchange)
  F3<double, 18, ns1fbb, 2> sndcorn;   // (element, position, parity)
};

inline constexpr int32_t mpibuffer_bytes = 4708;
struct Mpibuffer {
  F1<double, 4708> mpibuffer;
};

struct Acthw {
  F1<double, 2> acthw;
};

struct For_mpi {
  MPI_Status istatus;
};

extern Tevak tevak;
extern Tevak2 tevak2;
extern Su3boundaries su3boundaries;
extern Mpibuffer mpibuffer;
extern Acthw acthw;
extern For_mpi for_mpi;

inline double* u1(int32_t s, int32_t mu) { return &tevak.U1(1, s, mu); }
inline double* u2(int32_t s, int32_t mu) { return &tevak.U2(1, s, mu); }
