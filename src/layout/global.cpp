// Global site numbers and the Fourier component at the lowest momentum in direction 3.
//   int32_t isglobal(int32_t is, int32_t my_id)
//     Site number of local site is over nla_full; the process coordinates come
//     from rank my_id, the third one running on to 3..5 in copy 2.
//   void fourierk1mpi(int32_t iuo, bool lglob, const int32_t* nla_full, int32_t ndimf,
//                     int32_t mxs, int32_t my_id, const double* fr, const double* fi,
//                     double& sumr, double& sumi)
//     (1/mxs) times the sum of (fr + i fi) exp(+i phase) over entries 1..mxs, the
//     phase from the global coordinates; ndimf other than 3 finalises MPI and stops.
// No communication (the error exit only finalises MPI).
#include "layout/global.h"

#include <mpi.h>

#include <cmath>

#include "base/constants.h"
#include "base/sites.h"
#include "base/stop.h"
#include "layout/cblat.h"

namespace {

inline constexpr int32_t ndimf_required = 3;
// Momentum in units of 2 pi over the extent: the lowest one, in direction 3.
inline constexpr int32_t nsfcomp[ndimf_required] = {0, 0, 1};

}  // namespace

int32_t isglobal(int32_t is, int32_t my_id) {
  int32_t x[nd];
  int32_t ixmpi[ndmpi];
  ixcor(x, cblat.nla.data(), is, nd);
  ixcor(ixmpi, cblat.nla_mpi.data(), my_id + 1, ndmpi);
  for (int32_t i = 1; i <= ndmpi; ++i) x[i - 1] += cblat.nla(i) * ixmpi[i - 1];
  return isfun(x, cblat.nla_full.data(), nd);
}

void fourierk1mpi(int32_t /*iuo*/, bool lglob, const int32_t* nla_full, int32_t ndimf,
                  int32_t mxs, int32_t my_id, const double* fr, const double* fi, double& sumr,
                  double& sumi) {
  if (ndimf != ndimf_required) {
    write_stop_text("fourierk1: ndimf.ne.3.");  // before finalising: see stop.h
    MPI_Finalize();
    stop_run(nullptr);
  }
  sumr = 0.0;
  sumi = 0.0;
  int32_t k[ndimf_required];
  for (int32_t is = 1; is <= mxs; ++is) {
    const int32_t isg = lglob ? isglobal(is, my_id) : is;
    ixcor(k, nla_full, isg, ndimf);
    double phase = 0.0;
    for (int32_t i = 1; i <= ndimf; ++i) {
      phase = static_cast<double>(k[i - 1] * nsfcomp[i - 1]) / static_cast<double>(nla_full[i - 1]) +
              phase;
    }
    phase = phase * two_pi;
    // One evaluation for both, so the bits do not hang on whether the
    // compiler merges a separate sin and cos.
    double s;
    double c;
    ::sincos(phase, &s, &c);
    sumr = (c * fr[is - 1] + sumr) - s * fi[is - 1];
    sumi = c * fi[is - 1] + (s * fr[is - 1] + sumi);
  }
  sumr = sumr / static_cast<double>(mxs);
  sumi = sumi / static_cast<double>(mxs);
}
