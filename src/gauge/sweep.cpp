// Checkerboard heat-bath sweep.
//   void tevak_2hbnhit_mpi(int32_t my_id)
//     every own link once, class by class (parity 1 then 2, direction 1..4,
//     slot 1..128): staples, heat bath in the subgroups (1,2), (2,3), (3,1),
//     re-unitarisation; act follows each update (new value taken before
//     re-unitarisation), aminsw/amaxsw/amin/amax track it; acpt += accepted,
//     a0prop += 3072 (reset first when acpt < 0.5). Face then corner exchange
//     after each class.
//   void tevak_class_update(int32_t p, int32_t idg, int32_t& nacc, int32_t my_id)
//     the staples of the class, then its 128 link updates in slot order
//   void tevak_link_update(int32_t p, int32_t idg, int32_t isc, int32_t& nacc,
//                          const double* staple, const double* bstaple)
//     one link: action out, three subgroup steps, action in, re-unitarisation
// The last two are the sweep's link updates and what the benchmarks time;
// they do not communicate. The sweep does (16 exchange calls).
#include "gauge/sweep.h"

#include <algorithm>

#include "gauge/blocks.h"
#include "gauge/exchange.h"
#include "gauge/staples.h"
#include "su3/heatbath.h"
#include "su3/su3.h"

namespace {

constexpr int32_t nsubgroups = 3;
constexpr int32_t attempts_per_sweep = 2 * nd * msc * nsubgroups;  // 3072
constexpr int32_t subgroup[nsubgroups][2] = {{1, 2}, {2, 3}, {3, 1}};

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

void tevak_link_update(int32_t p, int32_t idg, int32_t isc, int32_t& nacc, const double* staple,
                       const double* bstaple) {
  double* u = p == 1 ? u1(isc, idg) : u2(isc, idg);
  // Only the real trace of staple U is needed, summed as the product sums it.
  tevak.act -= su3retrace_m_m(staple, u) * third;
  for (const auto& g : subgroup) su3_b2nhitupdt(nhit, g[0], g[1], nacc, u, bstaple);
  const double tr_new = su3retrace_m_m(staple, u);
  su3reunit(u);
  tevak.act += tr_new * third;
  tevak.aminsw = std::min(tevak.aminsw, tevak.act);
  tevak.amaxsw = std::max(tevak.amaxsw, tevak.act);
}

void tevak_class_update(int32_t p, int32_t idg, int32_t& nacc, int32_t my_id) {
  // No link of a class lies in another one's plaquettes, so all 128 staples
  // can be formed before the first update.
  static ClassStaples cs;
  tevak_bstaple_class(my_id, p, idg, cs);
  for (int32_t isc = 1; isc <= msc; ++isc)
    tevak_link_update(p, idg, isc, nacc, cs.staple[isc - 1], cs.bstaple[isc - 1]);
}

void tevak_2hbnhit_mpi(int32_t my_id) {
  tevak.aminsw = tevak.act;
  tevak.amaxsw = tevak.act;
  if (tevak.acpt < 0.5) tevak.a0prop = 0.0;
  int32_t nacc = 0;
  for (int32_t p = 1; p <= 2; ++p) {
    for (int32_t idg = 1; idg <= nd; ++idg) {
      tevak_class_update(p, idg, nacc, my_id);
      exchange_class(p, idg, my_id);
    }
  }
  tevak.acpt += nacc;
  tevak.a0prop += attempts_per_sweep;
  tevak.amin = std::min(tevak.aminsw, tevak.amin);
  tevak.amax = std::max(tevak.amaxsw, tevak.amax);
}
