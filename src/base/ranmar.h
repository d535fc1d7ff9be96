// RANMAR generator of the process and its state file.
//   struct Raset1, extern Raset1 raset1        the state, in file order (808 bytes)
//   void ranmar(double& x)                     one step; x receives the number
//   double rmafun()                            one step; the number is the result
//   double rmastep()                           the step both perform (inline)
//   void rmaset(int32_t iout, int32_t iud, int32_t iseed1, int32_t iseed2, const std::string& fname)
//     restores from fname when that file exists, else seeds from the two seeds
//   void rmasave(int32_t iunit, const std::string& fname)   one-record state file
//   void rmaread(int32_t iunit, const std::string& fname)
//   bool rmastate_ok(const Raset1& s)          whether the generator can reach s
// rmaread and a continuing rmaset stop the process on a state that fails
// rmastate_ok, naming the file. No communication.
#pragma once
#include <cstdint>
#include <string>
#include "base/farray.h"

inline constexpr int32_t rma_nlag = 97;  // the longer lag

struct Raset1 {
  F1<double, rma_nlag> u;
  double c;
  double cd;
  double cm;
  int32_t i97;
  int32_t j97;
};
static_assert(sizeof(Raset1) == 808, "the state record is 808 bytes");

extern Raset1 raset1;

// One step, inline: the heat bath draws up to six numbers per subgroup
// update. Every quantity is a multiple of 2^-24 below 2, so every operation
// is exact. Each wrap-around adds 1.0 (or cm) times the outcome of its test
// instead of branching: a test goes either way about half the time, so a
// branch would often be mispredicted, and adding an exact 0.0 changes
// nothing. The tests compare the inputs (a - b < 0 exactly when a < b), so
// they run beside the subtractions.
inline double rmastep() {
  Raset1& r = raset1;
  const double ui = r.u(r.i97);
  const double uj = r.u(r.j97);
  const double uni = (ui - uj) + static_cast<double>(ui < uj);
  r.u(r.i97) = uni;
  r.i97 = r.i97 - 1;
  if (r.i97 == 0) r.i97 = rma_nlag;
  r.j97 = r.j97 - 1;
  if (r.j97 == 0) r.j97 = rma_nlag;
  const double c = r.c;
  r.c = (c - r.cd) + static_cast<double>(c < r.cd) * r.cm;
  return (uni - r.c) + static_cast<double>(uni < r.c);
}

inline void ranmar(double& x) { x = rmastep(); }
inline double rmafun() { return rmastep(); }
void rmaset(int32_t iout, int32_t iud, int32_t iseed1, int32_t iseed2, const std::string& fname);
void rmasave(int32_t iunit, const std::string& fname);
void rmaread(int32_t iunit, const std::string& fname);
bool rmastate_ok(const Raset1& s);
