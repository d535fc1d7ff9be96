// Plain and coupling-weighted staple sums of one own link.
//   void tevak_bstaple1(int32_t my_id, int32_t k0, int32_t mu, int32_t isc,
//                       double* staple, double* bstaple)
//     link U1(isc, mu): staple = sum of its six staples F (forward) and G
//     (backward), nu = 1..4 without mu, F before G; bstaple weights each with
//     ba(k), k = k0 + the marks of the staple's three links
//   void tevak_bstaple2(...)   the mirror image for U2(isc, mu)
// my_id is unused. No communication: copies must be current.
#include "gauge/staples.h"

#include "gauge/blocks.h"
#include "layout/cblat.h"
#include "su3/su3.h"

namespace {

// The link arrays and tables of the served link's parity p and of the other
// parity q, so one body serves both routines.
struct ParityView {
  const LinkArray& Up;
  const LinkArray& Uq;
  const SlotTable& ipfp;
  const SlotTable& ipbp;
  const SlotTable& ipfq;
  int32_t p;
  int32_t q;
};

void staple_sums(const ParityView& v, int32_t k0, int32_t mu, int32_t isc, double* staple,
                 double* bstaple) {
  const auto& iba = tevak2.iba;
  double t[18];
  double w[18];
  su3init0(staple);
  su3init0(bstaple);
  for (int32_t nu = 1; nu <= nd; ++nu) {
    if (nu == mu) continue;

    // F = U(x+mu, nu) U(x+nu, mu)^H U(x, nu)^H
    const int32_t xmu = v.ipfp(mu, isc);
    const int32_t xnu = v.ipfp(nu, isc);
    su3mult_m_mh_m(&v.Uq(1, xmu, nu), &v.Uq(1, xnu, mu), t);
    su3mult_m_mh_m(t, &v.Up(1, isc, nu), w);
    int32_t k = k0 + iba(xmu, nu, v.q) + iba(xnu, mu, v.q) + iba(isc, nu, v.p);
    su3add_m_m(staple, w);
    su3addb_m_m(bstaple, w, tevak2.ba[k]);

    // G = U(x-nu+mu, nu)^H U(x-nu, mu)^H U(x-nu, nu)
    const int32_t b = v.ipbp(nu, isc);
    const int32_t c = v.ipfq(mu, b);
    su3mult_mh_mh_m(&v.Up(1, c, nu), &v.Uq(1, b, mu), t);
    su3mult_m_m_m(t, &v.Uq(1, b, nu), w);
    k = k0 + iba(c, nu, v.p) + iba(b, mu, v.q) + iba(b, nu, v.q);
    su3add_m_m(staple, w);
    su3addb_m_m(bstaple, w, tevak2.ba[k]);
  }
}

}  // namespace

void tevak_bstaple1(int32_t /*my_id*/, int32_t k0, int32_t mu, int32_t isc, double* staple,
                    double* bstaple) {
  const ParityView v{tevak.U1, tevak.U2, cblat.ipf1, cblat.ipb1, cblat.ipf2, 1, 2};
  staple_sums(v, k0, mu, isc, staple, bstaple);
}

void tevak_bstaple2(int32_t /*my_id*/, int32_t k0, int32_t mu, int32_t isc, double* staple,
                    double* bstaple) {
  const ParityView v{tevak.U2, tevak.U1, cblat.ipf2, cblat.ipb2, cblat.ipf1, 2, 1};
  staple_sums(v, k0, mu, isc, staple, bstaple);
}
