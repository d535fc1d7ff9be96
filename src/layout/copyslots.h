// Forward pointers of the backward copy slots, corner slots and corner lists.
//   void cblgtpointer(const PbcTable& ipf1pbc, const PbcTable& ipf2pbc,
//                     const PbcTable& ipb1pbc, const PbcTable& ipb2pbc, int32_t my_id)
//     rows 129..224 of ipf1/2 whose step stays inside the face block
//   void cblgtpnt2(const PbcTable& ipf1pbc, const PbcTable& ipf2pbc,
//                  const PbcTable& ipb1pbc, const PbcTable& ipb2pbc, int32_t my_id)
//     the corner entries of rows 129..224 and isbc1/2; its error exit writes the
//     log file and finalises MPI
// No messages.
#pragma once
#include <cstdint>
#include "layout/cblat.h"

void cblgtpointer(const PbcTable& ipf1pbc, const PbcTable& ipf2pbc, const PbcTable& ipb1pbc,
                  const PbcTable& ipb2pbc, int32_t my_id);
void cblgtpnt2(const PbcTable& ipf1pbc, const PbcTable& ipf2pbc, const PbcTable& ipb1pbc,
               const PbcTable& ipb2pbc, int32_t my_id);
