// The 54-process lattice: two copies of the 3x3x3 process torus joined so that
// every face-crossing step leads into the other copy.
//   void lat2a_init(int32_t ns, int32_t nd, int32_t* ipf, int32_t* ipb)
//     duplicates columns 1..ns into ns+1..2ns (process numbers + ns)
//   void lat2b_init(int32_t iuo, int32_t my_id, int32_t ns, int32_t nd, int32_t* ipf,
//                   int32_t* ipb, const int32_t* nla, int32_t* ix)
//     reroutes the wrap-around steps into the other copy and checks ipb(ipf(is)) == is
// Tables as in base/sites.h: entry (id, is) at [(is-1)*nd + id-1]. No messages;
// the error exits finalise MPI.
#pragma once
#include <cstdint>

void lat2a_init(int32_t ns, int32_t nd, int32_t* ipf, int32_t* ipb);
void lat2b_init(int32_t iuo, int32_t my_id, int32_t ns, int32_t nd, int32_t* ipf, int32_t* ipb,
                const int32_t* nla, int32_t* ix);
