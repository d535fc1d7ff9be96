// The gauge update on 54 processes: coupling map, boundary exchange, staples,
// action check, sweeps and their reproducibility. Every process runs every
// test in the same order; the copies are checked against the global model of
// gauge_model.h, never against the layout tables.
#include <gtest/gtest.h>
#include <mpi.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>

#include "gauge/action.h"
#include "gauge/blocks.h"
#include "gauge/coupling.h"
#include "gauge/exchange.h"
#include "gauge/measure.h"
#include "gauge/staples.h"
#include "gauge/sweep.h"
#include "su3/su3.h"
#include "gauge_model.h"

using namespace gmodel;

namespace {

constexpr double total_plaquettes = 82944.0;

// Layout and coupling map once per run, as the start-up builds them.
int setup() {
  static bool done = false;
  const int my_id = test_rank();
  if (!done) {
    build_layout();
    tevak_iba_mpi(my_id);
    done = true;
  }
  return my_id;
}

// The fresh start: seeded generator advanced by one draw, identity links,
// action with a full exchange.
void fresh_start(int my_id) {
  seed_generator(my_id);
  double xr = 0.0;
  ranmar(xr);
  tevak.acpt = 0.0;
  ordered_start();
  tevak_act_mpi(true, my_id);
  tevak.amin = tevak.act;
  tevak.amax = tevak.act;
}

// Zero couplings make every weighted staple vanish: alpha is 0 and every
// heat-bath trial fails, so a sweep accepts nothing. Restored at scope end.
class VanishingCouplings {
 public:
  VanishingCouplings() {
    std::copy(std::begin(tevak2.ba), std::end(tevak2.ba), saved_);
    std::fill(std::begin(tevak2.ba), std::end(tevak2.ba), 0.0);
  }
  ~VanishingCouplings() { std::copy(std::begin(saved_), std::end(saved_), tevak2.ba); }

 private:
  double saved_[5];
};

bool same_matrix(const double* a, const double* b) { return std::memcmp(a, b, 18 * sizeof(double)) == 0; }

double* link(int p, int s, int mu) { return p == 1 ? u1(s, mu) : u2(s, mu); }

int iba_ones(int mu, int p) {
  int ones = 0;
  for (int s = 1; s <= nmat; ++s) ones += tevak2.iba(s, mu, p);
  return ones;
}

}  // namespace

// The map is built again here, so that the links still hold the marks it
// carried: every element of every matrix is the owner's mark.
TEST(CouplingMap, MarksEverySlotWithItsOwnersCopy) {
  const int my_id = setup();
  tevak_iba_mpi(my_id);
  EXPECT_EQ(tevak2.ba[0], 5.6767);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(tevak2.ba[k], 5.7030);
  int wrong = 0;
  int wrong_elements = 0;
  for (int p = 1; p <= 2; ++p) {
    for (int s = 1; s <= nmat; ++s) {
      const int expected = (s <= msc ? my_id : owner_rank(copy_slot_site(my_id, p, s))) >= msmpi;
      for (int mu = 1; mu <= nd; ++mu) {
        wrong += tevak2.iba(s, mu, p) != expected;
        for (int e = 0; e < 18; ++e) wrong_elements += link(p, s, mu)[e] != expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "rank " << my_id;
  EXPECT_EQ(wrong_elements, 0) << "rank " << my_id;
}

TEST(CouplingMap, CountsOfTheTellingRanks) {
  const int my_id = setup();
  struct Case {
    int rank;
    int ones;
  };
  const Case cases[] = {{0, 144}, {13, 0}, {27, 224}};
  for (const Case& c : cases) {
    if (my_id != c.rank) continue;
    for (int p = 1; p <= 2; ++p)
      for (int mu = 1; mu <= nd; ++mu) EXPECT_EQ(iba_ones(mu, p), c.ones) << "rank " << my_id;
  }
  if (my_id == 0) {
    // The 144 ones are exactly the backward copies and the corners.
    int ones = 0;
    for (int p = 1; p <= 2; ++p)
      for (int mu = 1; mu <= nd; ++mu) {
        for (int s = msc + 1; s <= msc + 3 * mscb; ++s) ones += tevak2.iba(s, mu, p);
        for (int s = msc + 6 * mscb + 1; s <= nmat; ++s) ones += tevak2.iba(s, mu, p);
      }
    EXPECT_EQ(ones, 2 * nd * 144);
  }
}

TEST(Exchange, FullRefreshCopiesTheOwnersLinksBitForBit) {
  const int my_id = setup();
  seed_generator(my_id);
  random_start();
  tevak_bnd_mpi(my_id);
  int wrong = 0;
  for (int p = 1; p <= 2; ++p)
    for (int s = msc + 1; s <= nmat; ++s)
      for (int mu = 1; mu <= nd; ++mu)
        wrong += !same_matrix(link(p, s, mu), model_link(copy_slot_site(my_id, p, s), mu));
  EXPECT_EQ(wrong, 0) << "rank " << my_id;
  // Own links are the owner's own: the model regenerates them the same way.
  int own_wrong = 0;
  for (int p = 1; p <= 2; ++p)
    for (int n = 1; n <= msc; ++n)
      for (int mu = 1; mu <= nd; ++mu)
        own_wrong += !same_matrix(link(p, n, mu),
                                  model_link(global_site(my_id, local_coords(own_site(p, n))), mu));
  EXPECT_EQ(own_wrong, 0);
}

TEST(Exchange, ClassCallsTouchOnlyTheirSlots) {
  const int my_id = setup();
  seed_generator(my_id);
  random_start();
  tevak_bnd_mpi(my_id);
  // Flip the sign of every own link of one class; each owner does the same,
  // so a copy of that class must come back negated, all else unchanged.
  const int p = 2;
  const int idg = 3;
  for (int s = 1; s <= msc; ++s)
    for (int e = 0; e < 18; ++e) link(p, s, idg)[e] = -link(p, s, idg)[e];
  auto before = std::make_unique<Tevak>(tevak);
  auto expect_region = [&](int first, int last, bool negated) {
    int wrong = 0;
    for (int s = first; s <= last; ++s) {
      const double* model = model_link(copy_slot_site(my_id, p, s), idg);
      for (int e = 0; e < 18; ++e) wrong += link(p, s, idg)[e] != (negated ? -model[e] : model[e]);
    }
    return wrong;
  };
  const int face_first = msc + 1;
  const int face_last = msc + 6 * mscb;
  const int corner_first = face_last + 1;

  // Before the face call the backward copies are out of date, and a corner
  // call passes them on unchanged.
  tevak_bnd2b_mpi(idg, my_id);
  EXPECT_EQ(expect_region(corner_first, nmat, false), 0);
  tevak_bnd2a_mpi(idg, my_id);
  EXPECT_EQ(expect_region(face_first, face_last, true), 0);
  EXPECT_EQ(expect_region(corner_first, nmat, false), 0);
  tevak_bnd2b_mpi(idg, my_id);
  EXPECT_EQ(expect_region(corner_first, nmat, true), 0);

  int changed = 0;
  for (int q = 1; q <= 2; ++q) {
    const LinkArray& now = q == 1 ? tevak.U1 : tevak.U2;
    const LinkArray& old = q == 1 ? before->U1 : before->U2;
    for (int mu = 1; mu <= nd; ++mu)
      for (int s = 1; s <= nmat; ++s)
        if (!(q == p && mu == idg && s > msc)) changed += !same_matrix(&now(1, s, mu), &old(1, s, mu));
  }
  EXPECT_EQ(changed, 0) << "slots outside the class's copies changed";
}

TEST(Staples, EqualTheSixPlaquettesOfEveryLink) {
  const int my_id = setup();
  seed_generator(my_id);
  random_start();
  tevak_bnd_mpi(my_id);
  double staple[18];
  double bstaple[18];
  double worst = 0.0;
  double worst_weighted = 0.0;
  for (int p = 1; p <= 2; ++p) {
    for (int isc = 1; isc <= msc; ++isc) {
      const GSite x = global_site(my_id, local_coords(own_site(p, isc)));
      for (int mu = 1; mu <= nd; ++mu) {
        const int k0 = tevak2.iba(isc, mu, p);
        if (p == 1) tevak_bstaple1(my_id, k0, mu, isc, staple, bstaple);
        else tevak_bstaple2(my_id, k0, mu, isc, staple, bstaple);
        double plain = 0.0;
        double weighted = 0.0;
        for (int nu = 1; nu <= nd; ++nu) {
          if (nu == mu) continue;
          const GSite xb = step(x, nu, -1);
          const double pf = model_plaquette(x, mu, nu);
          const double pb = model_plaquette(xb, mu, nu);
          plain += pf + pb;
          weighted += tevak2.ba[model_marks(x, mu, nu)] * pf + tevak2.ba[model_marks(xb, mu, nu)] * pb;
        }
        const Cmat u = to_cmat(link(p, isc, mu));
        worst = std::max(worst, std::abs(retr3(cmul(u, to_cmat(staple))) - plain));
        worst_weighted = std::max(worst_weighted, std::abs(retr3(cmul(u, to_cmat(bstaple))) - weighted));
      }
    }
  }
  EXPECT_LT(worst, 1e-12) << "rank " << my_id;
  EXPECT_LT(worst_weighted, 1e-11) << "rank " << my_id;
}

// The plaquette averages share the action's plaquettes, split by orientation.
TEST(Action, OwnShareIsTheSumOfTheOwnPlaquettes) {
  const int my_id = setup();
  seed_generator(my_id);
  random_start();
  tevak_act_mpi(true, my_id);
  tevak_wloops_mpi(1, my_id);
  double space = 0.0;
  double time = 0.0;
  for (int is = 1; is <= ms; ++is) {
    const GSite x = global_site(my_id, local_coords(is));
    for (int mu = 1; mu < nd; ++mu)
      for (int nu = mu + 1; nu <= nd; ++nu) (nu == nd ? time : space) += model_plaquette(x, mu, nu);
  }
  EXPECT_NEAR(tevak.act, space + time, 1e-10);
  EXPECT_NEAR(tevak.tsw1(1), space / mpspace, 1e-13);
  EXPECT_NEAR(tevak.tsw2(1), time / mptime, 1e-13);
}

TEST(Action, IdentityStart) {
  const int my_id = setup();
  fresh_start(my_id);
  EXPECT_EQ(tevak.act, 1536.0);
  double actdif = -1.0;
  double actsum1 = 0.0;
  double actsum2 = 0.0;
  tevak_actdif_mpi(actdif, actsum1, actsum2, my_id);
  EXPECT_EQ(actdif, 0.0);
  EXPECT_EQ(actsum1, total_plaquettes);
  EXPECT_EQ(actsum2, total_plaquettes);
  EXPECT_EQ(acthw.acthw(1), 41472.0);
  EXPECT_EQ(acthw.acthw(2), 41472.0);
  EXPECT_EQ(tevak.act, 1536.0);
  tevak_wloops_mpi(1, my_id);
  tevak_ploop_mpi(1, my_id);
  EXPECT_EQ(tevak.tsw1(1), 1.0);
  EXPECT_EQ(tevak.tsw2(1), 1.0);
  EXPECT_EQ(tevak.tspr(1), 1.0);
  EXPECT_EQ(tevak.tspi(1), 0.0);
}

TEST(Action, DiscrepancyThatIsNotANumberDoesNotStop) {
  const int my_id = setup();
  fresh_start(my_id);
  if (my_id == 3) tevak.act = std::nan("");
  double actdif = 0.0;
  double actsum1 = 0.0;
  double actsum2 = 0.0;
  tevak_actdif_mpi(actdif, actsum1, actsum2, my_id);
  EXPECT_TRUE(std::isnan(actdif));
  EXPECT_EQ(actsum2, total_plaquettes);
  EXPECT_EQ(tevak.act, 1536.0);
}

TEST(Sweep, KeepsTheActionAndCountsAcceptances) {
  const int my_id = setup();
  seed_generator(my_id);
  const Raset1 seeded = raset1;
  fresh_start(my_id);
  double actdif = 0.0;
  double actsum1 = 0.0;
  double actsum2 = 0.0;
  tevak_actdif_mpi(actdif, actsum1, actsum2, my_id);

  constexpr int nsweeps = 3;
  double plaquette = 1.0;
  for (int sweep = 1; sweep <= nsweeps; ++sweep) {
    const double entry = tevak.act;
    tevak_2hbnhit_mpi(my_id);
    EXPECT_EQ(tevak.a0prop, 3072.0 * sweep);
    EXPECT_LE(tevak.aminsw, std::min(entry, tevak.act));
    EXPECT_GE(tevak.amaxsw, std::max(entry, tevak.act));
    EXPECT_LE(tevak.amin, tevak.aminsw);
    EXPECT_GE(tevak.amax, tevak.amaxsw);
    tevak_actdif_mpi(actdif, actsum1, actsum2, my_id);  // stops the job on a discrepancy
    EXPECT_LE(actdif, eps);
    const double now = actsum2 / total_plaquettes;
    EXPECT_LT(now, plaquette) << "sweep " << sweep;
    EXPECT_GT(now, 0.5) << "sweep " << sweep;
    plaquette = now;
  }
  EXPECT_GT(tevak.acpt, 0.0);
  EXPECT_LT(tevak.acpt, tevak.a0prop);

  // Every subgroup update draws 4 numbers and 2 more when accepted: the
  // generator must have gone exactly that far since seeding.
  const Raset1 reached = raset1;
  raset1 = seeded;
  const long draws = 1 + 4L * static_cast<long>(tevak.a0prop) + 2L * static_cast<long>(tevak.acpt);
  double xr = 0.0;
  for (long n = 0; n < draws; ++n) ranmar(xr);
  EXPECT_EQ(std::memcmp(&raset1, &reached, sizeof(Raset1)), 0) << "acpt " << tevak.acpt;

  tevak_wloops_mpi(1, my_id);
  EXPECT_LT(tevak.tsw1(1), 1.0);
  EXPECT_LT(tevak.tsw2(1), 1.0);
}

TEST(Sweep, ResetsTheAttemptCountOnlyBelowHalf) {
  const int my_id = setup();
  fresh_start(my_id);
  struct Case {
    double acpt;
    double a0prop_after;
  };
  constexpr double earlier = 100.0;
  const Case cases[] = {{0.4, 3072.0}, {0.5, earlier + 3072.0}, {1.0, earlier + 3072.0}};
  for (const Case& c : cases) {
    tevak.acpt = c.acpt;
    tevak.a0prop = earlier;
    tevak_2hbnhit_mpi(my_id);
    EXPECT_EQ(tevak.a0prop, c.a0prop_after) << "acpt " << c.acpt;
    const double accepted = tevak.acpt - c.acpt;
    EXPECT_NEAR(accepted, std::round(accepted), 1e-9);
    EXPECT_GE(accepted, 0.0);
    EXPECT_LE(accepted, 3072.0);
  }
}

TEST(Sweep, SameSeedsGiveBitIdenticalLinks) {
  const int my_id = setup();
  auto run = [&] {
    fresh_start(my_id);
    for (int sweep = 0; sweep < 2; ++sweep) tevak_2hbnhit_mpi(my_id);
    return std::make_unique<Tevak>(tevak);
  };
  const auto first = run();
  const auto second = run();
  EXPECT_EQ(std::memcmp(&first->U1, &second->U1, sizeof(LinkArray)), 0);
  EXPECT_EQ(std::memcmp(&first->U2, &second->U2, sizeof(LinkArray)), 0);
  EXPECT_EQ(first->act, second->act);
  EXPECT_EQ(first->acpt, second->acpt);
}

// Nothing is accepted, so every link stays the identity and every update
// computes (act - 6) + 6; the first update fixes the bits, later ones repeat
// them. From 1.1 that is 0x1.1999999999998p+0 (worked out by hand), which an
// update by the difference of the traces (act stays 1.1) or a trace one bit
// off 6 would miss; from 2.2 it is 2.2, which adding before subtracting would
// miss.
TEST(Sweep, IdentityLinksSubtractExactlySixBeforeAdding) {
  const int my_id = setup();
  const VanishingCouplings none;
  struct Case {
    double entry;
    double after;
  };
  const Case cases[] = {{1.1, 0x1.1999999999998p+0}, {2.2, 2.2}};
  for (const Case& c : cases) {
    fresh_start(my_id);
    tevak.act = c.entry;
    tevak_2hbnhit_mpi(my_id);
    EXPECT_EQ(tevak.act, c.after) << "entry " << c.entry;
    EXPECT_EQ(tevak.acpt, 0.0);
  }
}

TEST(Sweep, NothingAcceptedChangesOnlyByReunitarisation) {
  const int my_id = setup();
  seed_generator(my_id);
  random_start();
  tevak_act_mpi(true, my_id);
  constexpr double acpt_entry = 7.0;  // not below 0.5: a0prop is not reset
  constexpr double a0prop_entry = 100.0;
  tevak.acpt = acpt_entry;
  tevak.a0prop = a0prop_entry;
  const auto before = std::make_unique<Tevak>(tevak);
  const Raset1 entry_state = raset1;
  {
    const VanishingCouplings none;
    tevak_2hbnhit_mpi(my_id);
  }
  EXPECT_EQ(tevak.acpt, acpt_entry);
  EXPECT_EQ(tevak.a0prop, a0prop_entry + 3072.0);
  EXPECT_NEAR(tevak.act, before->act, 1e-9);

  int changed = 0;
  for (int p = 1; p <= 2; ++p) {
    const LinkArray& old = p == 1 ? before->U1 : before->U2;
    for (int s = 1; s <= msc; ++s)
      for (int mu = 1; mu <= nd; ++mu) {
        double expected[18];
        std::memcpy(expected, &old(1, s, mu), sizeof expected);
        su3reunit(expected);
        changed += !same_matrix(link(p, s, mu), expected);
      }
  }
  EXPECT_EQ(changed, 0) << "rank " << my_id;

  // Four draws per attempt and none more.
  const Raset1 reached = raset1;
  raset1 = entry_state;
  for (int n = 0; n < 4 * 3072; ++n) rmafun();
  EXPECT_EQ(std::memcmp(&raset1, &reached, sizeof(Raset1)), 0);
}
