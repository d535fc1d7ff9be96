// Plain and coupling-weighted staple sums of one own link.
//   void tevak_bstaple1(int32_t my_id, int32_t k0, int32_t mu, int32_t isc,
//                       double* staple, double* bstaple)
//     link U1(isc, mu): staple = sum of its six staples F (forward) and G
//     (backward), nu = 1..4 without mu, F before G; bstaple weights each with
//     ba(k), k = k0 + the marks of the staple's three links
//   void tevak_bstaple2(...)   the mirror image for U2(isc, mu)
//   void tevak_bstaple_class(int32_t my_id, int32_t p, int32_t mu, ClassStaples& cs)
//     both sums for all 128 own links of parity p and direction mu, the
//     vector version: su3_nlane links at a time, each lane with the bits that
//     tevak_bstaple1/2 give for its link
// my_id is unused. No communication: copies must be current.
#include "gauge/staples.h"

#include "gauge/blocks.h"
#include "layout/cblat.h"
#include "su3/simd.h"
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

// One matrix per lane, from the lanes' link addresses.
inline void gather(const double* const* m, dvec* v) {
  for (int e = 0; e < su3_nel; ++e)
    for (int l = 0; l < su3_nlane; ++l) v[e][l] = m[l][e];
}

// The three factors of one staple per lane, and each lane's coupling.
struct LaneStaple {
  const double* x[su3_nlane];
  const double* y[su3_nlane];
  const double* z[su3_nlane];
  dvec beta;
};

using VProduct = void (*)(const dvec*, const dvec*, dvec*);

// Forms first(x, y), then second(that, z), and adds it to both sums.
template <VProduct first, VProduct second>
inline void add_lane_staple(const LaneStaple& f, dvec* staple, dvec* bstaple) {
  dvec x[su3_nel], y[su3_nel], z[su3_nel], t[su3_nel], w[su3_nel];
  gather(f.x, x);
  gather(f.y, y);
  gather(f.z, z);
  first(x, y, t);
  second(t, z, w);
  su3add_m_m(staple, w);
  su3addb_m_m(bstaple, w, f.beta);
}

// Both staple sums of the links isc0 .. isc0 + su3_nlane - 1, lane by lane
// in the order of staple_sums.
void staple_sums_lanes(const ParityView& v, int32_t mu, int32_t isc0, dvec* staple,
                       dvec* bstaple) {
  const auto& iba = tevak2.iba;
  int32_t k0[su3_nlane];
  for (int l = 0; l < su3_nlane; ++l) k0[l] = iba(isc0 + l, mu, v.p);
  LaneStaple f{};
  su3init0(staple);
  su3init0(bstaple);
  for (int32_t nu = 1; nu <= nd; ++nu) {
    if (nu == mu) continue;

    for (int l = 0; l < su3_nlane; ++l) {
      const int32_t isc = isc0 + l;
      const int32_t xmu = v.ipfp(mu, isc);
      const int32_t xnu = v.ipfp(nu, isc);
      f.x[l] = &v.Uq(1, xmu, nu);
      f.y[l] = &v.Uq(1, xnu, mu);
      f.z[l] = &v.Up(1, isc, nu);
      f.beta[l] = tevak2.ba[k0[l] + iba(xmu, nu, v.q) + iba(xnu, mu, v.q) + iba(isc, nu, v.p)];
    }
    add_lane_staple<su3mult_m_mh_m, su3mult_m_mh_m>(f, staple, bstaple);

    for (int l = 0; l < su3_nlane; ++l) {
      const int32_t isc = isc0 + l;
      const int32_t b = v.ipbp(nu, isc);
      const int32_t c = v.ipfq(mu, b);
      f.x[l] = &v.Up(1, c, nu);
      f.y[l] = &v.Uq(1, b, mu);
      f.z[l] = &v.Uq(1, b, nu);
      f.beta[l] = tevak2.ba[k0[l] + iba(c, nu, v.p) + iba(b, mu, v.q) + iba(b, nu, v.q)];
    }
    add_lane_staple<su3mult_mh_mh_m, su3mult_m_m_m>(f, staple, bstaple);
  }
}

ParityView parity_view(int32_t p) {
  if (p == 1) return {tevak.U1, tevak.U2, cblat.ipf1, cblat.ipb1, cblat.ipf2, 1, 2};
  return {tevak.U2, tevak.U1, cblat.ipf2, cblat.ipb2, cblat.ipf1, 2, 1};
}

}  // namespace

void tevak_bstaple_class(int32_t /*my_id*/, int32_t p, int32_t mu, ClassStaples& cs) {
  static_assert(msc % su3_nlane == 0, "a class fills whole vectors");
  const ParityView v = parity_view(p);
  dvec staple[su3_nel];
  dvec bstaple[su3_nel];
  for (int32_t isc0 = 1; isc0 <= msc; isc0 += su3_nlane) {
    staple_sums_lanes(v, mu, isc0, staple, bstaple);
    for (int l = 0; l < su3_nlane; ++l) {
      for (int e = 0; e < su3_nel; ++e) {
        cs.staple[isc0 - 1 + l][e] = staple[e][l];
        cs.bstaple[isc0 - 1 + l][e] = bstaple[e][l];
      }
    }
  }
}

void tevak_bstaple1(int32_t /*my_id*/, int32_t k0, int32_t mu, int32_t isc, double* staple,
                    double* bstaple) {
  staple_sums(parity_view(1), k0, mu, isc, staple, bstaple);
}

void tevak_bstaple2(int32_t /*my_id*/, int32_t k0, int32_t mu, int32_t isc, double* staple,
                    double* bstaple) {
  staple_sums(parity_view(2), k0, mu, isc, staple, bstaple);
}
