// Data file of the process: "SU3LGT" + run label + ".D".
//   std::string data_name()
//     the file name, from the label in cblat
//   void tevakw_header(int32_t iudw)
//     fresh start: the file then holds only the 88-byte header record
//   void tevakrw_meas(int32_t irpt, int32_t iudw, int32_t iudr, int32_t irw)
//     irw = 1: appends the repetition's record (seven series, acpt, amin,
//     amax, irpt); iudr is not used; other modes do nothing
//   void tevak_datacut(int32_t iudw)
//     continued start: cuts a partial record that a crash left at the end of
//     the file, with a console line naming the file and the bytes cut
// No communication.
#include "run/datafile.h"

#include "base/constants.h"
#include "base/recfile.h"
#include "base/units.h"
#include "gauge/blocks.h"
#include "layout/cblat.h"
#include "run/runfiles.h"

std::string data_name() { return "SU3LGT" + std::string(cblat.label, label_len) + ".D"; }

void tevakw_header(int32_t iudw) {
  rec_rewrite(iudw, data_name(),
              {{&beta0, 8}, {&beta1, 8}, {&nd, 4}, {&nlat, 4}, {&ms, 4}, {&mlink, 4},
               {cblat.nla.data(), sizeof cblat.nla}, {&ndmpi, 4}, {&msmpi, 4},
               {cblat.nla_mpi.data(), sizeof cblat.nla_mpi}, {&nreq, 4}, {&nequi, 4},
               {&nrpt, 4}, {&nmeas, 4}, {&nsw, 4}});
}

void tevakrw_meas(int32_t irpt, int32_t iudw, int32_t iudr, int32_t irw) {
  (void)iudr;  // only a reading mode would use it
  if (irw != 1) return;
  rec_append(iudw, data_name(),
             {{tevak.tsa.data(), sizeof tevak.tsa}, {tevak.tsw1.data(), sizeof tevak.tsw1},
              {tevak.tsw2.data(), sizeof tevak.tsw2}, {tevak.tspr.data(), sizeof tevak.tspr},
              {tevak.tspi.data(), sizeof tevak.tspi}, {tevak.tsk1r.data(), sizeof tevak.tsk1r},
              {tevak.tsk1i.data(), sizeof tevak.tsk1i}, {&tevak.acpt, 8}, {&tevak.amin, 8},
              {&tevak.amax, 8}, {&irpt, 4}});
}

void tevak_datacut(int32_t iudw) {
  const std::string fname = data_name();
  if (!file_exists(fname)) return;  // the first append reports it
  const int64_t end = rec_complete_end(iudw, fname);
  const int64_t size = file_size(iudw, fname);
  if (end == size) return;
  truncate_file(iudw, fname, end);
  fsync_file(iudw, fname);
  write_fmt(iuo, "(' Data file ',A,': partial last record of',I9,' bytes cut off.')",
            {fname, static_cast<long long>(size - end)});
}
