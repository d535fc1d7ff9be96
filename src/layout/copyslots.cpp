// Forward pointers of the backward copy slots, the corner slots and the corner
// send lists, all in cblat.
//   void cblgtpointer(const PbcTable& ipf1pbc, const PbcTable& ipf2pbc,
//                     const PbcTable& ipb1pbc, const PbcTable& ipb2pbc, int32_t my_id)
//     Rows 129..224 of ipf1/2 whose step stays inside the copy's face block.
//   void cblgtpnt2(const PbcTable& ipf1pbc, const PbcTable& ipf2pbc,
//                  const PbcTable& ipb1pbc, const PbcTable& ipb2pbc, int32_t my_id)
//     Numbers the corner slots 321..368, points the backward copies that cross a
//     second face at them and fills isbc1/2; a wrong corner count writes the log
//     file and finalises MPI.
// No communication (the error exit only finalises MPI).
#include "layout/copyslots.h"

#include <mpi.h>

#include "base/stop.h"
#include "base/units.h"
#include "layout/checkerboard.h"

namespace {

// Tables of one parity p, with q the other parity: ipf_p(mu, s) points into q's arrays.
struct ParityTables {
  SlotTable& ipf_p;
  const SlotTable& ipb_p;
  SlotTable& ipf_q;
  const SlotTable& ipb_q;
  const FaceList& ipfb_p;
  const PbcTable& ipfpbc_p;
  CornerList& isbc_p;
};

ParityTables parity_tables(int32_t p, const PbcTable& ipf1pbc, const PbcTable& ipf2pbc) {
  if (p == 1) {
    return {cblat.ipf1, cblat.ipb1, cblat.ipf2, cblat.ipb2, cblat.ipfb1, ipf1pbc, cblat.isbc1};
  }
  return {cblat.ipf2, cblat.ipb2, cblat.ipf1, cblat.ipb1, cblat.ipfb2, ipf2pbc, cblat.isbc2};
}

// The copy slot s holds iscf - e(id); its neighbour in mu is the own site
// t = iscf + e(mu) stepped back across the face, unless t already left the block.
void face_block_pointers(const ParityTables& tab) {
  for (int32_t id = 1; id <= ndmpi; ++id) {
    for (int32_t n = 1; n <= mscb; ++n) {
      const int32_t iscf = tab.ipfpbc_p(id, tab.ipfb_p(n, id));
      const int32_t s = tab.ipb_q(id, iscf);
      for (int32_t mu = 1; mu <= nd; ++mu) {
        const int32_t t = tab.ipf_q(mu, iscf);
        if (t <= msc) tab.ipf_p(mu, s) = tab.ipb_p(id, t);
      }
    }
  }
}

// All processes hold the same layout, so all of them take this exit together.
[[noreturn]] void cblgtpnt2_stop(int32_t my_id, std::string_view line_format) {
  log_set_rank(my_id);
  write_fmt(iulog, line_format);
  if (my_id == 0) {
    write_fmt(iuo, line_format);
    write_fmt(iuo, "(/,' cblgtpnt2: error stop.')");
  }
  write_fmt(iulog, "(/,'cblgtpnt2: error stop.')");
  log_close();
  MPI_Finalize();
  stop_run(nullptr);
}

// Corner sites of pair k = (id1, id2) in parity p: forward in id1 and backward in id2
// both leave the block. Hands out the next corner slots and lists what the
// backward process in id1 needs for its own corner slots.
void corner_pointers(const ParityTables& tab, int32_t p, int32_t k, int32_t id1, int32_t id2,
                     int32_t& label, int32_t my_id) {
  int32_t icnt = 0;
  for (int32_t isc = 1; isc <= msc; ++isc) {
    if (tab.ipf_p(id1, isc) <= msc || tab.ipb_p(id2, isc) <= msc) continue;
    ++icnt;
    if (icnt > ns1fbb) {
      cblgtpnt2_stop(my_id, p == 1 ? "('Error: icnt1.gt.ns1fbb.')" : "('Error: icnt2.gt.ns1fbb.')");
    }
    ++label;
    tab.ipf_q(id1, tab.ipb_p(id2, isc)) = label;
    tab.isbc_p(icnt, k) = tab.ipb_q(id2, tab.ipfpbc_p(id1, isc));
  }
  if (icnt != ns1fbb) {
    cblgtpnt2_stop(my_id, p == 1 ? "('Error: icnt1.ne.ns1fbb.')" : "('Error: icnt2.ne.ns1fbb.')");
  }
}

}  // namespace

void cblgtpointer(const PbcTable& ipf1pbc, const PbcTable& ipf2pbc, const PbcTable& /*ipb1pbc*/,
                  const PbcTable& /*ipb2pbc*/, int32_t /*my_id*/) {
  face_block_pointers(parity_tables(1, ipf1pbc, ipf2pbc));
  face_block_pointers(parity_tables(2, ipf1pbc, ipf2pbc));
}

void cblgtpnt2(const PbcTable& ipf1pbc, const PbcTable& ipf2pbc, const PbcTable& /*ipb1pbc*/,
               const PbcTable& /*ipb2pbc*/, int32_t my_id) {
  const ParityTables tab1 = parity_tables(1, ipf1pbc, ipf2pbc);
  const ParityTables tab2 = parity_tables(2, ipf1pbc, ipf2pbc);
  int32_t i1label = slot_corner0;
  int32_t i2label = slot_corner0;
  int32_t iddmpi = 0;
  for (int32_t id1mpi = 1; id1mpi <= ndmpi; ++id1mpi) {
    for (int32_t id2mpi = 1; id2mpi <= ndmpi; ++id2mpi) {
      if (id2mpi == id1mpi) continue;
      ++iddmpi;
      corner_pointers(tab1, 1, iddmpi, id1mpi, id2mpi, i1label, my_id);
      corner_pointers(tab2, 2, iddmpi, id1mpi, id2mpi, i2label, my_id);
    }
  }
}
