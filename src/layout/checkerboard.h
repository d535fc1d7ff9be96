// Checkerboard numbering of the local block, neighbour slots of the own sites
// and the face lists.
//   void cblat_init(PbcTable& ipf1pbc, PbcTable& ipf2pbc, PbcTable& ipb1pbc, PbcTable& ipb2pbc)
//     fills isite1/2, rows 1..128 of ipf1/2, ipb1/2 and the face lists; leaves
//     the purely periodic pointers of directions 1..3 in its arguments
//   void cpointer(int32_t is, const F1<int32_t, ms>& iscmap, int32_t* ix)
//     periodic pointers of site is (asks MPI for the rank)
//   void cbpointer(int32_t ic, int32_t is, int32_t* ix, const F1<int32_t, ms>& iscmap,
//                  const PbcTable& ipf1pbc, const PbcTable& ipf2pbc, const PbcTable& ipb1pbc,
//                  const PbcTable& ipb2pbc, F1<int32_t, ndmpi>& ipfbcnt1, F1<int32_t, ndmpi>& ipfbcnt2,
//                  F1<int32_t, ndmpi>& ipbbcnt1, F1<int32_t, ndmpi>& ipbbcnt2)
//     appends the site to its face lists and reroutes its partner's pointer
// Slot blocks of one parity: own sites 1..128, then the backward copies of
// split direction id at slot_bwd0 + 32(id-1) + n, the forward copies at
// slot_fwd0 + 32(id-1) + n and the corner copies of pair k at slot_corner0 + 8(k-1) + n.
// No messages (cpointer only asks for the rank).
#pragma once
#include <cstdint>
#include "layout/cblat.h"

inline constexpr int32_t slot_bwd0 = msc;
inline constexpr int32_t slot_fwd0 = msc + ndmpi * mscb;
inline constexpr int32_t slot_corner0 = msc + 2 * ndmpi * mscb;

void cblat_init(PbcTable& ipf1pbc, PbcTable& ipf2pbc, PbcTable& ipb1pbc, PbcTable& ipb2pbc);
void cpointer(int32_t is, const F1<int32_t, ms>& iscmap, int32_t* ix);
void cbpointer(int32_t ic, int32_t is, int32_t* ix, const F1<int32_t, ms>& iscmap,
               const PbcTable& ipf1pbc, const PbcTable& ipf2pbc, const PbcTable& ipb1pbc,
               const PbcTable& ipb2pbc, F1<int32_t, ndmpi>& ipfbcnt1, F1<int32_t, ndmpi>& ipfbcnt2,
               F1<int32_t, ndmpi>& ipbbcnt1, F1<int32_t, ndmpi>& ipbbcnt2);
