// Boundary-link exchange: keeps the copy slots 129..368 equal to the owners' links.
//   void tevak_bnd1a_mpi(int32_t idg, int32_t my_id)
//   void tevak_bnd2a_mpi(int32_t idg, int32_t my_id)
//     face exchange of the parity-1 / parity-2 links of direction idg: for each
//     split direction the upper face goes forward, the lower face backward;
//     fills slots 129..320 of that direction
//   void tevak_bnd1b_mpi(int32_t idg, int32_t my_id)
//   void tevak_bnd2b_mpi(int32_t idg, int32_t my_id)
//     corner exchange: passes backward copies on to the backward process of the
//     pair's first direction; fills slots 321..368 (run after the face call)
//   void tevak_bnd_mpi(int32_t my_id)
//     all faces of both parities and four directions, then all corners
// Communicates: each step attaches the buffer, makes one buffered send and one
// blocking receive straight into the copy slots, and detaches. Every process
// must make the same calls in the same order.
#include "gauge/exchange.h"

#include <mpi.h>

#include <algorithm>

#include "gauge/blocks.h"
#include "layout/cblat.h"
#include "layout/checkerboard.h"
#include "su3/su3.h"

namespace {

// The attached space holds one face message plus the library's per-message
// overhead. 4708 bytes leave room for 100 bytes of overhead; Open MPI needs
// 128, and a buffer that is too small fails only under load.
constexpr int face_bytes = mscb18 * static_cast<int>(sizeof(double));
constexpr int bsend_space = std::max(mpibuffer_bytes, face_bytes + MPI_BSEND_OVERHEAD);
static_assert(bsend_space <= static_cast<int>(sizeof(Mpibuffer)), "block mpibuffer too small");

// First slot of each kind of copy block.
constexpr int32_t bwd_block(int32_t i) { return slot_bwd0 + mscb * (i - 1) + 1; }
constexpr int32_t fwd_block(int32_t i) { return slot_fwd0 + mscb * (i - 1) + 1; }
constexpr int32_t corner_block(int32_t k) { return slot_corner0 + ns1fbb * (k - 1) + 1; }

// One step: attach, buffered send, blocking receive into the link array, detach.
void exchange_step(const double* sndbuf, int count, int dest, double* rcv, int source, int idg) {
  MPI_Buffer_attach(mpibuffer.mpibuffer.data(), bsend_space);
  MPI_Bsend(sndbuf, count, MPI_DOUBLE, dest, idg, MPI_COMM_WORLD);
  MPI_Recv(rcv, count, MPI_DOUBLE, source, idg, MPI_COMM_WORLD, &for_mpi.istatus);
  void* buffer = nullptr;
  int size = 0;
  MPI_Buffer_detach(&buffer, &size);
}

void face_exchange(int32_t p, LinkArray& U, const FaceList& ipfb, const FaceList& ipbb,
                   int32_t idg, int32_t my_id) {
  const int32_t ismpi = my_id + 1;
  auto& snd = su3boundaries.sndface;
  for (int32_t i = 1; i <= ndmpi; ++i) {
    for (int32_t n = 1; n <= mscb; ++n) {
      su3copy_m_m(&U(1, ipfb(n, i), idg), &snd(1, n, p, 1));
      su3copy_m_m(&U(1, ipbb(n, i), idg), &snd(1, n, p, 2));
    }
    const int fwd = cblat.ipf_mpi(i, ismpi) - 1;
    const int bwd = cblat.ipb_mpi(i, ismpi) - 1;
    exchange_step(&snd(1, 1, p, 1), mscb18, fwd, &U(1, bwd_block(i), idg), bwd, idg);
    exchange_step(&snd(1, 1, p, 2), mscb18, bwd, &U(1, fwd_block(i), idg), fwd, idg);
  }
}

void corner_exchange(int32_t p, LinkArray& U, const CornerList& isbc, int32_t idg,
                     int32_t my_id) {
  const int32_t ismpi = my_id + 1;
  auto& snd = su3boundaries.sndcorn;
  int32_t iddmpi = 0;
  for (int32_t id1mpi = 1; id1mpi <= ndmpi; ++id1mpi) {
    for (int32_t id2mpi = 1; id2mpi <= ndmpi; ++id2mpi) {
      if (id2mpi == id1mpi) continue;
      ++iddmpi;
      for (int32_t n = 1; n <= ns1fbb; ++n) su3copy_m_m(&U(1, isbc(n, iddmpi), idg), &snd(1, n, p));
      const int bwd = cblat.ipb_mpi(id1mpi, ismpi) - 1;
      const int fwd = cblat.ipf_mpi(id1mpi, ismpi) - 1;
      exchange_step(&snd(1, 1, p), ns1fbb18, bwd, &U(1, corner_block(iddmpi), idg), fwd, idg);
    }
  }
}

}  // namespace

void tevak_bnd1a_mpi(int32_t idg, int32_t my_id) {
  face_exchange(1, tevak.U1, cblat.ipfb1, cblat.ipbb1, idg, my_id);
}

void tevak_bnd2a_mpi(int32_t idg, int32_t my_id) {
  face_exchange(2, tevak.U2, cblat.ipfb2, cblat.ipbb2, idg, my_id);
}

void tevak_bnd1b_mpi(int32_t idg, int32_t my_id) {
  corner_exchange(1, tevak.U1, cblat.isbc1, idg, my_id);
}

void tevak_bnd2b_mpi(int32_t idg, int32_t my_id) {
  corner_exchange(2, tevak.U2, cblat.isbc2, idg, my_id);
}

void tevak_bnd_mpi(int32_t my_id) {
  for (int32_t idg = 1; idg <= nd; ++idg) {
    tevak_bnd1a_mpi(idg, my_id);
    tevak_bnd2a_mpi(idg, my_id);
  }
  for (int32_t idg = 1; idg <= nd; ++idg) {
    tevak_bnd1b_mpi(idg, my_id);
    tevak_bnd2b_mpi(idg, my_id);
  }
}
