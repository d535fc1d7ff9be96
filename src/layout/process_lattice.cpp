// The 54-process lattice: two copies of the process torus, joined across every face.
//   void lat2a_init(int32_t ns, int32_t nd, int32_t* ipf, int32_t* ipb)
//     Copies columns 1..ns of both tables into ns+1..2ns, shifted by ns, so copy 2
//     starts as a torus of its own. An entry outside 1..ns stops the process.
//   void lat2b_init(int32_t iuo, int32_t my_id, int32_t ns, int32_t nd, int32_t* ipf,
//                   int32_t* ipb, const int32_t* nla, int32_t* ix)
//     Sends every wrap-around step of either copy into the other copy, then checks
//     ipb(ipf(is)) == is; a failed check finalises MPI on every process.
// No communication (the error exits only finalise MPI).
#include "layout/process_lattice.h"

#include <mpi.h>

#include <vector>

#include "base/sites.h"
#include "base/stop.h"
#include "base/units.h"

namespace {

// Entry (id, is) of a table with nd rows, both indices from 1.
int32_t& entry(int32_t* table, int32_t nd, int32_t id, int32_t is) {
  return table[(is - 1) * nd + (id - 1)];
}

// Every process builds the same tables, so all of them take this exit together.
[[noreturn]] void lat2b_stop(int32_t iuo, int32_t my_id, std::string_view format,
                             std::span<const FVal> values, std::string_view message) {
  if (my_id == 0) {
    write_fmt(iuo, format, values);
    write_fmt(iuo, message);
  }
  MPI_Finalize();
  stop_run(nullptr);
}

}  // namespace

void lat2a_init(int32_t ns, int32_t nd, int32_t* ipf, int32_t* ipb) {
  for (int32_t is = 1; is <= ns; ++is) {
    for (int32_t id = 1; id <= nd; ++id) {
      const int32_t v = entry(ipf, nd, id, is);
      if (v < 1 || v > ns) stop_run("F: lat2a_init.");
      entry(ipf, nd, id, ns + is) = v + ns;
      const int32_t w = entry(ipb, nd, id, is);
      if (w < 1 || w > ns) stop_run("B: lat2a_init.");
      entry(ipb, nd, id, ns + is) = w + ns;
    }
  }
}

void lat2b_init(int32_t iuo, int32_t my_id, int32_t ns, int32_t nd, int32_t* ipf, int32_t* ipb,
                const int32_t* nla, int32_t* ix) {
  if (nsfun(nla, nd) != ns) {
    std::vector<FVal> values{nd, ns};
    for (int32_t id = 1; id <= nd; ++id) values.emplace_back(nla[id - 1]);
    lat2b_stop(iuo, my_id, "('nd,ns,nla:',6I10)", values, "('lat2b_init: ns-nla mismatch.')");
  }

  // Copy 1 still holds the periodic partners, so each face entry is touched once.
  for (int32_t is = 1; is <= ns; ++is) {
    ixcor(ix, nla, is, nd);
    for (int32_t id = 1; id <= nd; ++id) {
      if (ix[id - 1] == nla[id - 1] - 1) {
        const int32_t v = entry(ipf, nd, id, is);
        entry(ipf, nd, id, ns + is) = v;
        entry(ipf, nd, id, is) = v + ns;
      }
      if (ix[id - 1] == 0) {
        const int32_t w = entry(ipb, nd, id, is);
        entry(ipb, nd, id, ns + is) = w;
        entry(ipb, nd, id, is) = w + ns;
      }
    }
  }

  for (int32_t is = 1; is <= 2 * ns; ++is) {
    for (int32_t id = 1; id <= nd; ++id) {
      const int32_t itest = entry(ipb, nd, id, entry(ipf, nd, id, is));
      if (itest != is) {
        const FVal values[] = {itest, is};
        lat2b_stop(iuo, my_id, "('2. itest,is =',2I10)", values, "('lat2b_init: itest.ne.is.')");
      }
    }
  }
}
