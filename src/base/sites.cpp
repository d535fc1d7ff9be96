// Site numbering, parity and periodic neighbour tables of a lattice.
//   int32_t isfun(const int32_t* ix, const int32_t* nla, int32_t nd)
//     site number (from 1) of the coordinates ix (from 0); no range test
//   void ixcor(int32_t* ix, const int32_t* nla, int32_t is, int32_t nd)
//     coordinates of site is; the last one is not reduced modulo its extent
//   int32_t nsfun(const int32_t* nla, int32_t nd)
//     number of sites
//   int32_t istoic(int32_t is, const int32_t* nla, int32_t nd, int32_t* ix)
//     parity 1 (even coordinate sum) or 2; ix left holding the coordinates
//   void ipointer(int32_t* ipf, int32_t* ipb, const int32_t* nla, int32_t* ix,
//                 int32_t ns, int32_t is, int32_t nd)
//     forward and backward neighbours of site is in every direction
//   void lat_init(int32_t ns, int32_t nd, int32_t* ipf, int32_t* ipb,
//                 const int32_t* nla, int32_t* ix)
//     neighbour tables of all ns sites; stops when ns does not match nla
// No communication.
#include "base/sites.h"

#include <span>
#include <vector>

#include "base/constants.h"
#include "base/format.h"
#include "base/stop.h"
#include "base/units.h"

int32_t isfun(const int32_t* ix, const int32_t* nla, int32_t nd) {
  int32_t is = 1;
  int32_t factor = 1;
  for (int32_t k = 0; k < nd; ++k) {
    is += ix[k] * factor;
    factor *= nla[k];
  }
  return is;
}

void ixcor(int32_t* ix, const int32_t* nla, int32_t is, int32_t nd) {
  int32_t p = nsfun(nla, nd);
  int32_t r = is;
  for (int32_t k = nd; k >= 1; --k) {
    if (k < nd) r -= p * ix[k];  // p is the product of nla(1..k) here
    p /= nla[k - 1];
    ix[k - 1] = (r - 1) / p;
  }
}

int32_t nsfun(const int32_t* nla, int32_t nd) {
  int32_t n = 1;
  for (int32_t k = 0; k < nd; ++k) n *= nla[k];
  return n;
}

int32_t istoic(int32_t is, const int32_t* nla, int32_t nd, int32_t* ix) {
  ixcor(ix, nla, is, nd);
  int32_t sum = 0;
  for (int32_t k = 0; k < nd; ++k) sum += ix[k];
  return sum % 2 + 1;
}

void ipointer(int32_t* ipf, int32_t* ipb, const int32_t* nla, int32_t* ix, int32_t ns, int32_t is,
              int32_t nd) {
  (void)ns;  // only the tables' second extent
  int32_t* fcol = ipf + (is - 1) * nd;
  int32_t* bcol = ipb + (is - 1) * nd;
  for (int32_t id = 0; id < nd; ++id) {
    ixcor(ix, nla, is, nd);
    ix[id] = (ix[id] + 1) % nla[id];
    fcol[id] = isfun(ix, nla, nd);
  }
  for (int32_t id = 0; id < nd; ++id) {
    ixcor(ix, nla, is, nd);
    ix[id] = (ix[id] - 1 + nla[id]) % nla[id];
    bcol[id] = isfun(ix, nla, nd);
  }
}

// Fatal path only: the message line carries one item per extent.
[[noreturn]] static void lat_init_mismatch(int32_t ns, int32_t nd, const int32_t* nla) {
  std::vector<FVal> items{"lat_init: nd,ns,nla:", nd, ns};
  for (int32_t k = 0; k < nd; ++k) items.emplace_back(nla[k]);
  write_list(iuo, std::span<const FVal>(items));
  stop_run("lat_init: ns-nla mismatch!");
}

void lat_init(int32_t ns, int32_t nd, int32_t* ipf, int32_t* ipb, const int32_t* nla, int32_t* ix) {
  if (nsfun(nla, nd) != ns) lat_init_mismatch(ns, nd, nla);
  for (int32_t is = 1; is <= ns; ++is) ipointer(ipf, ipb, nla, ix, ns, is, nd);
}
