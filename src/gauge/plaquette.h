// Plaquette product and real trace, shared by the action and the measurements.
//   double retrace(const double* m)
//     real trace summed as (Re m(0,0) + Re m(1,1)) + Re m(2,2)
//   void plaquette(const double* u_xmu_nu, const double* u_xnu_mu, const double* u_x_nu,
//                  const double* u_x_mu, double* p)
//     p = ((U(x+mu,nu) U(x+nu,mu)^H) U(x,nu)^H) U(x,mu), which has the trace of
//     U(x,mu) U(x+mu,nu) U(x+nu,mu)^H U(x,nu)^H
// The fixed order of products and additions keeps the sums bit-reproducible.
// No communication.
#pragma once
#include "su3/su3.h"

inline double retrace(const double* m) { return (m[0] + m[4]) + m[8]; }

inline void plaquette(const double* u_xmu_nu, const double* u_xnu_mu, const double* u_x_nu,
                      const double* u_x_mu, double* p) {
  double t1[su3_nel];
  double t2[su3_nel];
  su3mult_m_mh_m(u_xmu_nu, u_xnu_mu, t1);
  su3mult_m_mh_m(t1, u_x_nu, t2);
  su3mult_m_m_m(t2, u_x_mu, p);
}
