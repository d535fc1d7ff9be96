// Block cblat: the lattice layout of the process. Static initial values; the
// start-up fills it and it is only read afterwards.
//   extern Cblat cblat
// Tables indexed as in their names' order, first index fastest, from 1:
// ipf1(direction, slot), ipfb1(position, split direction), isbc1(position, pair),
// ipf_mpi(split direction, process number = rank + 1).
#pragma once
#include <cstdint>
#include "base/constants.h"
#include "base/farray.h"

using SlotTable = F2<int32_t, nd, nptr>;       // (direction, slot 1..224)
using PbcTable = F2<int32_t, ndmpi, msc>;      // (split direction, own slot)
using FaceList = F2<int32_t, mscb, ndmpi>;     // (position, split direction)
using CornerList = F2<int32_t, ns1fbb, 7>;     // (position, pair); column 7 unused
using ProcTable = F2<int32_t, ndmpi, mstot>;   // (split direction, process number)

inline constexpr int32_t label_len = 20;

struct Cblat {
  F1<int32_t, nd> nla{{nlx, nlx, nlx, nlx}};
  F1<int32_t, msc> isite1{};
  F1<int32_t, msc> isite2{};
  F1<int32_t, nd> nla_full{};
  SlotTable ipf1 = SlotTable::filled(-1);
  SlotTable ipf2 = SlotTable::filled(-1);
  SlotTable ipb1 = SlotTable::filled(-1);
  SlotTable ipb2 = SlotTable::filled(-1);
  F1<int32_t, ndmpi> nla_mpi{{mpifactor, mpifactor, mpifactor}};
  ProcTable ipf_mpi{};
  ProcTable ipb_mpi{};
  FaceList ipfb1{};
  FaceList ipfb2{};
  FaceList ipbb1{};
  FaceList ipbb2{};
  CornerList isbc1{};
  CornerList isbc2{};
  char label[label_len]{};
};

extern Cblat cblat;
