// Start configuration of the two link arrays.
//   void csu3_start(double* ua, double* ub, int32_t nel, int32_t nslot, int32_t ndir,
//                   int32_t nset, int32_t istart)
//     slots 1..nset of every direction: istart 1 the identity; istart 2 a
//     random matrix (draws alternate between ua and ub, one per double, then
//     su3reunit); any other istart stops the process. Copy slots untouched.
// Mode 2 draws from the process's RANMAR generator. No communication.
#include "su3/start.h"

#include <cstddef>

#include "base/constants.h"
#include "base/ranmar.h"
#include "base/stop.h"
#include "base/units.h"
#include "su3/su3.h"

namespace {

constexpr int32_t ordered_start = 1;
constexpr int32_t random_start = 2;

// Offset of matrix (s, mu) in a link array, slot and direction from 1.
size_t matrix_offset(int32_t nel, int32_t nslot, int32_t s, int32_t mu) {
  return static_cast<size_t>(nel) * (s - 1) + static_cast<size_t>(nel) * nslot * (mu - 1);
}

void set_ordered(double* ua, double* ub, int32_t nel, int32_t nslot, int32_t ndir, int32_t nset) {
  for (int32_t s = 1; s <= nset; ++s) {
    for (int32_t mu = 1; mu <= ndir; ++mu) {
      const size_t off = matrix_offset(nel, nslot, s, mu);
      su3init1(ua + off);
      su3init1(ub + off);
    }
  }
}

void set_random(double* ua, double* ub, int32_t nel, int32_t nslot, int32_t ndir, int32_t nset) {
  for (int32_t s = 1; s <= nset; ++s) {
    for (int32_t mu = 1; mu <= ndir; ++mu) {
      double* a = ua + matrix_offset(nel, nslot, s, mu);
      double* b = ub + matrix_offset(nel, nslot, s, mu);
      for (int32_t k = 0; k < nel; ++k) {
        a[k] = 2.0 * rmafun() - 1.0;
        b[k] = 2.0 * rmafun() - 1.0;
      }
      su3reunit(a);
      su3reunit(b);
    }
  }
}

}  // namespace

void csu3_start(double* ua, double* ub, int32_t nel, int32_t nslot, int32_t ndir, int32_t nset,
                int32_t istart) {
  if (istart == ordered_start) {
    set_ordered(ua, ub, nel, nslot, ndir, nset);
  } else if (istart == random_start) {
    set_random(ua, ub, nel, nslot, ndir, nset);
  } else {
    write_list(iuo, {"csu3_start: istart =", istart, " not allowed."});
    stop_run("csu3_start: error.");
  }
}
