// Site numbering of a rectangular lattice of any dimension, parity and
// periodic neighbour tables. Coordinates from 0, site numbers from 1,
// direction 1 fastest. Arrays are passed as pointers to their first element:
// ix[k-1] is ix(k), nla[k-1] is nla(k), and the tables ipf, ipb hold entry
// (id, is) at [(is-1)*nd + id-1].
//   int32_t isfun(const int32_t* ix, const int32_t* nla, int32_t nd)
//   void ixcor(int32_t* ix, const int32_t* nla, int32_t is, int32_t nd)
//     last coordinate not reduced, so isfun(ixcor(is)) == is for every is >= 1
//   int32_t nsfun(const int32_t* nla, int32_t nd)
//   int32_t istoic(int32_t is, const int32_t* nla, int32_t nd, int32_t* ix)
//     parity 1 (even coordinate sum) or 2; ix left holding the coordinates
//   void ipointer(int32_t* ipf, int32_t* ipb, const int32_t* nla, int32_t* ix,
//                 int32_t ns, int32_t is, int32_t nd)
//   void lat_init(int32_t ns, int32_t nd, int32_t* ipf, int32_t* ipb,
//                 const int32_t* nla, int32_t* ix)
//     all columns 1..ns; stops with "lat_init: ns-nla mismatch!" on a size mismatch
// No communication.
#pragma once
#include <cstdint>

int32_t isfun(const int32_t* ix, const int32_t* nla, int32_t nd);
void ixcor(int32_t* ix, const int32_t* nla, int32_t is, int32_t nd);
int32_t nsfun(const int32_t* nla, int32_t nd);
int32_t istoic(int32_t is, const int32_t* nla, int32_t nd, int32_t* ix);
void ipointer(int32_t* ipf, int32_t* ipb, const int32_t* nla, int32_t* ix, int32_t ns, int32_t is,
              int32_t nd);
void lat_init(int32_t ns, int32_t nd, int32_t* ipf, int32_t* ipb, const int32_t* nla, int32_t* ix);
