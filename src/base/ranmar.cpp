// RANMAR generator of the process: state block, draws, seeding, state file.
// Trailing blanks of a file name are ignored.
//   Raset1 raset1
//     the process's state, zero until seeded or restored
//   void ranmar(double& x) / double rmafun()   (inline, in the header)
//     one step of the generator; the next number in [0, 1), a multiple of 2^-24
//   void rmaset(int32_t iout, int32_t iud, int32_t iseed1, int32_t iseed2, const std::string& fname)
//     continues from the state file fname when it exists, else seeds from
//     0 <= iseed1 <= 31328, 0 <= iseed2 <= 30081 (other seeds stop the process)
//   void rmasave(int32_t iunit, const std::string& fname)
//     rewrites fname with the state as its one 808-byte record
//   void rmaread(int32_t iunit, const std::string& fname)
//     reads the state back from the first record of fname
//   bool rmastate_ok(const Raset1& s)
//     whether the generator can reach s: indices 1..97 and 64 apart modulo
//     97, cd and cm their values, c and every u in [0, 1)
// A state file whose state fails rmastate_ok stops the process (the whole job
// when a job abort is installed, base/stop.h) with a text naming the file;
// raset1 keeps its previous state. No communication.
#include "base/ranmar.h"

#include <string>

#include "base/constants.h"
#include "base/recfile.h"
#include "base/stop.h"
#include "base/units.h"

Raset1 raset1;

namespace {

constexpr double two24 = 16777216.0;
constexpr double c_seed = 362436.0 / two24;
constexpr double cd_seed = 7654321.0 / two24;
constexpr double cm_seed = 16777213.0 / two24;
constexpr int32_t i97_seed = 97;
constexpr int32_t j97_seed = 33;
constexpr int32_t lag_gap = i97_seed - j97_seed;  // kept by every step, modulo nlag
constexpr int32_t nbits = 24;

constexpr int32_t iseed1_max = 31328;
constexpr int32_t iseed2_max = 30081;

// The information lines go to the console for every unit above 5.
constexpr int32_t iout_min = 6;
// Units below this one are reserved for the console and the like.
constexpr int32_t iud_min = 8;

// Trailing blanks are not part of a file name.
std::string file_name(const std::string& fname) {
  return fname.substr(0, fname.find_last_not_of(' ') + 1);
}

[[noreturn]] void seeds_not_allowed(int32_t iseed1, int32_t iseed2) {
  write_list(iuo, {"RMASET: Seeds not allowed!"});
  write_list(iuo, {"ISEED1,ISEED2 =", iseed1, iseed2});
  stop_run("RMASET: Seeds not allowed!");
}

bool in_unit_interval(double x) { return x >= 0.0 && x < 1.0; }  // false for NaN

// The state is taken only when the generator could have produced it: an
// index out of range would make the next step read and write outside u.
void read_state(const char* routine, int32_t unit, const std::string& fname) {
  Raset1 s;
  rec_read(unit, file_name(fname), {{&s, sizeof(Raset1)}});
  if (!rmastate_ok(s)) {
    const std::string text =
        std::string(routine) + ": Impossible generator state in " + file_name(fname) + ".";
    stop_alone_run(text.c_str());
  }
  raset1 = s;
}

void continue_from_file(int32_t iout, int32_t iud, const std::string& fname) {
  if (iout >= iout_min) write_list(iuo, {"MARSAGLIA CONTINUATION."});
  if (iud < iud_min) stop_run("RMASET: Error in continuation IUD.");
  read_state("RMASET", iud, fname);
}

// Fills the lag table bit by bit, most significant bit first, from two
// lagged generators mod 179 and one linear congruential generator mod 169.
void seed_state(int32_t iseed1, int32_t iseed2) {
  const int32_t ij = iseed1 + 1801;
  const int32_t kl = iseed2 + 9373;
  int32_t i = ((ij / 177) % 177) + 2;
  int32_t j = (ij % 177) + 2;
  int32_t k = ((kl / 169) % 178) + 1;
  int32_t l = kl % 169;
  for (int32_t ii = 1; ii <= rma_nlag; ++ii) {
    double s = 0.0;
    double t = 0.5;
    for (int32_t bit = 1; bit <= nbits; ++bit) {
      const int32_t m = (((i * j) % 179) * k) % 179;
      i = j;
      j = k;
      k = m;
      l = (53 * l + 1) % 169;
      if ((l * m) % 64 >= 32) s = s + t;
      t = 0.5 * t;
    }
    raset1.u(ii) = s;
  }
  raset1.c = c_seed;
  raset1.cd = cd_seed;
  raset1.cm = cm_seed;
  raset1.i97 = i97_seed;
  raset1.j97 = j97_seed;
}

}  // namespace

void rmaset(int32_t iout, int32_t iud, int32_t iseed1, int32_t iseed2, const std::string& fname) {
  if (file_exists(file_name(fname))) {
    continue_from_file(iout, iud, fname);
    return;
  }
  if (iseed1 < 0 || iseed1 > iseed1_max || iseed2 < 0 || iseed2 > iseed2_max) {
    seeds_not_allowed(iseed1, iseed2);
  }
  if (iout >= iout_min) write_list(iuo, {"RANMAR INITIALIZED."});
  seed_state(iseed1, iseed2);
}

void rmasave(int32_t iunit, const std::string& fname) {
  rec_rewrite(iunit, file_name(fname), {{&raset1, sizeof(Raset1)}});
}

void rmaread(int32_t iunit, const std::string& fname) { read_state("RMAREAD", iunit, fname); }

bool rmastate_ok(const Raset1& s) {
  if (s.i97 < 1 || s.i97 > rma_nlag || s.j97 < 1 || s.j97 > rma_nlag) return false;
  if ((s.i97 - s.j97 + rma_nlag) % rma_nlag != lag_gap) return false;
  if (s.cd != cd_seed || s.cm != cm_seed || !in_unit_interval(s.c)) return false;
  for (int32_t k = 1; k <= rma_nlag; ++k) {
    if (!in_unit_interval(s.u(k))) return false;
  }
  return true;
}
