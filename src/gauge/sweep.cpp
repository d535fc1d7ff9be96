// Checkerboard heat-bath sweep.
//   void tevak_2hbnhit_mpi(int32_t my_id)
//     every own link once, class by class (parity 1 then 2, direction 1..4,
//     slot 1..128): staples, heat bath in the subgroups (1,2), (2,3), (3,1),
//     re-unitarisation; act follows each update (new value taken before
//     re-unitarisation), aminsw/amaxsw/amin/amax track it; acpt += accepted,
//     a0prop += 3072 (reset first when acpt < 0.5). Face then corner exchange
//     after each class.
// Communicates (16 exchange calls per sweep).
#include "gauge/sweep.h"

#include <algorithm>

#include "gauge/blocks.h"
#include "gauge/exchange.h"
#include "gauge/staples.h"
#include "gauge/plaquette.h"
#include "su3/heatbath.h"
#include "su3/su3.h"

namespace {

constexpr int32_t nsubgroups = 3;
constexpr int32_t attempts_per_sweep = 2 * nd * msc * nsubgroups;  // 3072
constexpr int32_t subgroup[nsubgroups][2] = {{1, 2}, {2, 3}, {3, 1}};

// Updates own link (isc, idg) of parity p and keeps act current.
void update_link(int32_t p, int32_t idg, int32_t isc, int32_t& nacc, int32_t my_id) {
  double staple[18];
  double bstaple[18];
  double t[18];
  const int32_t k0 = tevak2.iba(isc, idg, p);
  double* u = p == 1 ? u1(isc, idg) : u2(isc, idg);
  if (p == 1) {
    tevak_bstaple1(my_id, k0, idg, isc, staple, bstaple);
  } else {
    tevak_bstaple2(my_id, k0, idg, isc, staple, bstaple);
  }
  su3mult_m_m_m(staple, u, t);
  tevak.act -= retrace(t) * third;
  for (const auto& g : subgroup) su3_b2nhitupdt(nhit, g[0], g[1], nacc, u, bstaple);
  su3mult_m_m_m(staple, u, t);
  su3reunit(u);
  tevak.act += retrace(t) * third;
  tevak.aminsw = std::min(tevak.aminsw, tevak.act);
  tevak.amaxsw = std::max(tevak.amaxsw, tevak.act);
}

void exchange_class(int32_t p, int32_t idg, int32_t my_id) {
  if (p == 1) {
    tevak_bnd1a_mpi(idg, my_id);
    tevak_bnd1b_mpi(idg, my_id);
  } else {
    tevak_bnd2a_mpi(idg, my_id);
    tevak_bnd2b_mpi(idg, my_id);
  }
}

}  // namespace

void tevak_2hbnhit_mpi(int32_t my_id) {
  tevak.aminsw = tevak.act;
  tevak.amaxsw = tevak.act;
  if (tevak.acpt < 0.5) tevak.a0prop = 0.0;
  int32_t nacc = 0;
  for (int32_t p = 1; p <= 2; ++p) {
    for (int32_t idg = 1; idg <= nd; ++idg) {
      for (int32_t isc = 1; isc <= msc; ++isc) update_link(p, idg, isc, nacc, my_id);
      exchange_class(p, idg, my_id);
    }
  }
  tevak.acpt += nacc;
  tevak.a0prop += attempts_per_sweep;
  tevak.amin = std::min(tevak.aminsw, tevak.amin);
  tevak.amax = std::max(tevak.amaxsw, tevak.amax);
}
