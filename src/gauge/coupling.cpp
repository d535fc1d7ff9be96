// Coupling map of the two couplings.
//   void tevak_iba_mpi(int32_t my_id)
//     ba(0) = beta0, ba(1..4) = beta1; fills every element of U1 and U2 with the
//     process's mark (0 for ranks 0..26, 1 for 27..53), lets one full exchange
//     carry the marks into the copy slots and reads iba back from element 1 of
//     every slot. Leaves no gauge configuration in U1/U2. Process 0 writes one
//     console line.
// Communicates (one full boundary exchange).
#include "gauge/coupling.h"

#include <cmath>

#include "base/units.h"
#include "gauge/blocks.h"
#include "gauge/exchange.h"

namespace {

constexpr int32_t nba = 5;  // ba(0..4): plaquettes with 0..4 marked links

double region_mark(int32_t my_id) { return my_id < msmpi ? 0.0 : 1.0; }

}  // namespace

void tevak_iba_mpi(int32_t my_id) {
  tevak2.ba[0] = beta0;
  for (int32_t k = 1; k < nba; ++k) tevak2.ba[k] = beta1;

  const double mark = region_mark(my_id);
  tevak.U1.fill(mark);
  tevak.U2.fill(mark);
  tevak_bnd_mpi(my_id);

  for (int32_t s = 1; s <= nmat; ++s) {
    for (int32_t mu = 1; mu <= nd; ++mu) {
      tevak2.iba(s, mu, 1) = static_cast<int32_t>(std::lround(u1(s, mu)[0]));
      tevak2.iba(s, mu, 2) = static_cast<int32_t>(std::lround(u2(s, mu)[0]));
    }
  }
  if (my_id == 0) write_fmt(iuo, "(3X,'tevak_iba_mpi ba and iba done.')");
}
