// Measurements of one process's block.
//   void tevak_wloops_mpi(int32_t imeas, int32_t my_id)
//     tsw1(imeas), tsw2(imeas): averages of Re Tr / 3 over the 768 space-space
//     and the 768 space-time plaquettes based at the own sites
//   void tevak_ploop_mpi(int32_t imeas, int32_t my_id)
//     plre, plim(1..64): Tr / 3 of the Polyakov loop from each site of time
//     slice 1; tspr(imeas), tspi(imeas) their averages
// my_id is unused. No communication: the forward copies must be current.
#include "gauge/measure.h"

#include "gauge/blocks.h"
#include "gauge/plaquette.h"
#include "layout/cblat.h"
#include "su3/su3.h"

namespace {

constexpr double plaquette_norm = 1.0 / mpspace;  // mpspace == mptime == 768
constexpr double slice_norm = 1.0 / nslice;       // exact

// Traces summed as (m(2,2) + m(1,1)) + m(3,3), counted from 1.
double re_trace(const double* m) { return (m[4] + m[0]) + m[8]; }
double im_trace(const double* m) { return (m[13] + m[9]) + m[17]; }

// Adds the plaquettes based at the own sites of one parity to the two sums:
// Up holds that parity's links, Uq the other's, ipf the forward slots into Uq.
void add_plaquettes(const LinkArray& Up, const LinkArray& Uq, const SlotTable& ipf,
                    double& space, double& time) {
  double c[18];
  for (int32_t isc = 1; isc <= msc; ++isc) {
    for (int32_t mu = 1; mu <= nd - 1; ++mu) {
      for (int32_t nu = mu + 1; nu <= nd; ++nu) {
        plaquette(&Uq(1, ipf(mu, isc), nu), &Uq(1, ipf(nu, isc), mu), &Up(1, isc, nu),
                  &Up(1, isc, mu), c);
        const double r = re_trace(c) * third;
        if (nu == nd) {
          time += r;
        } else {
          space += r;
        }
      }
    }
  }
}

// Polyakov loop from own slot isc of the parity whose links Up holds: the time
// links multiplied on the right, alternating between the two parities.
void polyakov_loop(const LinkArray& Up, const LinkArray& Uq, const SlotTable& ipfp,
                   const SlotTable& ipfq, int32_t isc, double* y) {
  double w[18];
  int32_t s = ipfp(nd, isc);
  su3mult_m_m_m(&Up(1, isc, nd), &Uq(1, s, nd), y);
  for (int32_t step = 1; step <= (cblat.nla(nd) - 1) / 2; ++step) {
    s = ipfq(nd, s);
    su3mult_m_m_m(y, &Up(1, s, nd), w);
    s = ipfp(nd, s);
    su3mult_m_m_m(w, &Uq(1, s, nd), y);
  }
}

}  // namespace

void tevak_wloops_mpi(int32_t imeas, int32_t /*my_id*/) {
  double space = 0.0;
  double time = 0.0;
  add_plaquettes(tevak.U1, tevak.U2, cblat.ipf1, space, time);
  add_plaquettes(tevak.U2, tevak.U1, cblat.ipf2, space, time);
  tevak.tsw1(imeas) = space * plaquette_norm;
  tevak.tsw2(imeas) = time * plaquette_norm;
}

void tevak_ploop_mpi(int32_t imeas, int32_t /*my_id*/) {
  double y[18];
  double sumr = 0.0;
  double sumi = 0.0;
  auto record = [&](int32_t is) {
    tevak.plre(is) = re_trace(y) * third;
    tevak.plim(is) = im_trace(y) * third;
    sumr += tevak.plre(is);
    sumi += tevak.plim(is);
  };
  for (int32_t isc = 1; isc <= nslice / 2; ++isc) {
    polyakov_loop(tevak.U1, tevak.U2, cblat.ipf1, cblat.ipf2, isc, y);
    record(cblat.isite1(isc));
    polyakov_loop(tevak.U2, tevak.U1, cblat.ipf2, cblat.ipf1, isc, y);
    record(cblat.isite2(isc));
  }
  tevak.tspr(imeas) = sumr * slice_norm;
  tevak.tspi(imeas) = sumi * slice_norm;
}
