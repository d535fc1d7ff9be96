// RANMAR generator of the process and its state file.
//   struct Raset1, extern Raset1 raset1        the state, in file order (808 bytes)
//   void ranmar(double& x)                     one step; x receives the number
//   double rmafun()                            one step; the number is the result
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

struct Raset1 {
  F1<double, 97> u;
  double c;
  double cd;
  double cm;
  int32_t i97;
  int32_t j97;
};
static_assert(sizeof(Raset1) == 808, "the state record is 808 bytes");

extern Raset1 raset1;

void ranmar(double& x);
double rmafun();
void rmaset(int32_t iout, int32_t iud, int32_t iseed1, int32_t iseed2, const std::string& fname);
void rmasave(int32_t iunit, const std::string& fname);
void rmaread(int32_t iunit, const std::string& fname);
bool rmastate_ok(const Raset1& s);
