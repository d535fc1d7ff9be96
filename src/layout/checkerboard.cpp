// Checkerboard numbering of the local block, the neighbour slots of the own
// sites and the face lists, all in cblat.
//   void cblat_init(PbcTable& ipf1pbc, PbcTable& ipf2pbc, PbcTable& ipb1pbc, PbcTable& ipb2pbc)
//     Numbers the sites of each parity, builds rows 1..128 of ipf1/2, ipb1/2 and the
//     face lists, and leaves the periodic pointers of directions 1..3 in its arguments.
//   void cpointer(int32_t is, const F1<int32_t, ms>& iscmap, int32_t* ix)
//     Periodic forward and backward pointers of site is in the column of its parity.
//   void cbpointer(int32_t ic, int32_t is, int32_t* ix, const F1<int32_t, ms>& iscmap,
//                  const PbcTable& ipf1pbc, const PbcTable& ipf2pbc, const PbcTable& ipb1pbc,
//                  const PbcTable& ipb2pbc, F1<int32_t, ndmpi>& ipfbcnt1, F1<int32_t, ndmpi>& ipfbcnt2,
//                  F1<int32_t, ndmpi>& ipbbcnt1, F1<int32_t, ndmpi>& ipbbcnt2)
//     Appends site is to the face lists it lies on and points its wrap-around
//     partner at the copy slot where the exchange will put the site's link.
// No communication: cpointer asks MPI for the rank, cblat_init's count check
// finalises MPI.
#include "layout/checkerboard.h"

#include <mpi.h>

#include "base/sites.h"
#include "base/stop.h"
#include "base/units.h"

namespace {

using Counts = F1<int32_t, ndmpi>;

// Wrap length of direction mu: the whole block, except that copy 1 wraps time by nltau.
int32_t wrap_length(int32_t mu, int rank) {
  return (mu == nd && rank < msmpi) ? nltau : cblat.nla(mu);
}

int32_t step_forward(int32_t x, int32_t len) { return (x + 1) % len + len * (x / len); }
int32_t step_backward(int32_t x, int32_t len) { return (x - 1 + len) % len + len * (x / len); }

int32_t parity_of(const int32_t* ix) {
  int32_t sum = 0;
  for (int32_t mu = 1; mu <= nd; ++mu) sum += ix[mu - 1];
  return sum % 2 + 1;
}

bool face_counts_complete(const Counts& ipfbcnt1, const Counts& ipfbcnt2, const Counts& ipbbcnt1,
                          const Counts& ipbbcnt2) {
  for (int32_t id = 1; id <= ndmpi; ++id) {
    if (ipfbcnt1(id) != mscb || ipfbcnt2(id) != mscb || ipbbcnt1(id) != mscb ||
        ipbbcnt2(id) != mscb) {
      return false;
    }
  }
  return true;
}

// Every process writes the counts, since all of them stop here together.
[[noreturn]] void face_count_stop(const Counts& ipfbcnt1, const Counts& ipfbcnt2,
                                  const Counts& ipbbcnt1, const Counts& ipbbcnt2) {
  write_fmt(iuo, "(/,1X,'cblat_init:')");
  write_fmt(iuo, "(1X,'ipfbcnt1:',4I9)", {ipfbcnt1(1), ipfbcnt1(2), ipfbcnt1(3)});
  write_fmt(iuo, "(1X,'ipfbcnt2:',4I9)", {ipfbcnt2(1), ipfbcnt2(2), ipfbcnt2(3)});
  write_fmt(iuo, "(1X,'ipbbcnt1:',4I9)", {ipbbcnt1(1), ipbbcnt1(2), ipbbcnt1(3)});
  write_fmt(iuo, "(1X,'ipbbcnt2:',4I9)", {ipbbcnt2(1), ipbbcnt2(2), ipbbcnt2(3)});
  write_stop_text("cblat_init: lstop.");  // before finalising: see stop.h
  MPI_Finalize();
  stop_run(nullptr);
}

}  // namespace

void cblat_init(PbcTable& ipf1pbc, PbcTable& ipf2pbc, PbcTable& ipb1pbc, PbcTable& ipb2pbc) {
  const int32_t* nla = cblat.nla.data();
  F1<int32_t, ms> iscmap{};
  int32_t ix[nd];

  int32_t count[2] = {0, 0};
  for (int32_t is = 1; is <= ms; ++is) {
    const int32_t ic = istoic(is, nla, nd, ix);
    const int32_t c = ++count[ic - 1];
    iscmap(is) = c;
    (ic == 1 ? cblat.isite1 : cblat.isite2)(c) = is;
  }

  for (int32_t is = 1; is <= ms; ++is) cpointer(is, iscmap, ix);

  for (int32_t isc = 1; isc <= msc; ++isc) {
    for (int32_t id = 1; id <= ndmpi; ++id) {
      ipf1pbc(id, isc) = cblat.ipf1(id, isc);
      ipf2pbc(id, isc) = cblat.ipf2(id, isc);
      ipb1pbc(id, isc) = cblat.ipb1(id, isc);
      ipb2pbc(id, isc) = cblat.ipb2(id, isc);
    }
  }
  Counts ipfbcnt1{}, ipfbcnt2{}, ipbbcnt1{}, ipbbcnt2{};

  for (int32_t is = 1; is <= ms; ++is) {
    ixcor(ix, nla, is, nd);
    cbpointer(parity_of(ix), is, ix, iscmap, ipf1pbc, ipf2pbc, ipb1pbc, ipb2pbc, ipfbcnt1,
              ipfbcnt2, ipbbcnt1, ipbbcnt2);
  }

  if (!face_counts_complete(ipfbcnt1, ipfbcnt2, ipbbcnt1, ipbbcnt2)) {
    face_count_stop(ipfbcnt1, ipfbcnt2, ipbbcnt1, ipbbcnt2);
  }
}

void cpointer(int32_t is, const F1<int32_t, ms>& iscmap, int32_t* ix) {
  int rank = 0;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  const int32_t* nla = cblat.nla.data();
  const int32_t ic = istoic(is, nla, nd, ix);
  const int32_t isc = iscmap(is);
  SlotTable& ipf = ic == 1 ? cblat.ipf1 : cblat.ipf2;
  SlotTable& ipb = ic == 1 ? cblat.ipb1 : cblat.ipb2;

  for (int32_t mu = 1; mu <= nd; ++mu) {
    ixcor(ix, nla, is, nd);
    ix[mu - 1] = step_forward(ix[mu - 1], wrap_length(mu, rank));
    if (ix[mu - 1] == nla[mu - 1]) stop_run("cpointer: error in ix/nla.");
    ipf(mu, isc) = iscmap(isfun(ix, nla, nd));
  }
  for (int32_t mu = 1; mu <= nd; ++mu) {
    ixcor(ix, nla, is, nd);
    ix[mu - 1] = step_backward(ix[mu - 1], wrap_length(mu, rank));
    ipb(mu, isc) = iscmap(isfun(ix, nla, nd));
  }
}

void cbpointer(int32_t ic, int32_t is, int32_t* ix, const F1<int32_t, ms>& iscmap,
               const PbcTable& ipf1pbc, const PbcTable& ipf2pbc, const PbcTable& ipb1pbc,
               const PbcTable& ipb2pbc, F1<int32_t, ndmpi>& ipfbcnt1, F1<int32_t, ndmpi>& ipfbcnt2,
               F1<int32_t, ndmpi>& ipbbcnt1, F1<int32_t, ndmpi>& ipbbcnt2) {
  const bool even = ic == 1;
  const int32_t isc = iscmap(is);
  Counts& fwd_count = even ? ipfbcnt1 : ipfbcnt2;
  Counts& bwd_count = even ? ipbbcnt1 : ipbbcnt2;
  FaceList& upper = even ? cblat.ipfb1 : cblat.ipfb2;
  FaceList& lower = even ? cblat.ipbb1 : cblat.ipbb2;
  const PbcTable& fwd_partner = even ? ipf1pbc : ipf2pbc;
  const PbcTable& bwd_partner = even ? ipb1pbc : ipb2pbc;
  // The partner lies in the other parity, so its pointer lives in the other tables.
  SlotTable& partner_ipb = even ? cblat.ipb2 : cblat.ipb1;
  SlotTable& partner_ipf = even ? cblat.ipf2 : cblat.ipf1;

  ixcor(ix, cblat.nla.data(), is, nd);
  for (int32_t id = 1; id <= ndmpi; ++id) {
    if (ix[id - 1] == cblat.nla(id) - 1) {
      const int32_t n = ++fwd_count(id);
      if (n > mscb) stop_run(even ? "cbpointer: ipfbcnt1." : "cbpointer: ipfbcnt2.");
      upper(n, id) = isc;
      partner_ipb(id, fwd_partner(id, isc)) = slot_bwd0 + mscb * (id - 1) + n;
    }
    if (ix[id - 1] == 0) {
      const int32_t n = ++bwd_count(id);
      if (n > mscb) stop_run(even ? "cbpointer: ipbbcnt1." : "cbpointer: ipbbcnt2.");
      lower(n, id) = isc;
      partner_ipf(id, bwd_partner(id, isc)) = slot_fwd0 + mscb * (id - 1) + n;
    }
  }
}
