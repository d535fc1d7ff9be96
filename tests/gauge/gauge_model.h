// Test support for the gauge tests: the start-up's layout comes from
// layout/layout_fixture.h (build_layout, test_rank), the complex 3x3 reading
// of a link from su3/su3_testing.h; added here are the start configurations
// and an independent model of the 54-process lattice from global coordinates.
//   void seed_generator(int rank)     rmaset(-6, 11, 1, rank, "no file")
//   void random_start()               own links random SU(3) from the own generator (seeded first)
//   void ordered_start()              own links the identity
// Global model (no layout tables): a site is (copy k, X1..X4), X1..X3 in
// 0..11, X4 in 0..3; a step that wraps in a split direction changes the copy.
//   GSite global_site(int rank, const Coords& x)   Coords local_coords(int is)
//   GSite step(GSite g, int dir, int sign)         int owner(const GSite& g, Coords& x)
//   int site_number(const Coords& x), int parity(const Coords& x)
//   int own_site(int p, int n)                     site number of the n-th parity-p site
//   int isc_of(int is)                             its index within its parity
//   GSite copy_slot_site(int rank, int p, int s)   which site copy slot s (129..368) holds
//   const double* model_link(const GSite& g, int mu)  the owner's regenerated random link
//   double retr3(const Cmat& a)                    Re Tr / 3
//   double model_plaquette(const GSite& g, int mu, int nu), int model_marks(...)
// Regenerating another rank's links reseeds this process's generator.
#pragma once
#include <array>
#include <memory>

#include "base/constants.h"
#include "base/ranmar.h"
#include "gauge/blocks.h"
#include "layout/layout_fixture.h"
#include "su3/start.h"
#include "su3/su3_testing.h"

namespace gmodel {

inline constexpr int L = 4;          // local extent
inline constexpr int G = 12;         // global spatial extent of one copy
inline constexpr int random_mode = 2;
inline constexpr int ordered_mode = 1;

inline void seed_generator(int rank) { rmaset(-6, 11, 1, rank, "no file"); }

inline void random_start() {
  csu3_start(tevak.U1.data(), tevak.U2.data(), 18, nmat, nd, msc, random_mode);
}

inline void ordered_start() {
  csu3_start(tevak.U1.data(), tevak.U2.data(), 18, nmat, nd, msc, ordered_mode);
}

// ---- global coordinates ----------------------------------------------------

using Coords = std::array<int, 4>;

struct GSite {
  int k;
  Coords X;
};

inline Coords local_coords(int is) {
  const int r = is - 1;
  return {r % L, (r / L) % L, (r / (L * L)) % L, r / (L * L * L)};
}

inline int site_number(const Coords& x) { return 1 + x[0] + L * x[1] + L * L * x[2] + L * L * L * x[3]; }

inline int parity(const Coords& x) { return (x[0] + x[1] + x[2] + x[3]) % 2 == 0 ? 1 : 2; }

inline GSite global_site(int rank, const Coords& x) {
  const int r = rank % msmpi;
  const int c[3] = {r % 3, (r / 3) % 3, r / 9};
  return {rank / msmpi, {x[0] + L * c[0], x[1] + L * c[1], x[2] + L * c[2], x[3]}};
}

inline GSite step(GSite g, int dir, int sign) {
  int& v = g.X[dir - 1];
  v += sign;
  if (dir == nd) {
    v = (v + L) % L;
  } else if (v < 0 || v >= G) {
    g.k ^= 1;
    v = (v + G) % G;
  }
  return g;
}

inline int owner(const GSite& g, Coords& x) {
  for (int i = 0; i < 3; ++i) x[i] = g.X[i] % L;
  x[3] = g.X[3];
  return msmpi * g.k + g.X[0] / L + 3 * (g.X[1] / L) + 9 * (g.X[2] / L);
}

inline int owner_rank(const GSite& g) {
  Coords x;
  return owner(g, x);
}

// Site number of the n-th site of parity p with coordinate constraints
// (-1: free), in ascending site number.
inline int nth_site(int p, int n, const Coords& fixed) {
  int count = 0;
  for (int is = 1; is <= ms; ++is) {
    const Coords x = local_coords(is);
    bool fits = parity(x) == p;
    for (int d = 0; d < 4; ++d) fits = fits && (fixed[d] < 0 || fixed[d] == x[d]);
    if (fits && ++count == n) return is;
  }
  return -1;
}

inline int own_site(int p, int n) { return nth_site(p, n, {-1, -1, -1, -1}); }

inline int isc_of(int is) {
  const int p = parity(local_coords(is));
  int count = 0;
  for (int js = 1; js <= is; ++js) count += parity(local_coords(js)) == p;
  return count;
}

// Copy slots of parity p: backward face copies of split direction i hold the
// site one step back from the own lower-face site whose neighbour it is;
// forward copies one step forward from an own upper-face site; the corner
// slot n of pair (i, j) the site x + e(i) - e(j), x the n-th parity-p site
// with x(i) = 3 and x(j) = 0.
inline GSite copy_slot_site(int rank, int p, int s) {
  constexpr int face = mscb;
  if (s <= msc + 3 * face) {
    const int i = (s - msc - 1) / face + 1;
    const int n = s - msc - face * (i - 1);
    Coords fixed{-1, -1, -1, -1};
    fixed[i - 1] = L - 1;
    Coords x = local_coords(nth_site(p, n, fixed));
    x[i - 1] = 0;
    return step(global_site(rank, x), i, -1);
  }
  if (s <= msc + 6 * face) {
    const int i = (s - msc - 3 * face - 1) / face + 1;
    const int n = s - msc - 3 * face - face * (i - 1);
    Coords fixed{-1, -1, -1, -1};
    fixed[i - 1] = 0;
    Coords x = local_coords(nth_site(p, n, fixed));
    x[i - 1] = L - 1;
    return step(global_site(rank, x), i, +1);
  }
  static constexpr int pairs[6][2] = {{1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 1}, {3, 2}};
  const int k = (s - msc - 6 * face - 1) / ns1fbb + 1;
  const int n = s - msc - 6 * face - ns1fbb * (k - 1);
  const int i = pairs[k - 1][0];
  const int j = pairs[k - 1][1];
  Coords fixed{-1, -1, -1, -1};
  fixed[i - 1] = L - 1;
  fixed[j - 1] = 0;
  const Coords x = local_coords(nth_site(p, n, fixed));
  return step(step(global_site(rank, x), i, +1), j, -1);
}

// ---- regenerated random configurations --------------------------------------

using OwnLinks = F3<double, 18, msc, nd>;

struct RankLinks {
  OwnLinks u1;
  OwnLinks u2;
};

inline const RankLinks& rank_links(int rank) {
  static std::array<std::unique_ptr<RankLinks>, mstot> cache;
  auto& entry = cache[rank];
  if (!entry) {
    entry = std::make_unique<RankLinks>();
    seed_generator(rank);
    csu3_start(entry->u1.data(), entry->u2.data(), 18, msc, nd, msc, random_mode);
  }
  return *entry;
}

inline const double* model_link(const GSite& g, int mu) {
  Coords x;
  const int rank = owner(g, x);
  const int is = site_number(x);
  const RankLinks& links = rank_links(rank);
  const OwnLinks& u = parity(x) == 1 ? links.u1 : links.u2;
  return &u(1, isc_of(is), mu);
}

// ---- independent complex algebra ---------------------------------------------

using su3test::Cmat;
using su3test::cmul;
using su3test::dagger;
using su3test::to_cmat;

inline double retr3(const Cmat& a) { return (a[0][0].real() + a[1][1].real() + a[2][2].real()) / 3.0; }

// Plaquette value at g in the plane (mu, nu) from the model's links.
inline double model_plaquette(const GSite& g, int mu, int nu) {
  const Cmat a = to_cmat(model_link(g, mu));
  const Cmat b = to_cmat(model_link(step(g, mu, +1), nu));
  const Cmat c = to_cmat(model_link(step(g, nu, +1), mu));
  const Cmat d = to_cmat(model_link(g, nu));
  return retr3(cmul(cmul(a, b), cmul(dagger(c), dagger(d))));
}

// Number of the plaquette's four links owned by ranks 27..53.
inline int model_marks(const GSite& g, int mu, int nu) {
  const GSite sites[4] = {g, step(g, mu, +1), step(g, nu, +1), g};
  int k = 0;
  for (const GSite& s : sites) k += owner_rank(s) >= msmpi;
  return k;
}

}  // namespace gmodel
